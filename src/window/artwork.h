#pragma once

#include <QImage>

namespace vandralis {

// The picture every thumbnail shows until its savegame's bitmap is loaded: 128 x 128, 24-bit,
// a large question mark in a frame above a dashed line.
QImage makePlaceholderThumbnail();

// The editor's icon, `size` pixels square: a little island in the sea under the sun. The window
// shows it at 32 x 32; the installed icons are these pictures, drawn once to PNG files.
QImage makeWindowIcon(int size = 32);

}  // namespace vandralis
