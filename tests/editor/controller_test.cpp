// The window's commands on fresh temporary game folders, through a window without widgets.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTest>
#include <QTime>

#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <chrono>
#include <functional>
#include <thread>

#include "fake_home.h"
#include "qt_support.h"
#include "editor/save_folder_watcher.h"
#include "editor/savegame_controller.h"
#include "script/reader.h"
#include "support.h"
#include "savegame/savegame_io.h"

namespace vandralis {
namespace {

using namespace std::chrono_literals;
using test::FakeUi;
using test::ScriptedDialogs;
using test::ScriptSpec;
using test::scriptText;
using test::TestFolders;

const QString kEnglishPrompt =
    "Select the dir where u have installed Vandralis (Sample C:\\Vandralis)";
const QString kGermanPrompt = QString::fromUtf8(
    "Wählen sie den Ordner in dem Sie Vandralis installiert haben (Beisp. C:\\Vandralis)");

ScriptSpec withObjective(const std::string& objective)
{
    ScriptSpec s;
    s.objective = objective;
    return s;
}

// Whether `caption` is `name` followed by " (saved HH:mm:ss)", the time one from `before` to
// now.
bool savedSince(const QString& caption, const QString& name, const QTime& before)
{
    const QString prefix = name + " (saved ";
    if (!caption.startsWith(prefix) || caption.size() != prefix.size() + 9 || !caption.endsWith(')'))
        return false;
    const QTime at = QTime::fromString(caption.mid(prefix.size(), 8), "HH:mm:ss");
    return at.isValid() && at >= QTime(before.hour(), before.minute(), before.second()) &&
           at <= QTime::currentTime();
}

// The values a script file holds, read by the core without touching the file.
SaveValues valuesIn(const QString& file)
{
    SaveValues values;
    SaveLines lines;
    EXPECT_TRUE(open_save(file.toStdString(), values, lines)) << file.toStdString();
    return values;
}

class Controller : public ::testing::Test {
protected:
    TestFolders f;
    FakeUi ui;
    ScriptedDialogs dialogs;
    SavegameController c{ui, dialogs, f.settings()};

    void start()
    {
        f.writePathDat(f.game());
        ASSERT_TRUE(c.Form_Load());
        ASSERT_EQ(dialogs.shown.size(), 0u) << dialogs.allText().toStdString();
    }
    QByteArray save(const QString& name) const { return TestFolders::read(f.saveFile(name)); }
    QString pathDat() const { return f.program() + "/Path.dat"; }
};

// --- Start-up and the first run ---

TEST_F(Controller, StartUpReadsPathDatAndLoadsTheThumbnailsThatExist)
{
    f.writeThumbnail("Slot1.bmp", Qt::red);
    f.writeThumbnail("Slot8.bmp", Qt::green);
    f.writeThumbnail("Quicksave.bmp", Qt::blue);
    f.writeSave("Slot2.bmp", "this is not a bitmap");
    start();
    EXPECT_EQ(c.gamepath(), f.game());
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
    TestFolders::write(f.program() + "/Path.dat", "\r\n");
    EXPECT_TRUE(c.Form_Load());
    EXPECT_EQ(c.gamepath(), "");
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.allText().toStdString();
}

TEST_F(Controller, LanguageDatIsReadFirstAndChoosesTheFirstRunPrompt)
{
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
    for (const Case& k : cases) {
        TestFolders folders;
        FakeUi fake;
        ScriptedDialogs answers;
        if (k.languageDat)
            TestFolders::write(folders.program() + "/Language.dat", *k.languageDat);
        answers.folderAnswers.push_back(folders.game());
        SavegameController controller(fake, answers, folders.settings());

        EXPECT_FALSE(controller.Form_Load()) << k.what << ": the first run ends the program";
        EXPECT_EQ(controller.lang(), k.lang) << k.what;
        ASSERT_EQ(answers.shown.size(), 2u) << k.what << answers.allText().toStdString();
        EXPECT_EQ(answers.shown[0].kind, "chooser");
        EXPECT_EQ(answers.shown[0].title, k.prompt) << k.what;
    }
}

TEST_F(Controller, FirstRunStoresTheChosenFolderAndThanks)
{
    const QString chosen = f.root() + "/Spiele, alt/Vandralis";
    ASSERT_TRUE(QDir().mkpath(chosen + "/Run/save"));
    dialogs.folderAnswers.push_back(chosen);
    EXPECT_FALSE(c.Form_Load());
    EXPECT_EQ(TestFolders::read(pathDat()),
              QDir::toNativeSeparators(chosen).toLocal8Bit() + "\r\n");
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].kind, "inform");
    EXPECT_EQ(dialogs.shown[1].title, "Vandralis - Savegame editor");
    EXPECT_EQ(dialogs.shown[1].text, "Thanks! Plz restart the program now!");

    // The next start reads the folder just stored.
    FakeUi next;
    ScriptedDialogs none;
    SavegameController again(next, none, f.settings());
    EXPECT_TRUE(again.Form_Load());
    EXPECT_EQ(again.gamepath(), QDir::toNativeSeparators(chosen));
    EXPECT_TRUE(none.shown.empty());
}

// A folder one level too deep (Run/save itself) or too high: on the first run as later, the
// warning says so, and the run still ends with the thanks.
TEST_F(Controller, FirstRunWarnsOfAFolderWithoutRunSaveAndStillThanks)
{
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
    EXPECT_EQ(TestFolders::read(pathDat()), QDir::toNativeSeparators(chosen).toLocal8Bit() + "\r\n");
}

#ifndef Q_OS_WIN
// Each opening of the chooser searches anew: a game installed after the first opening is
// offered at the next.
TEST_F(Controller, TheChooserIsOfferedTheGameFoldersFoundEachTimeItOpens)
{
    test::FakeHome fake;
    const test::HomeForProcess home(fake.home());
    const std::filesystem::path wine = std::filesystem::canonical(fake.game(
        fake.home() / ".wine/drive_c/Vandralis", {"Run/save/Slot1.n"}, std::chrono::hours(2)));
    dialogs.folderAnswers.push_back(f.game());
    EXPECT_FALSE(c.Form_Load());
    ASSERT_EQ(dialogs.offered.size(), 1u);
    ASSERT_EQ(dialogs.offered[0].games.size(), 1u);
    EXPECT_EQ(dialogs.offered[0].games[0].path, QString::fromStdString(wine.string()));
    EXPECT_EQ(dialogs.offered[0].games[0].source, "Wine prefix ~/.wine");
    EXPECT_EQ(dialogs.offered[0].places,
              QStringList{QString::fromStdString(wine.parent_path().string())})
        << "~/.wine/drive_c to browse from";

    const std::filesystem::path steam = std::filesystem::canonical(
        fake.game(fake.home() / ".local/share/Steam/steamapps/common/Vandralis",
                  {"Run/save/Quicksave.n"}, std::chrono::hours(1)));
    FakeUi next;
    ScriptedDialogs again;
    SavegameController restarted(next, again, f.settings());
    ASSERT_TRUE(restarted.Form_Load());
    restarted.mnupath_Click();  // cancelled
    ASSERT_EQ(again.offered.size(), 1u);
    ASSERT_EQ(again.offered[0].games.size(), 2u);
    EXPECT_EQ(again.offered[0].games[0].path, QString::fromStdString(steam.string()))
        << "the newest savegame first";
    EXPECT_EQ(again.offered[0].games[1].path, QString::fromStdString(wine.string()));
}
#endif

TEST_F(Controller, AnEmptyPathDatIsAFirstRunLikeAMissingOne)
{
    TestFolders::write(f.program() + "/Path.dat", "");
    dialogs.folderAnswers.push_back(f.game());
    EXPECT_FALSE(c.Form_Load());
    EXPECT_EQ(dialogs.count("chooser"), 1);
    EXPECT_EQ(TestFolders::read(pathDat()),
              QDir::toNativeSeparators(f.game()).toLocal8Bit() + "\r\n");
}

