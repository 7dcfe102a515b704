// The host: set by name, and errors from the controls caught and reported.
#include "controls/control_error.h"
#include "controls/control_host.h"
#include "controls/pflabel.h"
#include "controls/powerframe.h"
#include "controls/property_access.h"
#include "controls/property_bag.h"
#include "controls/twips.h"
#include "controls/vbcolor.h"

#include <QApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace vandralis;

namespace {

// A name finds the property whatever its case, and each successful set emits one propertyChanged,
// so two sets give a count of two and leave the host's error list empty.
TEST(HostSetByName, SetsTheCaptionOfAFrameByNameInAnyCase)
{
    ControlHost host;
    Powerframe frame;
    QSignalSpy reports(&frame, &UserControl::propertyChanged);
    EXPECT_TRUE(host.setProperty(frame, "Caption", QString("Savegame - 3")));
    EXPECT_EQ(frame.Caption(), "Savegame - 3");
    EXPECT_TRUE(host.setProperty(frame, "caption", QString("Savegame - Quicksave")));
    EXPECT_EQ(frame.Caption(), "Savegame - Quicksave");
    EXPECT_EQ(reports.count(), 2);
    EXPECT_TRUE(host.errors().isEmpty());
}

// Each failure becomes one entry in errors() and one errorReported signal, and setProperty returns
// false instead of throwing. The four failures are an unknown name, a DrawStyle of 9 the setter
// refuses, a setstyle of 40000 and a set of "hdc".
TEST(HostSetByName, UnknownNamesAndFailingSettersAreReportedNotThrown)
{
    ControlHost host;
    Powerframe frame;
    QSignalSpy reported(&host, &ControlHost::errorReported);
    EXPECT_FALSE(host.setProperty(frame, "NoSuchThing", 1));
    EXPECT_FALSE(host.setProperty(frame, "DrawStyle", 9));
    // The call returns false, yet the frame is expected to hold 40000 afterwards, so this failure
    // is raised after the value is stored.
    EXPECT_FALSE(host.setProperty(frame, "setstyle", 40000));
    EXPECT_FALSE(host.setProperty(frame, "hdc", 1u));
    EXPECT_EQ(host.errors().size(), 4);
    EXPECT_EQ(reported.count(), 4);
    EXPECT_EQ(frame.setstyle(), 40000);
}

// Without a host, setPropertyByName throws a distinct type for each failure. An unknown name gives
// NoSuchProperty, a number outside the accepted values gives InvalidPropertyValue, and text where
// a number is needed gives TypeMismatch. A valid lower-case name then succeeds.
TEST(HostSetByName, ThrowsClearTypesWhenCalledDirectly)
{
    pflabel label;
    EXPECT_THROW(setPropertyByName(label, "Missing", 1), NoSuchProperty);
    EXPECT_THROW(setPropertyByName(label, "BorderStyle", 2), InvalidPropertyValue);
    EXPECT_THROW(setPropertyByName(label, "BorderStyle", QString("thick")), TypeMismatch);
    setPropertyByName(label, "borderstyle", 1);
    EXPECT_EQ(label.BorderStyle(), 1);
}

// One bad stored entry: name only labels the generated test, key is spelled as a store might hold
// it, and value is the entry that fails.
struct BadStore {
    const char* name;
    const char* key;
    QVariant value;
};

class HostLoadFailure : public ::testing::TestWithParam<BadStore> {};

// A value that does not convert, or that a setter refuses, is reported and loading goes on to
// the extent.
TEST_P(HostLoadFailure, ReportsAndStillSizesTheControl)
{
    const BadStore c = GetParam();
    ControlHost host;
    Powerframe frame;
    // An extent of 3000 x 1500 twips is 200 x 100 pixels at fifteen twips a pixel; the bad entry
    // sits beside it in the same bag.
    PropertyBag bag{{"_extentx", 3000.0f}, {"_extenty", 1500.0f}, {c.key, c.value}};
    // The load as a whole reports failure, and its first error names the ReadProperties step, yet
    // the extent is still applied afterwards.
    EXPECT_FALSE(host.load(frame, bag));
    ASSERT_FALSE(host.errors().isEmpty());
    EXPECT_TRUE(host.errors().first().contains("ReadProperties"))
        << host.errors().first().toStdString();
    EXPECT_EQ(frame.size(), QSize(200, 100));
}

// The cases cover text where a number is expected, a pen pattern of 9, one of 70000 (beyond 16
// bits), text where a font or a boolean is expected, a number where a picture is expected, and a
// style of 1 << 20 = 1048576.
INSTANTIATE_TEST_SUITE_P(
    Values, HostLoadFailure,
    ::testing::Values(BadStore{"style_not_a_number", "setstyle", QString("abc")},
                      BadStore{"pen_pattern_out_of_range", "drawstyle", 9},
                      BadStore{"pen_pattern_overflows", "DrawStyle", 70000},
                      BadStore{"font_not_a_font", "Font", QString("Arial")},
                      BadStore{"enabled_not_a_boolean", "enabled", QString("maybe")},
                      BadStore{"picture_not_a_picture", "picture", 5},
                      BadStore{"style_overflows_at_the_first_drawing", "setstyle", 1 << 20}),
    [](const auto& info) { return std::string(info.param.name); });

// With an empty bag, the frame takes the host's ambient font and user mode, and Caption and
// SCaption fall back to their defaults.
TEST(HostAmbient, FontAndUserModeReachTheControl)
{
    ControlHost host;
    QFont font("DejaVu Serif", 13);
    host.setAmbientFont(font);
    host.setUserMode(false);
    Powerframe frame;
    PropertyBag empty;
    ASSERT_TRUE(host.load(frame, empty));
    EXPECT_EQ(frame.Font(), font);
    EXPECT_FALSE(frame.Ambient().UserMode);
    EXPECT_EQ(frame.Caption(), "Powerframe");
    EXPECT_EQ(frame.SCaption(), "Special label");
}

// Recorder logs the three notifications it overrides. The expected list fixes the order:
// ReadProperties first, then Resize already at the stored extent, then Show.
TEST(HostNotifications, ReadThenExtentThenShowInThatOrder)
{
    class Recorder : public UserControl {
    public:
        QStringList calls;
        void UserControl_ReadProperties(PropertyBag&) override { calls << "Read"; }
        void UserControl_Resize() override
        {
            calls << QStringLiteral("Resize %1x%2").arg(width()).arg(height());
        }
        void UserControl_Show() override { calls << "Show"; }
    };
    ControlHost host;
    Recorder control;
    // 150 x 300 twips is 10 x 20 pixels, which is the size Resize must see.
    PropertyBag bag{{"_extentx", 150}, {"_extenty", 300}};
    ASSERT_TRUE(host.load(control, bag));
    // Show is logged only when the widget is actually shown, after the load has finished.
    control.show();
    EXPECT_EQ(control.calls, (QStringList{"Read", "Resize 10x20", "Show"}));
}

// Plain colour values are 0x00BBGGRR, so 0x00FF0000 is blue and 0x000000FF is red. Values with the
// high bit set, such as 0x8000000F and 0x80000012, are taken from the application palette instead.
TEST(Colours, PlainAndSystemValues)
{
    EXPECT_EQ(vbColor(0x00FF0000), QColor(0, 0, 255));
    EXPECT_EQ(vbColor(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(vbColor(0x00C00000), QColor(0, 0, 192));
    EXPECT_EQ(vbColor(0x8000000F), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(vbColor(0x80000012), QApplication::palette().color(QPalette::ButtonText));
}

// Fifteen twips make a pixel, rounded to nearest. 1455 / 15 = 97 exactly, 100 / 15 ≈ 6.67 and 110
// / 15 ≈ 7.33 both give 7, and 22 / 15 ≈ 1.47 gives 1. Going back, 7 pixels is 105 twips.
TEST(Twips, FifteenToAPixelRoundedToNearest)
{
    EXPECT_EQ(twipsToPixels(1455), 97);
    EXPECT_EQ(twipsToPixels(100), 7);
    EXPECT_EQ(twipsToPixels(110), 7);
    EXPECT_EQ(twipsToPixels(22), 1);
    EXPECT_DOUBLE_EQ(pixelsToTwips(7), 105);
    // Each of left, top, width and height is converted on its own: 120, 840 and 195 twips give 8,
    // 56 and 13 pixels.
    EXPECT_EQ(twipsToRect(120, 0, 840, 195), QRect(8, 0, 56, 13));
}

}  // namespace
