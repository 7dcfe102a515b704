#include "editor/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vandralis {

namespace {

// clang-format off
constexpr Language kLanguages[] = {
    {"Ger", "de", "Deutsch"},
    {"Eng", "en", "English"},
};
// clang-format on

// The catalogues of the language in use, installed while it is not English, the language of
// the source texts.
QTranslator& editorCatalogue()
{
    static QTranslator catalogue;
    return catalogue;
}

QTranslator& qtCatalogue()
{
    static QTranslator catalogue;
    return catalogue;
}

// Qt's catalogue beside the program comes first: the Windows zip carries its own, and a
// statically built Qt knows no system folder for it.
QStringList qtCatalogueFolders()
{
    return {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

}  // namespace

std::span<const Language> languages() { return kLanguages; }

const Language* languageOf(const QString& code)
{
    for (const Language& language : kLanguages)
        if (code == QLatin1String(language.code))
            return &language;
    return nullptr;
}

QString systemLanguage(const QStringList& uiLanguages)
{
    for (const QString& wanted : uiLanguages) {
        const QString locale = wanted.section(QLatin1Char('-'), 0, 0).toLower();
        for (const Language& language : kLanguages)
            if (locale == QLatin1String(language.locale))
                return QString::fromLatin1(language.code);
    }
    return kEnglish;
}

QString startLanguage(const std::optional<QString>& chosen,
                      const std::optional<QString>& languageDat, const QStringList& uiLanguages)
{
    if (chosen)
        return *chosen;
    if (languageDat)
        return *languageDat;
    return systemLanguage(uiLanguages);
}

void useLanguage(const QString& lang)
{
    QCoreApplication::removeTranslator(&editorCatalogue());
    QCoreApplication::removeTranslator(&qtCatalogue());
    const Language* language = languageOf(lang);
    if (!language || lang == kEnglish)
        return;
    const QString locale = QString::fromLatin1(language->locale);
    for (const QString& folder : qtCatalogueFolders()) {
        // qt_<locale>.qm is what windeployqt gathers there; qtbase_<locale>.qm what Debian
        // installs and the Windows zip carries.
        if (qtCatalogue().load(QStringLiteral("qtbase_") + locale, folder) ||
            qtCatalogue().load(QStringLiteral("qt_") + locale, folder)) {
            QCoreApplication::installTranslator(&qtCatalogue());
            break;
        }
    }
    // Embedded at build time: only a broken build lacks it, and then says so.
    const QString catalogue = QStringLiteral(":/i18n/vandralis_%1.qm").arg(locale);
    if (!editorCatalogue().load(catalogue)) {
        qWarning("vandralis-editor: the catalogue %s is missing from the program",
                 qPrintable(catalogue));
        return;
    }
    QCoreApplication::installTranslator(&editorCatalogue());
}

}  // namespace vandralis
