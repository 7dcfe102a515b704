#include "script/file_io.h"

#include <gtest/gtest.h>

#include "test_support.h"

using namespace vandralis;
using testsupport::entries;
using testsupport::read_bytes;
using testsupport::TempDir;
using testsupport::write_bytes;

namespace {

TEST(BackupPath, ReplacesTheExtension)
{
    EXPECT_EQ(backup_path("/g/Run/save/Slot12.n"), std::filesystem::path("/g/Run/save/Slot12.bak"));
    EXPECT_EQ(backup_path("/g, old/Run/save/Quicksave.n"),
              std::filesystem::path("/g, old/Run/save/Quicksave.bak"));
}

TEST(CopyFileAtomic, CopiesEveryByteOverAnEarlierBackup)
{
    TempDir dir;
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    write_bytes(dir / "Slot1.n", all + "\r\n\r\x1a" + all);
    write_bytes(dir / "Slot1.bak", "an older, longer backup ...................................");
    ASSERT_TRUE(copy_file_atomic(dir / "Slot1.n", dir / "Slot1.bak"));
    EXPECT_EQ(read_bytes(dir / "Slot1.bak"), read_bytes(dir / "Slot1.n"));
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"Slot1.bak", "Slot1.n"}));
}

TEST(CopyFileAtomic, AMissingSourceLeavesTheBackupAsItWas)
{
    TempDir dir;
    write_bytes(dir / "Slot1.bak", "old backup");
    const auto r = copy_file_atomic(dir / "Slot1.n", dir / "Slot1.bak");
    EXPECT_EQ(r.code, ScriptResult::Code::NotFound);
    EXPECT_NE(r.message().find("Slot1.n"), std::string::npos);
    EXPECT_EQ(read_bytes(dir / "Slot1.bak"), "old backup");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"Slot1.bak"});
}

TEST(WriteFileAtomic, NamesTheFileWhenItsFolderIsMissing)
{
    TempDir dir;
    const auto r = write_file_atomic(dir / "no-such-folder" / "Slot1.n", "x");
    EXPECT_EQ(r.code, ScriptResult::Code::WriteFailed);
    EXPECT_NE(r.message().find("Slot1.n"), std::string::npos) << r.message();
}

TEST(WriteFileAtomic, WorksInFoldersWithBlanksCommasAndNonAsciiNames)
{
    TempDir dir;
    const auto folder = dir / "Spiele, alt" / u8"Vandralis \u00c4gir";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(write_file_atomic(folder / "Slot1.n", "abc\r\n"));
    EXPECT_EQ(read_bytes(folder / "Slot1.n"), "abc\r\n");
}

}  // namespace
