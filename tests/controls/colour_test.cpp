// Fixed colours of the design on the palette's backgrounds: kept where they read, otherwise
// moved within their hue until they do.
#include "controls/vbcolor.h"

#include <QColor>
#include <gtest/gtest.h>

using namespace vandralis;

namespace {

struct ColourCase {
    const char* name;
    QColor colour, background;
    bool kept;
};
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class ReadableColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ReadableColour, KeepsTheColourWhereItReadsAndOtherwiseItsHue)
{
    const ColourCase c = GetParam();
    const QColor shown = readableOn(c.colour, c.background);
    if (c.kept) {
        EXPECT_EQ(shown, c.colour);
        return;
    }
    EXPECT_GE(contrastRatio(shown, c.background), 4.5) << shown.name().toStdString();
    EXPECT_EQ(shown.hue(), c.colour.hue()) << shown.name().toStdString();
    // Moved towards white on a dark background, towards black on a light one.
    const bool lighter = shown.lightness() > c.colour.lightness();
    EXPECT_EQ(lighter, c.background.lightness() < 128) << shown.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Backgrounds, ReadableColour,
    ::testing::Values(
        ColourCase{"blueOnLightFace", QColor(0, 0, 255), QColor(0xef, 0xef, 0xef), true},
        ColourCase{"blueOnWhite", QColor(0, 0, 255), QColor(Qt::white), true},
        ColourCase{"blueOnDarkerFace", QColor(0, 0, 255), QColor(0x42, 0x42, 0x45), false},
        ColourCase{"blueOnBlack", QColor(0, 0, 255), QColor(Qt::black), false},
        ColourCase{"darkBlueOnDarkFace", QColor(0, 0, 192), QColor(0x35, 0x35, 0x35), false},
        ColourCase{"paleBlueOnWhite", QColor(150, 150, 255), QColor(Qt::white), false}),
    [](const auto& info) { return std::string(info.param.name); });

// The contrast as the guidelines define it, at its ends and at a known pair.
TEST(ContrastRatio, RunsFromOneToTwentyOne)
{
    EXPECT_DOUBLE_EQ(contrastRatio(Qt::white, Qt::black), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(QColor(0x42, 0x42, 0x45), QColor(0x42, 0x42, 0x45)), 1.0);
    EXPECT_NEAR(contrastRatio(QColor(0, 0, 255), Qt::white), 8.59, 0.01);
}

}  // namespace
