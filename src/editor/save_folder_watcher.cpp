/*
 * Reports per-slot changes in one game folder's save folder. It watches the folder and each
 * existing script and thumbnail. File notices mark their slot at once, while a folder notice only
 * flags that stamps must be compared. Either kind restarts one single-shot timer, so a burst of
 * notices ends in one settle() that compares, re-watches and emits each changed slot once. watch()
 * must come first: before it, no paths are held.
 */
#include "editor/save_folder_watcher.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace vandralis {

SaveFolderWatcher::SaveFolderWatcher(QObject* parent)
    : QObject(parent), watcher_(this), settle_(this)
{
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &SaveFolderWatcher::settle);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &SaveFolderWatcher::noteFile);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &SaveFolderWatcher::noteFolder);
}

void SaveFolderWatcher::watch(const QString& gamepath)
{
    // Every held path is dropped, so notices from a previous game folder stop.
    const QStringList old = watcher_.files() + watcher_.directories();
    if (!old.isEmpty())
        watcher_.removePaths(old);
    settle_.stop();
    written_.clear();
    folderChanged_ = false;
    gamepath_ = gamepath;
    // The stamps taken now are the baseline a later folder notice is compared against.
    for (int slot = 1; slot <= kSlotCount; ++slot)
        stamps_[slot - 1] = stampsOf(slot);
    watchFiles();
}

SaveFolderWatcher::SlotStamps SaveFolderWatcher::stampsOf(int slot) const
{
    const auto stamp = [](const QString& file) {
        const QFileInfo info(file);
        // A missing file gives the default Stamp, so a file created or deleted differs from its
        // baseline.
        return info.exists() ? Stamp{true, info.size(), info.lastModified()} : Stamp{};
    };
    const SlotFiles files = slotFiles(gamepath_, slot);
    return {stamp(files.script), stamp(files.thumbnail), stamp(files.backup)};
}

void SaveFolderWatcher::watchFiles()
{
    const QString folder = QFileInfo(slotFiles(gamepath_, 1).script).path();
    QStringList wanted;
    if (QFileInfo(folder).isDir())
        wanted << folder;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const SlotFiles files = slotFiles(gamepath_, slot);
        // Backups are never watched themselves: only a folder notice and their stamps reveal them.
        for (const QString& file : {files.script, files.thumbnail})
            if (QFileInfo::exists(file))
                wanted << file;
    }
    const QStringList held = watcher_.files() + watcher_.directories();
    QStringList missing;
    for (const QString& path : wanted)
        if (!held.contains(path))
            missing << path;
    // A path that cannot be watched (too many watches on the system) is left unwatched: the
    // folder's own notices still tell of files replaced in it.
    if (!missing.isEmpty())
        watcher_.addPaths(missing);
}

void SaveFolderWatcher::noteFile(const QString& path)
{
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const SlotFiles files = slotFiles(gamepath_, slot);
        if (path == files.script || path == files.thumbnail)
            written_.insert(slot);
    }
    // Restarting on each notice delays the report until 300 ms after the last one.
    settle_.start();
}

void SaveFolderWatcher::noteFolder()
{
    folderChanged_ = true;
    settle_.start();
}

void SaveFolderWatcher::settle()
{
    QSet<int> changed = written_;
    written_.clear();
    // A folder notice names no file, so every slot's stamps are compared.
    if (folderChanged_) {
        folderChanged_ = false;
        for (int slot = 1; slot <= kSlotCount; ++slot)
            if (stampsOf(slot) != stamps_[slot - 1])
                changed.insert(slot);
    }
    // New baselines keep the same change from being reported again by the next folder notice.
    for (int slot : changed)
        stamps_[slot - 1] = stampsOf(slot);
    // The game and the editor replace a file by renaming a new one over it, which ends the
    // watch of the old file: watch it again under its name.
    watchFiles();
    // A QSet has no order, so slots are emitted in ascending order.
    QList<int> ordered(changed.begin(), changed.end());
    std::sort(ordered.begin(), ordered.end());
    for (int slot : ordered)
        emit slotChanged(slot);
}

}  // namespace vandralis
