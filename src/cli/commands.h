#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "script/result.h"

namespace vandralis::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;     // the file or a value was refused, or I/O failed
inline constexpr int kExitBadCommand = 2;  // the command line itself is malformed

// `text` (UTF-8, or bytes that are not) as it may safely go to a terminal: control characters
// as \r, \n, \t or \xNN, characters that cannot be seen (C1 controls, U+FEFF, zero-width and
// direction marks) as U+XXXX, and bytes that are not UTF-8 as \xNN. Where the text is a
// savegame's own, its backslashes are doubled, so that an ESC byte (\x1b) and the four
// characters \x1b typed into a line never look alike; a message's paths keep theirs.
enum class Backslash { AsIs, Doubled };
std::string printable(std::string_view text, Backslash backslash = Backslash::AsIs);

// The arrow from a value now to a value then: "→" where the locale's character set can show it
// (UTF-8), "->" elsewhere (LC_ALL=C, a Windows console in another code page).
std::string_view arrow();
// `text` with every "→" as arrow() gives it.
std::string with_arrows(std::string_view text);

// Writes `message` to `err` as exactly one printable line, after the program's name.
void report_failure(std::ostream& err, std::string_view message);

// Reports the failure of a command on FILE as one line on `err` and returns kExitFailure: it
// names FILE where the result names no file, and says what became of the backup where a save's
// last step failed after the backup was in place.
int report_file_failure(std::ostream& err, ScriptResult result, const Invocation& invocation);

// Ends a command that wrote FILE: reports `written`'s failure as report_file_failure does, or
// its warning; returns the exit status.
int report_written(std::ostream& err, const ScriptResult& written, const Invocation& invocation);

// Refuses a FILE that is its own backup (a .bak given as FILE), since no copy of it could be
// kept, unless the run makes no backup or writes nothing.
ScriptResult check_not_its_own_backup(const Invocation& invocation);

// Flushes `out`; when that fails (a full disk, a closed pipe) says so on `err` and returns
// kExitFailure, else kExitOk.
int finish_output(std::ostream& out, std::ostream& err);

// `vandralis-save show FILE`: never modifies FILE.
int run_show(const Invocation& invocation, std::ostream& out, std::ostream& err);

// `vandralis-save set [--no-backup] [--dry-run] FILE FIELD=VALUE...`: checks everything
// before it touches a file, so a refused run leaves FILE and its backup as they were.
int run_set(const Invocation& invocation, std::ostream& out, std::ostream& err);

// `vandralis-save history [--json] FILE`: the restore points of FILE, newest first.
int run_history(const Invocation& invocation, std::ostream& out, std::ostream& err);

// `vandralis-save restore [--no-backup] [--dry-run] FILE ID`: writes restore point ID back
// as set writes, after keeping FILE as it is as a restore point of its own.
int run_restore(const Invocation& invocation, std::ostream& out, std::ostream& err);

// `vandralis-save copy [--no-backup] SRC DEST`, `swap A B` and `delete [--permanently] FILE`:
// whole savegames, script and thumbnail, between slots and to the trash. Each prints what
// became of each savegame.
int run_copy(const Invocation& invocation, std::ostream& out, std::ostream& err);
int run_swap(const Invocation& invocation, std::ostream& out, std::ostream& err);
int run_delete(const Invocation& invocation, std::ostream& out, std::ostream& err);

// `vandralis-save games [--json]`: the game folders found on this machine.
int run_games(const Invocation& invocation, std::ostream& out, std::ostream& err);

}  // namespace vandralis::cli
