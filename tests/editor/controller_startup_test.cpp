// The editor's start-up, its first run, where its settings live and a change of game folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include "controller_fixture.h"
#include "fake_home.h"

namespace vandralis {
namespace {

using namespace test;

// --- Start-up and the first run ---

TEST_F(Controller, StartUpReadsPathDatAndLoadsTheThumbnailsThatExist)
{
    // Slot1.bmp lands in thumbnail 0, Slot8.bmp in 7 and Quicksave.bmp in 20, so slot n is shown
    // at index n-1 and the quicksave follows the slots.
    f.writeThumbnail("Slot1.bmp", Qt::red);
    f.writeThumbnail("Slot8.bmp", Qt::green);
    f.writeThumbnail("Quicksave.bmp", Qt::blue);
    // A Slot2.bmp that does not decode as a picture is skipped like a missing one, so index 1
    // keeps its null placeholder.
    f.writeSave("Slot2.bmp", "this is not a bitmap");
    start();
    EXPECT_EQ(c.gamepath(), f.game());
    // Slot number 0 means no slot is picked yet, which is why the caption reads "Nothing" and both
    // save buttons stay disabled.
    EXPECT_EQ(c.slotnr(), 0);
    EXPECT_EQ(ui.thumbnails[0].pixelColor(4, 4), QColor(Qt::red));
    EXPECT_EQ(ui.thumbnails[7].pixelColor(4, 4), QColor(Qt::green));
    EXPECT_EQ(ui.thumbnails[20].pixelColor(4, 4), QColor(Qt::blue));
    for (int i : {1, 2, 6, 19})
        EXPECT_TRUE(ui.thumbnails[i].isNull()) << "imgsave(" << i << ") keeps the placeholder";
    EXPECT_EQ(ui.caption, "Savegame - Nothing");
    EXPECT_FALSE(ui.saveEnabled);
    EXPECT_FALSE(ui.loadBackupEnabled);
}

TEST_F(Controller, ABlankPathDatGivesTheEmptyGameFolderWithoutAPrompt)
{
    // A Path.dat holding only a line break is not a first run: it yields an empty game folder,
    // Form_Load returns true and no chooser is shown. Compare the zero-length file further down,
    // which is a first run.
    TestFolders::write(f.program() + "/Path.dat", "\r\n");
    EXPECT_TRUE(c.Form_Load());
    EXPECT_EQ(c.gamepath(), "");
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.allText().toStdString();
}

TEST_F(Controller, LanguageDatIsReadFirstAndChoosesTheFirstRunPrompt)
{
    // One row per Language.dat state: the expected chooser title and the language the controller
    // ends up with.
    struct Case {
        const char* what;
        std::optional<QByteArray> languageDat;
        QString prompt;
        QString lang;
    };
    const Case cases[] = {
        {"no Language.dat", std::nullopt, kEnglishPrompt, "Eng"},
        {"Eng", QByteArray("Eng\r\n"), kEnglishPrompt, "Eng"},
        {"Ger", QByteArray("Ger\r\n"), kGermanPrompt, "Ger"},
        {"lower case ger", QByteArray("ger\r\n"), kEnglishPrompt, "ger"},
        {"length 0", QByteArray(""), kEnglishPrompt, "Eng"},
    };
    // Each case builds its own folders, UI and dialogs, so no Path.dat or Language.dat from an
    // earlier case can turn a later one into a normal start.
    for (const Case& k : cases) {
        TestFolders folders;
        FakeUi fake;
        ScriptedDialogs answers;
        // A nullopt row leaves Language.dat absent, so the editor must fall back to English.
        if (k.languageDat)
            TestFolders::write(folders.program() + "/Language.dat", *k.languageDat);
        // The queued answer is what the chooser returns; with it the first run shows exactly two
        // dialogs, the chooser and then the thanks.
        answers.folderAnswers.push_back(folders.game());
        SavegameController controller(fake, answers, folders.settings());

        // The "lower case ger" row keeps "ger" as its language yet gets the English prompt, so
        // only an exact "Ger" selects German. An empty file falls back to "Eng".
        EXPECT_FALSE(controller.Form_Load()) << k.what << ": the first run ends the program";
        EXPECT_EQ(controller.lang(), k.lang) << k.what;
        ASSERT_EQ(answers.shown.size(), 2u) << k.what << answers.allText().toStdString();
        EXPECT_EQ(answers.shown[0].kind, "chooser");
        EXPECT_EQ(answers.shown[0].title, k.prompt) << k.what;
    }
}

TEST_F(Controller, FirstRunStoresTheChosenFolderAndThanks)
{
    // The comma and the spaces check that the folder name is written verbatim, not split or
    // quoted.
    const QString chosen = f.root() + "/Spiele, alt/Vandralis";
    ASSERT_TRUE(QDir().mkpath(chosen + "/Run/save"));
    dialogs.folderAnswers.push_back(chosen);
    EXPECT_FALSE(c.Form_Load());
    // Path.dat holds the native-separator path in the local 8-bit encoding followed by CRLF.
    EXPECT_EQ(TestFolders::read(pathDat()),
              QDir::toNativeSeparators(chosen).toLocal8Bit() + "\r\n");
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].kind, "inform");
    EXPECT_EQ(dialogs.shown[1].title, "Vandralis - Savegame editor");
    EXPECT_EQ(dialogs.shown[1].text, "Thanks! Plz restart the program now!");

