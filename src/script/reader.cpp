#include "script/reader.h"

#include <algorithm>
#include <string>

#include "script/file_io.h"
#include "script/lines.h"
#include "script/script_edit.h"
#include "script/walk.h"

namespace vandralis {

FieldMask read_script(std::string_view bytes, SaveValues& values, SaveLines& lines)
{
    SaveLines fresh;
    // Lines are rarely shorter than this: one allocation of the store, not a dozen.
    fresh.lines.reserve(std::min(bytes.size() / 24 + 1, SaveLines::kCapacity), bytes.size());
    SectionWalk walk;
    FieldMask assigned;
    for_each_line(bytes, [&](std::string_view raw, std::string_view) {
        const auto line = drop_leading_blanks(raw);
        ++fresh.count;
        if (fresh.count <= SaveLines::kCapacity)
            fresh.lines.push_back(line);
        if (const FieldGroup group = walk.step(line))
            assigned |= read_line(line, group, values);
    });
    lines = std::move(fresh);
    return assigned;
}

SaveValues values_in(std::string_view bytes)
{
    SaveValues values;
    SaveLines lines;
    if (is_line_form(bytes))
        read_script(bytes, values, lines);
    else
        read_script(to_line_form(bytes), values, lines);
    return values;
}

OpenResult open_save(ScriptEdit& Save, SaveValues& values, SaveLines& lines)
{
    OpenResult result;
    // The lock stays for the line-form rewrite, which follows at once.
    ScriptResult opened = Save.open(ScriptEdit::Lock::Keep);
    if (!opened) {
        static_cast<ScriptResult&>(result) = opened;
        return result;
    }
    result.warning = opened.warning;
    auto tell = [&result](const std::string& more) {
        if (!more.empty())
            result.warning += (result.warning.empty() ? "" : " ") + more;
    };
    std::string converted;
    std::string_view text = Save.bytes();
    if (!is_line_form(text)) {
        converted = to_line_form(text);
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
    if (!is_line_form(bytes))
        bytes = to_line_form(bytes);
    result.assigned = read_script(bytes, values, lines);
    return result;
}

}  // namespace vandralis
