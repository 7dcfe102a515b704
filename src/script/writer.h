#pragma once

#include <string>
#include <utility>
#include <vector>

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

// The lines a render rebuilt, kept aside: a writer gives them to the store (take_rebuilt) only
// once the text is on disk, so that a failed save tried again rebuilds the lines as read.
struct RebuiltLines {
    std::vector<std::pair<std::size_t, std::string>> lines;
};
// The script text as render_script gives it, with the store left as it is and the rebuilt
// lines in `rebuilt`.
std::string render_script(const SaveValues& values, const SaveValues& asRead,
                          const SaveLines& lines, RebuiltLines& rebuilt);
void take_rebuilt(SaveLines& lines, RebuiltLines& rebuilt);

}  // namespace vandralis
