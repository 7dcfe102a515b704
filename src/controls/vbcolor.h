#pragma once

#include <QColor>
#include <QtGlobal>

namespace vandralis {

// Colours are 32-bit values: 0x00BBGGRR for a plain colour (red in the low byte), or, with the top
// bit set, a system colour of the desktop named by the index in the low byte.
inline constexpr quint32 kColorButtonFace = 0x8000000F;
inline constexpr quint32 kColorButtonText = 0x80000012;

// The colour to paint with. The system colours button face and button text come from the
// application's palette; other system indices fall back to the nearest palette role.
QColor vbColor(quint32 value);

}  // namespace vandralis
