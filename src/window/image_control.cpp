#include "window/image_control.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/mouse_masks.h"
#include "controls/twips.h"

namespace vandralis {

namespace {

// What a screen reader sees of a thumbnail: a button under its name ("Slot 3", "Quicksave")
// that it can press.
class ThumbnailAccessible : public QAccessibleWidget {
public:
    explicit ThumbnailAccessible(ImageControl* image)
        : QAccessibleWidget(image, QAccessible::Button)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = static_cast<const ImageControl*>(widget())->picked();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} << QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            emit static_cast<ImageControl*>(widget())->activated();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* thumbnailAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("vandralis::ImageControl") && object && object->isWidgetType())
        return new ThumbnailAccessible(static_cast<ImageControl*>(object));
    return nullptr;
}

}  // namespace

ImageControl::ImageControl(QWidget* parent) : QWidget(parent)
{
    static const bool registered = [] {
        QAccessible::installFactory(thumbnailAccessible);
        return true;
    }();
    (void)registered;
}

void ImageControl::setPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

namespace {

void stretch(QPainter& p, const QRect& to, const QImage& picture)
{
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(to, picture);
}

// A ring `width` pixels wide along the inside of `r`; returns what lies inside it.
QRect ring(QPainter& p, const QRect& r, int width, const QColor& colour)
{
    p.fillRect(QRect(r.left(), r.top(), r.width(), width), colour);
    p.fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), colour);
    p.fillRect(QRect(r.left(), r.top(), width, r.height()), colour);
    p.fillRect(QRect(r.right() - width + 1, r.top(), width, r.height()), colour);
    return r.adjusted(width, width, -width, -width);
}

}  // namespace

QImage ImageControl::prepared(const QImage& picture, QSize size, qreal devicePixelRatio)
{
    // Drawn as paintEvent() stretches a picture, into the format of the screen's backing
    // store, so that showing it is a plain copy of the very pixels the stretch would give.
    QImage out(size * devicePixelRatio, QImage::Format_RGB32);
    out.setDevicePixelRatio(devicePixelRatio);
    out.fill(Qt::black);
    QPainter p(&out);
    stretch(p, QRect(QPoint(0, 0), size), picture);
    return out;
}

void ImageControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!picture_.isNull()) {
        if (picture_.deviceIndependentSize() == QSizeF(size()) &&
            picture_.devicePixelRatio() == devicePixelRatioF())
            p.drawImage(QPoint(0, 0), picture_);
        else
            stretch(p, rect(), picture_);
    }
    QRect inside = rect();
    if (picked_) {
        inside = ring(p, inside, 1, Qt::black);
        inside = ring(p, inside, 2, Qt::white);
        inside = ring(p, inside, 1, Qt::black);
    }
    if (hasFocus()) {
        inside = ring(p, inside, 2, palette().color(QPalette::Active, QPalette::Highlight));
        ring(p, inside, 1, palette().color(QPalette::Active, QPalette::HighlightedText));
    }
}

void ImageControl::setPicked(bool picked)
{
    if (picked == picked_)
        return;
    picked_ = picked;
    update();
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    // Qt delivers the release to the widget that got the press even when the pointer has left
    // it; only a release over the image picks.
    if (!rect().contains(at.toPoint()))
        return;
    emit MouseUp(buttonMask(event->button()), shiftMask(event->modifiers()),
                 static_cast<float>(pixelsToTwips(at.x())),
                 static_cast<float>(pixelsToTwips(at.y())));
}

void ImageControl::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: emit activated(); return;
    case Qt::Key_Left: emit moveFocus(-1, 0); return;
    case Qt::Key_Right: emit moveFocus(1, 0); return;
    case Qt::Key_Up: emit moveFocus(0, -1); return;
    case Qt::Key_Down: emit moveFocus(0, 1); return;
    default: QWidget::keyPressEvent(event);
    }
}

void ImageControl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
    emit focusEntered();
}

void ImageControl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

}  // namespace vandralis
