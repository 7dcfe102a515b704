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

// The line that holds the values of `group`, or nullopt when it stays as read (a backpack of
// -1).
std::optional<std::string> build_line(FieldGroup group, const SaveValues& values);

// The fields whose line the stored lines hold.
FieldMask fields_with_lines(const SaveLines& lines);

}  // namespace vandralis
