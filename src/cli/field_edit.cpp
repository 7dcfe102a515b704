/*
 * Turns the FIELD=VALUE arguments of the set command into checked FieldEdit values that can later
 * be applied to a SaveValues. parse_field_edits runs parse_field_edit on each argument in order
 * and stops at the first refusal. parse_field_edit splits the argument at its first "=" and looks
 * the name up in the field table. By the field's form, it then reads a flag word, a backpack
 * choice, or a text value. A text value is checked as a number unless raw, converted from UTF-8 to
 * Windows-1252 and passed to check_new_value. Every refusal is a BadFieldValue result that names
 * the field.
 */
#include "cli/field_edit.h"

#include "cli/suggest.h"

#include <algorithm>
#include <vector>

#include "script/cp1252.h"
#include "script/number_kind.h"
#include "script/writer.h"

namespace vandralis::cli {

namespace {

// Every refusal here has no file, and has the field name (or the whole argument, when it has no
// "=") as its subject.
ScriptResult refuse(std::string field, std::string reason)
{
    return ScriptResult::failure(ScriptResult::Code::BadFieldValue, {}, std::move(reason),
                                 std::move(field));
}

std::string in_quotes(std::string_view text)
{
    std::string out(1, '"');
    out += text;
    out += '"';
    return out;
}

}  // namespace

// closest proposes one of the table's names; only when it proposes none are all the names listed,
// in the order kFields has them.
std::string unknown_field_text(std::string_view name)
{
    std::vector<std::string_view> names;
    for (const FieldDef& field : kFields)
        names.push_back(field.name);
    if (const auto like = closest(name, names))
        return "unknown field; did you mean " + std::string(*like) + "?";
    std::string list;
    // The separator goes before every name but the first, so "a", "b" gives "a, b".
    for (const std::string_view field : names)
        list += (list.empty() ? "" : ", ") + std::string(field);
    return "unknown field; the fields are " + list + ".";
}

// Writes through whichever member pointers the field's definition has, so only the members that
// field owns are touched.
void FieldEdit::apply(SaveValues& values) const
{
    if (field->text)
        values.*field->text = text;
    if (field->flag)
        values.*field->flag = flag;
    if (field->choice)
        values.*field->choice = choice;
}

ScriptResult parse_field_edit(std::string_view assignment, FieldEdit& edit, bool raw)
{
    // Reset first, so that a refused argument leaves no value from an earlier call in `edit`.
    edit = FieldEdit{};
    // The first "=" splits the argument, so a value may hold "=" itself: "charName=a=b" gives
    // field charName and value "a=b".
    const std::size_t eq = assignment.find('=');
    if (eq == std::string_view::npos) {
        return refuse(std::string(assignment), "expected FIELD=VALUE, found no \"=\"");
    }
    const std::string name(assignment.substr(0, eq));
    const std::string_view value = assignment.substr(eq + 1);
    edit.field = find_field(name);
    if (!edit.field) {
        // Field names are written as the table has them; a name in other capitals is refused
        // like any other, and says which one it is like.
        return refuse(name, unknown_field_text(name));
    }

    // Flag and backpack fields take fixed words and return here; every other form goes on to the
    // number and text checks.
    switch (edit.field->form) {
    case ValueForm::Flag:
        if (value != "true" && value != "false") {
            return refuse(name, "must be true or false, not " + in_quotes(value));
        }
        edit.flag = value == "true";
        return ScriptResult::success();
    case ValueForm::Backpack: {
        // Index -1 to 2 maps onto kChoices[0] to kChoices[3]: "1" matches at index 1, so choice
        // becomes 1.
        static constexpr std::string_view kChoices[] = {"-1", "0", "1", "2"};
        for (int index = -1; index <= 2; ++index) {
            if (value == kChoices[index + 1]) {
                edit.choice = index;
                return ScriptResult::success();
            }
        }
        return refuse(name, "must be -1, 0, 1 or 2, not " + in_quotes(value));
    }
    default: break;
    }
    // A typo in a batch must not reach a savegame as ".setenergy abc.000000".
    if (!raw && !is_number(value, edit.field->number)) {
        return refuse(name, "expects " + std::string(number_expected(edit.field->number)) +
                                ", not " + in_quotes(value) +
                                "; --raw writes a value as given");
    }
    std::string bad;
    bool not_utf8 = false;
    // On failure, not_utf8 says the input was not UTF-8; otherwise `bad` holds the character
    // Windows-1252 has no byte for.
    std::optional<std::string> bytes = utf8_to_cp1252(value, &bad, &not_utf8);
    if (!bytes) {
        if (not_utf8)
            return refuse(name, "the value is not valid UTF-8");
        return refuse(name, "the character " + in_quotes(bad) +
                                " cannot be written in a savegame (Windows-1252)");
    }
    edit.text = std::move(*bytes);
    // The last check is the field's own, against the converted bytes; its result is returned as it
    // is.
    return check_new_value(*edit.field, edit.text);
}

ScriptResult parse_field_edits(const std::vector<std::string>& assignments,
                               std::vector<FieldEdit>& edits, bool raw)
{
    // On a refusal `edits` keeps the edits accepted before it, so a caller must go by the result,
    // not by the vector.
    edits.clear();
    for (const std::string& assignment : assignments) {
        FieldEdit edit;
        if (ScriptResult result = parse_field_edit(assignment, edit, raw); !result)
            return result;
        edits.push_back(std::move(edit));
    }
    return ScriptResult::success();
}

}  // namespace vandralis::cli
