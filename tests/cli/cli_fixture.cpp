/*
 * Gives each CLI test a private temporary tree: a save folder (work_) whose name holds a blank, a
 * comma and "ä", an io folder for the program's output, and a data folder that LOCALAPPDATA or
 * XDG_DATA_HOME point at. SetUp must run first, since every helper builds on work_ or io_;
 * TearDown removes the whole tree. The free functions check a finished ProgramRun: show's JSON, or
 * a failure's exit code and its single stderr line.
 */
#include "cli_fixture.h"

#include "support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace vandralis::test {

namespace fs = std::filesystem;

void CliTest::SetUp()
{
    // A fresh folder of our own (mkdtemp is POSIX only): create_directory fails on a clash.
    std::random_device random;
    // The loop ends once root_ is set or after 100 tries; create_directory returns false when the
    // name already exists, so a clash just draws another number, while other errors throw.
    for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
        const fs::path candidate =
            fs::temp_directory_path() / ("vandralis-cli-" + std::to_string(random()));
        if (fs::create_directory(candidate))
            root_ = candidate;
    }
    // A fatal failure in SetUp skips the test body.
    ASSERT_FALSE(root_.empty()) << "cannot create a temporary folder";
    // The u8 literal makes path read the name as UTF-8, so it is the same "ä" on Windows and
    // POSIX.
    work_ = root_ / fs::path(u8"save folder \u00E4, 1");
    io_ = root_ / "io";
    fs::create_directories(work_);
    fs::create_directories(io_);
    // The restore points the programs keep go to a folder of the test's own, not the user's.
    data_ = root_ / "data";
#ifdef _WIN32
    // data_ is not created here; it exists only once the program writes into it. The variable is
    // process-wide and is never reset in TearDown.
    _wputenv_s(L"LOCALAPPDATA", data_.c_str());
#else
    ::setenv("XDG_DATA_HOME", data_.c_str(), 1);
    // A UTF-8 locale, as a player's terminal has: the output's arrows are "→".
    ::setenv("LC_ALL", "C.UTF-8", 1);
#endif
}

void CliTest::TearDown()
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    fs::remove_all(root_, ignored);
}

ProgramRun CliTest::run(const std::vector<std::string>& args)
{
    return run_program(VANDRALIS_SAVE_PROGRAM, args, io_);
}

fs::path CliTest::copy_fixture(const std::string& name, const std::string& as)
{
    // An empty `as` keeps the fixture's name; copy_fixture("realistic.n", "Slot3.n") writes
    // work_/Slot3.n.
    return write_file(as.empty() ? name : as, fixture_bytes(name));
}

fs::path CliTest::write_file(const std::string& name, const std::string& bytes)
{
    // The name is relative to work_ and may leave it: "../flipped" lands beside the save folder.
    const fs::path file = work_ / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check makes errors from the final flush fail the stream too.
    out.close();
    EXPECT_TRUE(out) << "could not write " << file;
    backdate(file);  // as the game left it a while ago, not a save still being written
    return file;
}

std::string CliTest::fixture_bytes(const std::string& name) { return data_bytes("cli/" + name); }

std::string CliTest::read_bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // A missing file leaves the stream unopened and yields an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> CliTest::folder_entries() const
{
    std::set<std::string> names;
    // Names only, one level deep; throws if work_ is gone.
    for (const auto& entry : fs::directory_iterator(work_)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

fs::path CliTest::io_folder(const std::string& name) const
{
    const fs::path folder = io_ / name;
    fs::create_directories(folder);
    return folder;
}

std::string crlf_lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

FlatJson parse_show_output(const ProgramRun& run)
{
    std::string error;
    std::optional<FlatJson> json = parse_flat_json(run.out, &error);
    EXPECT_TRUE(json.has_value()) << error << "\n" << run.out;
    // On a parse failure the test goes on with an empty object.
    return json.value_or(FlatJson{});
}

void expect_one_line_failure(const ProgramRun& run, const std::string& mentions)
{
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.exitCode, -1) << "the program did not exit normally";
    EXPECT_EQ(run.out, "");
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.back(), '\n') << run.err;
    // The first newline must be the last character: for "a\nb\n" it is at 1, not 3.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "more than one line: " << run.err;
    EXPECT_NE(run.err.find(mentions), std::string::npos)
        << "the message does not name " << mentions << ": " << run.err;
}

}  // namespace vandralis::test

namespace vandralis::test {

void expect_failure(const ProgramRun& run, int exitCode, const std::string& line)
{
    // Unlike expect_one_line_failure, this checks the exact exit code and the whole stderr text,
    // prefix included.
    EXPECT_FALSE(run.timedOut) << "the program did not end";
    EXPECT_EQ(run.exitCode, exitCode) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vandralis-save: " + line + "\n");
}

}  // namespace vandralis::test
