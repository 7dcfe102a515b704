#include "script/reader.h"

#include "script/file_io.h"
#include "script/lines.h"
#include "script/walk.h"

namespace vandralis {

bool isformated(const std::filesystem::path& Save)
{
    std::string bytes;
    return read_file(Save, bytes) && is_line_form(bytes);
}

FieldMask read_script(std::string_view bytes, SaveValues& values, SaveLines& lines)
{
    SaveLines fresh;
    SectionWalk walk;
    FieldMask assigned;
    for_each_line(bytes, [&](std::string_view raw, std::string_view) {
        const auto line = drop_leading_blanks(raw);
        ++fresh.count;
        if (fresh.count <= SaveLines::kCapacity)
            fresh.lines.emplace_back(line);
        if (const FieldGroup group = walk.step(line))
            assigned |= read_line(line, group, values);
    });
    lines = std::move(fresh);
    return assigned;
}

OpenResult open_save(const std::filesystem::path& Save, SaveValues& values, SaveLines& lines,
                     LineFormFix fix, FileRecord* record)
{
    OpenResult result;
    std::string bytes;
    FileRecord read;
    if (auto r = read_file(Save, bytes, &read); !r) {
        static_cast<ScriptResult&>(result) = r;
        return result;
    }
    if (record)
        *record = read;
    if (!is_line_form(bytes)) {
        result.converted = true;
        bytes = to_line_form(bytes);
        if (fix == LineFormFix::RewriteFile) {
            // Only over the bytes just read: whatever the game wrote meanwhile stays.
            const AsRead asRead(read);
            if (auto w = write_file_atomic(Save, bytes, &asRead, record); !w) {
                result.warning = path_text(Save) +
                                 " could not be rewritten with Windows line breaks: " + w.reason +
                                 " Its values were read all the same.";
            } else if (!w.warning.empty()) {
                result.warning = w.warning;
            }
        }
    }
    result.assigned = read_script(bytes, values, lines);
    return result;
}

}  // namespace vandralis
