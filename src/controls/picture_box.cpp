#include "controls/picture_box.h"

#include "controls/control_error.h"
#include "controls/twips.h"
#include "controls/vbcolor.h"

#include <QPainter>
#include <QPen>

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
    image_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
}

void PictureBox::Line(double x1, double y1, double x2, double y2, quint32 color)
{
    if (image_.isNull() || image_.size() != size()) {
        // Nothing cleared yet, or the box grew since: keep what was drawn and extend the image.
        QImage grown(size(), QImage::Format_ARGB32_Premultiplied);
        grown.fill(Qt::transparent);
        if (!image_.isNull()) {
            QPainter copy(&grown);
            copy.drawImage(0, 0, image_);
        }
        image_ = grown;
    }
    if (image_.isNull())
        return;  // an empty box has nowhere to draw
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(vbColor(color));
    pen.setWidth(1);
    pen.setStyle(penStyleFor(drawStyle_));
    painter.setPen(pen);
    painter.drawLine(QPoint(twipsToPixels(x1), twipsToPixels(y1)),
                     QPoint(twipsToPixels(x2), twipsToPixels(y2)));
}

void PictureBox::Refresh() { update(); }

quint32 PictureBox::hdc() const
{
    return static_cast<quint32>(reinterpret_cast<quintptr>(&image_) & 0xFFFFFFFFu);
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), vbColor(backColor_));
    if (!picture_.isNull())
        painter.drawPixmap(0, 0, picture_);
    if (!image_.isNull())
        painter.drawImage(0, 0, image_);
}

}  // namespace vandralis
