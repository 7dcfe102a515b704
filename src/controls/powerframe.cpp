#include "controls/powerframe.h"

#include "controls/classic_font.h"
#include "controls/control_error.h"
#include "controls/picture_box.h"
#include "controls/property_access.h"
#include "controls/property_bag.h"
#include "controls/twips.h"
#include "controls/vb_label.h"
#include "controls/vb_variant.h"
#include "controls/vbcolor.h"

#include <QAccessible>

#include <exception>

#include "controls/reading_order.h"

namespace vandralis {

namespace {

// What a screen reader meets of a frame: a group named by its caption, holding the controls
// placed inside it in reading order, and nothing of the surface the frame is drawn on.
class GroupAccessible : public ContainerAccessible {
public:
    explicit GroupAccessible(Powerframe* frame) : ContainerAccessible(frame, QAccessible::Grouping)
    {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return frame()->Caption();
        return ContainerAccessible::text(t);
    }

protected:
    QList<QWidget*> controls() const override
    {
        QList<QWidget*> contained;
        for (int i = 0; i < frame()->containedCount(); ++i)
            if (QWidget* w = frame()->containedControl(i))
                contained << w;
        return contained;
    }

private:
    const Powerframe* frame() const { return static_cast<const Powerframe*>(widget()); }
};

QAccessibleInterface* groupAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("vandralis::Powerframe") && object && object->isWidgetType())
        return new GroupAccessible(static_cast<Powerframe*>(object));
    return nullptr;
}

constexpr quint32 kGrey = 0x808080;
constexpr quint32 kWhite = 0xFFFFFF;
constexpr quint32 kBlack = 0x000000;
constexpr quint32 kSilver = 0xC0C0C0;
constexpr quint32 kBlue = 0xFF0000;

}  // namespace

Powerframe::Powerframe(QWidget* parent) : UserControl(parent)
{
    static const bool registered = [] {
        QAccessible::installFactory(groupAccessible);
        return true;
    }();
    (void)registered;

    // The child elements in their design state, in the order they are created.
    pcts_ = new PictureBox(this);
    addOwnElement(pcts_);
    pcts_->setObjectName(QStringLiteral("pcts"));
    pcts_->setGeometryTwips(0, 0, 1215, 255);
    // Until the first show decides (shown only in a designer, and only with a special caption).
    pcts_->hide();

    lbls_ = new VbLabel(QStringLiteral("Special label"), pcts_);
    lbls_->setObjectName(QStringLiteral("lbls"));
    lbls_->setForeColor(0x00C00000);
    QFont bold(classicFontFamily());
    bold.setStyleHint(QFont::SansSerif);
    bold.setPointSizeF(8.25);
    bold.setWeight(QFont::Bold);
    lbls_->setFont(bold);
    lbls_->move(0, 0);

    pct_ = new PictureBox(this);
    addOwnElement(pct_);
    pct_->setObjectName(QStringLiteral("pct"));
    pct_->setGeometryTwips(0, 480, 1455, 1575);
    // Controls placed inside the frame lie above the surface, and so does the header strip.
    pct_->lower();

    lbl_ = new VbLabel(QStringLiteral("Powerframe"), pct_);
    lbl_->setObjectName(QStringLiteral("lbl"));
    lbl_->setOpaque(true);
    lbl_->setBackColor(kColorButtonFace);
    lbl_->move(twipsToPixels(120), 0);

    resize(twipsToPixels(4800), twipsToPixels(3600));
}

QString Powerframe::Caption() const { return lbl_->Caption(); }

void Powerframe::setCaption(const QString& New_Caption)
{
    lbl_->setCaption(New_Caption);
    lbl_->setVisible(!New_Caption.isEmpty());
    PropertyChanged(QStringLiteral("Caption"));
    // Heard, not only seen: a screen reader is told that the group's name changed.
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
}

QFont Powerframe::Font() const { return lbl_->font(); }

void Powerframe::setFont(const QFont& New_Font)
{
    lbl_->setFont(New_Font);
    PropertyChanged(QStringLiteral("Font"));
}

quint32 Powerframe::ForeColor() const { return lbl_->ForeColor(); }

void Powerframe::setForeColor(quint32 New_ForeColor)
{
    lbl_->setForeColor(New_ForeColor);
    PropertyChanged(QStringLiteral("ForeColor"));
}

