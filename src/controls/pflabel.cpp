/*
 * A caption control. A VbLabel sits inside a client widget that is inset by the one-pixel border
 * when that border is on. Property setters forward to the label and then report PropertyChanged.
 * The event filter catches the label's mouse events and raises them again as this control's
 * MouseDown, MouseUp, MouseMove, Click and DblClick in twips. An accessibility factory makes
 * screen readers meet it as static text that labels its buddy fields, and paintEvent draws the
 * picture and the border.
 */
#include "controls/pflabel.h"

#include "controls/control_error.h"
#include "controls/mouse_masks.h"
#include "controls/property_bag.h"
#include "controls/twips.h"
#include "controls/vb_label.h"
#include "controls/vb_variant.h"
#include "controls/vbcolor.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

namespace vandralis {

namespace {

// What a screen reader meets of a caption: a label with its text, labelling its fields, and
// nothing of the widgets it is drawn with.
class CaptionAccessible : public QAccessibleWidget {
public:
    explicit CaptionAccessible(pflabel* label) : QAccessibleWidget(label, QAccessible::StaticText)
    {}
    QString text(QAccessible::Text t) const override
    {
        // The accessible name is the caption; every other text is left to the base class.
        if (t == QAccessible::Name)
            return caption()->Caption();
        return QAccessibleWidget::text(t);
    }
    // Having no children keeps the inner label from being read a second time.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> related;
        // Only the Labelled relation is answered, and only with buddies that still exist and have
        // an accessible interface.
        if (match & QAccessible::Labelled)
            for (QWidget* field : caption()->buddies())
                if (QAccessibleInterface* other = QAccessible::queryAccessibleInterface(field))
                    related.append({other, QAccessible::Labelled});
        return related;
    }

private:
    const pflabel* caption() const { return static_cast<const pflabel*>(widget()); }
};

// Qt asks each installed factory by class name; returning nullptr for every other class leaves
// those to other factories or the default.
QAccessibleInterface* captionAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("vandralis::pflabel") && object && object->isWidgetType())
        return new CaptionAccessible(static_cast<pflabel*>(object));
    return nullptr;
}

}  // namespace

pflabel::pflabel(QWidget* parent) : UserControl(parent)
{
    // The static local makes the factory install once per process, on the first construction.
    static const bool registered = [] {
        QAccessible::installFactory(captionAccessible);
        return true;
    }();
    (void)registered;

    // The client area inside the border; it clips the label when the border takes room.
    client_ = new QWidget(this);
    addOwnElement(client_);

    lbl_ = new VbLabel(QStringLiteral("Label"), client_);
    lbl_->setObjectName(QStringLiteral("lbl"));
    lbl_->setOpaque(true);
    lbl_->move(0, 0);

    lbl_->setMouseTracking(true);  // pointer moves are raised without a button held too
    // The filter routes the label's mouse events to eventFilter before the label handles them.
    lbl_->installEventFilter(this);

    // The default size is 4800 by 3600 twips, converted to pixels.
    resize(twipsToPixels(4800), twipsToPixels(3600));
    layoutClient();
}

quint32 pflabel::BackColor() const { return lbl_->BackColor(); }

void pflabel::setBackColor(quint32 New_BackColor)
{
    lbl_->setBackColor(New_BackColor);
    PropertyChanged(QStringLiteral("BackColor"));
}

quint32 pflabel::ForeColor() const { return lbl_->ForeColor(); }

void pflabel::setForeColor(quint32 New_ForeColor)
{
    lbl_->setForeColor(New_ForeColor);
    PropertyChanged(QStringLiteral("ForeColor"));
}

bool pflabel::Enabled() const { return lbl_->ownEnabled(); }

void pflabel::setEnabled_(bool New_Enabled)
{
    lbl_->setEnabled(New_Enabled);
    PropertyChanged(QStringLiteral("Enabled"));
}

QFont pflabel::Font() const { return lbl_->font(); }

void pflabel::setFont(const QFont& New_Font)
{
    lbl_->setFont(New_Font);
    PropertyChanged(QStringLiteral("Font"));
}

namespace {

// 0 none or 1 fixed single; InvalidPropertyValue otherwise.
qint16 checkedBorderStyle(int style)
{
    if (style != 0 && style != 1)
        throw InvalidPropertyValue(QStringLiteral("border style %1 is not 0 or 1").arg(style));
    return qint16(style);
}

}  // namespace

void pflabel::setBorderStyle(int New_BorderStyle)
{
    // checkedBorderStyle throws before the assignment, so an invalid value leaves the old style in
    // place and nothing is laid out or reported.
    borderStyle_ = checkedBorderStyle(New_BorderStyle);
    layoutClient();
    update();
    PropertyChanged(QStringLiteral("BorderStyle"));
}

QString pflabel::Caption() const { return lbl_->Caption(); }

void pflabel::setCaption(const QString& New_Caption)
{
    lbl_->setCaption(New_Caption);
    PropertyChanged(QStringLiteral("Caption"));
    // A new caption can change the label's size, so the outer size is fitted to it again.
    UserControl_Resize();
}

// A QPointer is used so that a field deleted later simply drops out of buddies() instead of being
// left dangling.
void pflabel::addBuddy(QWidget* field) { buddies_.append(QPointer<QWidget>(field)); }

QList<QWidget*> pflabel::buddies() const
{
    QList<QWidget*> fields;
    for (const QPointer<QWidget>& field : buddies_)
        if (field)
            fields << field.data();
    return fields;
}

void pflabel::setPicture(const QPixmap& New_Picture)
{
    picture_ = New_Picture;
    update();
    PropertyChanged(QStringLiteral("Picture"));
}

