// Picking a savegame, and what the window tells of it: what each slot holds, which is picked,
// what just happened.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTest>

#include <map>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "controller_fixture.h"
#include "editor/save_folder_watcher.h"

namespace vandralis {
namespace {

using namespace test;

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
        c.imgsave_MouseUp(k.index);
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
    c.imgsave_MouseUp(2);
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
    c.imgsave_MouseUp(0);
    ASSERT_TRUE(ui.saveEnabled);
    c.imgsave_MouseUp(1);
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
    c.imgsave_MouseUp(0);
    for (std::size_t i = 0; i < kFieldCount; ++i)
        EXPECT_TRUE(ui.available[i]) << kFields[i].name;
    ui.text("charMaxArtefacts") = QString::fromUtf8("\u65e5 typed");
    c.imgsave_MouseUp(1);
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
    c.imgsave_MouseUp(2);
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
    c.imgsave_MouseUp(0);
    ui.text("objective") = "edited";
    c.imgsave_MouseUp(0);
    EXPECT_EQ(ui.text("objective"), "Find the crystal");
}

// --- What the window tells: what each slot holds, which is picked, what just happened ---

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

    c.imgsave_MouseUp(4);
    EXPECT_EQ(ui.caption, "Savegame - 5 (no savegame)");
    EXPECT_EQ(ui.pickedThumbnail, 4);
    // A backup with no savegame to write it into: its age, and no word of Save.
    c.cmdloadback_Click();
    EXPECT_EQ(ui.caption, "Savegame - 5 (backup of 2024-03-05 04:12:09)");
    EXPECT_FALSE(ui.unsavedEdits) << "nothing Save could write";

    c.imgsave_MouseUp(2);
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
    c.imgsave_MouseUp(2);
    EXPECT_EQ(ui.caption, "Savegame - 3");
    EXPECT_FALSE(ui.unsavedEdits);
    c.imgsave_MouseUp(20);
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
        c.imgsave_MouseUp(0);
        c.imgsave_MouseUp(1);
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
    c.imgsave_MouseUp(2);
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
    c.imgsave_MouseUp(2);
    EXPECT_EQ(ui.caption, "Savegame - 3");
    EXPECT_EQ(ui.text("objective"), "by the game");

    // A slot picked without a savegame that the game then saves into has changed too.
    c.imgsave_MouseUp(8);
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
    c.imgsave_MouseUp(2);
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
    c.imgsave_MouseUp(0);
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
    c.imgsave_MouseUp(0);
    EXPECT_FALSE(ui.unsavedEdits) << "a new pick drops the edits, as the window always did";
}

// Load backup is on exactly while the picked savegame has a backup, as the folder's watcher
// sees one appear or go, whoever makes it.
TEST_F(Controller, LoadBackupFollowsTheBackupAsItAppearsOrGoes)
{
    f.writeSave("Slot3.n", scriptText({}));
    f.writeSave("Slot4.n", scriptText({}));
    start();
    c.imgsave_MouseUp(2);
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

}  // namespace
}  // namespace vandralis