TEST_F(Controller, ACancelledFirstRunWritesNothingAndEndsWithoutThanks)
{
    EXPECT_FALSE(c.Form_Load());
    EXPECT_EQ(dialogs.count("chooser"), 1);
    EXPECT_EQ(dialogs.count("inform"), 0);
    EXPECT_FALSE(QFile::exists(pathDat()));
    // The next start asks again.
    dialogs.shown.clear();
    EXPECT_FALSE(c.Form_Load());
    EXPECT_EQ(dialogs.count("chooser"), 1);
}

TEST_F(Controller, FirstRunThatCannotWritePathDatAnywhereSaysSoAndStillEnds)
{
    // Neither the program's folder (missing) nor the user's (a file in the way) can take it.
    TestFolders::write(f.root() + "/blocked", "a file, not a folder");
    ScriptedDialogs answers;
    answers.folderAnswers.push_back(f.game());
    SavegameController noWrite(ui, answers,
                               SettingsFiles(f.root() + "/no-such-program-folder",
                                             f.root() + "/blocked/vandralis-editor"));
    EXPECT_FALSE(noWrite.Form_Load());
    EXPECT_EQ(answers.count("inform"), 0) << "no thanks: nothing was stored";
    ASSERT_EQ(answers.count("warn"), 1);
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
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    const QString userRoot = f.root() + "/user";
    ASSERT_TRUE(QDir().mkpath(userRoot));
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
        firstRun = SavegameController(fake, answers, f.settings()).Form_Load();
        ScriptedDialogs none;
        SavegameController next(fake, none, f.settings());
        restart = next.Form_Load();
        stored = next.gamepath();
        ASSERT_EQ(::seteuid(0), 0);
    }
    EXPECT_FALSE(firstRun);
    EXPECT_EQ(answers.count("warn"), 0) << answers.allText().toStdString();
    EXPECT_EQ(answers.count("inform"), 1);
    EXPECT_FALSE(QFile::exists(f.program() + "/Path.dat"));
    EXPECT_EQ(TestFolders::read(f.user() + "/Path.dat"),
              QDir::toNativeSeparators(f.game()).toLocal8Bit() + "\r\n");
    EXPECT_TRUE(restart);
    EXPECT_EQ(stored, QDir::toNativeSeparators(f.game()));
}

// --- Picking a savegame ---

TEST_F(Controller, PickingNamesTheSlotAndReadsItsOwnScript)
{
    struct Case {
        int index;
        int slotnr;
        QString caption;
        QString file;
    };
    const Case cases[] = {
        {0, 1, "Savegame - 1", "Slot1"},
        {6, 7, "Savegame - 7", "Slot7"},
        {7, 8, "Savegame - 8", "Slot8"},
        {19, 20, "Savegame - 20", "Slot20"},
        {20, 21, "Savegame - Quicksave", "Quicksave"},
    };
    for (const Case& k : cases)
        f.writeSave(k.file + ".n",
                    scriptText(withObjective("objective of " + k.file.toStdString())));
    f.writeSave("Slot8.bak", scriptText({}));
    f.writeSave("Quicksave.bak", scriptText({}));
    start();
    for (const Case& k : cases) {
        c.imgsave_MouseUp(k.index, 1, 0, 100.f, 100.f);
        EXPECT_EQ(c.slotnr(), k.slotnr);
        EXPECT_EQ(ui.caption, k.caption);
        EXPECT_EQ(ui.text("objective"), "objective of " + k.file);
        EXPECT_TRUE(ui.saveEnabled) << k.caption.toStdString();
        EXPECT_EQ(ui.loadBackupEnabled, k.file == "Slot8" || k.file == "Quicksave")
            << k.caption.toStdString();
    }
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.allText().toStdString();
}

TEST_F(Controller, PickingShowsEveryValueInItsField)
{
    ScriptSpec s;
    s.time = "720.000000";
    s.energy = "40.500000";
    s.maxEnergy = "120.000000";
    s.pos = "12.000000 -7.250000 140.000000";
    s.charDir = "-123.456789";
    s.artefacts = "12";
    s.canFly = "true";
    s.backpack = 's';
    s.islandPos = "1.000000 2.000000 3.000000";
    s.islandDir = "270.000000";
    f.writeSave("Slot3.n", scriptText(s));
    start();
    c.imgsave_MouseUp(2, 2, 0, 0.f, 0.f);  // the right mouse button picks as well
    const std::map<std::string, QString> expected{{"timeOfDay", "720.000000"},
                                                  {"objective", "Find the crystal"},
                                                  {"charEnergy", "40"},
                                                  {"charMaxEnergy", "120"},
                                                  {"charPosX", "12"},
                                                  {"charPosY", "-7"},
                                                  {"charPosZ", "140"},
                                                  {"charMaxArtefacts", "12"},
                                                  {"charDirection", "-123.456789"},
                                                  {"islandDirection", "270.000000"},
                                                  {"islandPosZ", "3"},
                                                  {"islandPosY", "2"},
                                                  {"islandPosX", "1"}};
    for (const auto& [field, shown] : expected)
        EXPECT_EQ(ui.text(field), shown) << field;
    EXPECT_TRUE(ui.flag("charCanFly"));
    EXPECT_EQ(ui.choice("charBackpack"), 2);
}

// A slot without a savegame offers no field: none shows the values of the savegame picked
// before it as if they were this slot's.
TEST_F(Controller, AMissingScriptOffersNoFieldAndNoSave)
{
    f.writeSave("Slot1.n", scriptText(withObjective("first")));
    f.writeSave("Slot2.bak", scriptText(withObjective("backup of two")));
    start();
    c.imgsave_MouseUp(0, 1, 0, 0, 0);
    ASSERT_TRUE(ui.saveEnabled);
    c.imgsave_MouseUp(1, 1, 0, 0, 0);
    EXPECT_EQ(c.slotnr(), 2);
    EXPECT_EQ(ui.caption, "Savegame - 2 (no savegame)");
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        SCOPED_TRACE(std::string(kFields[i].name));
        EXPECT_FALSE(ui.available[i]);
        EXPECT_EQ(ui.unavailableWhy[i], "This slot has no savegame");
        if (kFields[i].text) {
            EXPECT_EQ(ui.texts[i], "");
        }
    }
    EXPECT_FALSE(ui.flag("charCanFly"));
    EXPECT_EQ(ui.choice("charBackpack"), -1);
    EXPECT_FALSE(ui.saveEnabled);
    EXPECT_TRUE(ui.loadBackupEnabled) << "its backup exists";
    EXPECT_TRUE(dialogs.shown.empty());
    // Save cannot write slot 1's lines into slot 2 even when called directly.
    c.cmdsave_Click();
    EXPECT_FALSE(QFile::exists(f.saveFile("Slot2.n")));
}