void pflabel::UserControl_Resize()
{
    // The outer size, border included, is the label's size. Setting it sends this again, which
    // then finds nothing to change.
    setControlSize(QSize(width(), lbl_->height()));
    // The height is matched first, keeping the width, and the width second, keeping the height,
    // before the client is laid out at the final size.
    setControlSize(QSize(lbl_->width(), height()));
    layoutClient();
}

void pflabel::UserControl_ReadProperties(PropertyBag& PropBag)
{
    lbl_->setBackColor(
        vbToColor(PropBag.ReadProperty(QStringLiteral("BackColor"), kColorButtonFace)));
    lbl_->setForeColor(
        vbToColor(PropBag.ReadProperty(QStringLiteral("ForeColor"), kColorButtonText)));
    // A store without "Enabled" gives the empty default, which is false: the label is disabled.
    lbl_->setEnabled(vbToBoolean(PropBag.ReadProperty(QStringLiteral("Enabled"), QVariant())));
    lbl_->setFont(vbToFont(PropBag.ReadProperty(QStringLiteral("Font"), Ambient().Font)));
    // An invalid stored style throws here, so the caption and picture below are not read; the host
    // reports the failure.
    borderStyle_ =
        checkedBorderStyle(vbToInteger(PropBag.ReadProperty(QStringLiteral("BorderStyle"), 0)));
    // The client is laid out once the border is known and before the caption is set.
    layoutClient();
    lbl_->setCaption(
        vbToString(PropBag.ReadProperty(QStringLiteral("Caption"), QStringLiteral("Label"))));
    // setPicture also repaints and reports PropertyChanged for the picture.
    setPicture(vbToPicture(PropBag.ReadProperty(QStringLiteral("Picture"), QVariant())));
}

void pflabel::UserControl_WriteProperties(PropertyBag& PropBag)
{
    PropBag.WriteProperty(QStringLiteral("BackColor"), lbl_->BackColor(), kColorButtonFace);
    PropBag.WriteProperty(QStringLiteral("ForeColor"), lbl_->ForeColor(), kColorButtonText);
    PropBag.WriteProperty(QStringLiteral("Enabled"), lbl_->ownEnabled(), QVariant());
    PropBag.WriteProperty(QStringLiteral("Font"), lbl_->font(), Ambient().Font);
    PropBag.WriteProperty(QStringLiteral("BorderStyle"), int(borderStyle_), 0);
    PropBag.WriteProperty(QStringLiteral("Caption"), lbl_->Caption(), QStringLiteral("Label"));
    const QPixmap picture = Picture();
    // A null picture is written as the same empty QVariant that reading uses as its default.
    PropBag.WriteProperty(QStringLiteral("Picture"),
                          picture.isNull() ? QVariant() : QVariant(picture), QVariant());
}

void pflabel::layoutClient()
{
    // With the fixed single border the client is inset by one pixel on every side, so 320 by 240
    // gives 318 by 238 at (1, 1). max() keeps very small sizes at 0 rather than negative.
    const int b = borderStyle_ == 1 ? 1 : 0;
    client_->setGeometry(b, b, std::max(0, width() - 2 * b), std::max(0, height() - 2 * b));
}

bool pflabel::eventFilter(QObject* watched, QEvent* event)
{
    // A disabled label raises nothing, as a disabled widget receives no mouse input.
    if (watched == lbl_ && lbl_->isEnabled()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            raiseMouseEvent(event->type(), *static_cast<QMouseEvent*>(event));
            // Returning true consumes the event so the label does not handle it too.
            return true;
        default: break;
        }
    }
    return UserControl::eventFilter(watched, event);
}

void pflabel::raiseMouseEvent(QEvent::Type type, const QMouseEvent& event)
{
    // The position is in the label's own coordinates, converted to twips.
    const float x = float(pixelsToTwips(event.position().x()));
    const float y = float(pixelsToTwips(event.position().y()));
    const int shift = shiftMask(event.modifiers());
    switch (type) {
    case QEvent::MouseButtonPress:
        // The left press is remembered so that the release can decide whether it completes a
        // click.
        if (event.button() == Qt::LeftButton)
            pressedLeft_ = true;
        emit MouseDown(buttonMask(event.button()), shift, x, y);
        break;
    case QEvent::MouseButtonDblClick:
        // The second press of a left double click is the double click; that of a right or
        // middle one is an ordinary press.
        if (event.button() == Qt::LeftButton) {
            // Clearing the flag means the release after a double click raises no Click.
            pressedLeft_ = false;
            emit DblClick();
        } else {
            emit MouseDown(buttonMask(event.button()), shift, x, y);
        }
        break;
    // Move reports every button held (buttons()), while press and release report only the one that
    // changed (button()).
    case QEvent::MouseMove: emit MouseMove(buttonMask(event.buttons()), shift, x, y); break;
    case QEvent::MouseButtonRelease:
        emit MouseUp(buttonMask(event.button()), shift, x, y);
        // A click is a left press and release over the label.
        if (event.button() == Qt::LeftButton && pressedLeft_) {
            pressedLeft_ = false;
            // No Click is raised when the pointer was released outside the label.
            if (lbl_->rect().contains(event.position().toPoint()))
                emit Click();
        }
        break;
    default: break;
    }
}

void pflabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The picture lies behind the label's opaque background.
    if (!picture_.isNull())
        painter.drawPixmap(borderStyle_ == 1 ? 1 : 0, borderStyle_ == 1 ? 1 : 0, picture_);
    if (borderStyle_ == 1) {
        painter.setPen(Qt::black);
        // Shrinking the rect by one pixel keeps the one-pixel outline inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

}  // namespace vandralis
