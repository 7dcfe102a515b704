#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vandralis::cli {

// What the user asked for on the command line, before any file is touched.
struct Invocation {
    enum class Command {
        Usage,  // no command: the usage, as for a malformed command line
        Help,   // --help: the usage, asked for
        Version,
        ShowHelp,
        SetHelp,
        HistoryHelp,
        RestoreHelp,
        GamesHelp,
        CopyHelp,
        SwapHelp,
        DeleteHelp,
        Show,
        Set,
        History,
        Restore,
        Games,
        Copy,
        Swap,
        Delete,
    };

    Command command = Command::Usage;
    std::filesystem::path file;            // FILE; copy's SRC, swap's A
    std::filesystem::path other;           // copy's DEST, swap's B
    std::vector<std::string> assignments;  // FIELD=VALUE, each with a field name and a "="
    bool noBackup = false;
    bool noRestorePoint = false;  // write even where no restore point can be kept
    bool dryRun = false;
    bool raw = false;          // write number fields as given, unchecked
    bool json = false;         // history or games as JSON
    bool permanently = false;  // delete for good, not to the trash
    std::uint64_t id = 0;      // the restore point to restore
};

// Parses the arguments after the program name. On a malformed command line returns false and
// sets `error` to one line saying what is wrong.
bool parse_command_line(const std::vector<std::string>& args, Invocation& invocation,
                        std::string& error);

// The texts of --help (the tool's, and each command's) and of --version.
std::string_view usage_text();
std::string_view show_help_text();
std::string_view set_help_text();
std::string_view history_help_text();
std::string_view restore_help_text();
std::string_view games_help_text();
std::string_view copy_help_text();
std::string_view swap_help_text();
std::string_view delete_help_text();
std::string version_text();

}  // namespace vandralis::cli
