// Path.dat and Language.dat, the slot file names and Fileexist.
#include <gtest/gtest.h>

#include <QDir>

#include "qt_support.h"
#include "savefiles/file_exist.h"
#include "savefiles/settings_file.h"
#include "savefiles/slot_files.h"

namespace vandralis {
namespace {

using test::TestFolders;

// One row of the table: the bytes put in the file and what readSettingLine must return for them,
// nullopt where the read must count as failed.
struct SettingCase {
    const char* what;
    QByteArray bytes;
    std::optional<QString> expected;
};

TEST(SettingsFile, ReadsTheFirstLineOnly)
{
    // The rows separate an empty line, which reads as the empty path, from an empty file, which is
    // a failed read; leading blanks and tabs go while a trailing blank stays; the last row encodes
    // with the local 8-bit codec, so the read must decode with the same one.
    const SettingCase cases[] = {
        {"CR LF", "C:\\Games\\Vandralis\r\n", "C:\\Games\\Vandralis"},
        {"comma and blank kept", "C:\\Games, old\\Vandralis\r\n", "C:\\Games, old\\Vandralis"},
        {"second line ignored", "/home/a/game\r\n/other\r\n", "/home/a/game"},
        {"lone CR ends the line", "/a/b\rrest", "/a/b"},
        {"lone LF ends the line", "/a/b\nrest", "/a/b"},
        {"no line end", "/a/b", "/a/b"},
        {"leading blanks and tabs dropped", " \t /a/b \r\n", "/a/b "},
        {"blank line is the empty path", "\r\n", ""},
        {"length 0 is a failed read", "", std::nullopt},
        {"local 8-bit text", QString::fromUtf8("/spiele/\u00c4gir").toLocal8Bit() + "\r\n",
         QString::fromUtf8("/spiele/\u00c4gir")},
    };
    for (const SettingCase& c : cases) {
        // A fresh folder for each row, so no file from an earlier row can feed the next read.
        TestFolders folders;
        const QString file = folders.program() + "/Path.dat";
        TestFolders::write(file, c.bytes);
        EXPECT_EQ(readSettingLine(file), c.expected) << c.what;
    }
}

TEST(SettingsFile, AMissingFileIsAFailedRead)
{
    TestFolders folders;
    EXPECT_EQ(readSettingLine(folders.program() + "/Path.dat"), std::nullopt);
    // A folder at the path must fail too, rather than read as an empty line.
    EXPECT_EQ(readSettingLine(folders.program()), std::nullopt) << "a folder";
}

TEST(SettingsFile, WritesTheTextAndCrLfOverTheOldFile)
{
    TestFolders folders;
    const QString file = folders.program() + "/Path.dat";
    // The old content is longer and has two lines, so the exact bytes checked below show the file
    // was cut to the new line, with nothing of the old left after it.
    TestFolders::write(file, "an old and much longer line\r\nsecond\r\n");
    ASSERT_TRUE(writeSettingLine(file, "C:\\Games, old\\Vandralis"));
    EXPECT_EQ(TestFolders::read(file), QByteArray("C:\\Games, old\\Vandralis\r\n"));
    EXPECT_EQ(readSettingLine(file), QString("C:\\Games, old\\Vandralis"));
}

TEST(SettingsFile, AFailedWriteSaysWhyAndLeavesNoFile)
{
    TestFolders folders;
    // The parent folder is never made, so the write must fail, set the error text and leave no
    // file behind.
    const QString file = folders.program() + "/missing-folder/Path.dat";
    QString error;
    EXPECT_FALSE(writeSettingLine(file, "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(file));
}

TEST(SlotFiles, NamesEachSlotsFilesBelowTheGameFolder)
{
    // The expected names are built with the platform's separator, so the same checks hold with
    // either separator.
    const QString s = QDir::separator();
    const QString base = "G" + s + "Run" + s + "save" + s;
    struct Case {
        int slotnr;
        const char* name;
    };
    // Slots 1 to 20 are named after their number and slot 21 is the quicksave; each slot's three
    // files share that stem and differ only in .n, .bmp and .bak.
    for (const Case c : {Case{1, "Slot1"}, Case{7, "Slot7"}, Case{12, "Slot12"}, Case{20, "Slot20"},
                         Case{21, "Quicksave"}}) {
        const SlotFiles files = slotFiles("G", c.slotnr);
        EXPECT_EQ(files.script, base + c.name + ".n");
        EXPECT_EQ(files.thumbnail, base + c.name + ".bmp");
        EXPECT_EQ(files.backup, base + c.name + ".bak");
    }
    // An empty game folder means the root folder, as for a blank line in Path.dat.
    EXPECT_EQ(slotFiles("", 3).script, s + "Run" + s + "save" + s + "Slot3.n");
}

TEST(Fileexist, IsTrueOnlyForAFileThatCanBeOpened)
{
    TestFolders folders;
    folders.writeSave("Slot1.n", "x");
    // An empty file still counts as existing; only a missing file, a folder or an empty name do
    // not.
    folders.writeSave("Empty.n", "");
    EXPECT_TRUE(Fileexist(folders.saveFile("Slot1.n")));
    EXPECT_TRUE(Fileexist(folders.saveFile("Empty.n")));
    EXPECT_FALSE(Fileexist(folders.saveFile("Slot2.n")));
    EXPECT_FALSE(Fileexist(folders.save())) << "a folder";
    EXPECT_FALSE(Fileexist(""));
}

}  // namespace
}  // namespace vandralis