    // The next start reads the folder just stored.
    FakeUi next;
    ScriptedDialogs none;
    // A fresh controller on the same settings stands in for a restart of the program.
    SavegameController again(next, none, f.settings());
    EXPECT_TRUE(again.Form_Load());
    EXPECT_EQ(again.gamepath(), QDir::toNativeSeparators(chosen));
    EXPECT_TRUE(none.shown.empty());
}

// A folder one level too deep (Run/save itself) or too high: on the first run as later, the
// warning says so, and the run still ends with the thanks.
TEST_F(Controller, FirstRunWarnsOfAFolderWithoutRunSaveAndStillThanks)
{
    // The save folder itself has no Run/save below it, so the warning comes between the chooser
    // and the thanks, making three dialogs in all.
    const QString chosen = f.save();
    dialogs.folderAnswers.push_back(chosen);
    EXPECT_FALSE(c.Form_Load());
    ASSERT_EQ(dialogs.shown.size(), 3u) << dialogs.allText().toStdString();
    EXPECT_EQ(dialogs.shown[1].kind, "warn");
    EXPECT_EQ(dialogs.shown[1].text,
              QString("%1 has no %2 folder, so no savegames can be found there.\nThe folder is "
                      "remembered all the same; choose File > Select Vandralis path again if it "
                      "is not where Vandralis is installed.")
                  .arg(QDir::toNativeSeparators(chosen), QDir::toNativeSeparators("Run/save")));
    EXPECT_EQ(dialogs.shown[2].kind, "inform");
    EXPECT_EQ(dialogs.shown[2].text, "Thanks! Plz restart the program now!");
    EXPECT_EQ(TestFolders::read(pathDat()),
              QDir::toNativeSeparators(chosen).toLocal8Bit() + "\r\n");
}

#ifndef Q_OS_WIN
// Each opening of the chooser searches anew: a game installed after the first opening is
// offered at the next.
TEST_F(Controller, TheChooserIsOfferedTheGameFoldersFoundEachTimeItOpens)
{
    // The fake home stays the process's home only while `home` is alive, so the discovery done by
    // the chooser looks inside it.
    test::FakeHome fake;
    const test::HomeForProcess home(fake.home());
    // canonical resolves any symlinks in the temporary path so it compares equal to what the
    // discovery reports. The Wine game's savegame is two hours old.
    const std::filesystem::path wine = std::filesystem::canonical(fake.game(
        fake.home() / ".wine/drive_c/Vandralis", {"Run/save/Slot1.n"}, std::chrono::hours(2)));
    dialogs.folderAnswers.push_back(f.game());
    EXPECT_FALSE(c.Form_Load());
    ASSERT_EQ(dialogs.offered.size(), 1u);
    ASSERT_EQ(dialogs.offered[0].games.size(), 1u);
    EXPECT_EQ(dialogs.offered[0].games[0].path, QString::fromStdString(wine.string()));
    EXPECT_EQ(dialogs.offered[0].games[0].source, "Wine prefix ~/.wine");
    // Besides the games found, the chooser is offered the Wine drive_c folder as a place to browse
    // from.
    EXPECT_EQ(dialogs.offered[0].places,
              QStringList{QString::fromStdString(wine.parent_path().string())})
        << "~/.wine/drive_c to browse from";

    // Installed only after the first chooser has closed. Its savegame, one hour old, is newer than
    // the Wine one.
    const std::filesystem::path steam = std::filesystem::canonical(
        fake.game(fake.home() / ".local/share/Steam/steamapps/common/Vandralis",
                  {"Run/save/Quicksave.n"}, std::chrono::hours(1)));
    FakeUi next;
    ScriptedDialogs again;
    SavegameController restarted(next, again, f.settings());
    ASSERT_TRUE(restarted.Form_Load());
    // No answer is queued, so the chooser is cancelled; it is opened only to record what it is
    // offered.
    restarted.mnupath_Click();  // cancelled
    ASSERT_EQ(again.offered.size(), 1u);
    // Both games now appear, which shows the search runs again each time the chooser opens, sorted
    // with the newest savegame first.
    ASSERT_EQ(again.offered[0].games.size(), 2u);
    EXPECT_EQ(again.offered[0].games[0].path, QString::fromStdString(steam.string()))
        << "the newest savegame first";
    EXPECT_EQ(again.offered[0].games[1].path, QString::fromStdString(wine.string()));
}
#endif

