#pragma once

#include <QWidget>

namespace vandralis {

// A one-line label that sizes itself to its caption in its font whenever either changes. Its
// background is opaque (filled with BackColor) or transparent. While disabled its text is drawn
// greyed. The control that owns it handles its mouse input.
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

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Not virtual, so that sizing from the constructor measures this label's text.
    QSize textSize() const;
    void autoSize();

    QString caption_;
    quint32 foreColor_;
    quint32 backColor_;
    bool opaque_ = true;
    bool sizePending_ = false;
};

}  // namespace vandralis
