// vandralis-save: shows and edits the values of a Vandralis savegame script from the command
// line, with the same core as the editor.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

namespace {

// Windows hands main() its arguments in the ANSI code page, which cannot hold every file name
// or value (a folder named in Japanese, a euro sign on a Greek system). Take them from the
// UTF-16 command line instead and pass them on as UTF-8, as on every other system.
std::vector<std::string> utf8_arguments() {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; wide && i < count; ++i) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(n > 0 ? static_cast<std::size_t>(n) : 1u, '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), n, nullptr, nullptr);
        arg.pop_back();  // the terminating NUL
        args.push_back(std::move(arg));
    }
    LocalFree(wide);
    return args;
}

}  // namespace
#endif

int main(int argc, char* argv[]) {
    using namespace vandralis::cli;

#ifdef _WIN32
    // Output is bytes, the same on every system: in text mode Windows would turn every LF,
    // also one inside a savegame line that --dry-run shows, into CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    (void)argc;
    (void)argv;
    const std::vector<std::string> args = utf8_arguments();
#else
    const std::vector<std::string> args(argv + 1, argv + argc);
#endif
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