TEST_F(Controller, AnEmptyPathDatIsAFirstRunLikeAMissingOne)
{
    // Zero length, unlike the lone line break above, counts as a first run just as a missing
    // Path.dat does.
    TestFolders::write(f.program() + "/Path.dat", "");
    dialogs.folderAnswers.push_back(f.game());
    EXPECT_FALSE(c.Form_Load());
    EXPECT_EQ(dialogs.count("chooser"), 1);
    EXPECT_EQ(TestFolders::read(pathDat()),
              QDir::toNativeSeparators(f.game()).toLocal8Bit() + "\r\n");
}

TEST_F(Controller, ACancelledFirstRunWritesNothingAndEndsWithoutThanks)
{
    // No answer is queued: the chooser is cancelled, Form_Load returns false, no thanks is shown
    // and Path.dat is not created.
    EXPECT_FALSE(c.Form_Load());
    EXPECT_EQ(dialogs.count("chooser"), 1);
    EXPECT_EQ(dialogs.count("inform"), 0);
    EXPECT_FALSE(QFile::exists(pathDat()));
    // The next start asks again.
    dialogs.shown.clear();
    // Calling Form_Load again on the same controller prompts again, since nothing was stored.
    EXPECT_FALSE(c.Form_Load());
    EXPECT_EQ(dialogs.count("chooser"), 1);
}

TEST_F(Controller, FirstRunThatCannotWritePathDatAnywhereSaysSoAndStillEnds)
{
    // Neither the program's folder (missing) nor the user's (a file in the way) can take it.
    TestFolders::write(f.root() + "/blocked", "a file, not a folder");
    ScriptedDialogs answers;
    answers.folderAnswers.push_back(f.game());
    // The program folder does not exist and the user folder would sit under a plain file, so both
    // places for Path.dat fail.
    SavegameController noWrite(ui, answers,
                               SettingsFiles(f.root() + "/no-such-program-folder",
                                             f.root() + "/blocked/vandralis-editor"));
    EXPECT_FALSE(noWrite.Form_Load());
    EXPECT_EQ(answers.count("inform"), 0) << "no thanks: nothing was stored";
    ASSERT_EQ(answers.count("warn"), 1);
    // The warning names the user-folder Path.dat and the folder that cannot be created under the
    // file.
    EXPECT_EQ(answers.shown.back().text,
              QString("Could not write %1: its folder %2 cannot be created.\nThe game folder was "
                      "not remembered; the editor ends now and asks again at the next start.")
                  .arg(QDir::toNativeSeparators(f.root() + "/blocked/vandralis-editor/Path.dat"),
                       QDir::toNativeSeparators(f.root() + "/blocked/vandralis-editor")));
}

