#include "frame_image.h"

#include "controls/twips.h"

#include <QColor>
#include <QHash>
#include <QPoint>
#include <QString>

namespace {

constexpr quint32 grey = 0x808080, white = 0xFFFFFF, black = 0x000000, silver = 0xC0C0C0;

QRgb rgbOf(quint32 bgr)
{
    return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

}  // namespace

QList<FrameLine> frameLines(int style, float W, float H)
{
    const auto single = [&](quint32 l, quint32 t, quint32 r, quint32 b) {
        return QList<FrameLine>{{0, 100, 0, H - 20, l},
                                {0, 100, W - 20, 100, t},
                                {W - 30, 110, W - 30, H - 20, r},
                                {0, H - 30, W - 30, H - 30, b}};
    };
    switch (style) {
    case 0:
        return {{0, 100, 0, H - 20, grey},          {10, 110, 10, H - 20, white},
                {0, 100, W - 20, 100, grey},        {10, 120, W - 20, 120, white},
                {W - 40, 100, W - 40, H - 40, grey}, {W - 30, 110, W - 30, H - 20, white},
                {0, H - 40, W - 30, H - 40, grey},  {0, H - 30, W - 30, H - 30, white}};
    case 1: return single(grey, grey, white, white);
    case 2: return single(white, white, grey, grey);
    case 3: return single(black, black, black, black);
    case 4: return single(silver, silver, silver, silver);
    default: return {};
    }
}

QString compareWithLines(const QImage& image, const QList<FrameLine>& lines)
{
    QHash<QPoint, quint32> expected;  // pixel -> colour of the last line over it
    for (const FrameLine& l : lines) {
        const QPoint a(twipsToPixels(l.x1), twipsToPixels(l.y1));
        const QPoint b(twipsToPixels(l.x2), twipsToPixels(l.y2));
        const QPoint step((b.x() > a.x()) - (b.x() < a.x()), (b.y() > a.y()) - (b.y() < a.y()));
        for (QPoint p = a;; p += step) {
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
            const bool ok = it == expected.constEnd() ? qAlpha(actual) == 0 : actual == (rgbOf(*it) | 0xFF000000u);
            if (!ok && ++differences <= 5) {
                report += QStringLiteral("(%1,%2): got #%3 want %4\n")
                              .arg(x).arg(y).arg(actual, 8, 16, QLatin1Char('0'))
                              .arg(it == expected.constEnd() ? QStringLiteral("nothing")
                                                             : QStringLiteral("#%1").arg(*it, 6, 16, QLatin1Char('0')));
            }
        }
    }
    if (differences > 5)
        report += QStringLiteral("... %1 differences in all\n").arg(differences);
    return report;
}
