// Restore points through the editor's menu.
#include <gtest/gtest.h>

#include "controller_fixture.h"

namespace vandralis {
namespace {

using namespace test;

// --- Restore points ---

// Two Saves in a row, and the savegame as the player had it comes back from its restore
// point, byte for byte; the restore is kept as a point too.
TEST_F(Controller, TheOldestRestorePointBringsBackTheSavegameAsItWas)
{
    const QByteArray original = scriptText({});
    f.writeSave("Slot4.n", original);
    start();
    EXPECT_FALSE(ui.restorePointsEnabled) << "nothing picked";
    c.imgsave_MouseUp(3);
    EXPECT_TRUE(ui.restorePointsEnabled);
    ui.text("charEnergy") = "90";
    c.cmdsave_Click();
    ui.text("charEnergy") = "91";
    ui.flag("charCanFly") = true;
    c.cmdsave_Click();
    const QByteArray second = save("Slot4.n");
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.allText().toStdString();

    dialogs.restoreAnswer = 1;  // the second in the list, newest first: the oldest
    dialogs.confirmAnswers.push_back(true);
    c.mnurestore_Click();
    ASSERT_EQ(dialogs.count("restore points"), 1) << dialogs.allText().toStdString();
    EXPECT_EQ(dialogs.shown.at(0).title, "Slot 4");
    const auto listed = dialogs.listedPoints;
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].trigger, "Before a Save in the editor");
    // What each gives after restoring, and what the fields show now.
    EXPECT_EQ(listed[0].changes, (std::vector<RestoreChange>{{"charEnergy", "90", "91"},
                                                             {"charCanFly", "no", "yes"}}));
    EXPECT_EQ(listed[1].changes, (std::vector<RestoreChange>{{"charEnergy", "75", "91"},
                                                             {"charCanFly", "no", "yes"}}));
    EXPECT_FALSE(listed[0].firstFound);
    EXPECT_TRUE(listed[1].firstFound) << "the savegame as the editor first found it";
    EXPECT_FALSE(listed[0].time.isEmpty());
    // Asked first, naming the slot and the point's time.
    ASSERT_EQ(dialogs.count("confirm"), 1);
    EXPECT_EQ(dialogs.shown.back().text,
              "Restore Slot 4 to its restore point of " + listed[1].time +
                  "?\nThe savegame as it is now is kept as a restore point first; edits not "
                  "saved are dropped.");

    EXPECT_EQ(save("Slot4.n"), original);
    EXPECT_EQ(save("Slot4.bak"), second) << "with Create backup ticked, as a Save";
    EXPECT_EQ(ui.text("charEnergy"), "75") << "the restored values, as a fresh pick shows them";
    EXPECT_FALSE(ui.flag("charCanFly"));
    EXPECT_EQ(ui.caption, "Savegame - 4 (restored from " + listed[1].time.right(8) + ")");

    // Cancel, the default answer, restores nothing.
    dialogs.restoreAnswer = 0;
    c.mnurestore_Click();
    EXPECT_EQ(dialogs.count("confirm"), 2);
    EXPECT_EQ(save("Slot4.n"), original);

    // The restore itself is undone the same way.
    dialogs.confirmAnswers.push_back(true);
    c.mnurestore_Click();
    ASSERT_EQ(dialogs.listedPoints.size(), 3u);
    EXPECT_EQ(dialogs.listedPoints[0].trigger, "Before a restore");
    EXPECT_EQ(save("Slot4.n"), second);
}

// A damaged point is listed, saying what is wrong with it, with nothing it would change.
TEST_F(Controller, ADamagedRestorePointIsListedAsSuch)
{
    f.writeSave("Slot4.n", scriptText({}));
    start();
    c.imgsave_MouseUp(3);
    ui.text("charEnergy") = "90";
    c.cmdsave_Click();
    ui.text("charEnergy") = "91";
    c.cmdsave_Click();
    RestorePreview preview;
    ASSERT_TRUE(
        preview_restore(RestorePoints::for_user(), toFsPath(f.saveFile("Slot4.n")), preview));
    ASSERT_EQ(preview.points.size(), 2u);
    test::write_bytes(preview.points[0].point.file, "not a restore point");

    dialogs.restoreAnswer = -1;
    c.mnurestore_Click();
    const auto listed = dialogs.listedPoints;
    ASSERT_EQ(listed.size(), 2u) << dialogs.allText().toStdString();
    EXPECT_FALSE(listed[0].damage.isEmpty());
    EXPECT_TRUE(listed[0].changes.empty());
    EXPECT_TRUE(listed[1].damage.isEmpty());
    EXPECT_EQ(listed[1].changes, (std::vector<RestoreChange>{{"charEnergy", "75", "91"}}));
}

TEST_F(Controller, ClosingTheRestorePointsChangesNothing)
{
    f.writeSave("Slot4.n", scriptText({}));
    start();
    c.imgsave_MouseUp(3);
    ui.text("charEnergy") = "90";
    c.cmdsave_Click();
    const QByteArray saved = save("Slot4.n");
    ui.text("charEnergy") = "12";  // an edit not saved stays in its field
    dialogs.restoreAnswer = -1;
    c.mnurestore_Click();
    EXPECT_EQ(dialogs.count("restore points"), 1);
    EXPECT_EQ(save("Slot4.n"), saved);
    EXPECT_EQ(ui.text("charEnergy"), "12");
}

TEST_F(Controller, ASavegameWithoutRestorePointsSaysSo)
{
    f.writeSave("Slot4.n", scriptText({}));
    start();
    c.imgsave_MouseUp(3);
    c.mnurestore_Click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "inform");
    EXPECT_EQ(dialogs.shown[0].text,
              "Slot 4 has no restore points yet: one is kept before every change the editor or "
              "vandralis-save makes to it.");
    // A slot without a script has no savegame to list the points of.
    c.imgsave_MouseUp(5);
    EXPECT_FALSE(ui.restorePointsEnabled);
}

}  // namespace
}  // namespace vandralis
