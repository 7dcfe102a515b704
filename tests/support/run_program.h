#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace vandralis::test {

struct ProgramRun {
    int exitCode = -1;  // -1: did not exit normally
    int signal = 0;     // the signal that ended it, if one did
    bool timedOut = false;
    std::string out;
    std::string err;
};

// Runs `program` with `args` (no shell between, so arguments reach it byte for byte) and
// collects its stdout and stderr through files in `ioFolder`.
ProgramRun run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::filesystem::path& ioFolder);

#ifndef _WIN32
// A program started and not yet waited for. Its output goes to files in its io folder, or
// standard output to `stdoutFile` when one is given (such as /dev/full).
struct Started {
    int pid = -1;
    std::filesystem::path outFile;
    std::filesystem::path errFile;
};
Started start_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& ioFolder,
                      const std::filesystem::path& stdoutFile = {});
// Waits for it to end, at most `patience`: then it is killed and the run says it timed out.
ProgramRun wait_program(const Started& started,
                        std::chrono::milliseconds patience = std::chrono::seconds(60));
#endif

}  // namespace vandralis::test
