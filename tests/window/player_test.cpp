// The window as a player meets it: what each thumbnail shows and says, which one is picked,
// what just happened, where the focus is, and a dark palette.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <iterator>

#include "controls/powerframe.h"
#include "controls/vb_label.h"
#include "qt_support.h"
#include "window/artwork.h"
#include "window/frmmain.h"
#include "window/image_control.h"
#include "window/layout_table.h"
#include "window_fixture.h"

namespace vandralis {
namespace {

using test::ScriptSpec;
using test::scriptText;

// The contrast of two colours as the Web Content Accessibility Guidelines reckon it, from 1
// (the same) to 21 (black on white).
double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

class Player : public test::WindowTest {
protected:
    ImageControl* imgsave(int i) const
    {
        return qobject_cast<ImageControl*>(window->control("imgsave", i));
    }
    static QImage shot(QWidget* w)
    {
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// The placeholder is stretched to the thumbnail once, to exactly the pixels a stretch on every
// paint gave.
TEST_F(Player, ThePlaceholderIsTheDesignedPictureStretchedToTheThumbnail)
{
    start();
    ImageControl* image = imgsave(4);
    const qreal scale = image->devicePixelRatioF();
    QImage expected(image->size() * scale, QImage::Format_RGB32);
    expected.setDevicePixelRatio(scale);
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(image->rect(), makePlaceholderThumbnail());
    painter.end();
    EXPECT_EQ(image->grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
    EXPECT_EQ(image->picture().size(), image->size() * scale) << "kept at the thumbnail's size";
}

// A picture the game was still writing shows the placeholder, never a part of it over what the
// memory held before.
TEST_F(Player, APictureCutShortShowsThePlaceholder)
{
    f.writeThumbnail("Slot1.bmp", Qt::blue);
    QImage big(128, 128, QImage::Format_RGB888);
    big.fill(Qt::red);
    ASSERT_TRUE(big.save(f.saveFile("Slot2.bmp"), "BMP"));
    const QByteArray whole = test::TestFolders::read(f.saveFile("Slot2.bmp"));
    f.writeSave("Slot2.bmp", whole.left(whole.size() * 3 / 4));
    start();
    EXPECT_EQ(imgsave(1)->picture(), imgsave(2)->picture()) << "the placeholder, as slot 3's";
    EXPECT_EQ(imgsave(0)->picture().pixelColor(30, 30), QColor(Qt::blue));
}

// Huge pictures are kept at the size they are shown, not at their own.
TEST_F(Player, AHugePictureIsKeptAtTheThumbnailsSize)
{
    QImage huge(3000, 2500, QImage::Format_RGB888);
    huge.fill(Qt::darkGreen);
    ASSERT_TRUE(huge.save(f.saveFile("Slot7.bmp"), "BMP"));
    ASSERT_TRUE(huge.save(f.saveFile("Slot8.bmp"), "PNG"));  // a picture of another format
    start();
    for (int i : {6, 7}) {
        SCOPED_TRACE(i);
        const QImage& kept = imgsave(i)->picture();
        EXPECT_EQ(kept.size(), imgsave(i)->size() * imgsave(i)->devicePixelRatioF());
        EXPECT_EQ(kept.pixelColor(30, 30), QColor(Qt::darkGreen));
    }
}

// Every control that can take the focus shows that it has it: from the start, before any key
// was pressed, and however the focus came to it (here by the mouse).
TEST_F(Player, EveryControlThatTakesTheFocusShowsItsMarkWhateverTheReason)
{
    f.writeSave("Slot1.n", scriptText({}));
    f.writeSave("Slot1.bak", scriptText({}));
    start();
    QWidget* atStart = QApplication::focusWidget();
    ASSERT_EQ(atStart, window->control("chkback"));
    const QImage marked = shot(atStart);
    window->control("txt", 0)->setFocus(Qt::MouseFocusReason);
    EXPECT_NE(shot(atStart), marked) << "Create backup showed no mark at start";

    window->controller().pickSavegame(0);  // Save and Load backup can take the focus now
    std::vector<QWidget*> stops;
    for (const TabStop& stop : mainWindowTabOrder())
        stops.push_back(window->control(stop.name, stop.index));
    stops.push_back(imgsave(0));
    for (QWidget* w : stops) {
        SCOPED_TRACE((w->objectName() + " " + w->property("index").toString()).toStdString());
        ASSERT_TRUE(w->isEnabled());
        QWidget* other = w == stops.front() ? stops.back() : stops.front();
        other->setFocus(Qt::MouseFocusReason);
        const QImage without = shot(w);
        w->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(w->hasFocus());
        EXPECT_NE(shot(w), without);
    }
}

// The marks of the focus and of the picked thumbnail each hold two colours side by side, so
// that each shows on any picture, the highlight colour's own included; and they differ.
TEST_F(Player, TheThumbnailsMarksShowOnAnyPicture)
{
    start();
    ImageControl* image = imgsave(9);
    const QPalette palette = image->palette();
    const QColor fills[] = {palette.color(QPalette::Highlight),
                            palette.color(QPalette::HighlightedText),
                            Qt::white,
                            Qt::black,
                            QColor(0, 0, 255),
                            QColor(128, 128, 128)};
    // The strongest contrast to the picture among the pixels `from` to `to` in from the
    // middle of each edge (counted in pixels of the window, each of them `scale` pixels of
    // the screen square).
    const auto strongest = [&](const QImage& drawn, const QColor& fill, int from, int to) {
        double best = 0;
        const int w = drawn.width(), h = drawn.height();
        const int scale = qRound(drawn.devicePixelRatio());
        for (int d = from * scale; d < (to + 1) * scale; ++d)
            for (const QPoint at : {QPoint(d, h / 2), QPoint(w - 1 - d, h / 2), QPoint(w / 2, d),
                                    QPoint(w / 2, h - 1 - d)})
                best = std::max(best, contrast(drawn.pixelColor(at), fill));
        return best;
    };
    for (const QColor& fill : fills) {
        SCOPED_TRACE(fill.name().toStdString());
        QImage picture(image->size(), QImage::Format_RGB32);
        picture.fill(fill);
        window->setThumbnail(9, picture);
        window->setPickedThumbnail(-1);
        image->setFocus(Qt::OtherFocusReason);
        const QImage focused = shot(image);
        EXPECT_GE(strongest(focused, fill, 0, 2), 3.0) << "the focus frame";
        window->control("txt", 0)->setFocus(Qt::OtherFocusReason);
        window->setPickedThumbnail(9);
        const QImage picked = shot(image);
        EXPECT_GE(strongest(picked, fill, 0, 3), 3.0) << "the picked frame";
        EXPECT_NE(picked, focused) << "which is which";
        image->setFocus(Qt::OtherFocusReason);
        EXPECT_GE(strongest(shot(image), fill, 4, 6), 3.0) << "the focus frame inside the pick's";
    }
}

// A long objective shows its start after a pick, and the whole of it as the box's tooltip; a
// value the box shows whole has no tooltip.
TEST_F(Player, ALongObjectiveShowsItsStartAndTheWholeAsATooltip)
{
    ScriptSpec s;
    s.objective = "Bring the moonstone to Ostrava before the second storm, then sail north to "
                  "the lighthouse and wait for the keeper";
    f.writeSave("Slot3.n", scriptText(s));
    f.writeSave("Slot4.n", scriptText({}));
    start();
    window->controller().pickSavegame(2);
    EXPECT_EQ(txt(1)->cursorPosition(), 0);
    EXPECT_EQ(txt(1)->toolTip(), QString::fromStdString(s.objective));
    const QImage start = shot(txt(1));
    txt(1)->setCursorPosition(txt(1)->text().size());
    EXPECT_NE(shot(txt(1)), start) << "the box shows another part of the text at its end";
    EXPECT_EQ(txt(0)->toolTip(), "") << "480.000000 fits";
    window->controller().pickSavegame(3);
    EXPECT_EQ(txt(1)->toolTip(), "") << "Find the crystal fits";
    // Typing keeps the tooltip in step.
    txt(1)->setFocus();
    QTest::keyClicks(txt(1), QString(" and then").repeated(8));
    EXPECT_EQ(txt(1)->toolTip(), txt(1)->text());
}

// The dark palette of qt6ct's "darker" colour scheme, role by role.
QPalette darkerPalette()
{
    const char* colours[] = {"#ffffff", "#424245", "#979797",  "#5e5c5b", "#302f2e", "#4a4947",
                             "#ffffff", "#ffffff", "#ffffff",  "#3d3d3d", "#222020", "#e7e4e0",
                             "#12608a", "#f9f9f9", "#0986d3",  "#a70b06", "#5c5b5a", "#ffffff",
                             "#3f3f36", "#ffffff", "#80ffffff"};
    QPalette palette;
    for (int role = 0; role < int(std::size(colours)); ++role)
        palette.setColor(QPalette::ColorRole(role), QColor(colours[role]));
    return palette;
}

// The pixel of `drawn` with the strongest contrast to `background`: the text's own colour,
// where the letters cover whole pixels.
QColor textColourOf(const QImage& drawn, const QColor& background)
{
    QColor best = background;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (contrast(drawn.pixelColor(x, y), background) > contrast(best, background))
                best = drawn.pixelColor(x, y);
    return best;
}

// The blue captions read on a dark palette's faces (4.5:1 at least) in a blue of the designed
// hue; on the light faces they were designed for, they keep the designed blue.
TEST_F(Player, TheBlueCaptionsReadOnADarkPalette)
{
    const QPalette light = QApplication::palette();
    QApplication::setPalette(darkerPalette());
    start();
    const QColor face = QApplication::palette().color(QPalette::Button);
    // The groups' captions, and the part of "Quicksave ^" below the picture above it.
    std::vector<std::pair<std::string, QRect>> captions;
    for (const char* group : {"pfsaves", "pfsavegame", "pfalg", "pfchar", "pfisland"}) {
        const VbLabel* caption = qobject_cast<Powerframe*>(window->control(group))->lbl();
        captions.push_back(
            {group, QRect(caption->mapTo(window.get(), QPoint(0, 0)), caption->size())});
    }
    QWidget* quicksave = window->control("Label1");
    QWidget* picture = window->control("imgsave", 20);
    const int below = picture->geometry().bottom() + 1 - quicksave->y();
    captions.push_back({"Label1", QRect(quicksave->mapTo(window.get(), QPoint(0, below)),
                                        quicksave->size() - QSize(0, below))});
    for (const auto& [name, area] : captions) {
        SCOPED_TRACE(name);
        const QColor text =
            textColourOf(window->grab(area).toImage().convertToFormat(QImage::Format_RGB32), face);
        EXPECT_GE(contrast(text, face), 4.5)
            << text.name().toStdString() << " on " << face.name().toStdString();
        EXPECT_EQ(text.hue(), 240) << text.name().toStdString() << " is the designed hue";
    }
    // Back on the light palette, the window still open, the designed blue returns: the letters' pixels are of
    // its hue and reach its contrast, within what the blending of their edges takes off.
    QApplication::setPalette(light);
    QCoreApplication::processEvents();  // the new palette reaches the widgets as an event
    const QColor blue(0, 0, 255);
    const QColor lightFace = light.color(QPalette::Button);
    for (const auto& [name, area] : captions) {
        SCOPED_TRACE(name);
        const QColor text = textColourOf(
            window->grab(area).toImage().convertToFormat(QImage::Format_RGB32), lightFace);
        EXPECT_EQ(text.hue(), 240) << text.name().toStdString();
        EXPECT_NEAR(contrast(text, lightFace), contrast(blue, lightFace), 0.5)
            << text.name().toStdString();
    }
    EXPECT_EQ(quicksave->palette().color(QPalette::WindowText), blue);
}

}  // namespace
}  // namespace vandralis
