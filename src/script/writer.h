#pragma once

#include <filesystem>
#include <string>

#include "script/file_io.h"
#include "script/result.h"
#include "script/save_lines.h"
#include "script/save_values.h"

namespace vandralis {

// Checks that `lines` and `values` can be written back whole: the store was filled, holds the
// whole script (at most SaveLines::kCapacity lines), and no text field that was changed from
// `asRead` and whose line the script has holds a CR or LF. A value left as read goes back in
// the line it came from, whatever it holds.
ScriptResult check_writable(const SaveValues& values, const SaveValues& asRead,
                            const SaveLines& lines);

// Checks a value the user gives a field (Windows-1252 bytes): it may not hold what its line
// cannot hold (FieldDef::refused). A value read from the script and left as it was may.
ScriptResult check_new_value(const FieldDef& field, std::string_view bytes);

// Rewrites in place the recognised lines of `lines` that hold a value changed from `asRead` (the
// values as the reader gave them) and returns the script text: every stored line followed by
// CR LF. Every other line, recognised or not, stays exactly as stored. Does not check; call
// check_writable first.
std::string render_script(const SaveValues& values, const SaveValues& asRead, SaveLines& lines);

// Writes the edited values back into the script at `Save`, from the lines last read.
// Refuses (and touches nothing) when check_writable fails, when the script is write-protected,
// and when the script on disk is no longer what `expected` describes (what was read): the game
// has saved meanwhile. The new text goes to a temporary file beside the script, is
// flushed to disk and only then replaces the script, which keeps its owner and permissions; on
// any failure the script is exactly as it was and no temporary file is left.
// `written`, when given, receives the record of the file as written.
ScriptResult Save_save(const std::filesystem::path& Save, const SaveValues& values,
                       const SaveValues& asRead, SaveLines& lines, const AsRead& expected, FileRecord* written = nullptr);

// Saves like Save_save after copying the script, as it is on disk, byte for byte to `backup`
// (the bytes `expected` holds, when it holds them: they are what is on disk, or nothing is
// written).
// The new script is complete on disk before the backup is touched, and the earlier backup is
// kept until the new script is in place: on any failure the script and its backup are both
// exactly as they were, and no new file is left. The result names the file that failed.
ScriptResult save_with_backup(const std::filesystem::path& Save,
                              const std::filesystem::path& backup, const SaveValues& values,
                              const SaveValues& asRead, SaveLines& lines, const AsRead& expected,
                              FileRecord* written = nullptr);

}  // namespace vandralis