// An installed copy keeps its settings in the user's folder; a copy of its own beside itself.
TEST_F(Controller, SettingsLiveBesideTheProgramOrInTheUsersFolder)
{
    const struct {
        const char* what;
        bool installed;
        bool pathDatBesideTheProgram;
        QString writtenTo;
    } cases[] = {
        {"a copy in its own folder", false, false, f.program() + "/Path.dat"},
        {"an installed copy", true, false, f.user() + "/Path.dat"},
        {"an installed copy given a Path.dat beside it", true, true, f.program() + "/Path.dat"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // The fixture's folders are shared by all cases, so each case first removes the Path.dat
        // and user folder left by the one before.
        QFile::remove(f.program() + "/Path.dat");
        QDir(f.user()).removeRecursively();
        if (k.pathDatBesideTheProgram)
            TestFolders::write(f.program() + "/Path.dat", "");  // length 0: a first run
        ScriptedDialogs answers;
        answers.folderAnswers.push_back(f.game());
        FakeUi fake;
        EXPECT_FALSE(SavegameController(fake, answers, f.settings(k.installed)).Form_Load());
        EXPECT_EQ(TestFolders::read(k.writtenTo),
                  QDir::toNativeSeparators(f.game()).toLocal8Bit() + "\r\n");
        // A Path.dat beside the program exists exactly when that is where the case expects it
        // written; the installed copy without one must not leave one there.
        EXPECT_EQ(QFile::exists(f.program() + "/Path.dat"), k.writtenTo.startsWith(f.program()));
        // The next start reads it from there and shows the window.
        ScriptedDialogs none;
        SavegameController next(fake, none, f.settings(k.installed));
        EXPECT_TRUE(next.Form_Load());
        EXPECT_EQ(next.gamepath(), QDir::toNativeSeparators(f.game()));
        EXPECT_TRUE(none.shown.empty()) << none.allText().toStdString();
    }
}

// A program folder this user cannot write (a copy in /usr/bin or Program Files): the first run
// keeps the game folder in the user's own folder, and the next start finds it there.
TEST_F(Controller, AProgramFolderTheUserCannotWriteKeepsTheSettingsInTheUsersFolder)
{
    // seteuid to another user needs root; as anyone else the test is skipped.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    const QString userRoot = f.root() + "/user";
    ASSERT_TRUE(QDir().mkpath(userRoot));
    // The user folder is handed to nobody, and the root made readable and traversable by others,
    // so the lowered run can reach the program folder but not write it.
    ASSERT_EQ(::chown(QFile::encodeName(userRoot).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(f.root()).constData(), 0755), 0);
    ScriptedDialogs answers;
    answers.folderAnswers.push_back(f.game());
    FakeUi fake;
    bool firstRun = true;
    bool restart = false;
    QString stored;
    {
        // The program's folder is root's; as nobody, this run cannot write there.
        ASSERT_EQ(::seteuid(65534), 0);
        // Results are only captured here and checked after root is restored, so a failed
        // expectation cannot leave the process running as nobody.
        firstRun = SavegameController(fake, answers, f.settings()).Form_Load();
        ScriptedDialogs none;
        SavegameController next(fake, none, f.settings());
        restart = next.Form_Load();
        stored = next.gamepath();
        ASSERT_EQ(::seteuid(0), 0);
    }
    EXPECT_FALSE(firstRun);
    // No warning: the write to the user folder succeeded, so the thanks is the only other dialog.
    EXPECT_EQ(answers.count("warn"), 0) << answers.allText().toStdString();
    EXPECT_EQ(answers.count("inform"), 1);
    EXPECT_FALSE(QFile::exists(f.program() + "/Path.dat"));
    EXPECT_EQ(TestFolders::read(f.user() + "/Path.dat"),
              QDir::toNativeSeparators(f.game()).toLocal8Bit() + "\r\n");
    EXPECT_TRUE(restart);
    EXPECT_EQ(stored, QDir::toNativeSeparators(f.game()));
}

// --- Changing the game folder ---

TEST_F(Controller, ChangingTheFolderReloadsThumbnailsAndRequiresANewPick)
{
    // The old folder has Slot1 with a backup and thumbnails for slots 1 and 2. The other folder
    // has only a Slot2 thumbnail and a Slot1 script with a different objective.
    f.writeSave("Slot1.n", scriptText(withObjective("old folder")));
    f.writeSave("Slot1.bak", scriptText({}));
    f.writeThumbnail("Slot1.bmp", Qt::red);
    f.writeThumbnail("Slot2.bmp", Qt::red);
    const QString other = f.makeGame("other");
    f.writeThumbnail("Slot2.bmp", Qt::green, other);
    const QByteArray otherScript = scriptText(withObjective("new folder"));
    TestFolders::write(other + "/Run/save/Slot1.n", otherScript);
    start();
    // Picks slot 1 in the old folder, so its lines are loaded before the change.
    c.imgsave_MouseUp(0);

    dialogs.folderAnswers.push_back(other);
    c.mnupath_Click();
    EXPECT_EQ(dialogs.shown.at(0).title, kEnglishPrompt);
    EXPECT_EQ(c.gamepath(), QDir::toNativeSeparators(other));
    EXPECT_EQ(TestFolders::read(pathDat()), QDir::toNativeSeparators(other).toLocal8Bit() + "\r\n");
    // Thumbnails are reloaded from the new folder, and one it lacks falls back to the placeholder.
    EXPECT_TRUE(ui.thumbnails[0].isNull()) << "missing there: the placeholder, not the old picture";
    EXPECT_EQ(ui.thumbnails[1].pixelColor(1, 1), QColor(Qt::green));
    // Slot, caption and the shown objective survive the change, but save and load-backup are
    // disabled until the slot is picked again.
    EXPECT_EQ(c.slotnr(), 1);
    EXPECT_EQ(ui.caption, "Savegame - 1");
    EXPECT_EQ(ui.text("objective"), "old folder");
    EXPECT_FALSE(ui.saveEnabled);
    EXPECT_FALSE(ui.loadBackupEnabled);

    // The old folder's lines never reach the new folder's script.
    c.cmdsave_Click();
    c.cmdloadback_Click();
    EXPECT_EQ(TestFolders::read(other + "/Run/save/Slot1.n"), otherScript);
    EXPECT_FALSE(QFile::exists(other + "/Run/save/Slot1.bak"));

    // Picking the slot again reads the new folder's script and re-enables saving.
    c.imgsave_MouseUp(0);
    EXPECT_EQ(ui.text("objective"), "new folder");
    EXPECT_TRUE(ui.saveEnabled);
}

TEST_F(Controller, ACancelledFolderChooserChangesNothing)
{
    f.writeSave("Slot1.n", scriptText({}));
    f.writeSave("Slot1.bak", scriptText({}));
    start();
    c.imgsave_MouseUp(0);
    const QByteArray stored = TestFolders::read(pathDat());
    // Cancelling keeps the game folder, Path.dat and the enabled buttons exactly as they were.
    c.mnupath_Click();  // no answer queued: cancelled
    EXPECT_EQ(c.gamepath(), f.game());
    EXPECT_EQ(TestFolders::read(pathDat()), stored);
    EXPECT_TRUE(ui.saveEnabled);
    EXPECT_TRUE(ui.loadBackupEnabled);
}

TEST_F(Controller, AFolderWithoutRunSaveIsRememberedWithAWarning)
{
    start();
    const QString elsewhere = f.root() + "/Spiele";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // A folder without Run/save is still taken as the game folder: the warning is shown, Path.dat
    // is rewritten and gamepath follows.
    dialogs.folderAnswers.push_back(elsewhere);
    c.mnupath_Click();
    ASSERT_EQ(dialogs.count("warn"), 1) << dialogs.allText().toStdString();
    EXPECT_EQ(dialogs.shown.back().text,
              QString("%1 has no %2 folder, so no savegames can be found there.\nThe folder is "
                      "remembered all the same; choose File > Select Vandralis path again if it "
                      "is not where Vandralis is installed.")
                  .arg(QDir::toNativeSeparators(elsewhere), QDir::toNativeSeparators("Run/save")));
    EXPECT_EQ(TestFolders::read(pathDat()),
              QDir::toNativeSeparators(elsewhere).toLocal8Bit() + "\r\n");
    EXPECT_EQ(c.gamepath(), QDir::toNativeSeparators(elsewhere));
}

TEST_F(Controller, APathDatThatCannotBeWrittenIsReportedAndTheNewFolderIsUsed)
{
    start();
    const QString other = f.makeGame("other");
    ASSERT_TRUE(QFile::remove(pathDat()));
    // A folder with Path.dat's name makes the write fail; the warning names Path.dat but the
    // chosen folder is used for this session all the same.
    ASSERT_TRUE(QDir().mkdir(pathDat()));  // a folder in the way of Path.dat
    dialogs.folderAnswers.push_back(other);
    c.mnupath_Click();
    EXPECT_EQ(c.gamepath(), QDir::toNativeSeparators(other));
    ASSERT_EQ(dialogs.count("warn"), 1);
    EXPECT_TRUE(dialogs.shown.back().text.contains("Path.dat"));
}

TEST_F(Controller, CloseClosesTheWindow)
{
    start();
    // The End menu item closes the window through the UI.
    c.mnuend_Click();
    EXPECT_TRUE(ui.closed);
}

}  // namespace
}  // namespace vandralis
