// The stored form of the controls: the property store's rules, and each control's keys, order
// and defaults when written and read.
#include "controls/control_host.h"
#include "controls/pflabel.h"
#include "controls/picture_box.h"
#include "controls/powerframe.h"
#include "controls/property_bag.h"
#include "controls/vb_label.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace vandralis;

namespace {

// One case of the write rule: the value written, the default it is compared with, and whether the
// store must then hold an entry.
struct WriteCase {
    const char* name;
    QVariant value, def;
    bool written;
};

class StoreWriteRule : public ::testing::TestWithParam<WriteCase> {};

TEST_P(StoreWriteRule, WritesOnlyValuesThatDifferFromTheirDefault)
{
    const WriteCase c = GetParam();
    PropertyBag bag;
    // The entry is written as "Key" and read as "key", so reading ignores case. An absent entry
    // returns the invalid QVariant passed as the default.
    bag.WriteProperty("Key", c.value, c.def);
    EXPECT_EQ(bag.contains("Key"), c.written);
    EXPECT_EQ(bag.ReadProperty("key", QVariant()).isValid(), c.written);
}

// Each call builds a new QFont, so the font case compares two equal but separate fonts, and the
// case expects a font to be written all the same.
QFont someFont() { return QFont("Sans Serif", 9); }

// The cases pin down cross-type comparison. int 0 equals float 0.0, but float 0 differs from an
// empty string. false and an empty QString count as equal to an invalid default, while true and
// any pixmap do not. Text compares with case.
INSTANTIATE_TEST_SUITE_P(
    Values, StoreWriteRule,
    ::testing::Values(WriteCase{"same text", QString("Powerframe"), QString("Powerframe"), false},
                      WriteCase{"other text", QString("Main"), QString("Powerframe"), true},
                      WriteCase{"text differs only in case", QString("main"), QString("Main"),
                                true},
                      WriteCase{"same number", 0x80000012u, 0x80000012u, false},
                      WriteCase{"int and float equal", 0, 0.0f, false},
                      WriteCase{"zero float against empty string", 0.0f, QString(), true},
                      WriteCase{"false against empty", false, QVariant(), false},
                      WriteCase{"true against empty", true, QVariant(), true},
                      WriteCase{"empty text against empty", QString(), QVariant(), false},
                      WriteCase{"font against the same font", someFont(), someFont(), true},
                      WriteCase{"no picture against none", QVariant(), QVariant(), false},
                      WriteCase{"a picture against none", QPixmap(2, 2), QVariant(), true}),
    [](const auto& info) {
        // Test names allow only letters, digits and underscores, so every other character in the
        // case name becomes an underscore.
        std::string s = info.param.name;
        for (char& ch : s)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return s;
    });

TEST(Store, KeysMatchWithoutRegardToCaseAndKeepTheirPlace)
{
    // A key keeps the spelling and position of its first write. A later write in another case
    // replaces the value in place and adds no second entry.
    PropertyBag bag;
    bag.WriteProperty("Caption", QString("A"), QString());
    bag.WriteProperty("setstyle", 2, 0);
    bag.WriteProperty("CAPTION", QString("B"), QString());
    EXPECT_EQ(bag.keys(), (QStringList{"Caption", "setstyle"}));
    EXPECT_EQ(bag.ReadProperty("caption", QVariant()).toString(), "B");
    EXPECT_TRUE(bag.contains("SETSTYLE"));
    // Writing the default later takes the entry away, so the key reads as its default again.
    bag.WriteProperty("SetStyle", 0, 0);
    EXPECT_FALSE(bag.contains("setstyle"));
}

// A frame as the main window stores it: lower-case keys, beside the host's extent keys.
PropertyBag storedGroup(bool withEnabled)
{
    // 8.25 points with the family as stored, matching the window's captions.
    QFont font("MS Sans Serif");
    font.setPointSizeF(8.25);
    // An extent of 3000 x 2250 twips gives 200 x 150 pixels. A specialheight of 0 puts the drawing
    // surface at the very top, with no header band.
    PropertyBag bag{
        {"_extentx", 3000.0f},   {"_extenty", 2250.0f},     {"caption", QString("Savegames")},
        {"font", font},          {"forecolor", 0x00FF0000}, {"setstyle", 1},
        {"specialheight", 0.0f}, {"scaption", QString()}};
    // Only some stores hold enabled; the tests rely on its absence reading as false.
    if (withEnabled)
        bag.setValue("enabled", true);
    return bag;
}

TEST(FramePersistence, LoadsTheWindowsStoredGroupWithLowerCaseKeys)
{
    ControlHost host;
    Powerframe frame;
    PropertyBag bag = storedGroup(true);
    // On failure, every collected error is printed, one per line.
    ASSERT_TRUE(host.load(frame, bag)) << host.errors().join('\n').toStdString();
    // Visibility of the child widgets means something only once the frame itself is shown.
    frame.show();
    EXPECT_EQ(frame.Caption(), "Savegames");
    EXPECT_EQ(frame.Font().family(), "MS Sans Serif");
    EXPECT_EQ(frame.ForeColor(), 0x00FF0000u);
    EXPECT_EQ(frame.setstyle(), 1);
    EXPECT_EQ(frame.SCaption(), "");
    EXPECT_EQ(frame.Specialheight(), 0);
    EXPECT_EQ(frame.size(), QSize(200, 150));
    EXPECT_EQ(frame.pct()->geometry(), QRect(0, 0, 200, 150)) << "the surface fills the control";
    // The header strip stays hidden even when shown, though the caption label is visible.
    EXPECT_FALSE(frame.pcts()->isVisible()) << "no header strip in the running application";
    EXPECT_TRUE(frame.lbl()->isVisible());
    EXPECT_TRUE(frame.Enabled());
    EXPECT_TRUE(host.errors().isEmpty());
}

// A missing enabled entry reads as false. Since false is also what Enabled is compared with on
// writing, saving leaves the key out again.
TEST(FramePersistence, StoreWithoutEnabledLoadsDisabledAndSavesWithoutIt)
{
    ControlHost host;
    Powerframe frame;
    PropertyBag bag = storedGroup(false);
    ASSERT_TRUE(host.load(frame, bag));
    EXPECT_FALSE(frame.Enabled());
    PropertyBag saved;
    frame.UserControl_WriteProperties(saved);
    EXPECT_FALSE(saved.contains("Enabled"));
}

// A new instance writes only Font, Specialheight and Enabled, in that order. Font and
// Specialheight are written although nothing was set, and Enabled is written because it is true.
TEST(FramePersistence, DefaultsAreNotWrittenButSpecialheightAndFontAlwaysAre)
{
    ControlHost host;
    Powerframe frame;
    frame.UserControl_InitProperties();  // a new instance, as a designer places it
    PropertyBag saved;
    frame.UserControl_WriteProperties(saved);
    EXPECT_EQ(saved.keys(), (QStringList{"Font", "Specialheight", "Enabled"}));
    // A new instance has never read its properties: the surface still has its design top.
    EXPECT_EQ(saved.ReadProperty("Specialheight", QVariant()), QVariant(480.0f));
    EXPECT_EQ(saved.ReadProperty("Enabled", QVariant()), QVariant(true));
}

// Every property is set away from its default, so each is written. The saved order is the frame's
// own write order, followed by the two extent keys the host adds.
TEST(FramePersistence, WritingThenReadingGivesTheSameControl)
{
    Powerframe original;
    // 4500 x 3000 twips is 300 x 200 pixels.
    original.setSizeTwips(4500, 3000);
    original.setCaption("Char");
    QFont font("DejaVu Serif", 11);
    font.setItalic(true);
    original.setFont(font);
    original.setForeColor(0x0000FF00);
    original.setDrawStyle(1);
    original.setSetstyle(3);
    original.setBackColor(0x00FFFF00);
    original.setSpecialheight(300);
    original.setSCaption("Extra");
    original.setSpecialWidth(45.5f);
    QPixmap picture(4, 3);
    picture.fill(Qt::green);
    original.setPicture(picture);
    original.setEnabled_(true);

    ControlHost host;
    PropertyBag saved;
    ASSERT_TRUE(host.save(original, saved));
    EXPECT_EQ(saved.keys(), (QStringList{"Caption", "Font", "ForeColor", "DrawStyle", "setstyle",
                                         "BackColor", "Specialheight", "SCaption", "SpecialWidth",
                                         "Picture", "Enabled", "_extentx", "_extenty"}));

    Powerframe copy;
    ASSERT_TRUE(host.load(copy, saved)) << host.errors().join('\n').toStdString();
    EXPECT_EQ(copy.Caption(), "Char");
    EXPECT_EQ(copy.Font(), font);
    EXPECT_EQ(copy.ForeColor(), 0x0000FF00u);
    EXPECT_EQ(copy.DrawStyle(), 1);
    EXPECT_EQ(copy.setstyle(), 3);
    EXPECT_EQ(copy.BackColor(), 0x00FFFF00u);
    EXPECT_EQ(copy.Specialheight(), 300);
    EXPECT_EQ(copy.SCaption(), "Extra");
    EXPECT_EQ(copy.SpecialWidth(), 45.5f);
    // The pictures are compared through QImage, pixel by pixel, since only the content has to
    // survive the round trip.
    EXPECT_EQ(copy.Picture().toImage(), picture.toImage());
    EXPECT_TRUE(copy.Enabled());
    EXPECT_EQ(copy.size(), original.size());
    // The surface starts below the header band and fills the rest.
    EXPECT_EQ(copy.pct()->topTwips(), 300);
    // A Specialheight of 300 puts the surface top at 300 twips, leaving 3000 - 300 = 2700 twips of
    // height.
    EXPECT_EQ(copy.pct()->heightTwips(), 3000 - 300);
}

// Reading a bag that holds only setstyle still reports Picture first: the picture step draws, and
// that drawing reports setstyle and records it as laststyle.
TEST(FramePersistence, ReadingDrawsFirstAtThePictureStep)
{
    Powerframe frame;
    QSignalSpy reports(&frame, &UserControl::propertyChanged);
    PropertyBag bag{{"setstyle", 2}};
    frame.UserControl_ReadProperties(bag);
    QStringList keys;
    for (const auto& r : reports)
        keys << r.at(0).toString();
    EXPECT_EQ(keys, (QStringList{"Picture", "setstyle"}));
    EXPECT_EQ(frame.laststyle(), 2);
}

// Specialheight is stored as a float and read as an integer, with halves going to the even
// neighbour: 2.5 to 2, 3.5 to 4, -2.5 to -2. Other fractions go to the nearest value: 300.4 to
// 300, 7.6 to 8.
TEST(FramePersistence, SpecialheightRoundsHalfToEven)
{
    const struct {
        float stored;
        int read;
    } cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {300.4f, 300}, {7.6f, 8}};
    for (const auto& c : cases) {
        Powerframe frame;
        PropertyBag bag{{"Specialheight", c.stored}};
        frame.UserControl_ReadProperties(bag);
        EXPECT_EQ(frame.Specialheight(), c.read) << c.stored;
    }
}

