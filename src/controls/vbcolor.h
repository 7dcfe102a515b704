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

// The contrast of two colours as the Web Content Accessibility Guidelines reckon it: from 1
// (the same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// Text of `colour` as it reads on `background`: `colour` itself where it has a contrast of 4.5:1
// or more; otherwise the colour of the same hue, lightened towards white on a dark background
// or darkened towards black on a light one, just far enough to reach it. A fixed colour of the
// design (the blue captions) stays as designed on the light faces it was designed for, and
// stays readable on a dark palette's.
QColor readableOn(const QColor& colour, const QColor& background);

}  // namespace vandralis
