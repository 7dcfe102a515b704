// Savegames changing on disk under the editor: the guard against out-of-date saves, and the
// game writing while the editor reads or saves.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "controller_fixture.h"

namespace vandralis {
namespace {

using namespace std::chrono_literals;
using namespace test;

// --- The guard against out-of-date saves ---

TEST_F(Controller, AScriptChangedOnDiskIsOnlyOverwrittenWhenTheUserSaysSo)
{
    f.writeSave("Slot3.n", scriptText(withObjective("at the pick")));
    start();
    c.imgsave_MouseUp(2);
    const QByteArray byTheGame = scriptText(withObjective("written by the game later"));
    f.writeSave("Slot3.n", byTheGame);
    ui.text("objective") = "edited";

    c.cmdsave_Click();  // no answer queued: Cancel, the default
    ASSERT_EQ(dialogs.count("confirm"), 1);
    EXPECT_EQ(dialogs.shown.back().text,
              "Slot 3 was changed on disk after it was opened, probably by the game. "
              "Overwrite it with the values shown?");
    EXPECT_EQ(save("Slot3.n"), byTheGame);
    EXPECT_FALSE(QFile::exists(f.saveFile("Slot3.bak")));

    dialogs.confirmAnswers.push_back(true);
    c.cmdsave_Click();
    EXPECT_EQ(dialogs.count("confirm"), 2);
    EXPECT_EQ(save("Slot3.bak"), byTheGame) << "the backup keeps the game's newer version";
    EXPECT_EQ(valuesIn(f.saveFile("Slot3.n")).objective, "edited");

    // What was just written is what the next Save expects: no question.
    c.cmdsave_Click();
    EXPECT_EQ(dialogs.count("confirm"), 2);
}

// The question is asked with nothing locked: a run of vandralis-save meanwhile goes ahead at
// once (under a lock it would wait and then fail), and Cancel then leaves its edit in place.
TEST_F(Controller, WhileSaveAsksVandralisSaveIsNotKeptWaiting)
{
    f.writeSave("Slot1.n", scriptText({}));
    start();
    c.imgsave_MouseUp(0);
    ui.text("objective") = "from the editor";
    f.writeSave("Slot1.n", scriptText(withObjective("saved by the game")));
    int exitCode = -1;
    QString said;
    dialogs.whileAsking = [&] {
        QProcess set;
        set.start(VANDRALIS_SAVE_PROGRAM,
                  {"set", "--no-backup", f.saveFile("Slot1.n"), "charMaxEnergy=300"});
        set.waitForFinished(30000);
        exitCode = set.exitCode();
        said = QString::fromUtf8(set.readAllStandardError());
    };
    dialogs.confirmAnswers.push_back(false);
    c.cmdsave_Click();
    EXPECT_EQ(dialogs.count("confirm"), 1) << dialogs.allText().toStdString();
    EXPECT_EQ(exitCode, 0) << said.toStdString();
    const SaveValues now = valuesIn(f.saveFile("Slot1.n"));
    EXPECT_EQ(now.charMaxEnergy, "300");
    EXPECT_EQ(now.objective, "saved by the game");
}

TEST_F(Controller, ARewriteOfTheSameSizeAndTimeIsNoticedToo)
{
    f.writeSave("Slot3.n", scriptText(withObjective("AAAA")));
    start();
    c.imgsave_MouseUp(2);
    const QDateTime mtime = QFileInfo(f.saveFile("Slot3.n")).lastModified();
    f.writeSave("Slot3.n", scriptText(withObjective("BBBB")));
    setModified(f.saveFile("Slot3.n"), mtime);
    c.cmdsave_Click();
    EXPECT_EQ(dialogs.count("confirm"), 1);
}

TEST_F(Controller, LoadBackupComparesAgainstTheScriptAsItStoodThen)
{
    f.writeSave("Slot3.n", scriptText(withObjective("at the pick")));
    f.writeSave("Slot3.bak", scriptText(withObjective("backup")));
    start();
    c.imgsave_MouseUp(2);
    f.writeSave("Slot3.n", scriptText(withObjective("the game saved")));
    c.cmdloadback_Click();
    c.cmdsave_Click();
    EXPECT_EQ(dialogs.count("confirm"), 0) << dialogs.allText().toStdString();
    EXPECT_EQ(valuesIn(f.saveFile("Slot3.n")).objective, "backup");
}

// --- The game writing the savegame, and restore points that cannot be kept ---

#ifndef _WIN32
// The game holds `file` open for writing for `hold`, writing `bytes` (after truncating it)
// in two halves around the pause. Returns once the first half is written.
pid_t gameWriting(const QString& file, const QByteArray& bytes, std::chrono::milliseconds hold)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_TRUNC);
        const qsizetype half = bytes.size() / 2;
        char c = 1;
        if (fd < 0 || ::write(fd, bytes.constData(), half) != half || ::write(ready[1], &c, 1) != 1)
            ::_exit(1);
        std::this_thread::sleep_for(hold);
        ::_exit(::write(fd, bytes.constData() + half, bytes.size() - half) == bytes.size() - half
                    ? 0
                    : 1);
    }
    ::close(ready[1]);
    char c = 0;
    const bool wrote = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    return wrote ? child : -1;
}