// A field whose line the picked savegame lacks is empty and unavailable, saying why: it never
// shows the value of the savegame picked before as this one's.
TEST_F(Controller, AFieldWhoseLineTheSavegameLacksIsEmptyAndUnavailable)
{
    ScriptSpec first;
    first.islandPos = "500.000000 600.000000 700.000000";
    f.writeSave("Slot1.n", scriptText(first));
    f.writeSave(
        "Slot2.n",
        ".settimeofday 60.000000\r\n.addcookie \"__objective\" \"Only main\"\r\n.startgame\r\n");
    f.writeSave("Slot3.n", ".settimeofday 60.000000\r\n.createandselvehiclewithname \"char_0\"\r\n"
                           ".setenergy 5.000000\r\n.setposition 1 2.000000 3.000000\r\n"
                           ".createandselvehiclewithname \"first_island\"\r\n"
                           ".setdirection 0.000000 45.000000 0.000000\r\n");
    start();
    c.imgsave_MouseUp(0, 1, 0, 0, 0);
    for (std::size_t i = 0; i < kFieldCount; ++i)
        EXPECT_TRUE(ui.available[i]) << kFields[i].name;
    ui.text("charMaxArtefacts") = QString::fromUtf8("\u65e5 typed");
    c.imgsave_MouseUp(1, 1, 0, 0, 0);
    EXPECT_EQ(ui.text("timeOfDay"), "60.000000");
    EXPECT_EQ(ui.text("objective"), "Only main");
    EXPECT_TRUE(ui.isAvailable("timeOfDay"));
    EXPECT_TRUE(ui.isAvailable("objective"));
    for (const char* field : {"charEnergy", "charPosX", "charMaxArtefacts", "charDirection"}) {
        EXPECT_EQ(ui.text(field), "") << field;
        EXPECT_FALSE(ui.isAvailable(field)) << field;
        EXPECT_EQ(ui.whyUnavailable(field), "This savegame has no character") << field;
    }
    EXPECT_FALSE(ui.isAvailable("charCanFly"));
    EXPECT_FALSE(ui.flag("charCanFly"));
    EXPECT_EQ(ui.choice("charBackpack"), -1);
    for (const char* field : {"islandPosX", "islandPosZ", "islandDirection"}) {
        EXPECT_EQ(ui.text(field), "") << field << ": not slot 1's island";
        EXPECT_FALSE(ui.isAvailable(field)) << field;
        EXPECT_EQ(ui.whyUnavailable(field), "This savegame has no island") << field;
    }

    // A character without all its lines, an island without a position.
    c.imgsave_MouseUp(2, 1, 0, 0, 0);
    EXPECT_TRUE(ui.isAvailable("charEnergy"));
    EXPECT_EQ(ui.text("charEnergy"), "5");
    EXPECT_FALSE(ui.isAvailable("charMaxEnergy"));
    EXPECT_EQ(ui.whyUnavailable("charMaxEnergy"), "This savegame has no line for charMaxEnergy");
    EXPECT_FALSE(ui.isAvailable("objective"));
    EXPECT_EQ(ui.text("charPosX"), "") << "its line gives no value: none is made up";
    EXPECT_TRUE(ui.isAvailable("charPosX"));
    EXPECT_EQ(ui.text("charPosY"), "2");
    EXPECT_TRUE(ui.isAvailable("islandDirection"));
    EXPECT_EQ(ui.text("islandDirection"), "45.000000");
    EXPECT_FALSE(ui.isAvailable("islandPosX"));
    EXPECT_EQ(ui.whyUnavailable("islandPosX"), "This savegame has no line for islandPosX");
    // A picked savegame holds every field it has a line for: Save writes none of the others.
    ui.text("charPosX") = "7";
    ui.backupTicked = false;
    c.cmdsave_Click();
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.allText().toStdString();
    EXPECT_TRUE(save("Slot3.n").contains("\r\n.setposition 7.000000 2.000000 3.000000\r\n"));
}

TEST_F(Controller, PickingTheSameSavegameAgainDropsTheEdits)
{
    f.writeSave("Slot1.n", scriptText({}));
    start();
    c.imgsave_MouseUp(0, 1, 0, 0, 0);
    ui.text("objective") = "edited";
    c.imgsave_MouseUp(0, 4, 0, 0, 0);
    EXPECT_EQ(ui.text("objective"), "Find the crystal");
}

// --- Save and Load backup ---

TEST_F(Controller, SaveCopiesTheScriptToItsBackupThenWritesTheFields)
{
    const QByteArray original = scriptText({});
    f.writeSave("Slot1.n", original);
    start();
    c.imgsave_MouseUp(0, 1, 0, 0, 0);
    ui.text("objective") = "Sail west";
    ui.text("charMaxEnergy") = "999";
    ui.choice("charBackpack") = 1;
    const QTime before = QTime::currentTime();
    c.cmdsave_Click();
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.allText().toStdString();
    EXPECT_EQ(save("Slot1.bak"), original);
    const SaveValues written = valuesIn(f.saveFile("Slot1.n"));
    EXPECT_EQ(written.objective, "Sail west");
    EXPECT_EQ(written.charMaxEnergy, "999");
    EXPECT_EQ(written.charBackpack, 1);
    EXPECT_EQ(written.timeOfDay, "480.000000");
    EXPECT_TRUE(save("Slot1.n").startsWith("; savegame\r\n.loadworld \"archipelago\"\r\n"));
    EXPECT_TRUE(save("Slot1.n").endsWith("\r\n.startgame\r\n"));
    // The caption tells when it was saved, to the second; both buttons stay as they were.
    EXPECT_TRUE(savedSince(ui.caption, "Savegame - 1", before)) << ui.caption.toStdString();
    EXPECT_TRUE(ui.saveEnabled);
    EXPECT_TRUE(ui.loadBackupEnabled) << "the backup just made can be loaded";
}

TEST_F(Controller, AnUneditedFieldWritesBackExactlyTheBytesRead)
{
    ScriptSpec s;
    s.objective = "Caf\xe9 \x80 \x81 at the pier";  // Windows-1252 bytes, one undefined
    const QByteArray original = scriptText(s);
    f.writeSave("Slot1.n", original);
    start();
    c.imgsave_MouseUp(0, 1, 0, 0, 0);
    EXPECT_EQ(ui.text("objective"), QString::fromUtf8("Café € \u0081 at the pier"));
    ui.backupTicked = false;
    c.cmdsave_Click();
    EXPECT_TRUE(save("Slot1.n").contains("\"__objective\" \"Caf\xe9 \x80 \x81 at the pier\"\r\n"));
}

TEST_F(Controller, SavingTwiceLeavesTheFirstSaveInTheBackup)
{
    f.writeSave("Slot1.n", scriptText({}));
    start();
    c.imgsave_MouseUp(0, 1, 0, 0, 0);
    ui.text("objective") = "first save";
    c.cmdsave_Click();
    const QByteArray afterFirst = save("Slot1.n");
    ui.text("objective") = "second save";
    c.cmdsave_Click();
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.allText().toStdString();
    EXPECT_EQ(save("Slot1.bak"), afterFirst);
    EXPECT_EQ(valuesIn(f.saveFile("Slot1.n")).objective, "second save");
}

TEST_F(Controller, SaveWithoutBackupStillWritesTheScript)
{
    f.writeSave("Quicksave.n", scriptText({}));
    start();
    c.imgsave_MouseUp(20, 1, 0, 0, 0);
    ui.backupTicked = false;
    ui.text("timeOfDay") = "1200.000000";
    c.cmdsave_Click();
    EXPECT_EQ(valuesIn(f.saveFile("Quicksave.n")).timeOfDay, "1200.000000");
    EXPECT_FALSE(QFile::exists(f.saveFile("Quicksave.bak")));
}

TEST_F(Controller, LoadBackupThenSaveWritesTheBackupsValues)
{
    const QByteArray current = scriptText(withObjective("current"));
    f.writeSave("Slot20.n", current);
    f.writeSave("Slot20.bak", scriptText(withObjective("from the backup")));
    start();
    c.imgsave_MouseUp(19, 1, 0, 0, 0);
    ASSERT_TRUE(ui.loadBackupEnabled);
    c.cmdloadback_Click();
    EXPECT_EQ(ui.text("objective"), "from the backup");
    EXPECT_EQ(save("Slot20.n"), current) << "Load backup does not touch the script";
    c.cmdsave_Click();
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.allText().toStdString();
    EXPECT_EQ(valuesIn(f.saveFile("Slot20.n")).objective, "from the backup");
    EXPECT_EQ(save("Slot20.bak"), current);
}

// --- What a Save changes: the lines of the values the user changed, and nothing else ---

// A savegame as the game may write it, with what the fields cannot show: decimals, a
// direction whose first and third numbers are not 0, a can-fly flag in capitals.
QByteArray gameSpelling()
{
    ScriptSpec s;
    s.energy = "75.500000";
    s.maxEnergy = "100.250000";
    s.pos = "120.500000 -4.250000 330.750000";
    s.canFly = "TRUE";
    s.islandPos = "12.750000 0.500000 -7.250000";
    return scriptText(s).replace(".setdirection 0.000000 90.000000 0.000000",
                                 ".setdirection 0.100000 90.000000 0.200000");
}

