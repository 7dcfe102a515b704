#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "script/file_io.h"
#include "script/lines.h"
#include "script/result.h"
#include "script/save_lines.h"
#include "script/save_values.h"

namespace vandralis {

// The file is in line form. A file that cannot be read is not.
bool isformated(const std::filesystem::path& Save);

// Reads script text into `values` (field by field; fields whose line is missing keep their
// value) and replaces `lines`. Never fails: a rule that cannot be carried out is skipped.
// Returns the fields that were given a value.
FieldMask read_script(std::string_view bytes, SaveValues& values, SaveLines& lines);

enum class LineFormFix {
    RewriteFile,   // as the editor does: a file not in line form is rewritten in line form
    InMemoryOnly,  // never touch the file; convert only what is read
};

// Reads the savegame script at `Save`. A file not in line form is converted first (and, with
// RewriteFile, written back in line form, safely). On failure `values` and `lines` are left
// exactly as they were and the result says which file and why.
// When the line-form rewrite fails, the values are still read from the converted text and
// the result is a success whose `warning` says that the file was left as it was.
// `record`, when given, receives the record of the file as this read left it: of the bytes
// read, or of the bytes written when the file was brought into line form.
struct OpenResult : ScriptResult {
    bool converted = false;  // the file was not in line form
    FieldMask assigned;      // the fields the script gave a value
};
OpenResult open_save(const std::filesystem::path& Save, SaveValues& values, SaveLines& lines,
                     LineFormFix fix = LineFormFix::RewriteFile, FileRecord* record = nullptr);

}  // namespace vandralis
