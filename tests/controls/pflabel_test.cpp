// The caption label: its size follows its text, and it passes the label's mouse events on.
#include "controls/control_host.h"
#include "controls/pflabel.h"
#include "controls/property_bag.h"
#include "controls/twips.h"
#include "controls/vb_label.h"
#include "controls/vbcolor.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "support.h"

using namespace vandralis;

namespace {

// The caption font as the window stores it, 8.25 points.
QFont captionFont()
{
    QFont font("MS Sans Serif");
    font.setPointSizeF(8.25);
    return font;
}

// The single-line extent of the text, which is the exact size the label is expected to take.
QSize textSize(const QFont& font, const QString& text)
{
    return QFontMetrics(font).size(Qt::TextSingleLine, text);
}

// A caption as the window stores it, loaded by the host with a design extent far from its size.
std::unique_ptr<pflabel> loadedLabel(ControlHost& host, const QString& caption, bool enabled = true)
{
    // An extent of 2400 x 600 twips is 160 x 40 pixels, far from any caption's size, so a label
    // sized to its text is told apart from one sized by the store.
    auto label = std::make_unique<pflabel>();
    PropertyBag bag{
        {"_extentx", 2400.0f}, {"_extenty", 600.0f}, {"font", captionFont()}, {"caption", caption}};
    // Without an enabled entry, the label loads disabled.
    if (enabled)
        bag.setValue("enabled", true);
    // EXPECT rather than ASSERT, since ASSERT can only be used in a function returning void.
    EXPECT_TRUE(host.load(*label, bag)) << host.errors().join('\n').toStdString();
    return label;
}

struct CaptionCase {
    const char* name;
    const char* caption;
};

class LabelSize : public ::testing::TestWithParam<CaptionCase> {};

// Both the inner label and the control equal the text's size, with no margin added.
TEST_P(LabelSize, IsExactlyAsLargeAsItsTextOnOneLine)
{
    ControlHost host;
    auto label = loadedLabel(host, GetParam().caption);
    const QSize text = textSize(captionFont(), GetParam().caption);
    EXPECT_EQ(label->lbl()->size(), text);
    EXPECT_EQ(label->size(), text);
}

// The window's shortest and longest captions.
INSTANTIATE_TEST_SUITE_P(Captions, LabelSize,
                         ::testing::Values(CaptionCase{"shortest", "X:"},
                                           CaptionCase{"longest", "Max artefacts(1-12):"}),
                         vandralis::test::RowName());

// setCaption resizes the control at once, with no layout pass needed.
TEST(LabelSizing, ShrinksAtOnceWhenTheCaptionChanges)
{
    ControlHost host;
    auto label = loadedLabel(host, "Time of day:");
    const int before = label->width();
    label->setCaption("Energy:");
    EXPECT_LT(label->width(), before);
    EXPECT_EQ(label->size(), textSize(captionFont(), "Energy:"));
}

// The host reports each resize as successful, but the control keeps its own size. The attempts are
// three times larger, 1 x 1, and only five pixels wider.
TEST(LabelSizing, IgnoresAHostThatResizesIt)
{
    ControlHost host;
    auto label = loadedLabel(host, "Position:");
    const QSize own = label->size();
    for (const QSize attempt : {own * 3, QSize(1, 1), QSize(own.width() + 5, own.height())}) {
        ASSERT_TRUE(host.resize(*label, attempt));
        EXPECT_EQ(label->size(), own);
    }
    // Also when shown and resized as a plain widget.
    label->show();
    // A direct QWidget resize of a shown label is undone as well.
    label->resize(300, 100);
    EXPECT_EQ(label->size(), own);
}

// setFont resizes only the inner label; the control follows at the next setCaption, even when the
// text is unchanged.
TEST(LabelSizing, FontChangeKeepsTheControlSizeUntilTheNextResize)
{
    ControlHost host;
    auto label = loadedLabel(host, "Direction:");
    const QSize before = label->size();
    QFont big = captionFont();
    big.setPointSizeF(20);
    label->setFont(big);
    EXPECT_EQ(label->size(), before);
    EXPECT_EQ(label->lbl()->size(), textSize(big, "Direction:"));
    label->setCaption("Direction:");
    EXPECT_EQ(label->size(), textSize(big, "Direction:"));
}

// With a border, the outer size stays the same as without one, so the border's room comes out of
// the label's area.
TEST(LabelSizing, BorderTakesItsRoomFromTheLabel)
{
    ControlHost host;
    auto label = loadedLabel(host, "Energy:");
    const QSize before = label->size();
    label->setBorderStyle(1);
    label->setCaption("Energy:");
    EXPECT_EQ(label->size(), before);
}

// Buttons are a mask (left 1, right 2, middle 4), as are the keys (Shift 1, Ctrl 2, Alt 4, so Ctrl
// + Alt is 6). Positions are pixels times fifteen: (0, 4) is 0 and 60 twips, and (7, 2) is 105 and
// 30.
TEST(LabelEvents, MouseDownCarriesButtonShiftAndPositionInTwips)
{
    ControlHost host;
    auto label = loadedLabel(host, "Max artefacts(1-12):");
    label->show();
    QSignalSpy downs(label.get(), &pflabel::MouseDown);
    QSignalSpy ups(label.get(), &pflabel::MouseUp);
    // The events go to the inner label, and the control must raise them as its own.
    QTest::mousePress(label->lbl(), Qt::RightButton, Qt::ShiftModifier, QPoint(0, 4));
    QTest::mouseRelease(label->lbl(), Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier,
                        QPoint(7, 2));
    ASSERT_EQ(downs.count(), 1);
    EXPECT_EQ(downs.at(0).at(0).toInt(), 2);  // right button
    EXPECT_EQ(downs.at(0).at(1).toInt(), 1);  // Shift
    EXPECT_FLOAT_EQ(downs.at(0).at(2).toFloat(), 0.0f);
    EXPECT_FLOAT_EQ(downs.at(0).at(3).toFloat(), 60.0f);
    ASSERT_EQ(ups.count(), 1);
    EXPECT_EQ(ups.at(0).at(0).toInt(), 1);  // left button
    EXPECT_EQ(ups.at(0).at(1).toInt(), 6);  // Ctrl + Alt
    EXPECT_FLOAT_EQ(ups.at(0).at(2).toFloat(), 105.0f);
    EXPECT_FLOAT_EQ(ups.at(0).at(3).toFloat(), 30.0f);
}

TEST(LabelEvents, ClickAndDoubleClickArePassedOn)
{
    ControlHost host;
    auto label = loadedLabel(host, "Energy:");
    label->show();
    QSignalSpy clicks(label.get(), &pflabel::Click);
    QSignalSpy doubles(label.get(), &pflabel::DblClick);
    QTest::mouseClick(label->lbl(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseDClick(label->lbl(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(doubles.count(), 1);
}

// The second press of a right or middle double click is a press like the first; only a left
// double click is a DblClick.
TEST(LabelEvents, ARightOrMiddleDoubleClickRaisesItsSecondMouseDown)
{
    ControlHost host;
    auto label = loadedLabel(host, "Energy:");
    label->show();
    for (const auto& [button, mask] :
         {std::pair{Qt::RightButton, 2}, std::pair{Qt::MiddleButton, 4}}) {
        SCOPED_TRACE(mask);
        QSignalSpy downs(label.get(), &pflabel::MouseDown);
        QSignalSpy doubles(label.get(), &pflabel::DblClick);
        // As the system delivers a double click: a click, then the second press as a double click.
        QTest::mouseClick(label->lbl(), button, {}, QPoint(3, 3));
        QTest::mouseDClick(label->lbl(), button, {}, QPoint(3, 3));
        ASSERT_EQ(downs.count(), 2);
        EXPECT_EQ(downs.at(1).at(0).toInt(), mask);
        EXPECT_EQ(doubles.count(), 0);
    }
    // For the left button, the same click and double click give a single MouseDown, because the
    // second press is raised as DblClick.
    QSignalSpy downs(label.get(), &pflabel::MouseDown);
    QTest::mouseClick(label->lbl(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseDClick(label->lbl(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(downs.count(), 1) << "a left double click's second press is the DblClick";
}

// A disabled label raises no MouseDown. No pixel of its image may be strongly red, with red above
// 200 and green and blue below 60, so the red ForeColor is not used. At least one pixel must
// differ from the button face, so some text is still drawn.
TEST(LabelEvents, DisabledLabelIsGreyedAndRaisesNoMouseEvents)
{
    ControlHost host;
    auto label = loadedLabel(host, "MMMM", /*enabled=*/false);
    label->setForeColor(0x000000FF);  // red, to tell it from the greyed text
    label->show();
    QSignalSpy downs(label.get(), &pflabel::MouseDown);
    QTest::mousePress(label->lbl(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(downs.count(), 0);

    // The image is converted to RGB32 so that each pixel compares as an opaque colour against the
    // background.
    const QImage shot = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor background = vbColor(0x8000000F);
    bool anyText = false;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            EXPECT_FALSE(c.red() > 200 && c.green() < 60 && c.blue() < 60)
                << "ForeColor used while disabled";
            anyText = anyText || c != background;
        }
    }
    EXPECT_TRUE(anyText);
}

}  // namespace
