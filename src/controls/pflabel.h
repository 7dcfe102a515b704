#pragma once

#include "controls/user_control.h"

#include <QEvent>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointer>

namespace vandralis {

class VbLabel;

// A field caption: one label that sizes itself to its text on one line, the control always
// exactly as large as the label. A screen reader meets it as a label with its caption, the
// label of the fields given as its buddies. The label's mouse events are raised as the control's, with the
// label's own arguments: Button 1 left, 2 right, 4 middle; Shift 1 Shift, 2 Ctrl, 4 Alt; X and Y
// in twips from the label's top-left corner.
class pflabel : public UserControl {
    Q_OBJECT
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled_)
    Q_PROPERTY(QFont Font READ Font WRITE setFont)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QPixmap Picture READ Picture WRITE setPicture)

public:
    explicit pflabel(QWidget* parent = nullptr);

    quint32 BackColor() const;
    void setBackColor(quint32 New_BackColor);
    quint32 ForeColor() const;
    void setForeColor(quint32 New_ForeColor);
    bool Enabled() const;
    // Named apart from QWidget::setEnabled, which stays the plain widget state.
    void setEnabled_(bool New_Enabled);
    QFont Font() const;
    // Changes the label only; the control keeps its size until the next resize.
    void setFont(const QFont& New_Font);
    int BorderStyle() const { return borderStyle_; }
    // 0 none, 1 fixed single; InvalidPropertyValue otherwise.
    void setBorderStyle(int New_BorderStyle);
    QString Caption() const;
    // Resizes the control to the new text at once.
    void setCaption(const QString& New_Caption);
    QPixmap Picture() const { return picture_; }
    void setPicture(const QPixmap& New_Picture);

    void UserControl_ReadProperties(PropertyBag& PropBag) override;
    void UserControl_WriteProperties(PropertyBag& PropBag) override;
    void UserControl_Resize() override;

    VbLabel* lbl() const { return lbl_; }

    // `field` is one of the fields this caption labels, as screen readers are told.
    void addBuddy(QWidget* field);
    QList<QWidget*> buddies() const;

signals:
    void Click();
    void DblClick();
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutClient();
    void raiseMouseEvent(QEvent::Type type, const QMouseEvent& event);

    QWidget* client_;
    VbLabel* lbl_;
    qint16 borderStyle_ = 0;
    QPixmap picture_;
    bool pressedLeft_ = false;
    QList<QPointer<QWidget>> buddies_;
};

}  // namespace vandralis
