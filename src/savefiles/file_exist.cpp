#include "savefiles/file_exist.h"

#include <QFile>
#include <QFileInfo>

namespace vandralis {

bool Fileexist(const QString& File)
{
    const QFileInfo info(File);
    if (File.isEmpty() || info.isDir())
        return false;
    // Opening a FIFO for reading waits for a writer: what is there but is no file at all counts
    // as there, and reading it then says what it is.
    if (info.exists() && !info.isFile())
        return true;
    QFile file(File);
    return file.open(QIODevice::ReadOnly);
}

}  // namespace vandralis
