#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vandralis::test {

struct ProgramRun {
    int exitCode = -1;  // -1: did not exit normally
    std::string out;
    std::string err;
};

// Runs `program` with `args` (no shell between, so arguments reach it byte for byte) and
// collects its stdout and stderr through files in `ioFolder`.
ProgramRun run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::filesystem::path& ioFolder);

}  // namespace vandralis::test
