// vandralis-save: shows and edits the values of a Vandralis savegame script from the command
// line, with the same core as the editor.
#include <clocale>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "safefile/temporary_file.h"

#ifdef _WIN32
// windows.h first: the headers of the shell build on it.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

namespace {

// Windows hands main() its arguments in the ANSI code page, which cannot hold every file name
// or value (a folder named in Japanese, a euro sign on a Greek system). Take them from the
// UTF-16 command line instead and pass them on as UTF-8, as on every other system.
std::vector<std::string> utf8_arguments()
{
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

namespace {

int run(const vandralis::cli::Invocation& invocation)
{
    using namespace vandralis::cli;
    switch (invocation.command) {
    case Invocation::Command::Show: return run_show(invocation, std::cout, std::cerr);
    case Invocation::Command::Set: return run_set(invocation, std::cout, std::cerr);
    case Invocation::Command::History: return run_history(invocation, std::cout, std::cerr);
    case Invocation::Command::Restore: return run_restore(invocation, std::cout, std::cerr);
    case Invocation::Command::HistoryHelp: std::cout << with_arrows(history_help_text()); break;
    case Invocation::Command::Games: return run_games(invocation, std::cout, std::cerr);
    case Invocation::Command::Copy: return run_copy(invocation, std::cout, std::cerr);
    case Invocation::Command::Swap: return run_swap(invocation, std::cout, std::cerr);
    case Invocation::Command::Delete: return run_delete(invocation, std::cout, std::cerr);
    case Invocation::Command::CopyHelp: std::cout << copy_help_text(); break;
    case Invocation::Command::SwapHelp: std::cout << swap_help_text(); break;
    case Invocation::Command::DeleteHelp: std::cout << delete_help_text(); break;
    case Invocation::Command::RestoreHelp: std::cout << restore_help_text(); break;
    case Invocation::Command::GamesHelp: std::cout << games_help_text(); break;
    case Invocation::Command::ShowHelp: std::cout << show_help_text(); break;
    case Invocation::Command::SetHelp: std::cout << set_help_text(); break;
    case Invocation::Command::Version: std::cout << version_text(); break;
    case Invocation::Command::Help: std::cout << usage_text(); break;
    case Invocation::Command::Usage:
        // No command at all is a malformed command line: the usage goes where errors go.
        std::cerr << usage_text();
        return kExitBadCommand;
    }
    return finish_output(std::cout, std::cerr);
}

}  // namespace

int main(int argc, char* argv[])
{
    // The locale's character set only (LC_CTYPE): whether "→" can be shown. Numbers and
    // everything else stay as the C locale has them.
    std::setlocale(LC_CTYPE, "");
    // Ended by Ctrl+C or a kill in the middle of a save, the run takes its temporary files with
    // it.
    vandralis::remove_temporary_files_on_signals();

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
    using namespace vandralis::cli;
    Invocation invocation;
    std::string error;
    if (!parse_command_line(args, invocation, error)) {
        report_failure(std::cerr, error);
        return kExitBadCommand;
    }
    // A failure names the file it was working on, as every other message does.
    const std::string file =
        invocation.file.empty() ? std::string() : vandralis::path_text(invocation.file) + ": ";
    try {
        return run(invocation);
    } catch (const std::bad_alloc&) {
        report_failure(std::cerr, file + "not enough memory; nothing was changed.");
    } catch (const std::exception& e) {
        report_failure(std::cerr,
                       file + "unexpected failure: " + e.what() + "; nothing was changed.");
    }
    return kExitFailure;
}
