#include "savefiles/disk_stamp.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <string_view>

namespace vandralis {

DiskStamp stampFile(const QString& file)
{
    DiskStamp stamp;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return stamp;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return stamp;
    const QFileInfo info(file);
    stamp.exists = true;
    stamp.size = bytes.size();
    stamp.mtimeMs = info.lastModified().toMSecsSinceEpoch();
    // Change detection against accidents, not an attacker: a fast 64-bit hash, where a
    // cryptographic one would double the cost of picking a large savegame.
    stamp.hash = std::hash<std::string_view>{}(std::string_view(bytes.constData(), bytes.size()));
    return stamp;
}

bool sameSizeAndTime(const DiskStamp& stamp, const QString& file)
{
    const QFileInfo info(file);
    return stamp.exists && info.exists() && info.size() == stamp.size &&
           info.lastModified().toMSecsSinceEpoch() == stamp.mtimeMs;
}

}  // namespace vandralis
