#include "savefiles/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vandralis {

namespace {

// The catalogues of the language in use, installed while it is German. English is the
// language of the source texts: no catalogue.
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

QString systemLanguage(const QStringList& uiLanguages)
{
    for (const QString& language : uiLanguages) {
        const QString code = language.section(QLatin1Char('-'), 0, 0).toLower();
        if (code == QLatin1String("de"))
            return kGerman;
        if (code == QLatin1String("en"))
            return kEnglish;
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
    if (!isGerman(lang))
        return;
    const QLocale german(QLocale::German, QLocale::Germany);
    bool found = false;
    for (const QString& folder : qtCatalogueFolders()) {
        // qt_de.qm is what windeployqt gathers there; qtbase_de.qm what Debian installs.
        for (const char* name : {"qtbase", "qt"}) {
            if (qtCatalogue().load(german, QString::fromLatin1(name), QStringLiteral("_"),
                                   folder)) {
                found = true;
                break;
            }
        }
        if (found)
            break;
    }
    if (found)
        QCoreApplication::installTranslator(&qtCatalogue());
    // Embedded at build time: only a broken build lacks it, and then says so.
    const QString catalogue = QStringLiteral(":/i18n/vandralis_de.qm");
    if (!editorCatalogue().load(catalogue)) {
        qWarning("vandralis-editor: the German catalogue %s is missing from the program",
                 qPrintable(catalogue));
        return;
    }
    QCoreApplication::installTranslator(&editorCatalogue());
}

}  // namespace vandralis