quint32 Powerframe::hdc() const { return pct_->hdc(); }

int Powerframe::DrawStyle() const { return pct_->DrawStyle(); }

void Powerframe::setDrawStyle(int New_DrawStyle)
{
    pct_->setDrawStyle(roundToInteger(New_DrawStyle));
    PropertyChanged(QStringLiteral("DrawStyle"));
    setSetstyle(m_laststyle);
}

void Powerframe::setSetstyle(int New_setstyle)
{
    m_setstyle = New_setstyle;
    PropertyChanged(QStringLiteral("setstyle"));
    pct_->Cls();

    // Float arithmetic on the live sizes: W the control's width, H the surface's height.
    const float W = float(widthTwips());
    const float H = float(pct_->heightTwips());
    const auto line = [this](float x1, float y1, float x2, float y2, quint32 colour) {
        pct_->Line(x1, y1, x2, y2, colour);
    };
    // One frame line per row: left, top, right, bottom.
    const auto single = [&](quint32 left, quint32 top, quint32 right, quint32 bottom) {
        line(0, 100, 0, H - 20, left);
        line(0, 100, W - 20, 100, top);
        line(W - 30, 110, W - 30, H - 20, right);
        line(0, H - 30, W - 30, H - 30, bottom);
    };
    // Negative numbers are large as unsigned values and draw nothing.
    switch (static_cast<quint32>(New_setstyle)) {
    case 0:
        line(0, 100, 0, H - 20, kGrey);
        line(10, 110, 10, H - 20, kWhite);
        line(0, 100, W - 20, 100, kGrey);
        line(10, 120, W - 20, 120, kWhite);
        line(W - 40, 100, W - 40, H - 40, kGrey);
        line(W - 30, 110, W - 30, H - 20, kWhite);
        line(0, H - 40, W - 30, H - 40, kGrey);
        line(0, H - 30, W - 30, H - 30, kWhite);
        break;
    case 1: single(kGrey, kGrey, kWhite, kWhite); break;
    case 2: single(kWhite, kWhite, kGrey, kGrey); break;
    case 3: single(kBlack, kBlack, kBlack, kBlack); break;
    case 4:
        // The caption turns blue without a report; it stays so until ForeColor is assigned.
        lbl_->setForeColor(kBlue);
        single(kSilver, kSilver, kSilver, kSilver);
        break;
    default: break;
    }
    pct_->Refresh();
    m_laststyle = roundToInteger(New_setstyle);  // OverflowError outside 16 bits
}

quint32 Powerframe::BackColor() const { return pct_->BackColor(); }

void Powerframe::setBackColor(quint32 New_BackColor)
{
    pct_->setBackColor(New_BackColor);
    PropertyChanged(QStringLiteral("BackColor"));
}

int Powerframe::Specialheight() const { return roundToInteger(pct_->topTwips()); }

void Powerframe::setSpecialheight(int New_Specialheight)
{
    // The surface moves; its height follows at the next resize.
    pct_->setTopTwips(roundToInteger(New_Specialheight));
    PropertyChanged(QStringLiteral("Specialheight"));
}

QString Powerframe::SCaption() const { return lbls_->Caption(); }

void Powerframe::setSCaption(const QString& New_SCaption)
{
    lbls_->setCaption(New_SCaption);
    pcts_->setVisible(!New_SCaption.isEmpty());
    PropertyChanged(QStringLiteral("SCaption"));
}

float Powerframe::SpecialWidth() const { return float(pcts_->leftTwips()); }

void Powerframe::setSpecialWidth(float New_SpecialWidth)
{
    pcts_->setLeftTwips(New_SpecialWidth);
    PropertyChanged(QStringLiteral("SpecialWidth"));
}

QPixmap Powerframe::Picture() const { return pct_->Picture(); }

void Powerframe::setPicture(const QPixmap& New_Picture)
{
    pct_->setPicture(New_Picture);
    PropertyChanged(QStringLiteral("Picture"));
    setSetstyle(m_setstyle);
}

