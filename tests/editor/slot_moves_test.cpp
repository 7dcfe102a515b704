// The editor's commands on whole savegames through a window without widgets: the slot chooser
// each opens, the questions asked before a savegame is replaced or taken away, the files on
// disk, the thumbnails and the messages afterwards.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "editor/savegame_controller.h"
#include "qt_support.h"

namespace vandralis {
namespace {

using test::FakeUi;
using test::ScriptedDialogs;
using test::ScriptSpec;
using test::scriptText;
using test::TestFolders;

// Builds a script whose objective alone tells it apart, so a file's bytes and the shown objective
// field show which slot's savegame it holds. The fixture writes Slot 2 and Slot 5 with red and
// green thumbnails and loads the form. Each test then queues the answers the scripted dialogs
// give, calls controller commands, and checks the files, the fake window's thumbnails,
// descriptions and caption, and the texts of the messages by kind. Queued answers are taken in
// turn across calls, so one queue can script a Cancel followed by an accept.
ScriptSpec withObjective(const std::string& objective)
{
    ScriptSpec s;
    s.objective = objective;
    return s;
}

// Slot 2 (red picture) and Slot 5 (green) hold savegames; the others none.
class SlotMoves : public ::testing::Test {
protected:
    TestFolders f;
    FakeUi ui;
    ScriptedDialogs dialogs;
    // Members are initialised in declaration order, so the controller is built after the window,
    // dialogs and folders it is handed.
    SavegameController c{ui, dialogs, f.settings()};
    QByteArray two = scriptText(withObjective("Two"));
    QByteArray five = scriptText(withObjective("Five"));

