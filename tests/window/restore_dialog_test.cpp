// The restore points' list as a keyboard user and a screen reader meet it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "window/restore_dialog.h"

namespace vandralis {
namespace {

// Checks the restore dialog built from a list of RestoreChoice records, through what its list
// shows, what it marks as chosen, how the keyboard drives it and what it tells a screen reader.
// threePoints supplies the shared input: ids 3, 2 and 1 in that order, newest first, where point 3
// alone carries a thumbnail, point 2 equals the savegame now and point 1 is the first found with
// two changes. Each test builds its own dialog from that list or a variant of it, so no state
// passes between tests. runWithKeys lets a test press keys while the dialog's own modal loop runs.
std::vector<RestoreChoice> threePoints()
{
    // A single flat colour, so the icon's middle pixel can be compared exactly however the icon is
    // scaled.
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    return {
        {.id = 3,
         .time = "13.12.26 05:12:40",
         .trigger = "Before a restore",
         .sameAsNow = false,
         .firstFound = false,
         .changes = {{"Energy", "90", "75"}},
         .thumbnail = picture,
         .damage = {}},
        {.id = 2,
         .time = "13.12.26 05:10:03",
         .trigger = "Before vandralis-save set",
         .sameAsNow = true,
         .firstFound = false,
         .changes = {},
         .thumbnail = {},
         .damage = {}},
        {.id = 1,
         .time = "13.12.26 05:02:17",
         .trigger = "Before a Save in the editor",
         .sameAsNow = false,
         .firstFound = true,
         .changes = {{"Energy", "100", "75"}, {"Can fly", "yes", "no"}},
         .thumbnail = {},
         .damage = {}},
    };
}

// Shows the dialog, runs `keys` once it is up, and returns what it was closed with.
int runWithKeys(RestoreDialog& dialog, const std::function<void()>& keys)
{
    // exec() blocks in its own event loop, so the keys are queued on a zero-length timer that
    // fires inside that loop; if `keys` never accepts or rejects the dialog, exec() does not
    // return.
    QTimer::singleShot(0, &dialog, [&] {
        // Key clicks sent before the window is active could miss the focused list.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        keys();
    });
    return dialog.exec();
}

TEST(RestoreDialog, ListsThePointsNewestFirstWithWhatEachWouldChange)
{
    RestoreDialog dialog("Slot 3", threePoints());
    EXPECT_EQ(dialog.windowTitle(), "Restore points of Slot 3");
    QListWidget* list = dialog.list();
    ASSERT_EQ(list->count(), 3);
    // What restoring gives, and what the field shows now; the first point kept marked.
    EXPECT_EQ(list->item(0)->text(), "13.12.26 05:12:40 \u2014 Before a restore\n"
                                     "After restoring: Energy 90 (now 75)");
    EXPECT_EQ(list->item(1)->text(),
              "13.12.26 05:10:03 \u2014 Before vandralis-save set\nThe same as the savegame now");
    EXPECT_EQ(list->item(2)->text(),
              "13.12.26 05:02:17 \u2014 Before a Save in the editor \u2014 the savegame as first "
              "found\nAfter restoring: Energy 100 (now 75); Can fly yes (now no)");
    // Both values fit, so nothing is cut and the tooltip stays empty.
    EXPECT_EQ(list->item(2)->toolTip(), "") << "nothing cut, nothing to show whole";
    // The flag at UserRole + 1 is set only for the point given a non-null thumbnail, here point 3.
    EXPECT_TRUE(list->item(0)->data(Qt::UserRole + 1).toBool()) << "the thumbnail kept with it";
    EXPECT_FALSE(list->item(1)->data(Qt::UserRole + 1).toBool());
    const QImage shown = list->item(0)->icon().pixmap(96, 72).toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::darkGreen));
    // chosen() gives the record's id, not its row: row 0 holds id 3.
    EXPECT_EQ(dialog.chosen(), 3u) << "the newest is chosen to begin with";
}

// Keyboard alone: the list has the focus, End goes to the oldest, Enter restores it; Escape
// closes without a choice.
TEST(RestoreDialog, IsUsedWithTheKeyboardAlone)
{
    RestoreDialog restore("Slot 3", threePoints());
    const int restored = runWithKeys(restore, [&] {
        EXPECT_EQ(QApplication::focusWidget(), restore.list());
        // End goes to row 2, the oldest point, id 1, which Return then accepts.
        QTest::keyClick(restore.list(), Qt::Key_End);
        QTest::keyClick(restore.list(), Qt::Key_Return);
    });
    EXPECT_EQ(restored, QDialog::Accepted);
    EXPECT_EQ(restore.chosen(), 1u);

    RestoreDialog close("Slot 3", threePoints());
    const int closed = runWithKeys(close, [&] {
        // Moving the selection first shows that Escape rejects even with another point selected.
        QTest::keyClick(close.list(), Qt::Key_Down);
        QTest::keyClick(close.list(), Qt::Key_Escape);
    });
    EXPECT_EQ(closed, QDialog::Rejected);
}

