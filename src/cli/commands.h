#pragma once

#include <iosfwd>
#include <string_view>

#include "cli/command_line.h"

namespace vandralis::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;     // the file or a value was refused, or I/O failed
inline constexpr int kExitBadCommand = 2;  // the command line itself is malformed

// Writes `message` to `err` as exactly one line: line breaks inside it (say, from a field
// name given with one) are shown as \r and \n.
void report_failure(std::ostream& err, std::string_view message);

// `vandralis-save show FILE`: never modifies FILE.
int run_show(const Invocation& invocation, std::ostream& out, std::ostream& err);

// `vandralis-save set [--no-backup] [--dry-run] FILE FIELD=VALUE...`: checks everything
// before it touches a file, so a refused run leaves FILE and its backup as they were.
int run_set(const Invocation& invocation, std::ostream& out, std::ostream& err);

}  // namespace vandralis::cli