    void SetUp() override
    {
        f.writeSave("Slot2.n", two);
        f.writeThumbnail("Slot2.bmp", Qt::red);
        f.writeSave("Slot5.n", five);
        f.writeThumbnail("Slot5.bmp", Qt::green);
        f.writePathDat(f.game());
        // Form_Load runs only after both savegames and thumbnails are on disk, so the slots it
        // shows already hold them.
        ASSERT_TRUE(c.Form_Load());
    }
    QByteArray save(const QString& name) const { return TestFolders::read(f.saveFile(name)); }
    // Pixel (4, 4) samples a thumbnail's solid colour; a null image, the placeholder, gives an
    // invalid QColor that equals no real colour.
    QColor shown(int index) const
    {
        return ui.thumbnails[index].isNull() ? QColor() : ui.thumbnails[index].pixelColor(4, 4);
    }
    // The last message of `kind`.
    QString last(const QString& kind) const
    {
        // Walking backwards returns the newest message of that kind; an empty string means none
        // was shown.
        for (auto it = dialogs.shown.rbegin(); it != dialogs.shown.rend(); ++it)
            if (it->kind == kind)
                return it->text;
        return {};
    }
    // Messages show paths with the platform's separators, so expected texts are built the same
    // way.
    QString file(const QString& name) const { return QDir::toNativeSeparators(f.saveFile(name)); }
};

TEST_F(SlotMoves, TheChooserListsTheTwentyOneSlotsWithWhatEachHolds)
{
    // The chooser answer 0 cancels. Other answers count slots from 1 (5 is Slot 5, 21 the
    // quick-save), while the commands take indexes from 0.
    dialogs.slotAnswers = {0};
    // Index 1 is Slot 2, the slot listed as "(this savegame)" and disabled.
    c.copyToSlot(1);
    ASSERT_EQ(dialogs.listedSlots.size(), 1u);
    const std::vector<SlotChoice>& listed = dialogs.listedSlots[0];
    ASSERT_EQ(listed.size(), 21u);
    EXPECT_EQ(listed[0].name, "Slot 1");
    EXPECT_EQ(listed[0].holds, "No savegame");
    EXPECT_TRUE(listed[0].thumbnail.isNull());
    EXPECT_FALSE(listed[1].enabled) << "a savegame is not copied onto itself";
    EXPECT_TRUE(listed[1].holds.startsWith("Saved ")) << listed[1].holds.toStdString();
    EXPECT_TRUE(listed[1].holds.endsWith(" (this savegame)"));
    EXPECT_TRUE(listed[4].enabled);
    EXPECT_EQ(listed[4].thumbnail.pixelColor(4, 4), QColor(Qt::green));
    EXPECT_EQ(listed[20].name, "Quicksave");
    EXPECT_EQ(dialogs.shown.back().text, "Copy Slot 2 to which slot?");
    EXPECT_EQ(save("Slot5.n"), five) << "cancelled: nothing changed";
}

// Over a savegame: asked first (Cancel changes nothing), then the savegame and its picture are
// Slot 2's, the thumbnail shows it at once, and the message says which restore point keeps
// Slot 5 as it was.
TEST_F(SlotMoves, CopyToSlotAsksBeforeReplacingASavegame)
{
    // Each copyToSlot call opens the chooser again, so both calls need an answer. The first call
    // is then cancelled at the confirmation.
    dialogs.slotAnswers = {5, 5};
    dialogs.confirmAnswers = {false, true};
    c.copyToSlot(1);
    EXPECT_EQ(save("Slot5.n"), five);
    ASSERT_EQ(dialogs.count("confirm"), 1);
    EXPECT_TRUE(last("confirm").startsWith("Slot 5 holds a savegame (Saved "));
    EXPECT_TRUE(
        last("confirm").endsWith("). Replace it with a copy of Slot 2?\nIts present state is "
                                 "kept as a restore point first."))
        << last("confirm").toStdString();

    c.copyToSlot(1);
    EXPECT_EQ(save("Slot5.n"), two);
    EXPECT_EQ(save("Slot5.bmp"), save("Slot2.bmp"));
    // The replaced script survives beside it as Slot5.bak.
    EXPECT_EQ(save("Slot5.bak"), five) << "\"Create backup\" is ticked";
    EXPECT_EQ(shown(4), QColor(Qt::red)) << "the thumbnail shows the copy at once";
    EXPECT_EQ(last("inform"), "Slot 5 now holds what Slot 2 holds, with its thumbnail; its "
                              "earlier state is restore point 1.\n" +
                                  file("Slot5.n") + " is a copy of " + file("Slot2.n") +
                                  "; its script as it was is in " + file("Slot5.bak") + ".");
}

TEST_F(SlotMoves, CopyToAnEmptySlotAsksNothing)
{
    // Answer 21 is the last of the 21 entries, the quick-save, which the window shows at index 20.
    dialogs.slotAnswers = {21};
    c.copyToSlot(4);
    EXPECT_EQ(dialogs.count("confirm"), 0);
    EXPECT_EQ(save("Quicksave.n"), five);
    EXPECT_EQ(shown(20), QColor(Qt::green));
    // The destination's description is refreshed at once, not only its thumbnail.
    EXPECT_TRUE(ui.descriptions[20].startsWith("Saved ")) << ui.descriptions[20].toStdString();
    EXPECT_EQ(last("inform").section('\n', 0, 0),
              "The quick-save now holds what Slot 5 holds, with its thumbnail; it held no "
              "savegame before.");
}

// The picked savegame replaced: its fields show what it holds now, as after a restore.
TEST_F(SlotMoves, ThePickedSavegameShowsItsNewValues)
{
    // With Slot 5 picked, its fields are on screen, so replacing that savegame must reload them.
    c.pickSavegame(4);
    EXPECT_EQ(ui.text("objective"), "Five");
    dialogs.slotAnswers = {5};
    dialogs.confirmAnswers = {true};
    c.copyToSlot(1);
    EXPECT_EQ(ui.text("objective"), "Two");
    EXPECT_EQ(ui.caption, "Savegame - 5");
}

TEST_F(SlotMoves, SwapAsksThenExchangesBothSavegamesAndPictures)
{
    // Answer 2 picks Slot 2 as the partner of index 4, Slot 5.
    dialogs.slotAnswers = {2};
    dialogs.confirmAnswers = {true};
    c.swapWithSlot(4);
    EXPECT_TRUE(last("confirm").startsWith("Swap Slot 5 (Saved "));
    EXPECT_EQ(save("Slot2.n"), five);
    EXPECT_EQ(save("Slot5.n"), two);
    EXPECT_EQ(shown(1), QColor(Qt::green));
    EXPECT_EQ(shown(4), QColor(Qt::red));
    // Only Slot 2's .bak is checked; the exchange is still recorded as restore point 1 of each
    // slot.
    EXPECT_FALSE(QFileInfo::exists(f.saveFile("Slot2.bak"))) << "a swap makes no backup";
    EXPECT_EQ(last("inform"), "Slot 5 now holds what Slot 2 held; its earlier state is restore "
                              "point 1.\nSlot 2 now holds what Slot 5 held; its earlier state is "
                              "restore point 1.\n(" +
                                  file("Slot5.n") + " and " + file("Slot2.n") +
                                  ", with their thumbnails.)");
}

// Moved to the trash of the test's data folder; the picked slot now shows it holds none.
TEST_F(SlotMoves, MoveToTrashAsksThenTrashesScriptAndPicture)
{
    c.pickSavegame(4);
    // The first trash request is cancelled and the second accepted, each after its own
    // confirmation.
    dialogs.confirmAnswers = {false, true};
    c.moveToTrash(4);
    EXPECT_EQ(save("Slot5.n"), five) << "Cancel is the default, and keeps it";
    EXPECT_TRUE(last("confirm").startsWith("Move Slot 5 (Saved "));

    c.moveToTrash(4);
    EXPECT_FALSE(QFileInfo::exists(f.saveFile("Slot5.n")));
    EXPECT_FALSE(QFileInfo::exists(f.saveFile("Slot5.bmp")));
    EXPECT_TRUE(ui.thumbnails[4].isNull()) << "the placeholder, at once";
    EXPECT_EQ(ui.descriptions[4], "No savegame");
    EXPECT_EQ(ui.caption, "Savegame - 5 (no savegame)");
    EXPECT_FALSE(ui.saveEnabled);
#ifndef Q_OS_WIN
    const QString trashed = f.data() + "/Trash/files/Slot5.n";
    EXPECT_EQ(TestFolders::read(trashed), five);
    EXPECT_TRUE(QFileInfo::exists(f.data() + "/Trash/info/Slot5.bmp.trashinfo"));
    EXPECT_EQ(last("inform"), "Slot 5 was moved to the trash, with its thumbnail (" +
                                  QDir::toNativeSeparators(trashed) +
                                  ").\nIt is kept as restore point 1 of " + file("Slot5.n") +
                                  ": vandralis-save restore brings it back.");
#endif
}

TEST_F(SlotMoves, NothingIsOfferedForASlotWithoutASavegame)
{
    // Index 0 is Slot 1, which is empty: neither command opens the chooser, and the last warning
    // comes from moveToTrash.
    c.copyToSlot(0);
    c.moveToTrash(0);
    EXPECT_FALSE(c.holdsSavegame(0));
    EXPECT_TRUE(c.holdsSavegame(1));
    EXPECT_EQ(dialogs.count("slot chooser"), 0);
    EXPECT_EQ(last("warn"), "Slot 1 holds no savegame to move to the trash.");
}

// A thumbnail dropped onto another asks Copy, Swap or Cancel.
TEST_F(SlotMoves, ADroppedThumbnailAsksCopySwapOrCancel)
{
    // The drop's own question takes -1 as Cancel and 1 as Swap, as the unchanged and then
    // exchanged files show.
    dialogs.askAnswers = {-1, 1};
    c.thumbnailDropped(1, 4);
    EXPECT_EQ(save("Slot5.n"), five) << "Cancel";
    EXPECT_TRUE(last("ask").startsWith("Copy Slot 2 (Saved ")) << last("ask").toStdString();
    EXPECT_TRUE(last("ask").section('\n', 0, 0).endsWith(") onto Slot 5, or swap the two?"));
    EXPECT_TRUE(last("ask").endsWith("Slot 5 holds a savegame (" + ui.descriptions[4] +
                                     "); it is kept as a restore point first. [Copy/Swap/Cancel]"))
        << last("ask").toStdString();
    c.thumbnailDropped(1, 4);
    EXPECT_EQ(save("Slot2.n"), five);
    EXPECT_EQ(save("Slot5.n"), two);
    // A drop goes straight to the chosen command without the usual confirmation.
    EXPECT_EQ(dialogs.count("confirm"), 0) << "the drop's question is the one asked";
}

// A failure names the file and says nothing changed: here the destination's thumbnail is
// write-protected, found before the first file changes.
TEST_F(SlotMoves, AFailureSaysWhatBecameOfTheFiles)
{
    // With the destination's thumbnail read-only, the copy must stop before Slot5.n is touched, so
    // the script stays Slot 5's own.
    ASSERT_TRUE(QFile::setPermissions(f.saveFile("Slot5.bmp"), QFile::ReadOwner));
    dialogs.slotAnswers = {5};
    dialogs.confirmAnswers = {true};
    c.copyToSlot(1);
    EXPECT_EQ(last("warn"), "Could not copy Slot 2 to Slot 5: " + file("Slot5.bmp") +
                                ": is write-protected.\nNothing was changed.");
    EXPECT_EQ(save("Slot5.n"), five);
}

}  // namespace
}  // namespace vandralis
