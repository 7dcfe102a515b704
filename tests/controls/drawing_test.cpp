// The frame styles as drawn on the surface `pct`, checked on the image it keeps.
#include "frame_image.h"

#include "controls/control_error.h"
#include "controls/control_host.h"
#include "controls/picture_box.h"
#include "controls/powerframe.h"
#include "controls/property_bag.h"
#include "controls/twips.h"
#include "controls/vb_label.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace vandralis;

namespace {

// A frame loaded from an empty store, so "Specialheight" is 0 and the surface, W x H twips,
// fills the control.
std::unique_ptr<Powerframe> frameOfSurface(double W, double H)
{
    auto frame = std::make_unique<Powerframe>();
    PropertyBag stored{{"_extentx", W}, {"_extenty", H}};
    ControlHost host;
    EXPECT_TRUE(host.load(*frame, stored));
    return frame;
}

struct StyleCase {
    int style;
    double W, H;
};

class FrameStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(FrameStyle, DrawsItsLinesInOrderAtTheirPositions)
{
    const StyleCase c = GetParam();
    auto frame = frameOfSurface(c.W, c.H);
    ASSERT_EQ(frame->pct()->heightTwips(), c.H);
    frame->setSetstyle(c.style);

    const QImage& image = frame->pct()->image();
    ASSERT_EQ(image.size(), QSize(twipsToPixels(c.W), twipsToPixels(c.H)));
    const QString diff = compareWithLines(image, frameLines(c.style, float(c.W), float(c.H)));
    EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
    EXPECT_EQ(frame->setstyle(), c.style);
    EXPECT_EQ(frame->laststyle(), c.style);
}

// 1455 x 1575 is the design size of the surface; 3000 x 2250 a resized one.
INSTANTIATE_TEST_SUITE_P(DesignAndResized, FrameStyle,
                         ::testing::Values(StyleCase{0, 1455, 1575}, StyleCase{1, 1455, 1575},
                                           StyleCase{2, 1455, 1575}, StyleCase{3, 1455, 1575},
                                           StyleCase{4, 1455, 1575}, StyleCase{0, 3000, 2250},
                                           StyleCase{1, 3000, 2250}, StyleCase{2, 3000, 2250},
                                           StyleCase{3, 3000, 2250}, StyleCase{4, 3000, 2250}),
                         [](const auto& info) {
                             const StyleCase& c = info.param;
                             return "style" + std::to_string(c.style) + "_" +
                                    std::to_string(int(c.W)) + "x" + std::to_string(int(c.H));
                         });

QRgb rgb(quint32 bgr)
{
    return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Where lines cross, the later one covers the earlier: checked at the crossings of style 0 on the
// design-size surface, named by their twips positions.
TEST(FrameStyleOrder, LaterLinesCoverEarlierOnesAtCrossings)
{
    auto frame = frameOfSurface(1455, 1575);
    frame->setSetstyle(0);
    const QImage& image = frame->pct()->image();
    const auto at = [&](double x, double y) {
        return image.pixel(twipsToPixels(x), twipsToPixels(y));
    };
    EXPECT_EQ(at(10, 100), rgb(0x808080)) << "top grey (line 3) over inner left white (line 2)";
    EXPECT_EQ(at(1425, 100), rgb(0xFFFFFF)) << "right white (line 6) over top grey (line 3)";
    EXPECT_EQ(at(1415, 120), rgb(0x808080)) << "right grey (line 5) over inner top white (line 4)";
    EXPECT_EQ(at(10, 1535), rgb(0x808080)) << "bottom grey (line 7) over inner left white (line 2)";
    EXPECT_EQ(at(0, 1545), rgb(0xFFFFFF)) << "bottom white (line 8) over left grey (line 1)";
}

// A surface too small for the offsets is drawn all the same: below 140 twips high the grey right
// line of style 0 runs upwards; below 40 wide it lies left of the surface.
TEST(FrameSmallSurface, IsDrawnWithoutAMinimumSize)
{
    // Whole pixels of 15 twips, so that the surface is exactly as large as asked.
    for (const auto& [W, H] :
         {std::pair{600.0, 105.0}, std::pair{30.0, 1575.0}, std::pair{30.0, 105.0}}) {
        SCOPED_TRACE(std::to_string(W) + " x " + std::to_string(H));
        auto frame = frameOfSurface(W, H);
        ASSERT_EQ(frame->pct()->heightTwips(), H);
        frame->setSetstyle(0);
        EXPECT_EQ(frame->setstyle(), 0);
        const QString diff =
            compareWithLines(frame->pct()->image(), frameLines(0, float(W), float(H)));
        EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
    }
    auto frame = frameOfSurface(600, 105);
    frame->setSetstyle(0);
    // The grey right line: from (560, 100) up to (560, 65).
    EXPECT_EQ(frame->pct()->image().pixel(twipsToPixels(560), twipsToPixels(65)), rgb(0x808080));
}

// A control shorter than its special height leaves no room for the surface: it shows as an empty
// box, and drawing on it draws nothing.
TEST(FrameSmallSurface, AControlShorterThanItsSpecialHeightHasAnEmptySurface)
{
    auto frame = frameOfSurface(1455, 1575);
    frame->setSpecialheight(600);
    frame->setSizeTwips(1455, 300);
    EXPECT_EQ(frame->pct()->height(), 0);
    frame->setSetstyle(1);
    EXPECT_EQ(frame->setstyle(), 1);
    EXPECT_EQ(frame->laststyle(), 1);
    EXPECT_TRUE(frame->pct()->image().isNull() || frame->pct()->image().height() == 0);
}

TEST(FrameStyleOrder, ResizeRedrawsForTheNewSize)
{
    auto frame = frameOfSurface(1455, 1575);
    frame->setSetstyle(1);
    frame->setSizeTwips(3000, 2250);
    const QString diff = compareWithLines(frame->pct()->image(), frameLines(1, 3000, 2250));
    EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
}

TEST(FramePenPattern, DottedPatternLeavesGapsAlongEveryLine)
{
    auto frame = frameOfSurface(3000, 2250);
    frame->setSetstyle(1);
    frame->setDrawStyle(2);  // redraws style 1 with the new pattern
    const QImage& image = frame->pct()->image();
    const int top = twipsToPixels(100), left = 0, right = twipsToPixels(2970),
              bottom = twipsToPixels(2220);
    struct Run {
        bool horizontal;
        int fixed, from, to;
        quint32 colour;
    };
    const Run runs[] = {{false, left, twipsToPixels(200), twipsToPixels(2000), 0x808080},
                        {true, top, twipsToPixels(200), twipsToPixels(2800), 0x808080},
                        {false, right, twipsToPixels(200), twipsToPixels(2000), 0xFFFFFF},
                        {true, bottom, twipsToPixels(200), twipsToPixels(2800), 0xFFFFFF}};
    for (const Run& r : runs) {
        int drawn = 0, gaps = 0, longestRun = 0, current = 0;
        for (int i = r.from; i <= r.to; ++i) {
            const QRgb px = r.horizontal ? image.pixel(i, r.fixed) : image.pixel(r.fixed, i);
            if (qAlpha(px) == 0) {
                ++gaps;
                current = 0;
            } else {
                EXPECT_EQ(px, rgb(r.colour));
                ++drawn;
                longestRun = std::max(longestRun, ++current);
            }
        }
        EXPECT_GT(drawn, 10);
        EXPECT_GT(gaps, 10);
        EXPECT_LE(longestRun, 2) << "dots, not dashes";
    }
}

TEST(FramePenPattern, PatternOutsideZeroToSixIsRefused)
{
    auto frame = frameOfSurface(1455, 1575);
    for (int bad : {-1, 7, 100})
        EXPECT_THROW(frame->setDrawStyle(bad), InvalidPropertyValue) << bad;
    EXPECT_THROW(frame->setDrawStyle(70000), OverflowError);
    EXPECT_EQ(frame->DrawStyle(), 0);
}

TEST(FramePenPattern, TransparentPatternDrawsNothing)
{
    auto frame = frameOfSurface(1455, 1575);
    frame->setDrawStyle(5);
    frame->setSetstyle(0);
    EXPECT_TRUE(compareWithLines(frame->pct()->image(), {}).isEmpty());
}

class StyleWithoutLines : public ::testing::TestWithParam<int> {};

TEST_P(StyleWithoutLines, ClearsDrawsNothingAndReadsBackAsSet)
{
    auto frame = frameOfSurface(1455, 1575);
    frame->setSetstyle(1);
    QSignalSpy reports(frame.get(), &UserControl::propertyChanged);
    frame->setSetstyle(GetParam());
    EXPECT_TRUE(compareWithLines(frame->pct()->image(), {}).isEmpty())
        << "the old frame is cleared";
    EXPECT_EQ(frame->setstyle(), GetParam());
    EXPECT_EQ(frame->laststyle(), GetParam());
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(reports.at(0).at(0).toString(), "setstyle");
}

INSTANTIATE_TEST_SUITE_P(OutOfRange, StyleWithoutLines, ::testing::Values(5, -1, 500),
                         [](const auto& info) {
                             const int style = info.param;
                             return style < 0 ? "style_minus_" + std::to_string(-style)
                                              : "style_" + std::to_string(style);
                         });

TEST(FrameStyleOverflow, FailsAfterClearingAndKeepsTheLastStyle)
{
    auto frame = frameOfSurface(1455, 1575);
    frame->setSetstyle(3);
    for (int big : {32768, -32769, 1 << 20}) {
        EXPECT_THROW(frame->setSetstyle(big), OverflowError) << big;
        EXPECT_EQ(frame->setstyle(), big);
        EXPECT_EQ(frame->laststyle(), 3);
        EXPECT_TRUE(compareWithLines(frame->pct()->image(), {}).isEmpty());
    }
}

TEST(FrameStyleCaption, StyleFourTurnsTheCaptionBlueWithoutReportAndItStays)
{
    auto frame = frameOfSurface(1455, 1575);
    frame->setForeColor(0x00008000);
    QSignalSpy reports(frame.get(), &UserControl::propertyChanged);
    frame->setSetstyle(4);
    frame->setSetstyle(2);
    EXPECT_EQ(frame->ForeColor(), 0xFF0000u);
    EXPECT_EQ(frame->lbl()->ForeColor(), 0xFF0000u);
    for (const auto& report : reports)
        EXPECT_NE(report.at(0).toString(), "ForeColor");
    // Style 2's lines are white, white, grey, grey.
    const QString diff = compareWithLines(frame->pct()->image(), frameLines(2, 1455, 1575));
    EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
    frame->setForeColor(0x000000FF);
    EXPECT_EQ(frame->ForeColor(), 0x000000FFu);
}

TEST(FrameStyleReports, SameStyleAgainRedrawsAndReportsAgain)
{
    auto frame = frameOfSurface(1455, 1575);
    QSignalSpy reports(frame.get(), &UserControl::propertyChanged);
    frame->setSetstyle(1);
    frame->setSetstyle(1);
    EXPECT_EQ(reports.count(), 2);
}

TEST(FrameStyleReports, OnlyStyleDrawStyleAndPictureRedraw)
{
    auto frame = frameOfSurface(1455, 1575);
    frame->setSetstyle(2);
    frame->pct()->Cls();  // a marker: an untouched surface stays empty
    frame->setForeColor(0x123456);
    frame->setBackColor(0x654321);
    frame->setCaption("Other");
    frame->setSpecialheight(0);
    frame->setSCaption("x");
    frame->setSpecialWidth(30);
    EXPECT_TRUE(compareWithLines(frame->pct()->image(), {}).isEmpty());
    QPixmap red(5, 5);
    red.fill(Qt::red);
    frame->setPicture(red);
    EXPECT_TRUE(compareWithLines(frame->pct()->image(), frameLines(2, 1455, 1575)).isEmpty());
}

// What the window shows: the caption's opaque background hides the top line under its text, the
// line continues beside it, and background colour and picture stay under the lines.
TEST(FrameOnScreen, CaptionHidesTheTopLineAndPictureLiesUnderTheLines)
{
    auto owner = frameOfSurface(3000, 2250);
    Powerframe& frame = *owner;
    frame.setCaption("Savegames");
    frame.setForeColor(0xFF0000);
    frame.setBackColor(0x00FFFF);  // yellow
    QPixmap picture(twipsToPixels(600), twipsToPixels(2250));
    picture.fill(Qt::red);
    frame.setPicture(picture);
    frame.setSetstyle(1);
    frame.show();
    const QImage shot = frame.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect caption = frame.lbl()->geometry();
    ASSERT_GT(caption.width(), 20);
    const int topLine = twipsToPixels(100);
    ASSERT_TRUE(caption.top() <= topLine && caption.bottom() >= topLine);
    for (int x = caption.left(); x <= caption.right(); ++x)
        EXPECT_NE(shot.pixel(x, topLine), rgb(0x808080))
            << "line shows through the caption at x " << x;
    for (int x = caption.right() + 2; x < twipsToPixels(2900); ++x)
        ASSERT_EQ(shot.pixel(x, topLine), rgb(0x808080)) << "top line missing at x " << x;
    EXPECT_EQ(shot.pixel(0, twipsToPixels(1000)), rgb(0x808080)) << "left line over the picture";
    EXPECT_EQ(shot.pixel(twipsToPixels(300), twipsToPixels(1000)), qRgb(255, 0, 0)) << "picture";
    EXPECT_EQ(shot.pixel(twipsToPixels(1500), twipsToPixels(1000)), qRgb(255, 255, 0))
        << "back colour";
}

// On a screen at twice the scale every pixel of a line is a block of 2 x 2 device pixels, as
// the frame's image scaled up: not a line one device pixel thin.
TEST(FrameOnScreen, AScaledScreenShowsEveryLinePixelAsAWholeBlock)
{
    auto frame = frameOfSurface(1455, 1575);
    frame->setSetstyle(0);
    PictureBox& surface = *frame->pct();
    const QImage kept = surface.image();
    QImage shot(surface.size() * 2, QImage::Format_RGB32);
    shot.setDevicePixelRatio(2);
    shot.fill(Qt::black);
    surface.render(&shot, QPoint(), QRegion(), QWidget::DrawWindowBackground);  // no caption
    int linePixels = 0;
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x) {
            if (qAlpha(kept.pixel(x, y)) == 0)
                continue;
            ++linePixels;
            for (const QPoint device : {QPoint(2 * x, 2 * y), QPoint(2 * x + 1, 2 * y),
                                        QPoint(2 * x, 2 * y + 1), QPoint(2 * x + 1, 2 * y + 1)})
                ASSERT_EQ(shot.pixel(device), kept.pixel(x, y) | 0xFF000000u)
                    << "device pixel " << device.x() << "," << device.y();
        }
    EXPECT_GT(linePixels, 300);
}

}  // namespace
