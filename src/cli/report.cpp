/*
 * Makes every text safe to show on a terminal and reports failures. printable escapes controls,
 * invisible characters and bytes that are not UTF-8. arrow and with_arrows pick "→" or "->" from
 * the character set in use. report_failure writes one line after the program name.
 * report_file_failure and report_written add what became of the backup, or mention
 * --no-restore-point. check_not_its_own_backup refuses a FILE that is its own backup, and
 * finish_output turns a failed flush into an exit status.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#endif
#include <ostream>

#include "cli/commands.h"
#include "safefile/file_io.h"
#include "safefile/native_file.h"
#include "script/cp1252.h"

namespace vandralis::cli {

namespace {

void append_hex_byte(std::string& out, unsigned char byte)
{
    char buffer[8];
    // 0x1b gives "\x1b".
    std::snprintf(buffer, sizeof buffer, "\\x%02x", byte);
    out += buffer;
}

void append_code_point(std::string& out, char32_t cp)
{
    char buffer[16];
    // 0x200B gives "U+200B"; wider code points get more digits.
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    out += buffer;
}

// Characters that take no room on a terminal, or turn the text around it.
bool is_invisible(char32_t cp)
{
    // C1 controls, the soft hyphen, zero-width and direction marks, line and paragraph separators,
    // invisible operators and isolates, and the byte order mark.
    return (cp >= 0x80 && cp <= 0x9F) || cp == 0xAD || (cp >= 0x200B && cp <= 0x200F) ||
           (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2069) || cp == 0xFEFF;
}

}  // namespace

std::string_view arrow()
{
#ifdef _WIN32
    // Everything this tool prints is UTF-8; only a console with another code page cannot show
    // the arrow. Output into a pipe or a file is UTF-8 text like the rest.
    static const bool utf8 = [] {
        const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        // Anything that is not a console (a pipe, a file) counts as UTF-8.
        return GetFileType(out) != FILE_TYPE_CHAR || GetConsoleOutputCP() == CP_UTF8;
    }();
#else
    // The character set the locale (LC_ALL, LC_CTYPE, LANG) names; main() has set it.
    static const bool utf8 = [] {
        const char* set = nl_langinfo(CODESET);
        // Both spellings that systems use for the UTF-8 code set are accepted; any other set gives
        // "->".
        return set && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
    }();
#endif
    return utf8 ? "\u2192" : "->";
}

std::string with_arrows(std::string_view text)
{
    static constexpr std::string_view kArrow = "\u2192";
    std::string out;
    // When nothing more is found, found - at with npos still takes the rest of the text, and the
    // loop returns.
    for (std::size_t at = 0;;) {
        const std::size_t found = text.find(kArrow, at);
        out.append(text.substr(at, found - at));
        if (found == std::string_view::npos)
            return out;
        out.append(arrow());
        at = found + kArrow.size();
    }
}

std::string printable(std::string_view text, Backslash backslash)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        // A length of 0 means no valid UTF-8 sequence starts at pos; only that one byte is
        // escaped, and decoding starts again at the next byte.
        const std::size_t length = decode_utf8(text, pos, cp);
        if (length == 0) {
            append_hex_byte(out, static_cast<unsigned char>(text[pos]));
            ++pos;
            continue;
        }
        // Checked before the other cases, so with Doubled a "\" in the text always shows as "\\".
        if (cp == '\\' && backslash == Backslash::Doubled) {
            out += "\\\\";  // so that a backslash of the text never reads as an escape
        } else if (cp == '\r') {
            out += "\\r";
        } else if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp < 0x20 || cp == 0x7F) {
            append_hex_byte(out, static_cast<unsigned char>(cp));
        } else if (is_invisible(cp)) {
            append_code_point(out, cp);
        } else {
            // Copies the original bytes of the character, not a re-encoding of it.
            out.append(text.substr(pos, length));
        }
        pos += length;
    }
    return out;
}

void report_failure(std::ostream& err, std::string_view message)
{
    // Every message ends as a sentence does.
    std::string line = printable(message);
    // A message that already ends in "." or "?" is left as it is; any other ending, "!" included,
    // gets a ".".
    if (!line.empty() && line.back() != '.' && line.back() != '?')
        line += '.';
    err << "vandralis-save: " << line << '\n' << std::flush;
}

int report_file_failure(std::ostream& err, ScriptResult result, const Invocation& invocation)
{
    // A result that names no file is reported against FILE.
    if (result.file.empty())
        result.file = invocation.file;
    const std::string backup = path_text(backup_path(invocation.file));
    // Says where the copy as read now is: in the backup, whether or not the file itself was
    // replaced.
    if (result.backupReplaced)
        result.reason +=
            result.scriptReplaced
                ? " Its backup " + backup + " holds it as it was read."
                : " It is unchanged; its backup " + backup + " now holds it as it was read.";
    // Only a missing restore point gets the note about the --no-restore-point option.
    if (result.code == ScriptResult::Code::NoRestorePoint)
        result.reason += " Nothing was changed; --no-restore-point writes it without one.";
    report_failure(err, result.message());
    return kExitFailure;
}

int report_written(std::ostream& err, const ScriptResult& written, const Invocation& invocation)
{
    if (!written)
        return report_file_failure(err, written, invocation);
    if (!written.warning.empty())
        report_failure(err, "warning: " + written.warning);
    return kExitOk;
}

ScriptResult check_not_its_own_backup(const Invocation& invocation)
{
    const std::filesystem::path backup = backup_path(invocation.file);
    // A dry run or --no-backup skips the same_file check entirely, since no backup would be
    // written.
    if (invocation.dryRun || invocation.noBackup || !same_file(invocation.file, backup))
        return ScriptResult::success();
    return ScriptResult::failure(
        ScriptResult::Code::WriteFailed, invocation.file,
        "is its own backup (" + path_text(backup.filename()) +
            "), so no copy of it could be kept; use --no-backup to write it anyway.");
}

int finish_output(std::ostream& out, std::ostream& err)
{
    // Cleared first so that an errno left by earlier calls is not reported as the cause of this
    // flush failing.
    errno = 0;
    out.flush();
    if (out)
        return kExitOk;
    // A failure that sets no errno is reported as "write error"; the "." after it keeps
    // report_failure from adding another.
    const int error = errno;
    report_failure(err, "standard output cannot be written: " +
                            (error ? native::Error::of(error).text() : std::string("write error")) +
                            ".");
    return kExitFailure;
}

}  // namespace vandralis::cli
