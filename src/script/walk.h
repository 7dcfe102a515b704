#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "script/save_lines.h"
#include "script/save_values.h"

namespace vandralis {

// The rows of kFields that one line holds: none, one, or the three numbers of a position.
struct FieldGroup {
    std::size_t first = 0;
    std::size_t count = 0;

    explicit operator bool() const { return count != 0; }
    std::span<const FieldDef> fields() const { return std::span(kFields).subspan(first, count); }
};

// Follows a script line by line through its sections, exactly as the reader and the writer
// both do: a line is examined only against the fields of the section it stands in, and a line
// that ends a section is not examined against the next one.
class SectionWalk {
public:
    // The fields that `line` (a stored line, leading blanks dropped) holds in the current
    // section; then moves on when the line ends the section.
    FieldGroup step(std::string_view line);
    ScriptSection section() const { return section_; }

private:
    ScriptSection section_ = ScriptSection::Main;
};

// Takes the values of `group` out of `line` into `values`; a value that cannot be taken (a
// position number without ".", an objective line too short) leaves its field as it was.
// Returns the fields that were given a value.
FieldMask read_line(std::string_view line, FieldGroup group, SaveValues& values);

// The fields whose value differs between `now` and `asRead`: the ones the user changed. A value
// typed back as it was read is no change.
FieldMask changed_fields(const SaveValues& now, const SaveValues& asRead);

// The line that `stored` (a line that holds the values of `group`) becomes, or nullopt when it
// stays exactly as stored: none of its values is in `changed`, or its backpack is -1. A
// rebuilt line takes the changed values from `values`; the numbers of a position or direction
// line that were not changed are the stored line's own, as the reader splits it.
std::optional<std::string> build_line(std::string_view stored, FieldGroup group,
                                      const SaveValues& values, const FieldMask& changed);

// The first stored line that holds field `field` (a row of kFields) as render_script writes
// it with `values` changed from `asRead`; nullopt when the script has no line for the field.
std::optional<std::string> written_line(std::size_t field, const SaveValues& values,
                                        const SaveValues& asRead, const SaveLines& lines);

// The fields whose line the stored lines hold.
FieldMask fields_with_lines(const SaveLines& lines);

// Whether the stored lines hold any line the editor knows: a value's line in its section, or
// the character's or the first island's creation. A picture, an empty file or a letter holds
// none.
bool looks_like_a_savegame(const SaveLines& lines);

}  // namespace vandralis
