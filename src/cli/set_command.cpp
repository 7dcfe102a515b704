#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/commands.h"
#include "cli/field_edit.h"
#include "script/cp1252.h"
#include "script/file_io.h"
#include "script/reader.h"
#include "script/writer.h"

namespace vandralis::cli {

namespace {

// The lines of script text as the reader splits them, leading blanks kept: a line ends at
// CR LF or at a lone CR, a break at the very end begins no further line, and empty text is
// one line.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') continue;
        result.push_back(text.substr(start, i - start));
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size() || result.empty()) result.push_back(text.substr(start));
    return result;
}

// Prints each line the write would change, as "N old: <line>" and "N new: <line>", both
// decoded to UTF-8. The old line is the file's own, with its indentation, so a line that
// only loses its leading blanks is listed too.
ScriptResult print_changes(const Invocation& invocation, const SaveValues& values,
                           SaveLines lines, std::ostream& out) {
    std::string bytes;
    if (ScriptResult read = read_file(invocation.file, bytes); !read) return read;
    if (!is_line_form(bytes)) bytes = to_line_form(bytes);
    const std::vector<std::string_view> before = split_lines(bytes);

    render_script(values, lines);
    for (std::size_t k = 0; k < lines.lines.size(); ++k) {
        // Should the file have changed since it was read, compare with the stored lines.
        const std::string_view old =
            before.size() == lines.count ? before[k] : std::string_view(lines.lines[k]);
        if (old == lines.lines[k]) continue;
        const std::string number = std::to_string(k + 1);
        out << number << " old: " << cp1252_to_utf8(old) << '\n'
            << number << " new: " << cp1252_to_utf8(lines.lines[k]) << '\n';
    }
    out << std::flush;
    return ScriptResult::success();
}

}  // namespace

int run_set(const Invocation& invocation, std::ostream& out, std::ostream& err) {
    auto fail = [&err](const ScriptResult& result) {
        report_failure(err, result.message());
        return kExitFailure;
    };

    std::vector<FieldEdit> edits;
    if (ScriptResult parsed = parse_field_edits(invocation.assignments, edits); !parsed) {
        return fail(parsed);
    }

    // The backup of a .bak file would be the file itself: the run would leave no copy of it
    // as it was.
    if (!invocation.noBackup) {
        std::error_code ec;
        const auto bak = backup_path(invocation.file);
        if (bak == invocation.file || std::filesystem::equivalent(bak, invocation.file, ec)) {
            return fail(ScriptResult::failure(
                ScriptResult::Code::WriteFailed, invocation.file,
                "is its own backup (" + path_text(bak.filename()) +
                    "), so no copy of it could be kept; use --no-backup to write it anyway."));
        }
    }

    // A file not in line form is converted in memory only: the one write below brings it
    // into line form, so the file is touched only once every check has passed, and the
    // backup holds the file exactly as it was before this run.
    SaveValues values;
    SaveLines lines;
    if (const OpenResult opened =
            open_save(invocation.file, values, lines, LineFormFix::InMemoryOnly);
        !opened) {
        return fail(opened);
    }
    for (const FieldEdit& edit : edits) edit.apply(values);
    if (ScriptResult writable = check_writable(values, lines); !writable) {
        if (writable.file.empty() && writable.field.empty()) writable.file = invocation.file;
        return fail(writable);
    }

    if (invocation.dryRun) {
        if (ScriptResult printed = print_changes(invocation, values, lines, out); !printed) {
            return fail(printed);
        }
        return out ? kExitOk : kExitFailure;
    }

    const ScriptResult saved =
        invocation.noBackup
            ? Save_save(invocation.file, values, lines)
            : save_with_backup(invocation.file, backup_path(invocation.file), values, lines);
    if (!saved) return fail(saved);
    if (!saved.warning.empty()) report_failure(err, saved.warning);
    return kExitOk;
}

}  // namespace vandralis::cli