// The script as the store holds it: the same lines without their leading blanks.
QByteArray withoutLeadingBlanks(QByteArray script)
{
    return script.replace("\r\n    ", "\r\n").replace("\r\n\t", "\r\n");
}

TEST_F(Controller, SaveWithoutEditsWritesEveryLineBackAsRead)
{
    const QByteArray original = gameSpelling();
    f.writeSave("Slot1.n", original);
    start();
    c.imgsave_MouseUp(0, 1, 0, 0, 0);
    EXPECT_EQ(ui.text("charEnergy"), "75") << "the field shows the integer part";
    c.cmdsave_Click();
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.allText().toStdString();
    EXPECT_EQ(save("Slot1.n"), withoutLeadingBlanks(original));
    EXPECT_EQ(save("Slot1.bak"), original);
}

TEST_F(Controller, EditingOneFieldChangesExactlyItsLine)
{
    const QByteArray original = gameSpelling();
    f.writeSave("Slot1.n", original);
    start();
    c.imgsave_MouseUp(0, 1, 0, 0, 0);
    ui.text("charEnergy") = "90";
    ui.text("charPosY") = "-5";
    ui.text("charMaxEnergy") = "100";  // typed back as it was: no change
    c.cmdsave_Click();
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.allText().toStdString();
    EXPECT_EQ(save("Slot1.n"), withoutLeadingBlanks(original)
                                   .replace(".setenergy 75.500000", ".setenergy 90.000000")
                                   .replace(".setposition 120.500000 -4.250000 330.750000",
                                            ".setposition 120.500000 -5.000000 330.750000"));

    // What was written is what the next Save starts from: a second Save changes nothing.
    const QByteArray once = save("Slot1.n");
    c.cmdsave_Click();
    EXPECT_EQ(save("Slot1.n"), once);
}

TEST_F(Controller, LoadBackupThenSaveGivesTheBackupsLinesExactly)
{
    const QByteArray backup = gameSpelling();
    f.writeSave("Slot3.n", scriptText(withObjective("current")));
    f.writeSave("Slot3.bak", backup);
    start();
    c.imgsave_MouseUp(2, 1, 0, 0, 0);
    c.cmdloadback_Click();
    ui.backupTicked = false;
    c.cmdsave_Click();
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.allText().toStdString();
    EXPECT_EQ(save("Slot3.n"), withoutLeadingBlanks(backup));
}

// A number field whose text the game cannot read as a number says what Save will write, and
// Save writes it only once the player says so, asked once for all such fields with Cancel the
// default; a decimal in a position is a number, written with six decimals. A field whose line
// the script lacks is never written, so it is not marked.
TEST_F(Controller, ANumberFieldThatHoldsNoNumberIsMarkedAndSavedOnlyWhenThePlayerSaysSo)
{
    const QByteArray original = gameSpelling();
    f.writeSave("Slot1.n", original);
    f.writeSave("Slot2.n", ".settimeofday 60.000000\r\n.createandselvehiclewithname \"char_0\"\r\n"
                           ".setenergy 5.000000\r\n");
    start();
    for (std::size_t i = 0; i < kFieldCount; ++i)
        EXPECT_TRUE(ui.warnings[i].isEmpty()) << "nothing is marked before a pick";

    c.imgsave_MouseUp(0, 1, 0, 0, 0);
    ui.text("charEnergy") = "abc";
    c.fieldEdited(field_index("charEnergy"));
    const QString energy = "\"abc\" is not a number; Save writes .setenergy abc.000000";
    EXPECT_EQ(ui.warning("charEnergy"), energy);
    ui.text("charPosX") = "120.25";
    c.fieldEdited(field_index("charPosX"));
    EXPECT_EQ(ui.warning("charPosX"), "") << "a decimal is a number";
    ui.text("charPosY") = "4.5x";
    c.fieldEdited(field_index("charPosY"));
    const QString position = "\"4.5x\" is not a number; Save writes .setposition "
                             "120.250000 4.5x.000000 330.750000";
    EXPECT_EQ(ui.warning("charPosY"), position);
    ui.text("timeOfDay") = "noon";
    c.fieldEdited(field_index("timeOfDay"));
    EXPECT_EQ(ui.warning("timeOfDay"),
              "\"noon\" is not a number; Save writes .settimeofday noon");
    ui.text("timeOfDay") = "720.5";
    c.fieldEdited(field_index("timeOfDay"));
    EXPECT_EQ(ui.warning("timeOfDay"), "") << "a number clears the mark";

    ui.backupTicked = false;
    c.cmdsave_Click();  // no answer queued: Cancel, the default
    ASSERT_EQ(dialogs.count("confirm"), 1) << dialogs.allText().toStdString();
    EXPECT_EQ(dialogs.shown.back().text,
              "Slot 1 would get values the game cannot read as numbers:\n\ncharEnergy: " +
                  energy + "\ncharPosY: " + position + "\n\nSave anyway?");
    EXPECT_EQ(save("Slot1.n"), original) << "Cancel writes nothing";
    EXPECT_EQ(ui.caption, "Savegame - 1");

    dialogs.confirmAnswers.push_back(true);  // "Save anyway"
    c.cmdsave_Click();
    EXPECT_EQ(dialogs.count("confirm"), 2);
    EXPECT_EQ(dialogs.count("warn"), 0) << dialogs.allText().toStdString();
    EXPECT_TRUE(save("Slot1.n").contains("\r\n.setenergy abc.000000\r\n"));
    EXPECT_TRUE(save("Slot1.n").contains("\r\n.setposition 120.250000 4.5x.000000 330.750000\r\n"));
    EXPECT_TRUE(save("Slot1.n").contains("\r\n.settimeofday 720.5\r\n"));
    EXPECT_EQ(ui.warning("charEnergy"), energy) << "still marked after the Save";
    // What was written goes back as it is: no question.
    c.cmdsave_Click();
    EXPECT_EQ(dialogs.count("confirm"), 2);

    c.imgsave_MouseUp(1, 1, 0, 0, 0);
    EXPECT_EQ(ui.warning("charEnergy"), "");
    ui.text("charPosX") = "far";  // slot 2 has no position line
    c.fieldEdited(field_index("charPosX"));
    EXPECT_EQ(ui.warning("charPosX"), "");
}

// --- Restore points ---

// Two Saves in a row, and the savegame as the player had it comes back from its restore
// point, byte for byte; the restore is kept as a point too.
TEST_F(Controller, TheOldestRestorePointBringsBackTheSavegameAsItWas)
{
    const QByteArray original = scriptText({});
    f.writeSave("Slot4.n", original);
    start();
    EXPECT_FALSE(ui.restorePointsEnabled) << "nothing picked";
    c.imgsave_MouseUp(3, 1, 0, 0, 0);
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
    c.imgsave_MouseUp(3, 1, 0, 0, 0);
    ui.text("charEnergy") = "90";
    c.cmdsave_Click();
    ui.text("charEnergy") = "91";
    c.cmdsave_Click();
    RestorePreview preview;
    ASSERT_TRUE(preview_restore(RestorePoints::for_user(), toFsPath(f.saveFile("Slot4.n")),
                                preview));
    ASSERT_EQ(preview.points.size(), 2u);
    test::write_bytes(preview.points[0].point.file, "not a restore point");

    dialogs.restoreAnswer = -1;
    c.mnurestore_Click();
    const auto listed = dialogs.listedPoints;
    ASSERT_EQ(listed.size(), 2u) << dialogs.allText().toStdString();
    EXPECT_FALSE(listed[0].damage.isEmpty());
    EXPECT_TRUE(listed[0].changes.empty());
    EXPECT_TRUE(listed[1].damage.isEmpty());
    EXPECT_EQ(listed[1].changes,
              (std::vector<RestoreChange>{{"charEnergy", "75", "91"}}));
}

