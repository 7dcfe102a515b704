#include "script/writer.h"

#include <optional>
#include <utility>
#include <vector>

#include "script/walk.h"

namespace vandralis {
namespace {

constexpr const char* kLineBreakReason = "holds a line break, which would split its line in two.";
constexpr const char* kQuoteReason =
    "holds a double quote, which would end its quoted text early for the game.";

}  // namespace

ScriptResult check_writable(const SaveValues& values, const SaveValues& asRead,
                            const SaveLines& lines)
{
    using Code = ScriptResult::Code;
    if (lines.count == 0)
        return ScriptResult::failure(
            Code::EmptyStore, {}, "no savegame has been read, so there is nothing to write back.");
    if (lines.count > SaveLines::kCapacity)
        return ScriptResult::failure(Code::TooManyLines, {},
                                     "the savegame has " + std::to_string(lines.count) +
                                         " lines; at most " + std::to_string(SaveLines::kCapacity) +
                                         " can be written back, so it is left as it is.");
    // Only new values that go into a line matter: a field whose line the script lacks is never
    // written, and one left as read goes back in the line it came from.
    const FieldMask checked = fields_with_lines(lines) & changed_fields(values, asRead);
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const FieldDef& f = kFields[i];
        if (checked.test(i) && f.text &&
            (values.*f.text).find_first_of("\r\n") != std::string::npos)
            return ScriptResult::failure(Code::BadFieldValue, {}, kLineBreakReason,
                                         std::string(f.name));
    }
    return ScriptResult::success();
}

ScriptResult check_new_value(const FieldDef& field, std::string_view bytes)
{
    const auto at = bytes.find_first_of(field.refused);
    if (at == std::string_view::npos)
        return ScriptResult::success();
    return ScriptResult::failure(ScriptResult::Code::BadFieldValue, {},
                                 bytes[at] == '"' ? kQuoteReason : kLineBreakReason,
                                 std::string(field.name));
}

namespace {

// The script text from the stored lines, with the lines of changed values rebuilt; `rebuilt`
// receives each rebuilt line's index and text.
std::string render(const SaveValues& values, const SaveValues& asRead, const SaveLines& lines,
                   std::vector<std::pair<std::size_t, std::string>>& rebuilt)
{
    const FieldMask changed = changed_fields(values, asRead);
    std::size_t size = 0;
    for (const std::string_view line : lines.lines)
        size += line.size() + 2;
    std::string out;
    out.reserve(size + 256);

    // Every matching line is rewritten, not only the first; each is tested as it was read.
    SectionWalk walk;
    for (std::size_t k = 0; k < lines.lines.size(); ++k) {
        const std::string_view line = lines.lines[k];
        std::optional<std::string> built;
        if (const FieldGroup group = walk.step(line))
            built = build_line(line, group, values, changed);
        out += built ? *built : line;
        out += "\r\n";
        if (built)
            rebuilt.emplace_back(k, std::move(*built));
    }
    return out;
}

void take(SaveLines& lines, std::vector<std::pair<std::size_t, std::string>>& rebuilt)
{
    for (const auto& [k, line] : rebuilt)
        lines.lines.assign(k, line);
}

}  // namespace

std::string render_script(const SaveValues& values, const SaveValues& asRead, SaveLines& lines)
{
    std::vector<std::pair<std::size_t, std::string>> rebuilt;
    std::string text = render(values, asRead, lines, rebuilt);
    take(lines, rebuilt);
    return text;
}

std::string render_script(const SaveValues& values, const SaveValues& asRead,
                          const SaveLines& lines, RebuiltLines& rebuilt)
{
    rebuilt.lines.clear();
    return render(values, asRead, lines, rebuilt.lines);
}

void take_rebuilt(SaveLines& lines, RebuiltLines& rebuilt)
{
    take(lines, rebuilt.lines);
    rebuilt.lines.clear();
}

}  // namespace vandralis