// Only three properties differ from their defaults after loading, and they come out in the label's
// own write order, not the order of the bag.
TEST(LabelPersistence, WritesTheSevenKeysInOrderAndLeavesDefaultsOut)
{
    ControlHost host;
    pflabel label;
    PropertyBag stored{
        {"enabled", true}, {"caption", QString("X:")}, {"font", QFont("DejaVu Sans", 10)}};
    ASSERT_TRUE(host.load(label, stored));
    PropertyBag saved;
    label.UserControl_WriteProperties(saved);
    EXPECT_EQ(saved.keys(), (QStringList{"Enabled", "Font", "Caption"}));

    // With the remaining four also away from their defaults, all seven keys are written, and the
    // order shows where each one falls.
    label.setBackColor(0x00FF00FF);
    label.setForeColor(0x00000080);
    label.setBorderStyle(1);
    QPixmap picture(2, 2);
    picture.fill(Qt::blue);
    label.setPicture(picture);
    PropertyBag all;
    label.UserControl_WriteProperties(all);
    EXPECT_EQ(all.keys(), (QStringList{"BackColor", "ForeColor", "Enabled", "Font", "BorderStyle",
                                       "Caption", "Picture"}));

    pflabel copy;
    ASSERT_TRUE(host.load(copy, all));
    EXPECT_EQ(copy.BackColor(), 0x00FF00FFu);
    EXPECT_EQ(copy.ForeColor(), 0x00000080u);
    EXPECT_TRUE(copy.Enabled());
    EXPECT_EQ(copy.Font(), QFont("DejaVu Sans", 10));
    EXPECT_EQ(copy.BorderStyle(), 1);
    EXPECT_EQ(copy.Caption(), "X:");
    EXPECT_EQ(copy.Picture().toImage(), picture.toImage());
}

// An empty bag gives the system button-face and button-text colours, a disabled control whose
// inner label is disabled too, the host's ambient font, BorderStyle 0, the caption "Label" and no
// picture.
TEST(LabelPersistence, MissingKeysReadAsDefaultsAndMissingEnabledDisables)
{
    ControlHost host;
    QFont ambient("DejaVu Sans", 12);
    host.setAmbientFont(ambient);
    pflabel label;
    PropertyBag empty;
    ASSERT_TRUE(host.load(label, empty));
    EXPECT_EQ(label.BackColor(), 0x8000000Fu);
    EXPECT_EQ(label.ForeColor(), 0x80000012u);
    EXPECT_FALSE(label.Enabled());
    EXPECT_FALSE(label.lbl()->isEnabled());
    EXPECT_EQ(label.Font(), ambient);
    EXPECT_EQ(label.BorderStyle(), 0);
    EXPECT_EQ(label.Caption(), "Label");
    EXPECT_TRUE(label.Picture().isNull());
}

}  // namespace
