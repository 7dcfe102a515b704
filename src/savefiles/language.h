#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vandralis {

// The editor speaks German or English. A language is named as Language.dat names it: exactly
// "Ger" is German, any other text English.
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
