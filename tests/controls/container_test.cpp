// Powerframe as a container of the window's fields.
#include "controls/control_error.h"
#include "controls/control_host.h"
#include "controls/pflabel.h"
#include "controls/picture_box.h"
#include "controls/powerframe.h"
#include "controls/property_bag.h"
#include "controls/twips.h"
#include "controls/vb_label.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace vandralis;

namespace {

// A contained control whose Enabled property fails when set.
class FailingControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setFailing)

public:
    using QWidget::QWidget;
    // Every write throws InvalidPropertyValue; the classic-read test checks that the controls
    // after this one still receive the value.
    void setFailing(bool) { throw InvalidPropertyValue("refuses"); }
};

// A contained control whose Enabled property can only be read.
class ReadOnlyControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ isEnabled)

public:
    using QWidget::QWidget;
};

TEST(FrameContainer, CountsAndIndexesOnlyTheControlsPlacedInside)
{
    Powerframe frame;
    // The frame's own caption, strip and surface children are not counted: a new frame contains
    // none.
    EXPECT_EQ(frame.containedCount(), 0);
    // Contained controls are indexed in creation order; a nested Powerframe and a pflabel count
    // like any other widget.
    auto* edit = new QLineEdit(&frame);
    auto* inner = new Powerframe(&frame);
    auto* caption = new pflabel(&frame);
    ASSERT_EQ(frame.containedCount(), 3);
    EXPECT_EQ(frame.containedControl(0), edit);
    EXPECT_EQ(frame.containedControl(1), inner);
    EXPECT_EQ(frame.containedControl(2), caption);
    // An index past the end gives nullptr.
    EXPECT_EQ(frame.containedControl(3), nullptr);
    edit->raise();  // stacking does not change the collection's order
    EXPECT_EQ(frame.containedControl(0), edit);
    // Deleting a contained control removes it from the collection, and the later ones move down
    // one index.
    delete inner;
    EXPECT_EQ(frame.containedCount(), 2);
    EXPECT_EQ(frame.containedControl(1), caption);
}

TEST(FrameContainer, ControlsPlacedInsideLieAboveTheDrawing)
{
    Powerframe frame;
    // Style 3 draws every line black, so black is what the uncovered part of the left line must
    // show.
    PropertyBag stored{{"_extentx", 3000}, {"_extenty", 2250}, {"setstyle", 3}};
    ControlHost host;
    ASSERT_TRUE(host.load(frame, stored));
    auto* field = new QLabel(&frame);
    // An opaque red background makes it visible whether any line is drawn over the field.
    field->setAutoFillBackground(true);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Window, Qt::red);
    field->setPalette(palette);
    // Over the left and top lines of the frame.
    field->setGeometry(twipsToRect(-15, 60, 600, 300));
    // The grab includes child widgets, so the field's pixels show whether it lies above the
    // surface's lines.
    frame.show();
    const QImage shot = frame.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // x 0 lies on the left line and y 100 twips on the top line; the field covers both at these
    // points.
    EXPECT_EQ(shot.pixel(0, twipsToPixels(200)), qRgb(255, 0, 0)) << "left line over the field";
    EXPECT_EQ(shot.pixel(twipsToPixels(300), twipsToPixels(100)), qRgb(255, 0, 0))
        << "top line over the field";
    EXPECT_EQ(shot.pixel(0, twipsToPixels(1000)), qRgb(0, 0, 0)) << "the line is there elsewhere";
}

// Disabling a frame greys nothing: the contained controls and the caption stay as they are.
TEST(FrameContainer, TheSetterLeavesTheContainedControlsAndTheCaptionAsTheyAre)
{
    Powerframe frame;
    frame.setCaption("Main");
    frame.setForeColor(0x00FF0000);
    auto* field = new QLineEdit(&frame);
    auto* caption = new pflabel(&frame);
    caption->setEnabled_(true);
    frame.show();
    // The caption is captured before disabling, so its look can be compared pixel for pixel
    // afterwards.
    const QImage before = frame.lbl()->grab().toImage();

    // setEnabled_ records the value only; it greys neither the contained controls nor the frame's
    // own caption.
    frame.setEnabled_(false);
    EXPECT_FALSE(frame.Enabled());
    // Enabled is read twice to show that a plain read does not pass the value on, unlike
    // passEnabledOn.
    EXPECT_FALSE(frame.Enabled()) << "a plain read has no side effect";
    EXPECT_TRUE(field->isEnabled()) << "not greyed by the frame";
    EXPECT_TRUE(caption->Enabled());
    EXPECT_TRUE(caption->lbl()->isEnabled());
    EXPECT_TRUE(frame.lbl()->isEnabled());
    EXPECT_EQ(frame.lbl()->grab().toImage(), before) << "the caption keeps its colour";
}

