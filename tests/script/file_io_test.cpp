/*
 * Checks the save file helpers. backup_path swaps the extension for .bak even when a folder name
 * has blanks and commas. write_file_atomic fails with WriteFailed and names the file when its
 * folder is missing. It writes bytes unchanged, CR LF included, into folders with blanks, commas
 * and non-ASCII names.
 */
#include "script/file_io.h"

#include <gtest/gtest.h>

#include "support.h"

using namespace vandralis;
using namespace vandralis::test;

namespace {

TEST(BackupPath, ReplacesTheExtension)
{
    EXPECT_EQ(backup_path("/g/Run/save/Slot12.n"), std::filesystem::path("/g/Run/save/Slot12.bak"));
    EXPECT_EQ(backup_path("/g, old/Run/save/Quicksave.n"),
              std::filesystem::path("/g, old/Run/save/Quicksave.bak"));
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
