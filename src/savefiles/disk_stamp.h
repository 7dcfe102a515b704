#pragma once

#include <QByteArray>
#include <QString>

namespace vandralis {

// What a savegame script looked like on disk when it was read: enough to notice that the game
// wrote it since. The hash catches a rewrite of the same size within the clock's resolution.
struct DiskStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 mtimeMs = 0;
    size_t hash = 0;

    bool operator==(const DiskStamp&) const = default;
};

// The stamp of `file` as it is now; a missing or unreadable file gives exists == false.
DiskStamp stampFile(const QString& file);

// A cheap look without reading: true when `file` still has the stamp's size and time.
bool sameSizeAndTime(const DiskStamp& stamp, const QString& file);

}  // namespace vandralis
