// The window as a player meets it: what each thumbnail shows and says, which one is picked,
// what just happened, where the focus is, and a dark palette.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include "qt_support.h"
#include "window/artwork.h"
#include "window/frmmain.h"
#include "window/image_control.h"
#include "window_fixture.h"

namespace vandralis {
namespace {

class Player : public test::WindowTest {
protected:
    ImageControl* imgsave(int i) const
    {
        return qobject_cast<ImageControl*>(window->control("imgsave", i));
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

}  // namespace
}  // namespace vandralis
