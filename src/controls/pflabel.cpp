#include "controls/pflabel.h"

#include "controls/control_error.h"
#include "controls/property_bag.h"
#include "controls/twips.h"
#include "controls/vb_label.h"
#include "controls/vb_variant.h"
#include "controls/vbcolor.h"

#include <QPainter>

namespace {

QString key(const char* k) { return QString::fromLatin1(k); }

}  // namespace

pflabel::pflabel(QWidget* parent)
    : UserControl(parent)
{
    // The client area inside the border; it clips the label when the border takes room.
    client_ = new QWidget(this);
    addOwnElement(client_);

    lbl_ = new VbLabel(QStringLiteral("Label"), client_);
    lbl_->setObjectName(QStringLiteral("lbl"));
    lbl_->setOpaque(true);
    lbl_->move(0, 0);

    connect(lbl_, &VbLabel::Click, this, &pflabel::Click);
    connect(lbl_, &VbLabel::DblClick, this, &pflabel::DblClick);
    connect(lbl_, &VbLabel::MouseDown, this, &pflabel::MouseDown);
    connect(lbl_, &VbLabel::MouseMove, this, &pflabel::MouseMove);
    connect(lbl_, &VbLabel::MouseUp, this, &pflabel::MouseUp);

    resize(twipsToPixels(4800), twipsToPixels(3600));
    layoutClient();
}

quint32 pflabel::BackColor() const { return lbl_->BackColor(); }

void pflabel::setBackColor(quint32 New_BackColor)
{
    lbl_->setBackColor(New_BackColor);
    PropertyChanged(key("BackColor"));
}

quint32 pflabel::ForeColor() const { return lbl_->ForeColor(); }

void pflabel::setForeColor(quint32 New_ForeColor)
{
    lbl_->setForeColor(New_ForeColor);
    PropertyChanged(key("ForeColor"));
}

bool pflabel::Enabled() const { return lbl_->ownEnabled(); }

void pflabel::setEnabled_(bool New_Enabled)
{
    lbl_->setEnabled(New_Enabled);
    PropertyChanged(key("Enabled"));
}

QFont pflabel::Font() const { return lbl_->font(); }

void pflabel::setFont(const QFont& New_Font)
{
    lbl_->setFont(New_Font);
    PropertyChanged(key("Font"));
}

void pflabel::setBorderStyle(int New_BorderStyle)
{
    if (New_BorderStyle != 0 && New_BorderStyle != 1)
        throw InvalidPropertyValue(QStringLiteral("border style %1 is not 0 or 1").arg(New_BorderStyle));
    borderStyle_ = qint16(New_BorderStyle);
    layoutClient();
    update();
    PropertyChanged(key("BorderStyle"));
}

QString pflabel::Caption() const { return lbl_->Caption(); }

void pflabel::setCaption(const QString& New_Caption)
{
    lbl_->setCaption(New_Caption);
    PropertyChanged(key("Caption"));
    UserControl_Resize();
}

void pflabel::setPicture(const QPixmap& New_Picture)
{
    picture_ = New_Picture;
    update();
    PropertyChanged(key("Picture"));
}

void pflabel::UserControl_Resize()
{
    // The outer size, border included, is the label's size. Setting it sends this again, which
    // then finds nothing to change.
    setControlSize(QSize(width(), lbl_->height()));
    setControlSize(QSize(lbl_->width(), height()));
    layoutClient();
}

void pflabel::UserControl_ReadProperties(PropertyBag& PropBag)
{
    lbl_->setBackColor(vbToColor(PropBag.ReadProperty(key("BackColor"), kColorButtonFace)));
    lbl_->setForeColor(vbToColor(PropBag.ReadProperty(key("ForeColor"), kColorButtonText)));
    // A store without "Enabled" gives the empty default, which is false: the label is disabled.
    lbl_->setEnabled(vbToBoolean(PropBag.ReadProperty(key("Enabled"), QVariant())));
    lbl_->setFont(vbToFont(PropBag.ReadProperty(key("Font"), Ambient().Font)));
    const qint16 border = vbToInteger(PropBag.ReadProperty(key("BorderStyle"), 0));
    if (border != 0 && border != 1)
        throw InvalidPropertyValue(QStringLiteral("border style %1 is not 0 or 1").arg(border));
    borderStyle_ = border;
    layoutClient();
    lbl_->setCaption(vbToString(PropBag.ReadProperty(key("Caption"), key("Label"))));
    setPicture(vbToPicture(PropBag.ReadProperty(key("Picture"), QVariant())));
}

void pflabel::UserControl_WriteProperties(PropertyBag& PropBag)
{
    PropBag.WriteProperty(key("BackColor"), lbl_->BackColor(), kColorButtonFace);
    PropBag.WriteProperty(key("ForeColor"), lbl_->ForeColor(), kColorButtonText);
    PropBag.WriteProperty(key("Enabled"), lbl_->ownEnabled(), QVariant());
    PropBag.WriteProperty(key("Font"), lbl_->font(), Ambient().Font);
    PropBag.WriteProperty(key("BorderStyle"), int(borderStyle_), 0);
    PropBag.WriteProperty(key("Caption"), lbl_->Caption(), key("Label"));
    const QPixmap picture = Picture();
    PropBag.WriteProperty(key("Picture"), picture.isNull() ? QVariant() : QVariant(picture), QVariant());
}

void pflabel::layoutClient()
{
    const int b = borderStyle_ == 1 ? 1 : 0;
    client_->setGeometry(b, b, std::max(0, width() - 2 * b), std::max(0, height() - 2 * b));
}

void pflabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The picture lies behind the label's opaque background.
    if (!picture_.isNull())
        painter.drawPixmap(borderStyle_ == 1 ? 1 : 0, borderStyle_ == 1 ? 1 : 0, picture_);
    if (borderStyle_ == 1) {
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
