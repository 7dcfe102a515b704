// Save and Load backup: what a Save writes, and every failure a player can meet on the way,
// each named with nothing lost.
#include <gtest/gtest.h>

#include <QFile>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "controller_fixture.h"

namespace vandralis {
namespace {

using namespace test;

// --- Save and Load backup ---

TEST_F(Controller, SaveCopiesTheScriptToItsBackupThenWritesTheFields)
{
    const QByteArray original = scriptText({});
    f.writeSave("Slot1.n", original);
    start();
    c.imgsave_MouseUp(0);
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
    c.imgsave_MouseUp(0);
    EXPECT_EQ(ui.text("objective"), QString::fromUtf8("Café € \u0081 at the pier"));
    ui.backupTicked = false;
    c.cmdsave_Click();
    EXPECT_TRUE(save("Slot1.n").contains("\"__objective\" \"Caf\xe9 \x80 \x81 at the pier\"\r\n"));
}

TEST_F(Controller, SavingTwiceLeavesTheFirstSaveInTheBackup)
{
    f.writeSave("Slot1.n", scriptText({}));
    start();
    c.imgsave_MouseUp(0);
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
    c.imgsave_MouseUp(20);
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
    c.imgsave_MouseUp(19);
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
    c.imgsave_MouseUp(0);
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
    c.imgsave_MouseUp(0);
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
    c.imgsave_MouseUp(2);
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

    c.imgsave_MouseUp(0);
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
    EXPECT_EQ(ui.warning("timeOfDay"), "\"noon\" is not a number; Save writes .settimeofday noon");
    ui.text("timeOfDay") = "720.5";
    c.fieldEdited(field_index("timeOfDay"));
    EXPECT_EQ(ui.warning("timeOfDay"), "") << "a number clears the mark";

    ui.backupTicked = false;
    c.cmdsave_Click();  // no answer queued: Cancel, the default
    ASSERT_EQ(dialogs.count("confirm"), 1) << dialogs.allText().toStdString();
    EXPECT_EQ(dialogs.shown.back().text,
              "Slot 1 would get values the game cannot read as numbers:\n\ncharEnergy: " + energy +
                  "\ncharPosY: " + position + "\n\nSave anyway?");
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

    c.imgsave_MouseUp(1);
    EXPECT_EQ(ui.warning("charEnergy"), "");
    ui.text("charPosX") = "far";  // slot 2 has no position line
    c.fieldEdited(field_index("charPosX"));
    EXPECT_EQ(ui.warning("charPosX"), "");
}

// --- Every failure a user can meet: a message naming what and why, and nothing lost ---

TEST_F(Controller, AScriptOfMoreThan10000LinesIsShownButNotSaved)
{
    QByteArray big = scriptText({});
    for (int i = 0; i < 10001; ++i)
        big += ".addcookie \"__filler\" \"x\"\r\n";
    f.writeSave("Slot1.n", big);
    start();
    c.imgsave_MouseUp(0);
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
    c.imgsave_MouseUp(0);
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
    c.imgsave_MouseUp(0);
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
        c.imgsave_MouseUp(0);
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
    c.imgsave_MouseUp(0);
    ui.text("charEnergy") = "12";
    c.cmdsave_Click();
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.allText().toStdString();
    EXPECT_TRUE(save("Slot1.n").contains("\"__objective\" \"Say \"hi\" to Ann\"\r\n"));
    EXPECT_EQ(valuesIn(f.saveFile("Slot1.n")).charEnergy, "12");

    c.imgsave_MouseUp(1);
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
        c.imgsave_MouseUp(5);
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
    c.imgsave_MouseUp(3);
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
        controller.imgsave_MouseUp(0);
        controller.imgsave_MouseUp(1);
        if (k.backup) {
            ASSERT_TRUE(fake.loadBackupEnabled);
            controller.cmdloadback_Click();
        }
        ASSERT_EQ(answers.shown.size(), 1u) << answers.allText().toStdString();
        EXPECT_EQ(answers.shown.back().text,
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

}  // namespace
}  // namespace vandralis
