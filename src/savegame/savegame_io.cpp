/*
 * Reads a savegame script into values and lines, and writes edited values back. The ScriptEdit
 * overload opens the script under its lock, rewrites it in line form on disk when needed, releases
 * the lock, then parses the text in memory. The path overload parses a copy, converting it only in
 * memory. Save_save checks, renders and replaces the script, then hands the rebuilt lines to the
 * store.
 */
#include "savegame/savegame_io.h"

#include <string>
#include <string_view>

#include "safefile/file_io.h"
#include "script/lines.h"
#include "script/reader.h"
#include "script/writer.h"

namespace vandralis {

OpenResult open_save(ScriptEdit& Save, SaveValues& values, SaveLines& lines)
{
    OpenResult result;
    // The lock stays for the line-form rewrite, which follows at once.
    const ScriptResult opened = Save.open(ScriptEdit::Lock::Keep);
    if (!opened) {
        // Only the ScriptResult part is copied: `assigned` stays empty and read_script is never
        // reached, so `values` and `lines` are untouched.
        static_cast<ScriptResult&>(result) = opened;
        return result;
    }
    result.warning = opened.warning;
    // Joins warnings with one space between them; an empty text adds nothing.
    auto tell = [&result](const std::string& more) {
        if (!more.empty())
            result.warning += (result.warning.empty() ? "" : " ") + more;
    };
    std::string converted;
    std::string_view text = Save.bytes();
    if (!is_line_form(text)) {
        converted = to_line_form(text);
        // From here on the values are parsed from the converted text, even if the rewrite below
        // fails.
        text = converted;
        if (auto w = Save.replace(converted, std::nullopt, RestoreTrigger::Convert); !w) {
            tell(path_text(Save.path()) + " could not be rewritten with Windows line breaks: " +
                 w.reason + " Its values were read all the same.");
        } else {
            tell(w.warning);
        }
    }
    Save.release();
    result.assigned = read_script(text, values, lines);
    return result;
}

OpenResult open_save(const std::filesystem::path& Save, SaveValues& values, SaveLines& lines)
{
    OpenResult result;
    std::string bytes;
    if (auto r = read_file(Save, bytes); !r) {
        static_cast<ScriptResult&>(result) = r;
        return result;
    }
    // The file on disk is never rewritten here.
    if (!is_line_form(bytes))
        bytes = to_line_form(bytes);
    result.assigned = read_script(bytes, values, lines);
    return result;
}

ScriptResult Save_save(ScriptEdit& Save, const SaveValues& values, const SaveValues& asRead,
                       SaveLines& lines, const std::optional<std::filesystem::path>& backup,
                       RestoreTrigger trigger)
{
    if (auto check = check_writable(values, asRead, lines); !check) {
        // Nothing has been written yet; the failure is tagged with the savegame's path.
        check.file = Save.path();
        return check;
    }
    // The store takes the rewritten lines only once they are on disk: a failed Save tried again
    // rebuilds the lines as read, not the lines it built the first time.
    RebuiltLines rebuilt;
    const std::string text = render_script(values, asRead, lines, rebuilt);
    ScriptResult saved = Save.replace(text, backup, trigger);
    if (saved)
        take_rebuilt(lines, rebuilt);
    return saved;
}

}  // namespace vandralis
