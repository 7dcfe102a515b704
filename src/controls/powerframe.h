#pragma once

#include "controls/user_control.h"

#include <QFont>
#include <QPixmap>

namespace vandralis {

class PictureBox;
class VbLabel;

// The framed group: a caption at the top left that interrupts the top frame line, a frame drawn
// in one of five styles on the surface `pct`, and a header strip `pcts` with a special label. It
// is a container: widgets given a Powerframe as parent lie above the drawing surface.
//
// Every property except the style number lives in a child element and is read back from there.
// Setters report the change by key; those of setstyle, DrawStyle and Picture redraw.
class Powerframe : public UserControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QFont Font READ Font WRITE setFont)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(quint32 hdc READ hdc)
    Q_PROPERTY(int DrawStyle READ DrawStyle WRITE setDrawStyle)
    Q_PROPERTY(int setstyle READ setstyle WRITE setSetstyle)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(int Specialheight READ Specialheight WRITE setSpecialheight)
    Q_PROPERTY(QString SCaption READ SCaption WRITE setSCaption)
    Q_PROPERTY(float SpecialWidth READ SpecialWidth WRITE setSpecialWidth)
    Q_PROPERTY(QPixmap Picture READ Picture WRITE setPicture)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled_)

public:
    explicit Powerframe(QWidget* parent = nullptr);

    QString Caption() const;
    void setCaption(const QString& New_Caption);
    QFont Font() const;
    void setFont(const QFont& New_Font);
    quint32 ForeColor() const;
    void setForeColor(quint32 New_ForeColor);
    quint32 hdc() const;
    int DrawStyle() const;
    // Converted to 16 bits (OverflowError), then 0 to 6 (InvalidPropertyValue); redraws with the
    // style of the last completed drawing.
    void setDrawStyle(int New_DrawStyle);
    int setstyle() const { return m_setstyle; }
    // The drawing routine.
    void setSetstyle(int New_setstyle);
    quint32 BackColor() const;
    void setBackColor(quint32 New_BackColor);
    // The top of the surface rounded half to even; OverflowError outside 16 bits.
    int Specialheight() const;
    void setSpecialheight(int New_Specialheight);
    QString SCaption() const;
    void setSCaption(const QString& New_SCaption);
    float SpecialWidth() const;
    void setSpecialWidth(float New_SpecialWidth);
    QPixmap Picture() const;
    void setPicture(const QPixmap& New_Picture);
    // The control's own enabled state. Setting it touches neither the contained controls nor
    // the caption's colour: a disabled frame greys nothing. Named apart from QWidget::setEnabled,
    // which the frame never uses.
    bool Enabled() const { return enabled_; }
    void setEnabled_(bool New_Enabled);
    // The classic read of Enabled: the state, after passing it on to every contained control by
    // name, skipping those that have no such property or fail.
    bool passEnabledOn();

    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(PropertyBag& PropBag) override;
    void UserControl_WriteProperties(PropertyBag& PropBag) override;
    void UserControl_Resize() override;
    void UserControl_Show() override;

    // The child elements, for the window's layout and for tests.
    PictureBox* pcts() const { return pcts_; }
    VbLabel* lbls() const { return lbls_; }
    PictureBox* pct() const { return pct_; }
    VbLabel* lbl() const { return lbl_; }
    qint16 laststyle() const { return m_laststyle; }

private:
    PictureBox* pcts_;
    VbLabel* lbls_;
    PictureBox* pct_;
    VbLabel* lbl_;
    qint32 m_setstyle = 0;
    qint16 m_laststyle = 0;
    bool enabled_ = true;
};

}  // namespace vandralis