TEST(FrameContainer, ReadingEnabledTheClassicWayPassesItOnAndSkipsControlsThatFail)
{
    Powerframe frame;
    auto* first = new QLineEdit(&frame);
    // One contained control throws when Enabled is set, and the next has no setter; both lie
    // between controls that must still receive the value.
    new FailingControl(&frame);
    new ReadOnlyControl(&frame);
    auto* caption = new pflabel(&frame);
    caption->setEnabled_(true);
    auto* last = new QLabel(&frame);

    frame.setEnabled_(false);
    // passEnabledOn returns the frame's Enabled and sets it on each contained control, carrying on
    // past controls that throw or cannot be written.
    EXPECT_FALSE(frame.passEnabledOn());
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(caption->Enabled());
    EXPECT_FALSE(last->isEnabled()) << "the controls after a failing one get it too";

    // Passing true afterwards re-enables them all, so the value is set again on each read.
    frame.setEnabled_(true);
    EXPECT_TRUE(frame.passEnabledOn());
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(caption->Enabled());
    EXPECT_TRUE(last->isEnabled());
}

TEST(FrameLayout, SpecialheightMovesTheSurfaceAtTheNextResize)
{
    Powerframe frame;
    // At 15 twips per pixel, 3000 x 2250 twips is 200 x 150 pixels.
    frame.setSizeTwips(3000, 2250);
    frame.setSpecialheight(300);
    // The surface's top moves to the special height at once.
    EXPECT_EQ(frame.pct()->topTwips(), 300);
    frame.setSizeTwips(3000, 2400);
    // Its height follows at the next resize: 2400 - 300 = 2100 twips, so the rectangle is 0, 20,
    // 200, 140 in pixels (300 / 15 = 20, 2100 / 15 = 140).
    EXPECT_EQ(frame.pct()->heightTwips(), 2400 - 300);
    EXPECT_EQ(frame.pct()->geometry(), QRect(0, 20, 200, 140));
    // Drawing a style after the resize gives the kept image the surface's new size.
    frame.setSetstyle(1);
    EXPECT_EQ(frame.pct()->image().size(), QSize(200, 140));
}

TEST(FrameLayout, CaptionAndHeaderStripVisibility)
{
    Powerframe frame;
    frame.setCaption("Main");
    frame.setSCaption("Special");
    frame.show();
    // In the running application the strip is hidden at show even with a special caption.
    EXPECT_FALSE(frame.pcts()->isVisible());
    // A special caption set after show makes the strip visible.
    frame.setSCaption("Again");
    EXPECT_TRUE(frame.pcts()->isVisible());
    // An empty caption hides the caption label, and a non-empty one shows it again.
    frame.setCaption("");
    EXPECT_FALSE(frame.lbl()->isVisible());
    frame.setCaption("Main");
    EXPECT_TRUE(frame.lbl()->isVisible());
    // Showing again hides the strip once more, as at the first show.
    frame.hide();
    frame.show();
    EXPECT_FALSE(frame.pcts()->isVisible());
}

TEST(FrameLayout, DesignerShowsTheHeaderStripWhenItHasText)
{
    Powerframe frame;
    // With UserMode false the frame behaves as in a designer, where the strip shows at show time
    // whenever SCaption has text.
    AmbientProperties designer = frame.Ambient();
    designer.UserMode = false;
    frame.setAmbient(designer);
    frame.setSCaption("Special");
    frame.show();
    EXPECT_TRUE(frame.pcts()->isVisible());
    frame.hide();
    frame.setSCaption("");
    frame.show();
    EXPECT_FALSE(frame.pcts()->isVisible());
}

}  // namespace

#include "container_test.moc"
