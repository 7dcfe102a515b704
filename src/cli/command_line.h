#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vandralis::cli {

// What the user asked for on the command line, before any file is touched.
struct Invocation {
    enum class Command { Help, Show, Set };

    Command command = Command::Help;
    std::filesystem::path file;
    std::vector<std::string> assignments;  // FIELD=VALUE, as given
    bool noBackup = false;
    bool dryRun = false;
};

// Parses the arguments after the program name. On a malformed command line returns false and
// sets `error` to one line saying what is wrong.
bool parse_command_line(const std::vector<std::string>& args, Invocation& invocation,
                        std::string& error);

// The usage text printed by --help.
std::string_view usage_text();

}  // namespace vandralis::cli
