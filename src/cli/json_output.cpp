/*
 * Builds the JSON text the commands print. json_string turns UTF-8 text into a quoted JSON
 * literal, escaping quotes, backslashes and control characters. field_to_json writes one field as
 * a string, a boolean or a number, by which member pointer the field has. values_to_json puts
 * every field of kFields in one object, followed by lineCount.
 */
#include "cli/json_output.h"

#include <cstdio>

#include "script/cp1252.h"

namespace vandralis::cli {

namespace {

void append_unicode_escape(std::string& out, unsigned code)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", code);
    out += buffer;
}

}  // namespace

std::string json_string(std::string_view utf8)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // Each `continue` skips the checks below once the character has its short escape.
        switch (c) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\b': out += "\\b"; continue;
        case '\f': out += "\\f"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        default: break;
        }
        if (c < 0x20 || c == 0x7F) {
            append_unicode_escape(out, c);
        } else if (c == 0xC2 && i + 1 < utf8.size() &&
                   static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            // A C1 control (U+0080 to U+009F) would upset a terminal; JSON allows the escape.
            append_unicode_escape(out, static_cast<unsigned char>(utf8[++i]));
        } else {
            // All other bytes pass as they are, including bytes that are not valid UTF-8.
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

std::string field_to_json(const FieldDef& field, const SaveValues& values)
{
    // Checked in order text, flag, then choice; a field with neither text nor flag is read as a
    // choice.
    if (field.text)
        return json_string(cp1252_to_utf8(values.*field.text));
    if (field.flag)
        return values.*field.flag ? "true" : "false";
    return std::to_string(values.*field.choice);
}

std::string values_to_json(const SaveValues& values, std::size_t lineCount)
{
    std::string out = "{\n";
    // Every field line ends with a comma because lineCount always follows, so the object never
    // ends with a trailing comma.
    for (const FieldDef& field : kFields) {
        out += "  \"";
        out += field.name;
        out += "\": ";
        out += field_to_json(field, values);
        out += ",\n";
    }
    out += "  \"lineCount\": " + std::to_string(lineCount);
    out += "\n}\n";
    return out;
}

}  // namespace vandralis::cli
