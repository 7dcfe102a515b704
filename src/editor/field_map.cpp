/*
 * Converts between the Windows-1252 bytes of a savegame value and the text a field shows. Bytes go
 * through UTF-8 into a QString; text goes back through UTF-8 into Windows-1252. Text holding a
 * line break, or a character that encoding lacks, is refused with a reason.
 */
#include "editor/field_map.h"

#include <QCoreApplication>

#include "script/cp1252.h"

namespace vandralis {

QString savegameToShown(const std::string& bytes)
{
    const std::string utf8 = cp1252_to_utf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

bool shownToSavegame(const QString& text, std::string& bytes, QString* why)
{
    // Either kind of break is refused before any conversion, since a savegame value is one line.
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
        if (why)
            *why = QCoreApplication::translate(
                "SavegameController", "holds a line break, which a savegame line cannot hold");
        return false;
    }
    const QByteArray utf8 = text.toUtf8();
    std::string bad;
    // On failure `bad` receives the character that could not be converted, as UTF-8, for the
    // message.
    auto converted = utf8_to_cp1252(std::string_view(utf8.constData(), utf8.size()), &bad);
    if (!converted) {
        if (why)
            *why = QCoreApplication::translate(
                       "SavegameController",
                       "holds the character \"%1\", which a savegame cannot hold")
                       .arg(QString::fromUtf8(bad.data(), static_cast<qsizetype>(bad.size())));
        return false;
    }
    bytes = std::move(*converted);
    return true;
}

}  // namespace vandralis
