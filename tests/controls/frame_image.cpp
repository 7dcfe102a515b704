/*
 * Builds the lines that each frame style should draw on the surface, and compares a drawn image
 * with them pixel by pixel. frameLines gives the end points in twips, stretched from the design
 * size to the size asked for. compareWithLines turns those lines into expected pixels and returns
 * a text report of mismatches; an empty string means the image matches.
 */
#include "frame_image.h"

#include "controls/twips.h"

#include <QColor>
#include <QHash>
#include <QPoint>
#include <QString>

using namespace vandralis;

namespace {

constexpr quint32 grey = 0x808080, white = 0xFFFFFF, black = 0x000000, silver = 0xC0C0C0;

// Reads a BGR value: the low byte is red, the next byte green and the high byte blue.
QRgb rgbOf(quint32 bgr)
{
    return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

}  // namespace

QList<FrameLine> frameLines(int style, float W, float H)
{
    // The end points the frame styles document for the design size of the surface, 1455 x 1575
    // twips; styles 2 to 4 have the lines of style 1 in their own colours.
    const auto single = [](quint32 left, quint32 top, quint32 right, quint32 bottom) {
        return QList<FrameLine>{{0, 100, 0, 1555, left},
                                {0, 100, 1435, 100, top},
                                {1425, 110, 1425, 1555, right},
                                {0, 1545, 1425, 1545, bottom}};
    };
    QList<FrameLine> lines;
    switch (style) {
    case 0:
        // Style 0 is a double line on each side, grey then white, listed in drawing order; that
        // order decides the colour where lines cross.
        lines = {{0, 100, 0, 1555, grey},       {10, 110, 10, 1555, white},
                 {0, 100, 1435, 100, grey},     {10, 120, 1435, 120, white},
                 {1415, 100, 1415, 1535, grey}, {1425, 110, 1425, 1555, white},
                 {0, 1535, 1425, 1535, grey},   {0, 1545, 1425, 1545, white}};
        break;
    case 1: lines = single(grey, grey, white, white); break;
    case 2: lines = single(white, white, grey, grey); break;
    case 3: lines = single(black, black, black, black); break;
    case 4: lines = single(silver, silver, silver, silver); break;
    // Any other style has no lines, so the comparison expects a fully transparent image.
    default: return {};
    }
    // On another size, what lies near the right or bottom edge keeps its distance to that edge.
    const auto stretch = [](double v, double design, double actual) {
        // Coordinates past half the design size shift by the size difference. For example, x 1425
        // on a 3000-wide surface becomes 1425 + 1545 = 2970, while x 10 stays 10.
        return v > design / 2 ? v + (actual - design) : v;
    };
    for (FrameLine& l : lines) {
        l.x1 = stretch(l.x1, 1455, W);
        l.x2 = stretch(l.x2, 1455, W);
        l.y1 = stretch(l.y1, 1575, H);
        l.y2 = stretch(l.y2, 1575, H);
    }
    return lines;
}

QString compareWithLines(const QImage& image, const QList<FrameLine>& lines)
{
    QHash<QPoint, quint32> expected;  // pixel -> colour of the last line over it
    for (const FrameLine& l : lines) {
        const QPoint a(twipsToPixels(l.x1), twipsToPixels(l.y1));
        const QPoint b(twipsToPixels(l.x2), twipsToPixels(l.y2));
        // Each step component is -1, 0 or 1, so the horizontal and vertical lines of frameLines
        // are visited pixel by pixel from a to b inclusive.
        const QPoint step((b.x() > a.x()) - (b.x() < a.x()), (b.y() > a.y()) - (b.y() < a.y()));
        for (QPoint p = a;; p += step) {
            // A later line overwrites an earlier one's colour at shared pixels, matching the
            // drawing order.
            expected[p] = l.colour;
            if (p == b)
                break;
        }
    }
    QString report;
    int differences = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPoint p(x, y);
            const QRgb actual = image.pixel(p);
            const auto it = expected.constFind(p);
            // A pixel on no line must be fully transparent, and a pixel on a line must equal that
            // line's colour at full opacity.
            const bool ok = it == expected.constEnd() ? qAlpha(actual) == 0
                                                      : actual == (rgbOf(*it) | 0xFF000000u);
            // Only the first five differences are described; the rest are just counted.
            if (!ok && ++differences <= 5) {
                report += QStringLiteral("(%1,%2): got #%3 want %4\n")
                              .arg(x)
                              .arg(y)
                              .arg(actual, 8, 16, QLatin1Char('0'))
                              .arg(it == expected.constEnd()
                                       ? QStringLiteral("nothing")
                                       : QStringLiteral("#%1").arg(*it, 6, 16, QLatin1Char('0')));
            }
        }
    }
    if (differences > 5)
        report += QStringLiteral("... %1 differences in all\n").arg(differences);
    return report;
}
