#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace vandralis::test {

using JsonValue = std::variant<std::string, bool, long long>;
using FlatJson = std::map<std::string, JsonValue>;

// Parses one JSON object whose values are strings, true/false or integers, strictly: raw
// control characters in strings, bad escapes, duplicate keys and trailing text are errors
// (nullopt). \u escapes (surrogate pairs included) become UTF-8.
std::optional<FlatJson> parse_flat_json(const std::string& text, std::string* error = nullptr);

}  // namespace vandralis::test
