#pragma once

#include <string_view>

#include "script/lines.h"
#include "script/result.h"
#include "script/save_lines.h"
#include "script/save_values.h"

namespace vandralis {

// Reads script text into `values` (field by field; fields whose line is missing keep their
// value) and replaces `lines`. Never fails: a rule that cannot be carried out is skipped.
// Returns the fields that were given a value.
FieldMask read_script(std::string_view bytes, SaveValues& values, SaveLines& lines);

// The values script text gives, from the window's starting values, read as show reads it: in
// line form, converted in memory where it is not.
SaveValues values_in(std::string_view bytes);

}  // namespace vandralis
