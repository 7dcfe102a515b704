#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <array>

#include "savefiles/slot_files.h"

namespace vandralis {

// Watches the save folder of a game folder for the game writing savegames and thumbnails while
// the editor is open, and reports each slot whose script or thumbnail was written, replaced,
// created or deleted, or whose backup was made or removed, once the writing has settled. Files replaced by a rename, as the game
// and the editor's own Save replace them, are watched again under their names.
class SaveFolderWatcher : public QObject {
    Q_OBJECT

public:
    explicit SaveFolderWatcher(QObject* parent = nullptr);

    // Watches `gamepath`'s save folder from now on, and no other.
    void watch(const QString& gamepath);

    // How long the folder must stay quiet after a change before it is reported: a picture read
    // while the game is still writing it would be cut short.
    static constexpr int kSettleMs = 300;

signals:
    // The script, the thumbnail or the backup of slot `slot` (1 to 21) changed on disk.
    void slotChanged(int slot);

private:
    // What a file looked like on disk: enough to tell that it was written since.
    struct Stamp {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        bool operator==(const Stamp&) const = default;
    };
    struct SlotStamps {
        Stamp script, thumbnail, backup;
        bool operator==(const SlotStamps&) const = default;
    };

    SlotStamps stampsOf(int slot) const;
    void noteFile(const QString& path);
    void noteFolder();
    void settle();
    // Adds the folder and every slot file there is that the watcher does not hold yet.
    void watchFiles();

    QFileSystemWatcher watcher_;
    QTimer settle_;
    QString gamepath_;
    std::array<SlotStamps, kSlotCount> stamps_{};
    // Slots a watched file of which was written: reported even when its stamp looks the same.
    QSet<int> written_;
    bool folderChanged_ = false;
};

}  // namespace vandralis