TEST_F(Controller, ClosingTheRestorePointsChangesNothing)
{
    f.writeSave("Slot4.n", scriptText({}));
    start();
    c.imgsave_MouseUp(3, 1, 0, 0, 0);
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
    c.imgsave_MouseUp(3, 1, 0, 0, 0);
    c.mnurestore_Click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "inform");
    EXPECT_EQ(dialogs.shown[0].text,
              "Slot 4 has no restore points yet: one is kept before every change the editor or "
              "vandralis-save makes to it.");
    // A slot without a script has no savegame to list the points of.
    c.imgsave_MouseUp(5, 1, 0, 0, 0);
    EXPECT_FALSE(ui.restorePointsEnabled);
}

// --- Changing the game folder ---

TEST_F(Controller, ChangingTheFolderReloadsThumbnailsAndRequiresANewPick)
{
    f.writeSave("Slot1.n", scriptText(withObjective("old folder")));
    f.writeSave("Slot1.bak", scriptText({}));
    f.writeThumbnail("Slot1.bmp", Qt::red);
    f.writeThumbnail("Slot2.bmp", Qt::red);
    const QString other = f.makeGame("other");
    f.writeThumbnail("Slot2.bmp", Qt::green, other);
    const QByteArray otherScript = scriptText(withObjective("new folder"));
    TestFolders::write(other + "/Run/save/Slot1.n", otherScript);
    start();
    c.imgsave_MouseUp(0, 1, 0, 0, 0);

    dialogs.folderAnswers.push_back(other);
    c.mnupath_Click();
    EXPECT_EQ(dialogs.shown.at(0).title, kEnglishPrompt);
    EXPECT_EQ(c.gamepath(), QDir::toNativeSeparators(other));
    EXPECT_EQ(TestFolders::read(pathDat()), QDir::toNativeSeparators(other).toLocal8Bit() + "\r\n");
    EXPECT_TRUE(ui.thumbnails[0].isNull()) << "missing there: the placeholder, not the old picture";
    EXPECT_EQ(ui.thumbnails[1].pixelColor(1, 1), QColor(Qt::green));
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

    c.imgsave_MouseUp(0, 1, 0, 0, 0);
    EXPECT_EQ(ui.text("objective"), "new folder");
    EXPECT_TRUE(ui.saveEnabled);
}

TEST_F(Controller, ACancelledFolderChooserChangesNothing)
{
    f.writeSave("Slot1.n", scriptText({}));
    f.writeSave("Slot1.bak", scriptText({}));
    start();
    c.imgsave_MouseUp(0, 1, 0, 0, 0);
    const QByteArray stored = TestFolders::read(pathDat());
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
    c.mnuend_Click();
    EXPECT_TRUE(ui.closed);
}

// --- Every failure a user can meet: a message naming what and why, and nothing lost ---

TEST_F(Controller, AScriptOfMoreThan10000LinesIsShownButNotSaved)
{
    QByteArray big = scriptText({});
    for (int i = 0; i < 10001; ++i)
        big += ".addcookie \"__filler\" \"x\"\r\n";
    f.writeSave("Slot1.n", big);
    start();
    c.imgsave_MouseUp(0, 1, 0, 0, 0);
    EXPECT_EQ(ui.text("objective"), "Find the crystal");
    ASSERT_EQ(dialogs.count("warn"), 1);
    EXPECT_TRUE(dialogs.shown.back().text.contains("Slot1.n"));
    EXPECT_TRUE(dialogs.shown.back().text.contains("10000"));
    EXPECT_FALSE(ui.saveEnabled);
    c.cmdsave_Click();
    EXPECT_EQ(save("Slot1.n"), big);
}

TEST_F(Controller, AFailedBackupCopyStopsTheSave)
{
    const QByteArray original = scriptText({});
    f.writeSave("Slot1.n", original);
    start();
    c.imgsave_MouseUp(0, 1, 0, 0, 0);
    ASSERT_TRUE(QDir().mkpath(f.saveFile("Slot1.bak") + "/in-the-way"));
    ui.text("objective") = "lost?";
    c.cmdsave_Click();
    ASSERT_EQ(dialogs.count("warn"), 1);
    EXPECT_EQ(dialogs.shown.back().text,
              QString("Could not make the backup %1: is a folder, not a file.\nThe savegame was "
                      "not written; %2 and its backup are unchanged.")
                  .arg(QDir::toNativeSeparators(f.saveFile("Slot1.bak")),
                       QDir::toNativeSeparators(f.saveFile("Slot1.n"))));
    EXPECT_EQ(save("Slot1.n"), original);
    EXPECT_TRUE(QFileInfo(f.saveFile("Slot1.bak")).isDir());
}

TEST_F(Controller, AFailedWriteLeavesTheScriptAsItWas)
{
    const QByteArray original = scriptText({});
    const QByteArray earlierBackup = scriptText(withObjective("the only earlier copy"));
    f.writeSave("Slot1.n", original);
    f.writeSave("Slot1.bak", earlierBackup);
    start();
    c.imgsave_MouseUp(0, 1, 0, 0, 0);
    ui.text("objective") = QString(400, 'x');  // the new script is larger than the old one
    {
        test::FileSizeLimit limit(original.size() + 10);  // a backup would fit, the new script not
        c.cmdsave_Click();
    }
    ASSERT_EQ(dialogs.count("warn"), 1) << dialogs.allText().toStdString();
    EXPECT_EQ(dialogs.shown.back().text,
              QString("Could not write %1: cannot write the new content: File too large.\nThe "
                      "savegame on disk is unchanged, and so is its backup.")
                  .arg(QDir::toNativeSeparators(f.saveFile("Slot1.n"))));
    EXPECT_EQ(save("Slot1.n"), original);
    EXPECT_EQ(save("Slot1.bak"), earlierBackup) << "a failed save keeps the earlier backup";
    EXPECT_EQ(QDir(f.save()).entryList(QDir::Files).size(), 2) << "no temporary file left";
}

TEST_F(Controller, AFieldTheSavegameCannotHoldIsNamedAndNothingIsWritten)
{
    const struct {
        std::string field;
        QString text;
        QString says;
    } cases[] = {
        {"objective", "two\nlines", "holds a line break, which a savegame line cannot hold"},
        {"timeOfDay", "12\r00", "holds a line break, which a savegame line cannot hold"},
        {"charDirection", QString::fromUtf8("\u65e5"),
         QString::fromUtf8("holds the character \"\u65e5\", which a savegame cannot hold")},
        {"islandPosX", QString::fromUtf8("\u0100"),
         QString::fromUtf8("holds the character \"\u0100\", which a savegame cannot hold")},
        // A quote would end the objective's quoted text early for the game.
        {"objective", "Say \"hi\"",
         "holds a double quote, which would end its quoted text early for the game"},
    };
    const QByteArray original = scriptText({});
    f.writeSave("Slot1.n", original);
    start();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.field);
        c.imgsave_MouseUp(0, 1, 0, 0, 0);
        dialogs.shown.clear();
        ui.text(k.field) = k.text;
        c.cmdsave_Click();
        ASSERT_EQ(dialogs.count("warn"), 1);
        EXPECT_EQ(dialogs.shown.back().text,
                  QString("The field \"%1\" %2.\nNothing was saved; %3 is unchanged.")
                      .arg(QString::fromStdString(k.field), k.says,
                           QDir::toNativeSeparators(f.saveFile("Slot1.n"))));
        EXPECT_EQ(save("Slot1.n"), original);
        EXPECT_FALSE(QFile::exists(f.saveFile("Slot1.bak")));
    }
}

