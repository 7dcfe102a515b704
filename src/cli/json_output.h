#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "script/save_values.h"

namespace vandralis::cli {

// `utf8` as a JSON string literal, quotes included. Control characters (C0, DEL and C1) are
// written as escapes, so a NUL byte of a savegame shows as \u0000.
std::string json_string(std::string_view utf8);

// The fifteen fields under their own names, text decoded from Windows-1252, plus lineCount.
std::string values_to_json(const SaveValues& values, std::size_t lineCount);

// One field's value as values_to_json writes it: a string, true or false, or a number.
std::string field_to_json(const FieldDef& field, const SaveValues& values);

}  // namespace vandralis::cli
