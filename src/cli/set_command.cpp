#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/field_edit.h"
#include "restorepoints/restore_points.h"
#include "safefile/file_io.h"
#include "safefile/script_edit.h"
#include "savegame/savegame_io.h"
#include "script/cp1252.h"
#include "script/lines.h"
#include "script/reader.h"
#include "script/walk.h"
#include "script/writer.h"

namespace vandralis::cli {

namespace {

const char* section_name(ScriptSection section)
{
    switch (section) {
    case ScriptSection::Main: return "Main";
    case ScriptSection::Char: return "Char";
    case ScriptSection::Island: return "Island";
    case ScriptSection::Done: break;
    }
    return "";
}

// A field can only be set where its line is: set never adds lines, and a value with no line
// to go into would be reported as set while nothing changed.
ScriptResult check_lines_exist(const std::vector<FieldEdit>& edits, const SaveLines& lines)
{
    const FieldMask present = fields_with_lines(lines);
    for (const FieldEdit& edit : edits) {
        if (present.test(static_cast<std::size_t>(edit.field - kFields)))
            continue;
        return ScriptResult::failure(ScriptResult::Code::NoSuchLine, {},
                                     "the script has no line for it (one that begins with \"" +
                                         std::string(edit.field->command) + "\" in its " +
                                         section_name(edit.field->section) +
                                         " section), so it cannot be set.",
                                     std::string(edit.field->name));
    }
    return ScriptResult::success();
}

std::string line_end_name(std::string_view end)
{
    return end == "\r" ? "CR" : end.empty() ? "no line break" : "CR LF";
}

// Prints every line whose content the write would change in `original`, the file's bytes as
// they are, and sums up the lines that would only lose their leading blanks. `lines` holds the
// lines as they would be written; the file gets each followed by CR LF.
void print_changes(std::string_view original, std::string_view text, const SaveLines& lines,
                   std::ostream& out)
{
    if (!is_line_form(original)) {
        out << "converted: the file is not in line form (" << count_lines(original)
            << (count_lines(original) == 1 ? " line" : " lines")
            << " as the game reads it); every line break (CR LF, CR or LF) becomes CR LF and a "
               "CR LF is added at the end, which gives "
            << count_lines(text) << " lines\n";
    }
    std::size_t k = 0;
    std::size_t losingBlanks = 0;
    for_each_line(text, [&](std::string_view old, std::string_view end) {
        if (k >= lines.lines.size())
            return;
        const std::string_view now = lines.lines[k++];
        const std::string number = std::to_string(k);
        if (drop_leading_blanks(old) != now) {
            out << number << " old: " << printable(cp1252_to_utf8(old), Backslash::Doubled) << '\n'
                << number << " new: " << printable(cp1252_to_utf8(now), Backslash::Doubled) << '\n';
            return;
        }
        if (old != now)
            ++losingBlanks;
        if (end != "\r\n")
            out << number << " end: " << line_end_name(end) << " becomes CR LF\n";
    });
    if (losingBlanks == 1)
        out << "1 line loses its leading blanks\n";
    else if (losingBlanks > 1)
        out << losingBlanks << " lines lose their leading blanks\n";
}

}  // namespace

int run_set(const Invocation& invocation, std::ostream& out, std::ostream& err)
{
    auto fail = [&](const ScriptResult& result) {
        return report_file_failure(err, result, invocation);
    };

    std::vector<FieldEdit> edits;
    if (ScriptResult parsed = parse_field_edits(invocation.assignments, edits, invocation.raw);
        !parsed) {
        return fail(parsed);
    }
    if (ScriptResult own = check_not_its_own_backup(invocation); !own)
        return fail(own);

    // The edit holds the script's lock from the read to the replace, so that another run (or
    // the editor) saving the same file is waited for and this run reads what that one wrote. A
    // dry run writes nothing and needs no lock.
    ScriptEdit edit(invocation.file);
    // Every write keeps the state it replaces as a restore point first.
    const RestorePoints points = RestorePoints::for_user();
    edit.keep_restore_points(invocation.noRestorePoint ? nullptr : &points);
    std::string dryRead;
    if (invocation.dryRun) {
        if (ScriptResult r = read_file(invocation.file, dryRead); !r)
            return fail(r);
    } else if (ScriptResult r = edit.open(ScriptEdit::Lock::Keep); !r) {
        return fail(r);
    } else if (!r.warning.empty()) {
        report_failure(err, "warning: " + r.warning);
    }
    const std::string_view original = invocation.dryRun ? std::string_view(dryRead) : edit.bytes();

    // A file not in line form is converted in memory only: the one write below brings it into
    // line form, so the file is touched only once every check has passed, and the backup holds
    // the file exactly as it was before this run.
    std::string converted;
    std::string_view text = original;
    if (!is_line_form(original))
        text = converted = to_line_form(original);
    SaveValues values;
    SaveLines lines;
    read_script(text, values, lines);
    // Only the lines of values that change are rebuilt; every other line goes back as read.
    const SaveValues asRead = values;

    if (ScriptResult r = check_lines_exist(edits, lines); !r)
        return fail(r);
    for (const FieldEdit& fieldEdit : edits)
        fieldEdit.apply(values);
    if (ScriptResult writable = check_writable(values, asRead, lines); !writable)
        return fail(writable);

    if (invocation.dryRun) {
        errno = 0;
        render_script(values, asRead, lines);
        print_changes(original, text, lines, out);
        return finish_output(out, err);
    }

    const ScriptResult saved =
        Save_save(edit, values, asRead, lines,
                  invocation.noBackup ? std::nullopt : std::optional(backup_path(invocation.file)),
                  RestoreTrigger::Set);
    return report_written(err, saved, invocation);
}

}  // namespace vandralis::cli
