#pragma once

#include <QImage>

namespace vandralis {

// The picture every thumbnail shows until its savegame's bitmap is loaded: 128 x 128, 24-bit,
// a large question mark in a frame above a dashed line.
QImage makePlaceholderThumbnail();

// The window's 32 x 32 icon: a little island under a save mark.
QImage makeWindowIcon();

}  // namespace vandralis
