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
    QImage expected(image->size(), QImage::Format_RGB32);
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(image->rect(), makePlaceholderThumbnail());
    painter.end();
    EXPECT_EQ(image->grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
    EXPECT_EQ(image->picture().size(), image->size()) << "kept at the thumbnail's size";
}

}  // namespace
}  // namespace vandralis
