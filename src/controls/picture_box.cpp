#include "controls/picture_box.h"

#include "controls/control_error.h"
#include "controls/twips.h"
#include "controls/vbcolor.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace vandralis {

namespace {

Qt::PenStyle penStyleFor(qint16 drawStyle)
{
    switch (drawStyle) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;  // 0 solid, 6 inside solid (the same for a one-pixel line)
    }
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent), backColor_(kColorButtonFace)
{
    setFocusPolicy(Qt::NoFocus);
}

void PictureBox::setGeometryTwips(double left, double top, double width, double height)
{
    geometry_ = QRectF(left, top, width, height);
    applyGeometry();
}

void PictureBox::setLeftTwips(double left)
{
    geometry_.moveLeft(left);
    applyGeometry();
}

void PictureBox::setTopTwips(double top)
{
    geometry_.moveTop(top);
    applyGeometry();
}

void PictureBox::setWidthTwips(double width)
{
    geometry_.setWidth(width);
    applyGeometry();
}

void PictureBox::setHeightTwips(double height)
{
    geometry_.setHeight(height);
    applyGeometry();
}

void PictureBox::applyGeometry()
{
    // A negative extent (a control shorter than its header band) shows as an empty box.
    QRect r = twipsToRect(geometry_.left(), geometry_.top(), geometry_.width(), geometry_.height());
    r.setWidth(std::max(0, r.width()));
    r.setHeight(std::max(0, r.height()));
    setGeometry(r);
}

void PictureBox::setBackColor(quint32 color)
{
    backColor_ = color;
    update();
}

void PictureBox::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

void PictureBox::setDrawStyle(qint16 style)
{
    if (style < 0 || style > 6)
        throw InvalidPropertyValue(QStringLiteral("pen pattern %1 is not 0 to 6").arg(style));
    drawStyle_ = style;
}

void PictureBox::Cls()
{
    lines_.clear();
    canvas_ = size();
}

void PictureBox::Line(double x1, double y1, double x2, double y2, quint32 color)
{
    // Nothing cleared yet, or the box changed size since: what was drawn stays, and the
    // drawing takes the box's new size.
    canvas_ = size();
    if (canvas_.isEmpty())
        return;  // an empty box has nowhere to draw
    lines_.append({QPoint(twipsToPixels(x1), twipsToPixels(y1)),
                   QPoint(twipsToPixels(x2), twipsToPixels(y2)), vbColor(color),
                   penStyleFor(drawStyle_)});
}

void PictureBox::Refresh() { update(); }

quint32 PictureBox::hdc() const
{
    return static_cast<quint32>(reinterpret_cast<quintptr>(&lines_) & 0xFFFFFFFFu);
}

void PictureBox::paintLines(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(QRect(QPoint(0, 0), canvas_), Qt::IntersectClip);
    QPen pen;
    pen.setWidth(1);
    for (const DrawnLine& line : lines_) {
        // A solid line along an axis is a row or column of whole pixels, which a scaled screen
        // shows as whole blocks; Qt would draw it one device pixel thin there.
        if (line.pattern == Qt::SolidLine &&
            (line.from.x() == line.to.x() || line.from.y() == line.to.y())) {
            const QPoint topLeft(std::min(line.from.x(), line.to.x()),
                                 std::min(line.from.y(), line.to.y()));
            const QPoint bottomRight(std::max(line.from.x(), line.to.x()),
                                     std::max(line.from.y(), line.to.y()));
            painter.fillRect(QRect(topLeft, bottomRight), line.colour);
            continue;
        }
        pen.setColor(line.colour);
        pen.setStyle(line.pattern);
        painter.setPen(pen);
        painter.drawLine(line.from, line.to);
    }
}

QImage PictureBox::image() const
{
    if (canvas_.isEmpty())
        return QImage();
    QImage image(canvas_, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintLines(painter);
    return image;
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), vbColor(backColor_));
    if (!picture_.isNull())
        painter.drawPixmap(0, 0, picture_);
    if (!lines_.isEmpty())
        paintLines(painter);
}

}  // namespace vandralis