// A damaged point is listed with what is wrong with it, and can be chosen neither by the
// keyboard nor by the mouse; with only damaged points nothing can be restored.
TEST(RestoreDialog, ADamagedPointIsListedButNeverChosen)
{
    std::vector<RestoreChoice> points = threePoints();
    // With its changes cleared, the damage line is all the item shows below its first line.
    points[0].damage = "its content does not match its checksum";
    points[0].changes.clear();
    RestoreDialog dialog("Slot 3", points);
    const QListWidgetItem* damaged = dialog.list()->item(0);
    EXPECT_EQ(damaged->text(), "13.12.26 05:12:40 \u2014 Before a restore\nDamaged, never "
                               "restored: its content does not match its checksum");
    EXPECT_FALSE(damaged->flags() & Qt::ItemIsEnabled);
    // Row 0 is disabled, so the first enabled row, row 1 with id 2, is chosen to begin with.
    EXPECT_EQ(dialog.chosen(), 2u) << "the newest whole point is chosen to begin with";
    const int restored = runWithKeys(dialog, [&] {
        // Home would go to row 0, but that row is disabled, so the selection stays on row 1 and
        // Return accepts id 2.
        QTest::keyClick(dialog.list(), Qt::Key_Home);
        QTest::keyClick(dialog.list(), Qt::Key_Return);
    });
    EXPECT_EQ(restored, QDialog::Accepted);
    EXPECT_EQ(dialog.chosen(), 2u) << "Home goes to the newest point that can be chosen";

    // With every point damaged, no row can be chosen: chosen() returns 0, an id none of the points
    // has, and the Restore button is disabled.
    for (RestoreChoice& p : points)
        p.damage = "it is cut short";
    RestoreDialog none("Slot 3", points);
    EXPECT_FALSE(none.restoreButton()->isEnabled());
    EXPECT_EQ(none.chosen(), 0u);
}

// A long value (an objective) is cut in the list, so that each point stays a few lines; the
// item's tooltip and its description hold it whole.
TEST(RestoreDialog, ALongValueIsCutWithTheWholeTextInTheTooltip)
{
    const QString longer = "Sail to the lighthouse beyond the northern reef before the storm";
    const QString shorter = "Find the crystal";
    RestoreDialog dialog("Slot 3", {{.id = 7,
                                     .time = "13.12.26 05:12:40",
                                     .trigger = "Before a restore",
                                     .sameAsNow = false,
                                     .firstFound = true,
                                     .changes = {{"Objective", longer, shorter}},
                                     .thumbnail = {},
                                     .damage = {}}});
    const QListWidgetItem* item = dialog.list()->item(0);
    // The old value is cut to "Sail to the lighthouse" plus an ellipsis, while the short current
    // value stays whole.
    EXPECT_EQ(item->text(), "13.12.26 05:12:40 \u2014 Before a restore \u2014 the savegame as "
                            "first found\nAfter restoring: Objective Sail to the "
                            "lighthouse\u2026 (now Find the crystal)");
    EXPECT_EQ(item->toolTip(), "After restoring: Objective " + longer + " (now " + shorter + ")");
    // A screen reader gets the same uncut text as the tooltip.
    EXPECT_EQ(item->data(Qt::AccessibleDescriptionRole).toString(), item->toolTip());
}

TEST(RestoreDialog, IsNamedForScreenReaders)
{
    RestoreDialog dialog("Slot 3", threePoints());
    dialog.show();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(dialog.list());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->text(QAccessible::Name), "Restore points");
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 3);
    // Child 2 is row 2, the oldest point. Its accessible name is the item's first line and its
    // description is the second.
    QAccessibleInterface* oldest = list->child(2);
    ASSERT_TRUE(oldest);
    EXPECT_EQ(oldest->text(QAccessible::Name), "13.12.26 05:02:17 \u2014 Before a Save in the "
                                               "editor \u2014 the savegame as first found");
    EXPECT_EQ(oldest->text(QAccessible::Description),
              "After restoring: Energy 100 (now 75); Can fly yes (now no)");
    QAccessibleInterface* restore = QAccessible::queryAccessibleInterface(dialog.restoreButton());
    ASSERT_TRUE(restore);
    EXPECT_EQ(restore->text(QAccessible::Name), "Restore");
    EXPECT_EQ(restore->role(), QAccessible::Button);
}

}  // namespace
}  // namespace vandralis
