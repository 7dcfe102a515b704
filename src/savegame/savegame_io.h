#pragma once

#include <filesystem>
#include <optional>

#include "safefile/point_keeper.h"
#include "safefile/script_edit.h"
#include "script/result.h"
#include "script/save_lines.h"
#include "script/save_values.h"

namespace vandralis {

// What open_save did: on failure the file and why; on success the fields the script gave a
// value, and in `warning` a line-form rewrite that could not be made, or what an interrupted
// save had left.
struct [[nodiscard]] OpenResult : ScriptResult {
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
