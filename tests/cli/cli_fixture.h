#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "flat_json.h"
#include "run_program.h"

namespace vandralis::test {

// Each test gets a fresh temporary folder whose name holds a blank, a comma and a non-ASCII
// letter, as game folders do; the program's output goes to a folder beside it.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ProgramRun run(const std::vector<std::string>& args);

    // Copies a fixture of tests/data/cli into the work folder.
    std::filesystem::path copy_fixture(const std::string& name, const std::string& as = {});
    std::filesystem::path write_file(const std::string& name, const std::string& bytes);
    static std::string fixture_bytes(const std::string& name);
    static std::string read_bytes(const std::filesystem::path& file);
    std::set<std::string> folder_entries() const;
    // A folder of its own for the output of one of several programs run at once.
    std::filesystem::path io_folder(const std::string& name) const;

    std::filesystem::path work_;
    std::filesystem::path data_;  // the user's data folder, with the restore points

private:
    std::filesystem::path root_;
    std::filesystem::path io_;
};

// Joins lines with CR LF after each, as the game writes them.
std::string crlf_lines(const std::vector<std::string>& lines);

// `show`'s output, parsed; fails the test when it is not a strict JSON object.
FlatJson parse_show_output(const ProgramRun& run);

// A failed run: non-zero exit, nothing on stdout, exactly one line on stderr that names
// `mentions`.
void expect_one_line_failure(const ProgramRun& run, const std::string& mentions);

// A failed run with exactly this exit status and this one line on stderr (without the program's
// name in front and the line end).
void expect_failure(const ProgramRun& run, int exitCode, const std::string& line);

}  // namespace vandralis::test