// A value the user did not touch goes back as it was read, even one the checks of a new value
// would refuse; and a field whose line the script lacks never stops a Save, nor passes for
// saved.
TEST_F(Controller, OnlyWhatIsWrittenIsChecked)
{
    ScriptSpec s;
    s.objective = "Say \"hi\" to Ann";
    f.writeSave("Slot1.n", scriptText(s));
    f.writeSave("Slot2.n", ".settimeofday 60.000000\r\n.createandselvehiclewithname \"char_0\"\r\n"
                           ".setenergy 5.000000\r\n");
    start();
    c.imgsave_MouseUp(0, 1, 0, 0, 0);
    ui.text("charEnergy") = "12";
    c.cmdsave_Click();
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.allText().toStdString();
    EXPECT_TRUE(save("Slot1.n").contains("\"__objective\" \"Say \"hi\" to Ann\"\r\n"));
    EXPECT_EQ(valuesIn(f.saveFile("Slot1.n")).charEnergy, "12");

    c.imgsave_MouseUp(1, 1, 0, 0, 0);
    ASSERT_FALSE(ui.isAvailable("objective")) << "slot 2 has no objective line";
    ui.text("objective") = QString::fromUtf8("\u03a9 and \"quotes\"");  // set behind its back
    ui.text("charEnergy") = "6";
    c.cmdsave_Click();
    EXPECT_EQ(save("Slot2.n"),
              ".settimeofday 60.000000\r\n.createandselvehiclewithname \"char_0\"\r\n"
              ".setenergy 6.000000\r\n");
    // Saved, but not passed off as written: the field without a line is named.
    ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.allText().toStdString();
    EXPECT_EQ(dialogs.shown.back().text, "Slot 2 was saved, but it has no line for objective, so "
                                         "what that field shows was not written.");
}

// A savegame or backup the player write-protected is left alone, with a message that says so.
TEST_F(Controller, AWriteProtectedSavegameOrBackupIsRefused)
{
    for (const bool protectBackup : {false, true}) {
        SCOPED_TRACE(protectBackup ? "backup" : "script");
        const QByteArray original = scriptText({});
        f.writeSave("Slot6.n", original);
        f.writeSave("Slot6.bak", "an earlier backup\r\n");
        const QString locked = f.saveFile(protectBackup ? "Slot6.bak" : "Slot6.n");
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        start();
        c.imgsave_MouseUp(5, 1, 0, 0, 0);
        ui.text("charEnergy") = "12";
        c.cmdsave_Click();
        ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.allText().toStdString();
        const QString script = QDir::toNativeSeparators(f.saveFile("Slot6.n"));
        EXPECT_EQ(dialogs.shown.back().text,
                  protectBackup
                      ? QString("Could not make the backup %1: is write-protected.\nThe savegame "
                                "was not written; %2 and its backup are unchanged.")
                            .arg(QDir::toNativeSeparators(locked), script)
                      : QString("Could not write %1: is write-protected.\nThe savegame on disk is "
                                "unchanged, and so is its backup.")
                            .arg(script));
        EXPECT_EQ(save("Slot6.n"), original);
        EXPECT_EQ(save("Slot6.bak"), "an earlier backup\r\n");
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        dialogs.shown.clear();
    }
}

TEST_F(Controller, AScriptThatVanishedSinceThePickIsSaidSoOnceAndNotCreatedAgain)
{
    f.writeSave("Slot4.n", scriptText({}));
    start();
    c.imgsave_MouseUp(3, 1, 0, 0, 0);
    ASSERT_TRUE(QFile::remove(f.saveFile("Slot4.n")));
    c.cmdsave_Click();
    ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.allText().toStdString();
    EXPECT_EQ(dialogs.shown.back().kind, "warn");
    EXPECT_EQ(dialogs.shown.back().text,
              QString("Slot 4 no longer exists: %1 was deleted or moved after it was opened.\n"
                      "Nothing was saved.")
                  .arg(QDir::toNativeSeparators(f.saveFile("Slot4.n"))));
    EXPECT_TRUE(QDir(f.save()).entryList(QDir::Files).isEmpty());
}

// A script or backup that is there but cannot be read: one message naming it and why; the
// fields keep what they show after a backup that cannot be read, and show nothing of a script.
TEST_F(Controller, AnUnreadableScriptOrBackupIsReportedAndTheFieldsStay)
{
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        QString reason;
    } kinds[] = {
        {"every read of which fails",
         [](const QString& file) { ASSERT_TRUE(QFile::link("/proc/self/mem", file)); },
         "cannot be read: Input/output error"},
        {"that is a FIFO",
         [](const QString& file) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
         },
         "is a FIFO (named pipe), not a savegame file; it is not read"},
    };
    struct Case {
        std::string name;
        bool backup;
        std::function<void(const QString&)> make;
        QString reason;
    };
    std::vector<Case> cases;
    for (const bool backup : {false, true})
        for (const auto& kind : kinds)
            cases.push_back({std::string(backup ? "a backup " : "a script ") + kind.name, backup,
                             kind.make, kind.reason});
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TestFolders folders;
        FakeUi fake;
        ScriptedDialogs answers;
        SavegameController controller(fake, answers, folders.settings());
        folders.writePathDat(folders.game());
        ASSERT_TRUE(controller.Form_Load());
        folders.writeSave("Slot1.n", scriptText(withObjective("shown")));
        const QString bad = folders.saveFile(k.backup ? "Slot2.bak" : "Slot2.n");
        if (k.backup)
            folders.writeSave("Slot2.n", scriptText(withObjective("the script")));
        k.make(bad);
        controller.imgsave_MouseUp(0, 1, 0, 0, 0);
        controller.imgsave_MouseUp(1, 1, 0, 0, 0);
        if (k.backup) {
            ASSERT_TRUE(fake.loadBackupEnabled);
            controller.cmdloadback_Click();
        }
        ASSERT_EQ(answers.shown.size(), 1u) << answers.allText().toStdString();
        EXPECT_EQ(
            answers.shown.back().text,
            QString("Could not read %1: %2.\n%3")
                .arg(QDir::toNativeSeparators(bad), k.reason,
                     k.backup ? "The fields still show what they showed before."
                              : "Its values are not shown, and Save is disabled."));
        // A savegame that cannot be read shows nothing, never the one picked before.
        EXPECT_EQ(fake.text("objective"), k.backup ? "the script" : "");
        EXPECT_EQ(fake.isAvailable("objective"), k.backup);
        if (!k.backup) {
            EXPECT_EQ(fake.whyUnavailable("objective"), "This savegame could not be read");
        }
        EXPECT_EQ(fake.saveEnabled, k.backup);
    }
}

// --- What the window tells: what each slot holds, which is picked, what just happened ---

// Sets the modification time of `file`.
void setModified(const QString& file, const QDateTime& time)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
}

TEST_F(Controller, EachThumbnailSaysWhenItsSavegameWasSavedOrThatThereIsNone)
{
    const QDateTime saved(QDate(2024, 3, 5), QTime(4, 12));
    const QDateTime earlier(QDate(2023, 11, 30), QTime(22, 7));
    f.writeSave("Slot1.n", scriptText({}));
    f.writeSave("Quicksave.n", scriptText({}));
    setModified(f.saveFile("Slot1.n"), saved);
    setModified(f.saveFile("Quicksave.n"), earlier);
    f.writeThumbnail("Slot5.bmp", Qt::gray);       // a picture alone is not a savegame
    ASSERT_TRUE(QDir(f.save()).mkdir("Slot6.n"));  // nor is a folder
    start();
    EXPECT_EQ(ui.descriptions[0], "Saved " + QLocale().toString(saved, QLocale::ShortFormat));
    EXPECT_EQ(ui.descriptions[20], "Saved " + QLocale().toString(earlier, QLocale::ShortFormat));
    for (int i : {1, 4, 5, 19})
        EXPECT_EQ(ui.descriptions[i], "No savegame") << "imgsave(" << i << ")";
}

