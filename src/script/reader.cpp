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
    std::int64_t modified = 0;
    if (auto r = detail::read_file_timed(Save, bytes, modified); !r) {
        static_cast<ScriptResult&>(result) = r;
        return result;
    }
    // The hash costs as much as the read: only a caller that keeps a record pays for it.
    if (record)
        *record = detail::record_of(bytes, modified);
    if (!is_line_form(bytes)) {
        result.converted = true;
        const std::string original = std::move(bytes);
        bytes = to_line_form(original);
        if (fix == LineFormFix::RewriteFile) {
            // Only over the bytes just read: whatever the game wrote meanwhile stays.
            const AsRead asRead(detail::record_of(original, modified), original);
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
