// run_program for Windows: CreateProcessW with stdout and stderr redirected to files. The
// arguments are UTF-8 and reach the program as UTF-16, quoted the way the C runtime splits a
// command line, so blanks, quotes and backslashes arrive byte for byte.
#include "run_program.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace vandralis::test {

namespace {

std::string slurp(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

[[noreturn]] void fail(const char* what)
{
    throw std::runtime_error(std::string(what) + " failed, error " +
                             std::to_string(GetLastError()));
}

// A Windows command line is UTF-16 and cannot carry bytes that are not UTF-8; those become
// U+FFFD, as Windows itself converts them, which the program must refuse just the same.
std::wstring widen(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0)
        fail("MultiByteToWideChar");
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

// One argument as the C runtime reads it back: in quotes, with backslashes doubled where they
// stand before a quote (or the closing quote) and quotes escaped.
void append_quoted(std::wstring& line, const std::wstring& arg)
{
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

HANDLE inheritable_output(const std::filesystem::path& file)
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        fail("CreateFileW");
    return h;
}

}  // namespace

ProgramRun run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::filesystem::path& ioFolder)
{
    const auto outPath = ioFolder / "stdout";
    const auto errPath = ioFolder / "stderr";

    std::wstring line;
    append_quoted(line, program.wstring());
    for (const std::string& arg : args) {
        line += L' ';
        append_quoted(line, widen(arg));
    }

    HANDLE out = inheritable_output(outPath);
    HANDLE err = inheritable_output(errPath);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    CloseHandle(out);
    CloseHandle(err);
    if (!started)
        fail("CreateProcessW");

    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    const BOOL gotCode = GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!gotCode)
        fail("GetExitCodeProcess");

    ProgramRun run;
    run.exitCode = static_cast<int>(code);
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    return run;
}

}  // namespace vandralis::test
