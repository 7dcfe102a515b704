#pragma once

#include <QString>

namespace vandralis {

// True when `File` can be opened for reading; it is closed again at once. A folder, a missing
// or locked file and an invalid name all give false.
bool Fileexist(const QString& File);

}  // namespace vandralis
