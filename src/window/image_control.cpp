#include "window/image_control.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include "controls/mouse_masks.h"
#include "controls/twips.h"

#include <utility>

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

// What a thumbnail carries when it is dragged: its index (the window is the drag's source's).
const QString kDragFormat = QStringLiteral("application/x-vandralis-thumbnail");

}  // namespace

ImageControl::ImageControl(QWidget* parent) : QWidget(parent)
{
    static const bool registered = [] {
        QAccessible::installFactory(thumbnailAccessible);
        return true;
    }();
    (void)registered;
    setAcceptDrops(true);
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
    const std::optional<QPoint> menu = std::exchange(menuAtRelease_, std::nullopt);
    if (event->button() == Qt::RightButton)
        rightPressed_ = false;
    // Qt delivers the release to the widget that got the press even when the pointer has left
    // it; only a release over the image picks.
    if (!rect().contains(at.toPoint()))
        return;
    emit MouseUp(buttonMask(event->button()), shiftMask(event->modifiers()),
                 static_cast<float>(pixelsToTwips(at.x())),
                 static_cast<float>(pixelsToTwips(at.y())));
    // The pick first, then the menu of what was picked.
    if (menu && event->button() == Qt::RightButton)
        emit contextMenuRequested(*menu);
}

void ImageControl::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        requestFromKeyboard(mapToGlobal(rect().center()));
        return;
    }
    // A right press: the menu opens at the release, which picks the thumbnail first (a menu
    // open at the press would take the release for itself).
    if (rightPressed_)
        menuAtRelease_ = event->globalPos();
    else
        emit contextMenuRequested(event->globalPos());
}

void ImageControl::requestFromKeyboard(QPoint globalPos)
{
    if (keyboardMenu_.isValid() && keyboardMenu_.elapsed() < 500)
        return;
    keyboardMenu_.start();
    emit contextMenuRequested(globalPos);
}

void ImageControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragStart_ = event->position().toPoint();
    if (event->button() == Qt::RightButton)
        rightPressed_ = true;
    QWidget::mousePressEvent(event);
}

void ImageControl::mouseMoveEvent(QMouseEvent* event)
{
    const QVariant index = property("index");
    if (!(event->buttons() & Qt::LeftButton) || !index.isValid() ||
        (event->position().toPoint() - dragStart_).manhattanLength() <
            QApplication::startDragDistance())
        return;
    auto* data = new QMimeData;
    data->setData(kDragFormat, QByteArray::number(index.toInt()));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (!picture_.isNull())
        drag->setPixmap(QPixmap::fromImage(
            picture_.scaled(size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    drag->exec(Qt::MoveAction);
}

namespace {

// The thumbnail a drag comes from, when it is one of `target`'s window, other than `target`.
std::optional<int> draggedFrom(const QDropEvent* event, const ImageControl* target)
{
    const auto* source = qobject_cast<const ImageControl*>(event->source());
    if (!source || source == target || source->window() != target->window() ||
        !event->mimeData()->hasFormat(kDragFormat))
        return std::nullopt;
    bool ok = false;
    const int from = event->mimeData()->data(kDragFormat).toInt(&ok);
    return ok ? std::optional(from) : std::nullopt;
}

}  // namespace

void ImageControl::dragEnterEvent(QDragEnterEvent* event)
{
    if (draggedFrom(event, this))
        event->acceptProposedAction();
}

void ImageControl::dropEvent(QDropEvent* event)
{
    const std::optional<int> from = draggedFrom(event, this);
    if (!from)
        return;
    event->acceptProposedAction();
    emit dropped(*from);
}

void ImageControl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        requestFromKeyboard(mapToGlobal(rect().center()));
        return;
    }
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
