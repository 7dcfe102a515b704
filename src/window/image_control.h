#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <optional>

namespace vandralis {

// An image control: shows its picture stretched to its own size and reports the release of any
// mouse button with the button and shift masks and the position in twips. It takes the focus,
// shows it with a frame, and reports Enter or Space as activated(); screen readers see it as a
// button under its accessible name, checked while it is the picked one. Both marks are drawn in
// two colours side by side, so that each shows on any picture: the focus as a ring of the
// highlight colour lined with the highlighted text's, the pick as a white mat between black
// lines, with the focus ring inside it.
//
// It asks for its context menu on a right click (once the button is released, so that the
// release still picks it), the Menu key and Shift+F10; dragged onto another image control of
// its window, it tells that one which it came from (its "index" property).
class ImageControl : public QWidget {
    Q_OBJECT

public:
    explicit ImageControl(QWidget* parent = nullptr);

    // A picture prepared for the control's size is shown as it is; any other is stretched to
    // the control's size on every paint.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

    // Whether this thumbnail's savegame is the one picked.
    void setPicked(bool picked);
    bool picked() const { return picked_; }

    // `picture` stretched to `size` (device-independent pixels) once, for a screen of
    // `devicePixelRatio`: what the control would paint of it, ready to be shown without
    // scaling.
    static QImage prepared(const QImage& picture, QSize size, qreal devicePixelRatio);

signals:
    // Button: 1 left, 2 right, 4 middle. Shift: 1 Shift, 2 Ctrl, 4 Alt.
    void MouseUp(int Button, int Shift, float X, float Y);
    // Enter or Space, or a screen reader's press.
    void activated();
    // An arrow key: the next thumbnail dx columns or dy rows on should take the focus.
    void moveFocus(int dx, int dy);
    void focusEntered();
    // The context menu, to open at `globalPos`.
    void contextMenuRequested(QPoint globalPos);
    // The image control whose "index" is `from` was dropped onto this one.
    void dropped(int from);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Asks for the menu by keyboard, unless the system has just asked for it for the same key.
    void requestFromKeyboard(QPoint globalPos);

    QImage picture_;
    bool picked_ = false;
    // A right click's menu, asked for at the press (X11) and opened at the release.
    bool rightPressed_ = false;
    std::optional<QPoint> menuAtRelease_;
    // When the keyboard last asked for the menu: a system that also sends its own context
    // menu event for the Menu key (Windows, X11) opens it once.
    QElapsedTimer keyboardMenu_;
    QPoint dragStart_;
};

}  // namespace vandralis