bool Powerframe::passEnabledOn()
{
    const bool result = enabled_;
    // Every contained control gets the frame's state by name; one that has no such property or
    // fails is skipped, whatever it throws.
    for (int i = 0; i < containedCount(); ++i) {
        try {
            if (QWidget* w = containedControl(i))
                setPropertyByName(*w, QStringLiteral("Enabled"), result);
        } catch (...) {
        }
    }
    return result;
}

void Powerframe::setEnabled_(bool New_Enabled)
{
    enabled_ = New_Enabled;
    PropertyChanged(QStringLiteral("Enabled"));
}

void Powerframe::UserControl_InitProperties() { m_setstyle = 0; }

void Powerframe::UserControl_ReadProperties(PropertyBag& PropBag)
{
    lbl_->setCaption(
        vbToString(PropBag.ReadProperty(QStringLiteral("Caption"), QStringLiteral("Powerframe"))));
    lbl_->setFont(vbToFont(PropBag.ReadProperty(QStringLiteral("Font"), Ambient().Font)));
    lbl_->setForeColor(
        vbToColor(PropBag.ReadProperty(QStringLiteral("ForeColor"), kColorButtonText)));
    pct_->setDrawStyle(vbToInteger(PropBag.ReadProperty(QStringLiteral("DrawStyle"), 0)));
    m_setstyle = vbToLong(PropBag.ReadProperty(QStringLiteral("setstyle"), 0));
    pct_->setBackColor(
        vbToColor(PropBag.ReadProperty(QStringLiteral("BackColor"), kColorButtonFace)));
    pct_->setTopTwips(vbToSingle(PropBag.ReadProperty(QStringLiteral("Specialheight"), 0)));
    lbls_->setCaption(vbToString(
        PropBag.ReadProperty(QStringLiteral("SCaption"), QStringLiteral("Special label"))));
    pcts_->setLeftTwips(vbToSingle(PropBag.ReadProperty(QStringLiteral("SpecialWidth"), 0)));
    // Through the setter: reports "Picture" and draws the frame for the first time.
    setPicture(vbToPicture(PropBag.ReadProperty(QStringLiteral("Picture"), QVariant())));
    enabled_ = vbToBoolean(PropBag.ReadProperty(QStringLiteral("Enabled"), QVariant()));
}

void Powerframe::UserControl_WriteProperties(PropertyBag& PropBag)
{
    PropBag.WriteProperty(QStringLiteral("Caption"), lbl_->Caption(), QStringLiteral("Powerframe"));
    PropBag.WriteProperty(QStringLiteral("Font"), lbl_->font(), Ambient().Font);
    PropBag.WriteProperty(QStringLiteral("ForeColor"), lbl_->ForeColor(), kColorButtonText);
    PropBag.WriteProperty(QStringLiteral("DrawStyle"), pct_->DrawStyle(), 0);
    PropBag.WriteProperty(QStringLiteral("setstyle"), m_setstyle, 0);
    PropBag.WriteProperty(QStringLiteral("BackColor"), pct_->BackColor(), kColorButtonFace);
    // A number never equals the empty string, so this key is always written.
    PropBag.WriteProperty(QStringLiteral("Specialheight"), float(pct_->topTwips()), QString());
    PropBag.WriteProperty(QStringLiteral("SCaption"), lbls_->Caption(),
                          QStringLiteral("Special label"));
    PropBag.WriteProperty(QStringLiteral("SpecialWidth"), float(pcts_->leftTwips()), 0);
    const QPixmap picture = Picture();
    PropBag.WriteProperty(QStringLiteral("Picture"),
                          picture.isNull() ? QVariant() : QVariant(picture), QVariant());
    // The control's own state, not passEnabledOn(), which would touch the contained controls.
    // False equals the empty default and is not written.
    PropBag.WriteProperty(QStringLiteral("Enabled"), enabled_, QVariant());
}

void Powerframe::UserControl_Resize()
{
    pct_->setHeightTwips(heightTwips() - pct_->topTwips());
    pct_->setWidthTwips(widthTwips());
    setSetstyle(m_setstyle);
}

void Powerframe::UserControl_Show()
{
    setSetstyle(m_setstyle);
    pcts_->setVisible(!Ambient().UserMode);
    lbl_->setVisible(!Caption().isEmpty());
    if (SCaption().isEmpty())
        pcts_->setVisible(false);
    UserControl_Resize();
}

}  // namespace vandralis
