// vandralis-save: shows and edits the values of a Vandralis savegame script from the command
// line, with the same core as the editor.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"

int main(int argc, char* argv[]) {
    using namespace vandralis::cli;

    const std::vector<std::string> args(argv + 1, argv + argc);
    Invocation invocation;
    std::string error;
    if (!parse_command_line(args, invocation, error)) {
        report_failure(std::cerr, error);
        return kExitBadCommand;
    }
    switch (invocation.command) {
        case Invocation::Command::Show: return run_show(invocation, std::cout, std::cerr);
        case Invocation::Command::Set: return run_set(invocation, std::cout, std::cerr);
        case Invocation::Command::Help: break;
    }
    std::cout << usage_text() << std::flush;
    return std::cout ? kExitOk : kExitFailure;
}
