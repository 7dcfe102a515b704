#pragma once

#include <QWidget>

// A one-line label that sizes itself to its caption in its font whenever either changes. Its
// background is opaque (filled with BackColor) or transparent. While disabled its text is drawn
// greyed. Mouse input is passed on as signals with the button and modifier masks of the controls
// (Button: 1 left, 2 right, 4 middle; Shift: 1 Shift, 2 Ctrl, 4 Alt) and the position in twips.
class VbLabel : public QWidget {
    Q_OBJECT

public:
    explicit VbLabel(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    quint32 ForeColor() const { return foreColor_; }
    void setForeColor(quint32 color);
    quint32 BackColor() const { return backColor_; }
    void setBackColor(quint32 color);
    bool opaque() const { return opaque_; }
    void setOpaque(bool opaque);

    // The label's own enabled state, true even while its parent is disabled.
    bool ownEnabled() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void Click();
    void DblClick();
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void autoSize();

    QString caption_;
    quint32 foreColor_;
    quint32 backColor_;
    bool opaque_ = true;
    bool pressedLeft_ = false;
};
