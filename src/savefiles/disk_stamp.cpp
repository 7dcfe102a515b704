#include "savefiles/disk_stamp.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace vandralis {

DiskStamp stampFile(const QString& file)
{
    DiskStamp stamp;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return stamp;
    // Change detection, not security: a fast hash is enough.
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&in) || in.error() != QFileDevice::NoError)
        return stamp;
    const QFileInfo info(file);
    stamp.exists = true;
    stamp.size = info.size();
    stamp.mtimeMs = info.lastModified().toMSecsSinceEpoch();
    stamp.hash = hash.result();
    return stamp;
}

}  // namespace vandralis
