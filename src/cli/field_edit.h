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
    std::string field;
    std::string SaveValues::*text = nullptr;  // the text field, or nullptr
    std::string bytes;                        // its new value, Windows-1252
    bool isCanFly = false;
    bool canFly = false;
    bool isBackpack = false;
    int backpack = -1;

    void apply(SaveValues& values) const;
};

// Checks one FIELD=VALUE argument (VALUE in UTF-8). Refuses an unknown field, a bad flag or
// backpack value, and a text value that holds a line break, is not valid UTF-8, or holds a
// character Windows-1252 cannot hold.
ScriptResult parse_field_edit(std::string_view assignment, FieldEdit& edit);

// Checks all assignments; stops at the first refusal.
ScriptResult parse_field_edits(const std::vector<std::string>& assignments,
                               std::vector<FieldEdit>& edits);

}  // namespace vandralis::cli
