#pragma once

#include "savefiles/slot_files.h"

namespace vandralis {

// The 21 thumbnails: imgsave(i) shows slot i + 1, the last one the quick-save. They lie in
// rows of seven, from the top left.
inline constexpr int kThumbnailCount = kSlotCount;
inline constexpr int kThumbnailColumns = 7;
// imgsave(i) is this many twips square.
inline constexpr int kThumbnailTwips = 960;

struct ThumbnailPlace {
    int left, top;  // of picsave(i) in pfsaves, twips
};

constexpr ThumbnailPlace thumbnailPlace(int index)
{
    return {120 + 1080 * (index % kThumbnailColumns), 240 + 1080 * (index / kThumbnailColumns)};
}

// The thumbnail an arrow key moves to from `index`: one column (dx) or one row (dy) on, or
// `index` itself at the edge of the grid.
constexpr int thumbnailNeighbour(int index, int dx, int dy)
{
    const int column = index % kThumbnailColumns + dx;
    const int row = index / kThumbnailColumns + dy;
    const int next = row * kThumbnailColumns + column;
    if (column < 0 || column >= kThumbnailColumns || row < 0 || next >= kThumbnailCount)
        return index;
    return next;
}

}  // namespace vandralis
