#include "savefiles/file_exist.h"

#include <QFile>
#include <QFileInfo>

namespace vandralis {

bool Fileexist(const QString& File)
{
    if (File.isEmpty() || QFileInfo(File).isDir())
        return false;
    QFile file(File);
    return file.open(QIODevice::ReadOnly);
}

}  // namespace vandralis
