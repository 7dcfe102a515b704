#pragma once

#include <QImage>
#include <QList>
#include <QtGlobal>

// An independent rendering of a frame for comparison: the axis-parallel lines of a style, given
// in twips, in drawing order, rasterised pixel by pixel with later lines covering earlier ones.
struct FrameLine {
    double x1, y1, x2, y2;
    quint32 colour;  // 0x00BBGGRR
};

// The lines of a style on a surface W twips wide and H twips high: the documented end points of
// the 1455 x 1575 design size, those near the right and bottom edges moved with them. Empty for
// a style that draws nothing.
QList<FrameLine> frameLines(int style, float W, float H);

// Compares a kept image with the lines: every pixel a line covers has the colour of the last line
// covering it, every other pixel is untouched (transparent). Our lines include both end pixels,
// so a line that ends one pixel short or long shows as a difference. Returns an empty
// string when they agree, else a description of the first few differences.
QString compareWithLines(const QImage& image, const QList<FrameLine>& lines);
