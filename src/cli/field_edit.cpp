#include "cli/field_edit.h"

#include "script/cp1252.h"

namespace vandralis::cli {

namespace {

ScriptResult refuse(std::string field, std::string reason) {
    return ScriptResult::failure(ScriptResult::Code::BadFieldValue, {}, std::move(reason),
                                 std::move(field));
}

std::string in_quotes(std::string_view text) {
    std::string out(1, '"');
    out += text;
    out += '"';
    return out;
}

// utf8_to_cp1252 names what it refused: one whole character, or the bytes of a broken
// sequence. Telling the two apart gives the user the right reason.
bool is_one_utf8_character(std::string_view s) {
    if (s.empty()) return false;
    const auto lead = static_cast<unsigned char>(s[0]);
    std::size_t len = 0;
    char32_t cp = 0, min = 0;
    if (lead < 0x80) return s.size() == 1;
    if ((lead & 0xE0) == 0xC0) len = 2, cp = lead & 0x1F, min = 0x80;
    else if ((lead & 0xF0) == 0xE0) len = 3, cp = lead & 0x0F, min = 0x800;
    else if ((lead & 0xF8) == 0xF0) len = 4, cp = lead & 0x07, min = 0x10000;
    else return false;
    if (s.size() != len) return false;
    for (std::size_t k = 1; k < len; ++k) {
        const auto cont = static_cast<unsigned char>(s[k]);
        if ((cont & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (cont & 0x3F);
    }
    return cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

}  // namespace

void FieldEdit::apply(SaveValues& values) const {
    if (text) values.*text = bytes;
    if (isCanFly) values.charCanFly = canFly;
    if (isBackpack) values.charBackpack = backpack;
}

ScriptResult parse_field_edit(std::string_view assignment, FieldEdit& edit) {
    edit = FieldEdit{};
    const std::size_t eq = assignment.find('=');
    if (eq == std::string_view::npos) {
        return refuse(std::string(assignment), "expected FIELD=VALUE, found no \"=\"");
    }
    edit.field = std::string(assignment.substr(0, eq));
    const std::string_view value = assignment.substr(eq + 1);

    if (edit.field == "charCanFly") {
        if (value != "true" && value != "false") {
            return refuse(edit.field, "must be true or false, not " + in_quotes(value));
        }
        edit.isCanFly = true;
        edit.canFly = value == "true";
        return ScriptResult::success();
    }
    if (edit.field == "charBackpack") {
        static constexpr std::string_view kChoices[] = {"-1", "0", "1", "2"};
        for (int index = -1; index <= 2; ++index) {
            if (value == kChoices[index + 1]) {
                edit.isBackpack = true;
                edit.backpack = index;
                return ScriptResult::success();
            }
        }
        return refuse(edit.field, "must be -1, 0, 1 or 2, not " + in_quotes(value));
    }
    for (const TextField& field : kTextFields) {
        if (edit.field != field.name) continue;
        // A line break would split the command into two lines and shift every line after it.
        if (value.find_first_of("\r\n") != std::string_view::npos) {
            return refuse(edit.field, "the value holds a line break");
        }
        std::string bad;
        std::optional<std::string> bytes = utf8_to_cp1252(value, &bad);
        if (!bytes) {
            if (!is_one_utf8_character(bad)) {
                return refuse(edit.field, "the value is not valid UTF-8");
            }
            return refuse(edit.field, "the character " + in_quotes(bad) +
                                          " cannot be written in a savegame (Windows-1252)");
        }
        edit.text = field.member;
        edit.bytes = std::move(*bytes);
        return ScriptResult::success();
    }
    return refuse(edit.field, "unknown field");
}

ScriptResult parse_field_edits(const std::vector<std::string>& assignments,
                               std::vector<FieldEdit>& edits) {
    edits.clear();
    for (const std::string& assignment : assignments) {
        FieldEdit edit;
        if (ScriptResult result = parse_field_edit(assignment, edit); !result) return result;
        edits.push_back(std::move(edit));
    }
    return ScriptResult::success();
}

}  // namespace vandralis::cli
