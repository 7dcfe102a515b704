#include "controls/twips.h"

#include <cmath>

namespace vandralis {

int twipsToPixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

double pixelsToTwips(double pixels) { return pixels * kTwipsPerPixel; }

QRect twipsToRect(double left, double top, double width, double height)
{
    // Convert the edges, not the extent, so that neighbouring rectangles meet without gaps.
    const int x = twipsToPixels(left);
    const int y = twipsToPixels(top);
    return QRect(x, y, twipsToPixels(left + width) - x, twipsToPixels(top + height) - y);
}

}  // namespace vandralis
