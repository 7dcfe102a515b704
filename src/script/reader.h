#pragma once

#include <filesystem>
#include <string_view>

#include "script/lines.h"
#include "script/result.h"
#include "script/save_lines.h"
#include "script/save_values.h"

namespace vandralis {

class ScriptEdit;

// Reads script text into `values` (field by field; fields whose line is missing keep their
// value) and replaces `lines`. Never fails: a rule that cannot be carried out is skipped.
// Returns the fields that were given a value.
FieldMask read_script(std::string_view bytes, SaveValues& values, SaveLines& lines);

// The values script text gives, from the window's starting values, read as show reads it: in
// line form, converted in memory where it is not.
SaveValues values_in(std::string_view bytes);

// What open_save did: on failure the file and why; on success the fields the script gave a
// value, and in `warning` a line-form rewrite that could not be made.
struct OpenResult : ScriptResult {
    FieldMask assigned;
};

// Reads the savegame script of `Save`, as the editor does when a savegame is picked: under the
// script's lock, and not while the game is still writing it. A script that is not in line form
// is brought into line form on disk first, through `Save` (with its checks); should that fail,
// the values are still read from the converted text and the result's warning says that the
// file was left as it was. On failure `values` and `lines` are left exactly as they were.
OpenResult open_save(ScriptEdit& Save, SaveValues& values, SaveLines& lines);

// Reads the script at `Save` without ever touching it: a script not in line form is converted
// in memory only.
OpenResult open_save(const std::filesystem::path& Save, SaveValues& values, SaveLines& lines);

}  // namespace vandralis
