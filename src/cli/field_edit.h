#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "script/result.h"
#include "script/save_values.h"

namespace vandralis::cli {

// One FIELD=VALUE of the set command, checked and ready to apply: a text field's value is
// already in Windows-1252.
struct FieldEdit {
    const FieldDef* field = nullptr;
    std::string text;   // text fields
    bool flag = false;  // charCanFly
    int choice = -1;    // charBackpack

    void apply(SaveValues& values) const;
};

// Checks one FIELD=VALUE argument (VALUE in UTF-8). Refuses an unknown field, a bad flag or
// backpack value, a text value that holds a character its line cannot hold, is not valid
// UTF-8, or holds a character Windows-1252 cannot hold, and, unless `raw`, a number field's
// value that is not a number of the field's kind.
ScriptResult parse_field_edit(std::string_view assignment, FieldEdit& edit, bool raw = false);

// What is said of a field name that is no field: the field it is like, or all of them.
std::string unknown_field_text(std::string_view name);

// Checks all assignments; stops at the first refusal.
ScriptResult parse_field_edits(const std::vector<std::string>& assignments,
                               std::vector<FieldEdit>& edits, bool raw = false);

}  // namespace vandralis::cli
