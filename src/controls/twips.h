#pragma once

#include <QRect>

namespace vandralis {

// Every position and size of the controls is kept in twips, 1440 to the inch. At 96 dots per
// inch a pixel is 15 twips. All conversions go through these helpers so that drawing, layout and
// the mouse coordinates agree.
inline constexpr double kTwipsPerPixel = 15.0;

// Twips to whole pixels, rounded to the nearest pixel.
int twipsToPixels(double twips);
double pixelsToTwips(double pixels);
QRect twipsToRect(double left, double top, double width, double height);

}  // namespace vandralis
