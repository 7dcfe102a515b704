#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "script/result.h"
#include "script/save_lines.h"
#include "script/save_values.h"
#include "script/script_edit.h"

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

// Writes the edited values back into the script that `Save` has read, from the lines last read
// (of that script, or of its backup): only the lines of values changed from `asRead` are
// rebuilt. With `backup`, the script as `Save` read it is first put in place of that file.
// Refuses (and touches nothing) when check_writable fails, and as ScriptEdit::replace does.
// The store takes the rebuilt lines once they are on disk. `trigger` says what is saving, for
// the restore point kept before.
ScriptResult Save_save(ScriptEdit& Save, const SaveValues& values, const SaveValues& asRead,
                       SaveLines& lines,
                       const std::optional<std::filesystem::path>& backup = std::nullopt,
                       RestoreTrigger trigger = RestoreTrigger::Save);

}  // namespace vandralis
