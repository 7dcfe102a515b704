// The window driven through its widgets, as a user drives it: mouse on the thumbnails, typing,
// the buttons and the menu. Dialogs are answered by the test.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "controls/powerframe.h"
#include "savegame/savegame_io.h"
#include "script/reader.h"
#include "window/frmmain.h"
#include "window/image_control.h"
#include "window_fixture.h"

namespace vandralis {
namespace {

using test::ScriptSpec;
using test::scriptText;
using test::TestFolders;

// Builds a script spec that differs from the default only in its objective. The tests write each
// slot's file name as its objective, so the objective field, txt(1), shows which file the window
// read.
ScriptSpec withObjective(const std::string& objective)
{
    ScriptSpec s;
    s.objective = objective;
    return s;
}

// Fixture over test::WindowTest. It adds one helper, which sends a whole click to a chosen widget.
class Flow : public test::WindowTest {
protected:
    // Presses and releases the same button at the same point of w, with no modifier keys. The
    // point is in w's own coordinates, so a caller can aim inside or outside the widget's drawn
    // area.
    void release(QWidget* w, Qt::MouseButton b, QPoint at)
    {
        QTest::mousePress(w, b, {}, at);
        QTest::mouseRelease(w, b, {}, at);
    }
};

// A backup beside Slot1 does not lead start to pick anything: slotnr stays 0, and Load backup
// stays disabled even though a backup exists.
TEST_F(Flow, AfterStartNothingIsSelectedAndBothButtonsAreGrey)
{
    f.writeSave("Slot1.n", scriptText({}));
    f.writeSave("Slot1.bak", scriptText({}));
    start();
    EXPECT_EQ(caption(), "Savegame - Nothing");
    EXPECT_FALSE(button("cmdsave")->isEnabled());
    EXPECT_FALSE(button("cmdloadback")->isEnabled());
    EXPECT_TRUE(qobject_cast<QCheckBox*>(window->control("chkback"))->isChecked());
    EXPECT_EQ(window->controller().slotnr(), 0);
}

// Each row pairs a thumbnail index with a mouse button and the caption and file it must pick.
// Index 20 is the quick-save; every other index picks slot index+1, so index 6 gives "Savegame -
// 7" and Slot7.
TEST_F(Flow, AnyMouseButtonReleasedOverAThumbnailPicksIt)
{
    struct Case {
        int index;
        Qt::MouseButton button;
        const char* caption;
        const char* file;
    };
    const Case cases[] = {
        {0, Qt::LeftButton, "Savegame - 1", "Slot1"},
        {6, Qt::RightButton, "Savegame - 7", "Slot7"},
        {7, Qt::MiddleButton, "Savegame - 8", "Slot8"},
        {19, Qt::LeftButton, "Savegame - 20", "Slot20"},
        {20, Qt::RightButton, "Savegame - Quicksave", "Quicksave"},
    };
    // All the savegames are written before start, so the window finds them when it loads.
    for (const Case& c : cases)
        f.writeSave(QString(c.file) + ".n", scriptText(withObjective(c.file)));
    start();
    // The picks follow one another in the same window, so each row also checks that a later pick
    // replaces the caption and objective of the one before.
    for (const Case& c : cases) {
        // (10, 50) lies inside the 64x64 image, so the release lands on the thumbnail itself.
        release(window->control("imgsave", c.index), c.button, QPoint(10, 50));
        EXPECT_EQ(caption(), c.caption);
        EXPECT_EQ(txt(1)->text(), c.file);
        EXPECT_TRUE(button("cmdsave")->isEnabled());
    }
}

TEST_F(Flow, TheMarginOfAPictureBoxAndTheQuicksaveLabelPickNothing)
{
    f.writeSave("Quicksave.n", scriptText({}));
    f.writeSave("Slot1.n", scriptText({}));
    start();
    QWidget* pic20 = window->control("picsave", 20);
    QWidget* img20 = window->control("imgsave", 20);
    // Beside the image (the picture box is 65 wide, the image 64) and below it.
    release(pic20, Qt::LeftButton, QPoint(64, 10));
    // (30, 66) is below the 64-pixel-high image but still inside picture box 20.
    release(pic20, Qt::LeftButton, QPoint(30, 66));
    // The same below-the-image spot in slot 1's picture box.
    release(window->control("picsave", 0), Qt::LeftButton, QPoint(10, 70));
    // The label lies below the image.
    QWidget* label = window->control("Label1");
    // Released two pixels above the label's bottom edge, on the label and not on the image.
    release(label, Qt::LeftButton, QPoint(label->width() / 2, label->height() - 2));
    EXPECT_EQ(window->controller().slotnr(), 0);
    EXPECT_EQ(caption(), "Savegame - Nothing");
    // Pressing on the image and releasing outside it picks nothing either.
    QTest::mousePress(img20, Qt::LeftButton, {}, QPoint(10, 10));
    // The press is inside the image, but the release at y 70 is below its 64-pixel height.
    QTest::mouseRelease(img20, Qt::LeftButton, {}, QPoint(10, 70));
    EXPECT_EQ(window->controller().slotnr(), 0);
}

TEST_F(Flow, PickTypeAndSaveWritesTheScriptAndItsBackup)
{
    const QByteArray original = scriptText({});
    f.writeSave("Slot3.n", original);
    start();
    // Index 2 is Slot3, the only savegame written.
    release(window->control("imgsave", 2), Qt::LeftButton, QPoint(30, 30));
    // Selecting first makes the typed keys replace the objective instead of adding to it.
    txt(1)->selectAll();
    QTest::keyClicks(txt(1), "Reach the lighthouse");
    QTest::mouseClick(button("cmdsave"), Qt::LeftButton);
    // On failure, the message prints every dialog that was shown.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.allText().toStdString();
    // The backup holds exactly the bytes the script had before the save.
    EXPECT_EQ(TestFolders::read(f.saveFile("Slot3.bak")), original);
    SaveValues values;
    SaveLines lines;
    // The saved script is parsed again with open_save, so the check is on the value read back and
    // not on raw text.
    ASSERT_TRUE(open_save(f.saveFile("Slot3.n").toStdString(), values, lines));
    EXPECT_EQ(values.objective, "Reach the lighthouse");
}

TEST_F(Flow, UntickingCreateBackupSavesWithoutOne)
{
    f.writeSave("Slot1.n", scriptText({}));
    start();
    // The right button also picks a thumbnail.
    release(window->control("imgsave", 0), Qt::RightButton, QPoint(30, 30));
    // The click at (5, 5) hits the check box's indicator and unticks it; the ASSERT ends the test
    // if the click missed.
    QTest::mouseClick(window->control("chkback"), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_FALSE(qobject_cast<QCheckBox*>(window->control("chkback"))->isChecked());
    // The text is set directly; no typing is needed to reach the save.
    txt(3)->setText("500");
    QTest::mouseClick(button("cmdsave"), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(f.saveFile("Slot1.bak")));
    // The number is written with six decimals and a CRLF ending, so "500" becomes ".setmaxenergy
    // 500.000000\r\n".
    EXPECT_TRUE(TestFolders::read(f.saveFile("Slot1.n")).contains(".setmaxenergy 500.000000\r\n"));
}

TEST_F(Flow, LoadBackupFillsTheFieldsFromTheBackup)
{
    f.writeSave("Slot1.n", scriptText(withObjective("script")));
    f.writeSave("Slot1.bak", scriptText(withObjective("backup")));
    start();
    release(window->control("imgsave", 0), Qt::LeftButton, QPoint(30, 30));
    // The button is enabled because Slot1.bak exists for the picked slot.
    ASSERT_TRUE(button("cmdloadback")->isEnabled());
    QTest::mouseClick(button("cmdloadback"), Qt::LeftButton);
    // After loading, the backup's objective replaces the script's.
    EXPECT_EQ(txt(1)->text(), "backup");
}

TEST_F(Flow, SelectingAnotherFolderReloadsThumbnailsAndGreysTheButtons)
{
    f.writeSave("Slot1.n", scriptText({}));
    f.writeSave("Slot1.bak", scriptText({}));
    // A second game folder, whose only content is a green Slot5.bmp, which is thumbnail index 4.
    const QString other = f.makeGame("other");
    f.writeThumbnail("Slot5.bmp", Qt::green, other);
    start();
    auto* img4 = qobject_cast<ImageControl*>(window->control("imgsave", 4));
    // The image is kept from before the folder changes, so the test can tell that it was reloaded.
    const QImage before = img4->picture();
    release(window->control("imgsave", 0), Qt::LeftButton, QPoint(30, 30));
    // The answer that the folder dialog will give when the menu item runs.
    dialogs.folderAnswers.push_back(other);
    window->menuAction("mnupath")->trigger();
    EXPECT_NE(img4->picture(), before);
    EXPECT_EQ(img4->picture().pixelColor(2, 2), QColor(Qt::green));
    EXPECT_FALSE(button("cmdsave")->isEnabled());
    EXPECT_FALSE(button("cmdloadback")->isEnabled());
    // The caption still names slot 1 after the switch, although both buttons are greyed.
    EXPECT_EQ(caption(), "Savegame - 1");
}

TEST_F(Flow, TheFileMenuSaysWhichGameFolderIsInUse)
{
    start();
    QAction* mnupath = window->menuAction("mnupath");
    EXPECT_TRUE(window->menuAction("mnufile")->menu()->toolTipsVisible());
    // The path is shown with the platform's native separators.
    EXPECT_EQ(mnupath->toolTip(), "The game folder in use: " + QDir::toNativeSeparators(f.game()));
    EXPECT_EQ(mnupath->statusTip(), mnupath->toolTip());
    const QString other = f.makeGame("other");
    dialogs.folderAnswers.push_back(other);
    mnupath->trigger();
    EXPECT_EQ(mnupath->toolTip(), "The game folder in use: " + QDir::toNativeSeparators(other));
    // No further answer is queued for this second trigger.
    mnupath->trigger();  // cancelled: the folder stays
    EXPECT_EQ(mnupath->toolTip(), "The game folder in use: " + QDir::toNativeSeparators(other));
}

TEST_F(Flow, CloseEndsTheWindow)
{
    start();
    window->menuAction("mnuend")->trigger();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(Flow, TheFirstRunNeverShowsTheWindow)
{
    dialogs.folderAnswers.push_back(f.game());
    frmmain first(dialogs, f.settings());
    // A window built directly, without start(). Form_Load returns false on the first run: it shows
    // one "inform" dialog and writes Path.dat into the program folder.
    EXPECT_FALSE(first.Form_Load());
    EXPECT_FALSE(first.isVisible());
    EXPECT_EQ(dialogs.count("inform"), 1);
    EXPECT_TRUE(QFile::exists(f.program() + "/Path.dat"));
}

TEST_F(Flow, TheWindowIsCentredWhenFirstShown)
{
    start();
    const QRect screen = window->screen()->availableGeometry();
    // The allowed two pixels of Manhattan distance absorb rounding between the frame and the
    // screen's centre.
    EXPECT_LE((window->frameGeometry().center() - screen.center()).manhattanLength(), 2);
}

}  // namespace
}  // namespace vandralis
