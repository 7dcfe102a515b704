#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace vandralis {

// A language the editor speaks. Its code is what Language.dat and the language chosen in the
// window hold ("Ger"), its locale names its catalogues (translations/vandralis_de.ts, Qt's
// qtbase_de.qm) and the systems that speak it, and its name is its own word for itself, as the
// language window lists it.
struct Language {
    const char* code;
    const char* locale;
    const char* name;
};

// Every language, in the order the language window lists them. English is the language of the
// source texts and needs no catalogue; a translation adds its row here and its .ts file to
// VANDRALIS_TS_FILES.
std::span<const Language> languages();
// The language of code `code`, or null for a text that names none.
const Language* languageOf(const QString& code);

// "Ger" and "Eng", the two Language.dat has always known: only exactly "Ger" is German, and a
// text that names no language is English.
inline const QString kGerman = QStringLiteral("Ger");
inline const QString kEnglish = QStringLiteral("Eng");

inline bool isGerman(const QString& lang) { return lang == kGerman; }

// The language of a system whose user interface languages are `uiLanguages`, most preferred
// first (QLocale::uiLanguages(): "de-DE", "en-GB", ...): the first of them the editor speaks,
// English when it speaks none of them.
QString systemLanguage(const QStringList& uiLanguages);

// The language the editor starts in: the one the player chose in the language window, else
// Language.dat's, else the system's. A choice or a Language.dat is taken as it is, so that
// "ger" in Language.dat keeps its English as it always has.
QString startLanguage(const std::optional<QString>& chosen,
                      const std::optional<QString>& languageDat, const QStringList& uiLanguages);

// Makes the whole program speak `lang`: the editor's own catalogue, embedded in the program,
// and Qt's (its buttons and the file dialog), from the folder "translations" beside the program
// or else the system's Qt translations. Each window then gets a QEvent::LanguageChange. Qt's
// catalogue may be missing (Debian only recommends it): its texts then stay English.
void useLanguage(const QString& lang);

}  // namespace vandralis
