#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace vandralis {

// Reads the thumbnail `file`, decoded straight down to `size` (device pixels) where it is
// larger: a huge picture never lies in memory at full size. A smaller one keeps its own size,
// to be stretched as it is shown. The game's bitmaps are read as bitmaps without asking the
// image plugins; any other picture format Qt reads is accepted too.
//
// A null image when the file is missing, is no picture, or does not decode completely (cut
// short, or run-length data that leave pixels unset): a truncated or corrupt file would
// otherwise show whatever memory the missing pixels landed in. A picture of a colour table
// comes in true colour, a pixel whose index lies past the table black.
QImage readThumbnail(const QString& file, QSize size);

}  // namespace vandralis
