/*
 * Splits script text into lines, keeping each (blanks dropped from its start) and letting a
 * section walk say which field group the line belongs to, where read_line fills the values.
 */
#include "script/reader.h"

#include <algorithm>
#include <string>

#include "script/lines.h"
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
        // The count goes on past kCapacity, so the true number of lines is known even when only
        // the first kCapacity are kept.
        if (fresh.count <= SaveLines::kCapacity)
            fresh.lines.push_back(line);
        if (const FieldGroup group = walk.step(line))
            assigned |= read_line(line, group, values);
    });
    // `lines` is replaced only once the whole text is read.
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

}  // namespace vandralis
