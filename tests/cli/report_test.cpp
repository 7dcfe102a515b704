// What a failed write tells the user about each file: the backup, and whether the savegame is
// as it was.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/commands.h"

namespace vandralis::cli {
namespace {

std::string reported(const ScriptResult& result)
{
    Invocation invocation;
    invocation.file = "/g/Run/save/Slot3.n";
    std::ostringstream err;
    EXPECT_EQ(report_file_failure(err, result, invocation), kExitFailure);
    return err.str();
}

TEST(Report, SaysWhatBecameOfTheSavegameAndItsBackup)
{
    ScriptResult failed = ScriptResult::failure(ScriptResult::Code::WriteFailed,
                                                "/g/Run/save/Slot3.n", "cannot be replaced.");
    failed.backupReplaced = true;
    EXPECT_EQ(reported(failed), "vandralis-save: /g/Run/save/Slot3.n: cannot be replaced. It is "
                                "unchanged; its backup /g/Run/save/Slot3.bak now holds it as it "
                                "was read.\n");

    // The game saved at the very instant and its save could not be put back: the savegame
    // holds this save's values, and nothing may say it is unchanged.
    ScriptResult swapped = ScriptResult::failure(
        ScriptResult::Code::Changed, "/g/Run/save/Slot3.n",
        "changed on disk while it was being edited, probably by the game. Its new version could "
        "not be put back in place of this save; it is kept as /g/Run/save/.x.tmp, and "
        "/g/Run/save/Slot3.n holds the values of this save.");
    swapped.backupReplaced = true;
    swapped.scriptReplaced = true;
    const std::string said = reported(swapped);
    EXPECT_EQ(said.find("unchanged"), std::string::npos) << said;
    EXPECT_NE(said.find("Its backup /g/Run/save/Slot3.bak holds it as it was read."),
              std::string::npos)
        << said;

    const ScriptResult noPoint = ScriptResult::failure(
        ScriptResult::Code::NoRestorePoint, "/g/Run/save/Slot3.n",
        "was not saved: no restore point of it could be kept (/d: No space left on device.)");
    EXPECT_NE(reported(noPoint).find("Nothing was changed; --no-restore-point writes it without "
                                     "one."),
              std::string::npos);
}

}  // namespace
}  // namespace vandralis::cli