TEST_F(Controller, TheCaptionTellsWhatTheFieldsShowOfThePickedSavegame)
{
    f.writeSave("Slot3.n", scriptText(withObjective("script")));
    f.writeSave("Slot3.bak", scriptText(withObjective("backup")));
    f.writeSave("Quicksave.n", scriptText({}));
    f.writeThumbnail("Slot5.bmp", Qt::gray);
    f.writeSave("Slot5.bak", scriptText(withObjective("a backup alone")));
    setModified(f.saveFile("Slot5.bak"), QDateTime(QDate(2024, 3, 5), QTime(4, 12, 9)));
    start();
    const auto savedNow = [&](const QString& name) {
        const QTime before = QTime::currentTime();
        c.cmdsave_Click();
        return savedSince(ui.caption, name, before);
    };

    c.imgsave_MouseUp(4, 1, 0, 0, 0);
    EXPECT_EQ(ui.caption, "Savegame - 5 (no savegame)");
    EXPECT_EQ(ui.pickedThumbnail, 4);
    // A backup with no savegame to write it into: its age, and no word of Save.
    c.cmdloadback_Click();
    EXPECT_EQ(ui.caption, "Savegame - 5 (backup of 2024-03-05 04:12:09)");
    EXPECT_FALSE(ui.unsavedEdits) << "nothing Save could write";

    c.imgsave_MouseUp(2, 1, 0, 0, 0);
    EXPECT_EQ(ui.caption, "Savegame - 3");
    EXPECT_EQ(ui.pickedThumbnail, 2);
    EXPECT_TRUE(savedNow("Savegame - 3")) << ui.caption.toStdString();
    // Each Save says its own moment, to the second.
    const QString first = ui.caption;
    QTest::qWait(1100);
    EXPECT_TRUE(savedNow("Savegame - 3")) << ui.caption.toStdString();
    EXPECT_NE(ui.caption, first);

    // The backup the Save made: how old it is, and that Save writes it.
    c.cmdloadback_Click();
    const QString made = QFileInfo(f.saveFile("Slot3.bak")).lastModified().toString("HH:mm:ss");
    EXPECT_EQ(ui.caption, "Savegame - 3 (backup of " + made + "; Save writes it)");
    EXPECT_EQ(ui.text("objective"), "script") << "the backup holds the script as it was saved";
    EXPECT_TRUE(ui.unsavedEdits) << "the backup's values are not in the savegame yet";
    // A Load backup that fails changes nothing.
    ASSERT_TRUE(QFile::remove(f.saveFile("Slot3.bak")));
    c.cmdloadback_Click();
    EXPECT_EQ(dialogs.count("warn"), 1);
    EXPECT_EQ(ui.caption, "Savegame - 3 (backup of " + made + "; Save writes it)");
    // The next pick, of the same savegame too, shows the plain caption again.
    c.imgsave_MouseUp(2, 1, 0, 0, 0);
    EXPECT_EQ(ui.caption, "Savegame - 3");
    EXPECT_FALSE(ui.unsavedEdits);
    c.imgsave_MouseUp(20, 1, 0, 0, 0);
    EXPECT_EQ(ui.pickedThumbnail, 20);
    EXPECT_TRUE(savedNow("Savegame - Quicksave")) << ui.caption.toStdString();

    // A Save that writes nothing takes back "saved": the fields are not what was saved.
    ui.text("objective") = "two\nlines";
    c.cmdsave_Click();
    EXPECT_EQ(dialogs.count("warn"), 2);
    EXPECT_EQ(ui.caption, "Savegame - Quicksave");
}

// Ends acting as another user when the test ends, however it ends.
struct ActAs {
    explicit ActAs(uid_t user) { ok = ::seteuid(user) == 0; }
    ~ActAs()
    {
        if (::seteuid(0) != 0)
            std::abort();  // the rest of the run would act as the wrong user
    }
    bool ok;
};

// A script the user may not read is there: it is named with the reason, not passed over as a
// slot without a savegame.
TEST_F(Controller, AScriptTheUserMayNotReadIsReportedNotTakenForNoSavegame)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    ASSERT_EQ(::chmod(QFile::encodeName(f.root()).constData(), 0755), 0);
    f.writeSave("Slot1.n", scriptText(withObjective("shown")));
    f.writeSave("Slot2.n", scriptText(withObjective("not for nobody")));
    const QString secret = f.saveFile("Slot2.n");
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    start();
    {
        const ActAs nobody(65534);
        ASSERT_TRUE(nobody.ok);
        c.imgsave_MouseUp(0, 1, 0, 0, 0);
        c.imgsave_MouseUp(1, 1, 0, 0, 0);
    }
    ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.allText().toStdString();
    EXPECT_EQ(dialogs.shown.back().text,
              QString("Could not read %1: cannot be read: Permission denied.\nIts values are "
                      "not shown, and Save is disabled.")
                  .arg(QDir::toNativeSeparators(secret)));
    EXPECT_EQ(ui.text("objective"), "") << "never slot 1's objective as slot 2's";
    EXPECT_FALSE(ui.isAvailable("objective"));
    EXPECT_FALSE(ui.saveEnabled);
    EXPECT_EQ(ui.caption, "Savegame - 2") << "it has a savegame, one this user may not read";
    EXPECT_EQ(ui.descriptions[1], "Saved " + QLocale().toString(QFileInfo(secret).lastModified(),
                                                                QLocale::ShortFormat));
}

// The game saves while the editor is open: its pictures and savegames show within two seconds,
// without any action, also after it replaced a file by renaming a new one over it.
TEST_F(Controller, WhatTheGameWritesShowsWithoutAnyAction)
{
    start();
    ASSERT_TRUE(ui.thumbnails[3].isNull());
    ASSERT_EQ(ui.descriptions[3], "No savegame");
    const auto shows = [&](QColor colour) {
        return QTest::qWaitFor(
            [&] {
                return !ui.thumbnails[3].isNull() && ui.thumbnails[3].pixelColor(4, 4) == colour;
            },
            2000);
    };
    f.writeThumbnail("Slot4.bmp", Qt::magenta);
    f.writeSave("Slot4.n", scriptText({}));
    EXPECT_TRUE(shows(Qt::magenta));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.descriptions[3].startsWith("Saved "); }, 2000));

    const QString replacement = f.root() + "/Slot4.bmp.new";
    QImage blue(16, 16, QImage::Format_RGB888);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(replacement, "BMP"));
    ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(),
                       QFile::encodeName(f.saveFile("Slot4.bmp")).constData()),
              0);
    EXPECT_TRUE(shows(Qt::blue)) << "replaced by a rename";
    QTest::qWait(SaveFolderWatcher::kSettleMs * 2);
    f.writeThumbnail("Slot4.bmp", Qt::green);  // in place, where only the file's watch sees it
    EXPECT_TRUE(shows(Qt::green)) << "written in place after the rename";
    ASSERT_TRUE(QFile::remove(f.saveFile("Slot4.n")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.descriptions[3] == "No savegame"; }, 2000));
}

// The picked savegame written by the game is marked as changed; the editor's own Save is not.
// Save still asks before it overwrites the game's version.
TEST_F(Controller, ThePickedSavegameWrittenByTheGameIsMarkedButNotTheEditorsOwnSave)
{
    f.writeSave("Slot3.n", scriptText(withObjective("at the pick")));
    start();
    c.imgsave_MouseUp(2, 1, 0, 0, 0);
    ui.text("objective") = "edited";
    c.cmdsave_Click();
    const QString saved = ui.caption;
    ASSERT_TRUE(saved.startsWith("Savegame - 3 (saved ")) << saved.toStdString();
    QTest::qWait(SaveFolderWatcher::kSettleMs * 3);
    EXPECT_EQ(ui.caption, saved) << "the editor's own Save is no change on disk";

    f.writeSave("Slot3.n", scriptText(withObjective("by the game")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return ui.caption == saved + " (changed on disk; F5 reads it again)"; }, 2000))
        << ui.caption.toStdString();
    c.cmdsave_Click();
    EXPECT_EQ(dialogs.count("confirm"), 1) << "Save still asks";
    EXPECT_EQ(valuesIn(f.saveFile("Slot3.n")).objective, "by the game");
    c.imgsave_MouseUp(2, 1, 0, 0, 0);
    EXPECT_EQ(ui.caption, "Savegame - 3");
    EXPECT_EQ(ui.text("objective"), "by the game");

    // A slot picked without a savegame that the game then saves into has changed too.
    c.imgsave_MouseUp(8, 1, 0, 0, 0);
    ASSERT_EQ(ui.caption, "Savegame - 9 (no savegame)");
    f.writeSave("Slot9.n", scriptText({}));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return ui.caption == "Savegame - 9 (no savegame) (changed on disk; F5 reads it again)";
        },
        2000))
        << ui.caption.toStdString();
}

