#include "window/image_control.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/twips.h"

namespace vandralis {

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {}

void ImageControl::setPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void ImageControl::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(rect(), picture_);
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event)
{
    int button = 0;
    switch (event->button()) {
    case Qt::LeftButton: button = 1; break;
    case Qt::RightButton: button = 2; break;
    case Qt::MiddleButton: button = 4; break;
    default: button = 0; break;
    }
    int shift = 0;
    if (event->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (event->modifiers() & Qt::ControlModifier) shift |= 2;
    if (event->modifiers() & Qt::AltModifier) shift |= 4;
    const QPointF at = event->position();
    // Qt delivers the release to the widget that got the press even when the pointer has left
    // it; only a release over the image picks.
    if (!rect().contains(at.toPoint()))
        return;
    emit MouseUp(button, shift, static_cast<float>(pixelsToTwips(at.x())),
                 static_cast<float>(pixelsToTwips(at.y())));
}

}  // namespace vandralis
