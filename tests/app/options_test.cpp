// vandralis-editor's own options, run as a user runs them: --help and --version answer on
// standard output and end at once, with a display and without one; the program never gets as
// far as its window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app_info.h"
#include "run_program.h"
#include "support.h"

namespace vandralis::test {
namespace {

enum class Display {
    None,       // no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM: the window cannot open
    Offscreen,  // Qt's offscreen platform: the window would open, and wait for a user
};

struct OptionCase {
    const char* name;
    std::vector<std::string> args;
    Display display;
    bool toFullDisk;  // standard output is /dev/full
    int exitCode;
    std::string out;  // all of standard output
    const char* errStart;
};

const std::string kVersion = "vandralis-editor " VANDRALIS_VERSION "\n";

// The first line of the help; the rest is checked once below.
const std::string kUsage = "Usage: vandralis-editor [--help | --version]\n";

class EditorOption : public ::testing::TestWithParam<OptionCase> {
protected:
    void TearDown() override
    {
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

    // The environment the editor starts in.
    void use(Display display)
    {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        if (display == Display::Offscreen)
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }

    ProgramRun run(const std::vector<std::string>& args, bool toFullDisk)
    {
        const auto started = start_program(VANDRALIS_EDITOR_PROGRAM, args, dir_.path(),
                                           toFullDisk ? std::filesystem::path("/dev/full")
                                                      : std::filesystem::path());
        // A window that opened would wait for a user: ended after a while, the run fails.
        return wait_program(started, std::chrono::seconds(15));
    }

    TempDir dir_;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_P(EditorOption, AnswersWithoutOpeningTheWindow)
{
    const OptionCase& c = GetParam();
    use(c.display);
    const ProgramRun r = run(c.args, c.toFullDisk);
    ASSERT_FALSE(r.timedOut) << "the editor opened its window";
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    if (c.out == kUsage) {
        EXPECT_EQ(r.out.substr(0, kUsage.size()), kUsage);
    } else {
        EXPECT_EQ(r.out, c.out);
    }
    EXPECT_EQ(r.err.substr(0, std::string(c.errStart).size()), c.errStart) << r.err;
    if (c.errStart[0] != '\0') {
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EditorOption,
    ::testing::Values(
        OptionCase{"help_without_display", {"--help"}, Display::None, false, 0, kUsage, ""},
        OptionCase{"help_with_display", {"--help"}, Display::Offscreen, false, 0, kUsage, ""},
        OptionCase{"short_help", {"-h"}, Display::None, false, 0, kUsage, ""},
        OptionCase{"version_without_display", {"--version"}, Display::None, false, 0, kVersion, ""},
        OptionCase{
            "version_with_display", {"--version"}, Display::Offscreen, false, 0, kVersion, ""},
        // Among Qt's own options, and the first of the two asked for.
        OptionCase{"version_after_a_qt_option",
                   {"-style", "fusion", "--version", "--help"},
                   Display::None,
                   false,
                   0,
                   kVersion,
                   ""},
        OptionCase{"version_to_a_full_disk",
                   {"--version"},
                   Display::None,
                   true,
                   1,
                   "",
                   "vandralis-editor: standard output cannot be written: No space left on device"},
        // What the editor does not take is refused as a malformed command line, without a
        // display and with one (Qt's options, one dash, go to Qt).
        OptionCase{"unknown_option_without_display",
                   {"--bogus"},
                   Display::None,
                   false,
                   2,
                   "",
                   "vandralis-editor: unknown option \"--bogus\"; see vandralis-editor --help"},
        OptionCase{"unknown_argument_with_display",
                   {"-style", "fusion", "Slot3.n"},
                   Display::Offscreen,
                   false,
                   2,
                   "",
                   "vandralis-editor: unknown option \"Slot3.n\"; see vandralis-editor --help"},
        // Without an option the editor does need its display: the rows above did not pass by
        // finding one.
        OptionCase{"no_option_without_display",
                   {},
                   Display::None,
                   false,
                   1,
                   "",
                   "vandralis-editor: cannot open its window: no display"}),
    RowName());

TEST(EditorHelp, NamesBothOptionsAndTheManualPage)
{
    TempDir dir;
    const ProgramRun r = run_program(VANDRALIS_EDITOR_PROGRAM, {"--help"}, dir.path());
    ASSERT_EQ(r.exitCode, 0);
    for (const char* part : {"--help", "--version", "Path.dat", "vandralis-editor(1)"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << " missing from:\n" << r.out;
    // Fits a terminal of 80 columns.
    std::size_t start = 0;
    for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 80u) << r.out.substr(start, end - start);
}

}  // namespace
}  // namespace vandralis::test
