#include "window/artwork.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace vandralis {

QImage makePlaceholderThumbnail()
{
    QImage image(128, 128, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);

    // The frame around the question mark.
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(QRect(20, 10, 88, 88));

    // The question mark is drawn, not typeset: no font is needed, and none is loaded at start.
    QPen mark(QColor(0, 0, 128), 11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(mark);
    p.setBrush(Qt::NoBrush);
    QPainterPath hook;
    hook.moveTo(46, 40);
    hook.arcTo(QRectF(46, 22, 36, 34), 180, -270);  // over the top and down the right side
    hook.quadTo(64, 58, 64, 68);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    p.drawEllipse(QPointF(64, 84), 6.5, 6.5);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);

    // The dashed line below the frame.
    QPen dashes(Qt::black, 3, Qt::DashLine);
    p.setPen(dashes);
    p.drawLine(12, 114, 116, 114);
    return image;
}

QImage makeWindowIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Drawn on a 32 x 32 grid and scaled, so every size shows the same picture.
    p.scale(size / 32.0, size / 32.0);
    // Sea, island and sun.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 90, 200));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    p.setBrush(QColor(240, 200, 60));
    p.drawEllipse(QRectF(19, 4, 8, 8));
    p.setBrush(QColor(60, 160, 70));
    p.drawEllipse(QRectF(4, 17, 24, 12));
    p.setBrush(QColor(225, 205, 140));
    p.drawEllipse(QRectF(9, 22, 14, 5));
    return image;
}

}  // namespace vandralis