// F5 reads the picked savegame again, as a pick does: the game's newer values, the caption
// without "changed on disk". With edits Save has not written it asks first, Cancel the default.
TEST_F(Controller, ReadingAgainFromDiskAsksFirstWhenThereAreUnsavedEdits)
{
    f.writeSave("Slot3.n", scriptText(withObjective("at the pick")));
    start();
    EXPECT_FALSE(ui.reloadEnabled) << "nothing picked";
    c.imgsave_MouseUp(2, 1, 0, 0, 0);
    EXPECT_TRUE(ui.reloadEnabled);
    f.writeSave("Slot3.n", scriptText(withObjective("by the game")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ui.caption == "Savegame - 3 (changed on disk; F5 reads it again)"; }, 2000))
        << ui.caption.toStdString();

    ui.text("charEnergy") = "12";
    c.fieldEdited(field_index("charEnergy"));
    ASSERT_TRUE(c.hasUnsavedEdits());
    c.mnureload_Click();  // no answer queued: Cancel
    ASSERT_EQ(dialogs.count("confirm"), 1);
    EXPECT_EQ(dialogs.shown.back().text,
              "Slot 3 has edits that are not saved. Read it again from disk and drop them?");
    EXPECT_EQ(ui.text("charEnergy"), "12");
    EXPECT_EQ(ui.text("objective"), "at the pick");

    dialogs.confirmAnswers.push_back(true);
    const int cleared = ui.historyCleared;
    c.mnureload_Click();
    EXPECT_EQ(ui.text("objective"), "by the game");
    EXPECT_EQ(ui.text("charEnergy"), "75");
    EXPECT_EQ(ui.caption, "Savegame - 3");
    EXPECT_FALSE(ui.unsavedEdits);
    EXPECT_GT(ui.historyCleared, cleared) << "the edits before cannot be undone into it";

    // Without edits it reads at once.
    f.writeSave("Slot3.n", scriptText(withObjective("saved again")));
    c.mnureload_Click();
    EXPECT_EQ(dialogs.count("confirm"), 2);
    EXPECT_EQ(ui.text("objective"), "saved again");
}

// The mark of unsaved edits: an edit sets it, the value typed back as it was clears it, and a
// Save or a new pick starts clean.
TEST_F(Controller, TheMarkOfUnsavedEditsFollowsWhatSaveWouldWrite)
{
    f.writeSave("Slot1.n", scriptText({}));
    start();
    c.imgsave_MouseUp(0, 1, 0, 0, 0);
    EXPECT_FALSE(ui.unsavedEdits);
    ui.text("objective") = "Sail west";
    c.fieldEdited(field_index("objective"));
    EXPECT_TRUE(ui.unsavedEdits);
    ui.text("objective") = "Find the crystal";
    c.fieldEdited(field_index("objective"));
    EXPECT_FALSE(ui.unsavedEdits) << "typed back as it was";
    ui.flag("charCanFly") = true;
    c.fieldEdited(field_index("charCanFly"));
    EXPECT_TRUE(ui.unsavedEdits);
    c.cmdsave_Click();
    EXPECT_FALSE(ui.unsavedEdits) << "saved";
    ui.choice("charBackpack") = 2;
    c.fieldEdited(field_index("charBackpack"));
    EXPECT_TRUE(ui.unsavedEdits);
    c.imgsave_MouseUp(0, 1, 0, 0, 0);
    EXPECT_FALSE(ui.unsavedEdits) << "a new pick drops the edits, as the window always did";
}

// Load backup is on exactly while the picked savegame has a backup, as the folder's watcher
// sees one appear or go, whoever makes it.
TEST_F(Controller, LoadBackupFollowsTheBackupAsItAppearsOrGoes)
{
    f.writeSave("Slot3.n", scriptText({}));
    f.writeSave("Slot4.n", scriptText({}));
    start();
    c.imgsave_MouseUp(2, 1, 0, 0, 0);
    ASSERT_FALSE(ui.loadBackupEnabled);
    f.writeSave("Slot4.bak", scriptText({}));  // another slot's backup: no change here
    QTest::qWait(SaveFolderWatcher::kSettleMs * 3);
    EXPECT_FALSE(ui.loadBackupEnabled);
    QProcess set;
    set.start(VANDRALIS_SAVE_PROGRAM, {"set", f.saveFile("Slot3.n"), "charMaxEnergy=300"});
    ASSERT_TRUE(set.waitForFinished(30000));
    ASSERT_EQ(set.exitCode(), 0) << set.readAllStandardError().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.loadBackupEnabled; }, 2000))
        << "vandralis-save made a backup";
    ASSERT_TRUE(QFile::remove(f.saveFile("Slot3.bak")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ui.loadBackupEnabled; }, 2000));
}

// --- The guard against out-of-date saves ---

TEST_F(Controller, AScriptChangedOnDiskIsOnlyOverwrittenWhenTheUserSaysSo)
{
    f.writeSave("Slot3.n", scriptText(withObjective("at the pick")));
    start();
    c.imgsave_MouseUp(2, 1, 0, 0, 0);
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
    c.imgsave_MouseUp(0, 1, 0, 0, 0);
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
    c.imgsave_MouseUp(2, 1, 0, 0, 0);
    const QDateTime mtime = QFileInfo(f.saveFile("Slot3.n")).lastModified();
    f.writeSave("Slot3.n", scriptText(withObjective("BBBB")));
    QFile file(f.saveFile("Slot3.n"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(mtime, QFileDevice::FileModificationTime));
    file.close();
    c.cmdsave_Click();
    EXPECT_EQ(dialogs.count("confirm"), 1);
}

TEST_F(Controller, LoadBackupComparesAgainstTheScriptAsItStoodThen)
{
    f.writeSave("Slot3.n", scriptText(withObjective("at the pick")));
    f.writeSave("Slot3.bak", scriptText(withObjective("backup")));
    start();
    c.imgsave_MouseUp(2, 1, 0, 0, 0);
    f.writeSave("Slot3.n", scriptText(withObjective("the game saved")));
    c.cmdloadback_Click();
    c.cmdsave_Click();
    EXPECT_EQ(dialogs.count("confirm"), 0) << dialogs.allText().toStdString();
    EXPECT_EQ(valuesIn(f.saveFile("Slot3.n")).objective, "backup");
}

}  // namespace
}  // namespace vandralis

namespace vandralis {
namespace {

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

bool endedCleanly(pid_t child)
{
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
    c.imgsave_MouseUp(1, 1, 0, 0, 0);
    ASSERT_TRUE(endedCleanly(game));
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
    c.imgsave_MouseUp(0, 1, 0, 0, 0);
    ui.text("objective") = "edited";
    const pid_t game = gameWriting(f.saveFile("Slot1.n"), original, 1500ms);
    ASSERT_GT(game, 0);
    // The savegame is half written now: Save asks first, then waits for the game.
    dialogs.confirmAnswers.push_back(true);
    dialogs.cancelWaitAfter = 2;
    c.cmdsave_Click();
    ASSERT_TRUE(endedCleanly(game));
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
    c.imgsave_MouseUp(3, 1, 0, 0, 0);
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
