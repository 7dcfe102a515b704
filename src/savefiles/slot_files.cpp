/*
 * Builds the script, thumbnail and backup paths of a savegame slot, names slots for the user, says
 * what a slot holds, and turns Qt paths into std::filesystem paths.
 */
#include "savefiles/slot_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace vandralis {

QString slotBaseName(int slotnr)
{
    // Only slot 21 is named "Quicksave"; any other number becomes "Slot" and the number, e.g. 7
    // gives "Slot7", with no range check.
    return slotnr == kQuicksaveSlot ? QStringLiteral("Quicksave")
                                    : QStringLiteral("Slot%1").arg(slotnr);
}

SlotFiles slotFiles(const QString& gamepath, int slotnr)
{
    // Plain concatenation, like the game does: an empty game folder means the root folder.
    const QString sep = QDir::separator();
    const QString base = gamepath + sep + "Run" + sep + "save" + sep + slotBaseName(slotnr);
    // The braces fill SlotFiles in member order: script, thumbnail, backup.
    return {base + ".n", base + ".bmp", base + ".bak"};
}

QString slotDisplayName(int slotnr)
{
    return slotnr == kQuicksaveSlot
               ? QCoreApplication::translate("SlotFiles", "The quick-save")
               : QCoreApplication::translate("SlotFiles", "Slot %1").arg(slotnr);
}

QString slotHolds(const QString& script)
{
    const QFileInfo info(script);
    // A folder named like the script also counts as "No savegame".
    if (!info.isFile())
        return QCoreApplication::translate("SlotFiles", "No savegame");
    return QCoreApplication::translate("SlotFiles", "Saved %1")
        .arg(QLocale().toString(info.lastModified(), QLocale::ShortFormat));
}

std::filesystem::path toFsPath(const QString& path)
{
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    // QFile::encodeName gives the bytes Qt itself would hand the file system for this name.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

}  // namespace vandralis
