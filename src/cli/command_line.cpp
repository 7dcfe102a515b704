#include "cli/command_line.h"

namespace vandralis::cli {

namespace {

constexpr std::string_view kUsage =
    R"(Usage:
  vandralis-save show FILE
  vandralis-save set [--no-backup] [--dry-run] FILE FIELD=VALUE...
  vandralis-save --help

show  Prints the values of the savegame script FILE as one JSON object: the text fields
      timeOfDay, objective, charEnergy, charMaxEnergy, charPosX, charPosY, charPosZ,
      charMaxArtefacts, charDirection, islandDirection, islandPosZ, islandPosY, islandPosX
      (strings), charCanFly (true or false), charBackpack (-1 none, 0 Goliath, 1 John,
      2 Susie) and lineCount. FILE is never modified.

set   Reads FILE as the editor does, sets the named fields and writes FILE back, after
      copying it byte for byte to its backup (the same name with the extension .bak).
      Text fields take VALUE in UTF-8; it must fit Windows-1252 and hold no line break.
      charCanFly takes true or false; charBackpack takes -1, 0, 1 or 2.
      --no-backup  make no backup copy
      --dry-run    change nothing; print each line that would change as
                   "N old: <line>" and "N new: <line>" (N is the line number)

Exit status 0 on success. On any failure nothing is changed, one line naming the file or
field and the reason goes to stderr, and the exit status is 1 (2 for a bad command line).
)";

bool is_help(const std::string& arg) { return arg == "--help" || arg == "-h" || arg == "help"; }

}  // namespace

std::string_view usage_text() { return kUsage; }

namespace {

// The arguments are UTF-8 (main.cpp makes them so on Windows too). On Windows a path built from
// a plain std::string would read its bytes in the ANSI code page, so say that they are UTF-8.
std::filesystem::path file_argument(const std::string& arg) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(arg.begin(), arg.end()));
#else
    return std::filesystem::path(arg);
#endif
}

}  // namespace

bool parse_command_line(const std::vector<std::string>& args, Invocation& invocation,
                        std::string& error) {
    invocation = Invocation{};
    if (args.empty() || is_help(args[0])) return true;

    const std::string& command = args[0];
    std::size_t next = 1;
    if (command == "show") {
        invocation.command = Invocation::Command::Show;
        if (next < args.size() && args[next] == "--") ++next;
        if (args.size() - next != 1) {
            error = "show takes exactly one FILE; see vandralis-save --help";
            return false;
        }
        invocation.file = file_argument(args[next]);
        return true;
    }
    if (command != "set") {
        error = "unknown command \"" + command + "\"; see vandralis-save --help";
        return false;
    }

    invocation.command = Invocation::Command::Set;
    // Options come before FILE; "--" ends them, for a FILE whose name begins with "-".
    for (; next < args.size() && args[next].starts_with("-"); ++next) {
        const std::string& option = args[next];
        if (option == "--") {
            ++next;
            break;
        }
        if (option == "--no-backup") {
            invocation.noBackup = true;
        } else if (option == "--dry-run") {
            invocation.dryRun = true;
        } else {
            error = "unknown option \"" + option + "\"; see vandralis-save --help";
            return false;
        }
    }
    if (next >= args.size()) {
        error = "set needs a FILE and at least one FIELD=VALUE; see vandralis-save --help";
        return false;
    }
    invocation.file = file_argument(args[next++]);
    if (next >= args.size()) {
        error = "set needs at least one FIELD=VALUE after the file; see vandralis-save --help";
        return false;
    }
    invocation.assignments.assign(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());
    return true;
}

}  // namespace vandralis::cli
