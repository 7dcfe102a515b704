/*
 * Checks that a script's backup path swaps only its extension, that ScriptEdit names the file when
 * its folder is missing, and that opening and replacing work in a folder whose names hold blanks,
 * commas and non-ASCII letters.
 */
#include "safefile/file_io.h"
#include "safefile/script_edit.h"

#include <gtest/gtest.h>

#include "support.h"

using namespace vandralis;
using namespace vandralis::test;

namespace {

TEST(BackupPath, ReplacesTheExtension)
{
    // Only the extension changes: Slot12.n becomes Slot12.bak in the same folder.
    EXPECT_EQ(backup_path("/g/Run/save/Slot12.n"), std::filesystem::path("/g/Run/save/Slot12.bak"));
    EXPECT_EQ(backup_path("/g, old/Run/save/Quicksave.n"),
              std::filesystem::path("/g, old/Run/save/Quicksave.bak"));
}

TEST(ScriptEdit, NamesTheFileWhenItsFolderIsMissing)
{
    TempDir dir;
    ScriptEdit edit(dir / "no-such-folder" / "Slot1.n");
    const auto r = edit.open();
    EXPECT_EQ(r.code, ScriptResult::Code::NotFound);
    EXPECT_NE(r.message().find("Slot1.n"), std::string::npos) << r.message();
}

TEST(ScriptEdit, WorksInFoldersWithBlanksCommasAndNonAsciiNames)
{
    TempDir dir;
    const auto folder = dir / "Spiele, alt" / u8"Vandralis \u00c4gir";
    std::filesystem::create_directories(folder);
    write_bytes(folder / "Slot1.n", "old\r\n");
    ScriptEdit edit(folder / "Slot1.n");
    ASSERT_TRUE(edit.open());
    // The old bytes go to the given backup path, checked below with their CRLF kept.
    ASSERT_TRUE(edit.replace("abc\r\n", folder / "Slot1.bak"));
    EXPECT_EQ(read_bytes(folder / "Slot1.n"), "abc\r\n");
    EXPECT_EQ(read_bytes(folder / "Slot1.bak"), "old\r\n");
}

}  // namespace
