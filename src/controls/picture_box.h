#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

namespace vandralis {

// A picture box of the controls: a rectangle with a background colour and an optional picture,
// on which straight lines can be drawn. What is drawn is kept as a list of lines until the next
// Cls() and painted over the background and the picture on every paint, clipped to the box as
// it was when drawing began. Its geometry is kept in twips (fractions included) and the pixel
// geometry follows from it.
class PictureBox : public QWidget {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setGeometryTwips(double left, double top, double width, double height);
    double leftTwips() const { return geometry_.left(); }
    double topTwips() const { return geometry_.top(); }
    double widthTwips() const { return geometry_.width(); }
    double heightTwips() const { return geometry_.height(); }
    void setLeftTwips(double left);
    void setTopTwips(double top);
    void setWidthTwips(double width);
    void setHeightTwips(double height);

    quint32 BackColor() const { return backColor_; }
    void setBackColor(quint32 color);
    QPixmap Picture() const { return picture_; }
    void setPicture(const QPixmap& picture);

    // Pen pattern: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 transparent, 6 inside
    // solid. Throws InvalidPropertyValue outside 0 to 6.
    qint16 DrawStyle() const { return drawStyle_; }
    void setDrawStyle(qint16 style);

    // Erases what was drawn; the background colour and the picture remain.
    void Cls();
    // A one-pixel line from (x1, y1) to (x2, y2), both end pixels included, in twips from the
    // top-left corner, in the colour given (0x00BBGGRR or system colour) and the current pen
    // pattern.
    void Line(double x1, double y1, double x2, double y2, quint32 color);
    // Shows what was drawn.
    void Refresh();

    // What was drawn since the last Cls(), transparent elsewhere; as large as the box was then.
    QImage image() const;
    // A token standing for the drawing context; nothing uses it beyond reading it.
    quint32 hdc() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyGeometry();
    // Draws the kept lines with `painter`, in the order they were drawn.
    void paintLines(QPainter& painter) const;

    struct DrawnLine {
        QPoint from, to;  // pixels, both end pixels included
        QColor colour;
        Qt::PenStyle pattern;
    };

    QRectF geometry_;
    quint32 backColor_;
    QPixmap picture_;
    qint16 drawStyle_ = 0;
    // What was drawn since the last Cls(), and the size of the box then: a frame is a handful
    // of lines, cheaper to paint again than to keep as an image of the whole box.
    QList<DrawnLine> lines_;
    QSize canvas_;
};

}  // namespace vandralis