// A pick while the game writes the savegame waits for the game, saying so, and shows the
// whole save's values.
TEST_F(Controller, APickWaitsForTheGameToFinishWriting)
{
    f.writeSave("Slot2.n", scriptText({}));
    start();
    const QByteArray byTheGame = scriptText(withObjective("saved by the game"));
    const pid_t game = gameWriting(f.saveFile("Slot2.n"), byTheGame, 600ms);
    ASSERT_GT(game, 0);
    c.imgsave_MouseUp(1);
    ASSERT_TRUE(exited_cleanly(game));
    EXPECT_GT(dialogs.waits, 0) << "the wait was shown";
    EXPECT_EQ(dialogs.shown.at(0).kind, "waiting");
    EXPECT_EQ(ui.text("objective"), "saved by the game");
    EXPECT_TRUE(ui.saveEnabled);
}

// The player may stop waiting: nothing is written, and the message says why.
TEST_F(Controller, ASaveWhileTheGameWritesCanBeCancelledAndWritesNothing)
{
    const QByteArray original = scriptText({});
    f.writeSave("Slot1.n", original);
    start();
    c.imgsave_MouseUp(0);
    ui.text("objective") = "edited";
    const pid_t game = gameWriting(f.saveFile("Slot1.n"), original, 1500ms);
    ASSERT_GT(game, 0);
    // The savegame is half written now: Save asks first, then waits for the game.
    dialogs.confirmAnswers.push_back(true);
    dialogs.cancelWaitAfter = 2;
    c.cmdsave_Click();
    ASSERT_TRUE(exited_cleanly(game));
    EXPECT_EQ(dialogs.count("warn"), 1) << dialogs.allText().toStdString();
    // The game is named by its process where the system shows it.
    const QString said = dialogs.shown.back().text;
    EXPECT_TRUE(said.contains("Slot1.n: is being written by another program (process "))
        << said.toStdString();
    EXPECT_TRUE(said.contains("the wait for it was cancelled and nothing was done"))
        << said.toStdString();
    EXPECT_EQ(save("Slot1.n"), original);
    EXPECT_FALSE(QFile::exists(f.saveFile("Slot1.bak")));
}
#endif

// Where no restore point can be kept (here the data folder is a file), Save asks first, with
// Cancel the default, and saves without one only when the player says so.
TEST_F(Controller, WithoutARestorePointSaveAsksFirst)
{
    const QByteArray original = scriptText({});
    f.writeSave("Slot4.n", original);
    TestFolders::write(f.data(), "not a folder");
    start();
    c.imgsave_MouseUp(3);
    ui.text("objective") = "edited";

    c.cmdsave_Click();  // no answer queued: Cancel
    ASSERT_EQ(dialogs.count("confirm"), 1) << dialogs.allText().toStdString();
    EXPECT_EQ(dialogs.count("warn"), 0) << "Cancel needs no message";
    EXPECT_TRUE(dialogs.shown.back().text.startsWith(
        "No restore point of " + QDir::toNativeSeparators(f.saveFile("Slot4.n")) +
        " can be kept: "))
        << dialogs.shown.back().text.toStdString();
    EXPECT_TRUE(dialogs.shown.back().text.contains("\nSave without a restore point?"));
    EXPECT_EQ(save("Slot4.n"), original);
    EXPECT_FALSE(QFile::exists(f.saveFile("Slot4.bak")));

    dialogs.confirmAnswers.push_back(true);
    c.cmdsave_Click();
    EXPECT_EQ(dialogs.count("confirm"), 2);
    EXPECT_EQ(valuesIn(f.saveFile("Slot4.n")).objective, "edited");
    EXPECT_EQ(save("Slot4.bak"), original);
}

}  // namespace
}  // namespace vandralis
