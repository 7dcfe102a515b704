// vandralis-save at the edges, through the built program: runs racing on one file, files that
// are protected, foreign, not files at all or too large, a run ended by a signal, and a set that
// says exactly what it did or why it did nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "cli_fixture.h"
#include "support.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#endif

namespace vandralis::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using namespace std::chrono_literals;

// The lines of script text as the game reads them, each with its line break.
std::vector<std::pair<std::string, std::string>> lines_with_ends(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            continue;
        const std::size_t end = i + 1 < text.size() && text[i + 1] == '\n' ? i + 2 : i + 1;
        lines.emplace_back(text.substr(start, i - start), text.substr(i, end - i));
        start = end;
        i = end - 1;
    }
    if (start < text.size() || lines.empty())
        lines.emplace_back(text.substr(start), "");
    return lines;
}

// ---------------------------------------------------------------------------------------------
// --dry-run shows every change the real run then makes, and nothing else.

struct DryRunCase {
    const char* name;
    std::string script;
    std::vector<std::string> edits;
    bool converted;
};
void PrintTo(const DryRunCase& c, std::ostream* os) { *os << c.name; }

class DryRunPredicts : public CliTest, public ::testing::WithParamInterface<DryRunCase> {};

TEST_P(DryRunPredicts, EveryChangeOfTheRealRun)
{
    const auto& c = GetParam();
    const fs::path file = write_file("Slot1.n", c.script);
    std::vector<std::string> args = {"set", "--dry-run", "--no-backup", file.string()};
    args.insert(args.end(), c.edits.begin(), c.edits.end());
    const ProgramRun dry = run(args);
    ASSERT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(read_bytes(file), c.script) << "a dry run changes nothing";
    EXPECT_EQ(dry.out.starts_with("converted: the file is not in line form"), c.converted)
        << dry.out;

    args.erase(args.begin() + 1);
    const ProgramRun real = run(args);
    ASSERT_EQ(real.exitCode, 0) << real.err;

    // The line numbers the dry run named, and the ones whose bytes the real run changed, counted
    // against the file in line form.
    std::set<std::size_t> named;
    std::size_t losingBlanks = 0;
    std::istringstream out(dry.out);
    for (std::string line; std::getline(out, line);) {
        ASSERT_TRUE(line.find_first_of("\r\x1b") == std::string::npos) << "raw control bytes";
        if (line.starts_with("converted: "))
            continue;
        if (line == "1 line loses its leading blanks" ||
            line.ends_with(" lines lose their leading blanks")) {
            losingBlanks = std::stoul(line);
            continue;
        }
        const std::size_t number = std::stoul(line);
        const std::string rest = line.substr(std::to_string(number).size());
        ASSERT_TRUE(rest.starts_with(" old: ") || rest.starts_with(" new: ") ||
                    rest.starts_with(" end: "))
            << line;
        named.insert(number);
    }
    std::string before = c.script;
    if (c.converted) {
        std::string crlf;
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (before[i] == '\r' && i + 1 < before.size() && before[i + 1] == '\n')
                ++i;
            crlf += before[i] == '\r' || before[i] == '\n' ? "\r\n"s : std::string(1, before[i]);
        }
        before = crlf + "\r\n";
    }
    const auto old_lines = lines_with_ends(before);
    const auto new_lines = lines_with_ends(read_bytes(file));
    ASSERT_EQ(old_lines.size(), new_lines.size());
    // Every line whose content changes is named; the lines that only lose their leading
    // blanks are counted.
    std::set<std::size_t> changed;
    std::size_t blanksOnly = 0;
    for (std::size_t k = 0; k < old_lines.size(); ++k) {
        if (old_lines[k] == new_lines[k])
            continue;
        const std::string& old = old_lines[k].first;
        const std::string content = old.substr(std::min(old.find_first_not_of(" \t"), old.size()));
        if (content == new_lines[k].first && old_lines[k].second == new_lines[k].second)
            ++blanksOnly;
        else
            changed.insert(k + 1);
    }
    EXPECT_EQ(named, changed) << dry.out;
    EXPECT_EQ(losingBlanks, blanksOnly) << dry.out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DryRunPredicts,
    ::testing::Values(
        DryRunCase{"realistic", data_bytes("cli/realistic.n"), {"charEnergy=80"}, false},
        DryRunCase{"lf_only", data_bytes("cli/lf_only.n"), {"charEnergy=80"}, true},
        DryRunCase{"two_crlf_lines_are_no_line_form",
                   ".settimeofday 1.000000\r\n.createandselvehiclewithname \"char_0\"\r\n",
                   {"timeOfDay=2"},
                   true},
        DryRunCase{"lone_cr_and_no_last_break",
                   ".settimeofday 1.000000\r;kept\r\n.createandselvehiclewithname \"char_0\"\r\n"
                   ".setenergy 5.000000",
                   {"timeOfDay=1.000000"},
                   false},
        DryRunCase{"control_bytes", data_bytes("cli/escapes.n"), {"charMaxArtefacts=5"}, false}),
    RowName());

// The four characters \x1b typed into a line and an ESC byte print unlike: a backslash of the
// line itself is doubled.
TEST_F(CliTest, DryRunTellsABackslashFromAnEscapedByte)
{
    const fs::path file = write_file(
        "Slot1.n", crlf_lines({".settimeofday 1.000000", ".addcookie \"__objective\" \"a\x1b\"",
                               ".createandselvehiclewithname \"char_0\""}));
    const ProgramRun dry = run({"set", "--dry-run", file.string(), "objective=a\\x1b"});
    ASSERT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(dry.out, "2 old: .addcookie \"__objective\" \"a\\x1b\"\n"
                       "2 new: .addcookie \"__objective\" \"a\\\\x1b\"\n");
}

TEST_F(CliTest, DryRunShowsControlBytesEscapedAndWorksOnABackup)
{
    const fs::path file = copy_fixture("escapes.n", "Slot1.bak");
    const ProgramRun dry =
        run({"set", "--dry-run", file.string(), "charMaxArtefacts=5", "objective=fine"});
    ASSERT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(dry.out,
              "2 old: .addcookie \"__objective\" \"tab\\there\\x00nul U+0081 and U+009D\"\n"
              "2 new: .addcookie \"__objective\" \"fine\"\n"
              "4 old: .setmaxartefacts \\x01\\x1f\\x7f\n"
              "4 new: .setmaxartefacts 5\n");
    EXPECT_EQ(read_bytes(file), fixture_bytes("escapes.n"));
}

// ---------------------------------------------------------------------------------------------
// A field is only set where its line is.

struct NoLineCase {
    const char* name;
    std::string script;
    std::string edit;
    std::string says;
};
void PrintTo(const NoLineCase& c, std::ostream* os) { *os << c.name; }

class SetWithoutTheLine : public CliTest, public ::testing::WithParamInterface<NoLineCase> {};

TEST_P(SetWithoutTheLine, IsRefusedNamingTheField)
{
    const auto& c = GetParam();
    for (const char* option : {"--dry-run", "--no-backup", "--"}) {
        SCOPED_TRACE(option);
        const fs::path file = write_file("Slot2.n", c.script);
        expect_failure(run({"set", option, file.string(), c.edit}), 1,
                       file.string() + ": " + c.says);
        EXPECT_EQ(read_bytes(file), c.script);
        EXPECT_EQ(folder_entries(), std::set<std::string>{"Slot2.n"});
    }
}

const std::string kNoObjective = crlf_lines(
    {".settimeofday 1.000000", ".createandselvehiclewithname \"char_0\"", ".setenergy 5.000000"});

INSTANTIATE_TEST_SUITE_P(
    Table, SetWithoutTheLine,
    ::testing::Values(
        NoLineCase{"no_objective_line", kNoObjective, "objective=Sail",
                   "field objective: the script has no line for it (one that begins with "
                   "\".addcookie \"__objective\" in its Main section), so it cannot be set."},
        NoLineCase{"no_can_fly_line", kNoObjective, "charCanFly=true",
                   "field charCanFly: the script has no line for it (one that begins with "
                   "\".setcanfly \" in its Char section), so it cannot be set."},
        NoLineCase{"no_backpack_line_even_to_leave_it", kNoObjective, "charBackpack=-1",
                   "field charBackpack: the script has no line for it (one that begins with "
                   "\".setattachslottarget 0 \"backpack_\" in its Char section), so it cannot be "
                   "set."},
        NoLineCase{"empty_file", "", "charEnergy=1",
                   "field charEnergy: the script has no line for it (one that begins with "
                   "\".setenergy \" in its Char section), so it cannot be set."},
        NoLineCase{"not_a_savegame", "Dear diary,\r\ntoday I saved.\r\nThe end.\r\n", "timeOfDay=1",
                   "field timeOfDay: the script has no line for it (one that begins with "
                   "\".settimeofday \" in its Main section), so it cannot be set."},
        // A value line before the character's creation line is not the character's.
        NoLineCase{"energy_only_before_the_character",
                   crlf_lines({".setenergy 5.000000", "a", "b"}), "charEnergy=1",
                   "field charEnergy: the script has no line for it (one that begins with "
                   "\".setenergy \" in its Char section), so it cannot be set."}),
    RowName());

// ---------------------------------------------------------------------------------------------
// The objective's quotes.

TEST_F(CliTest, ANewObjectiveMayNotHoldAQuoteButAnOldOneIsKept)
{
    const fs::path file = copy_fixture("realistic.n");
    expect_failure(
        run({"set", file.string(), "objective=Say \"hi\""}), 1,
        file.string() +
            ": field objective: holds a double quote, which would end its quoted text early "
            "for the game.");
    EXPECT_EQ(read_bytes(file), fixture_bytes("realistic.n"));

    const std::string quoted = ".addcookie \"__objective\" \"Say \"hi\" to Ann\"";
    const fs::path other = write_file(
        "Slot3.n",
        crlf_lines({quoted, ".createandselvehiclewithname \"char_0\"", ".setenergy 5.000000"}));
    const ProgramRun set = run({"set", "--no-backup", other.string(), "charEnergy=6"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(read_bytes(other), crlf_lines({quoted, ".createandselvehiclewithname \"char_0\"",
                                             ".setenergy 6.000000"}));
}

// ---------------------------------------------------------------------------------------------
// The command line: exit 2 for a malformed one, 1 for a refused run, 0 for help.

TEST_F(CliTest, ExitStatusTellsAMalformedCommandLineFromARefusedRun)
{
    const fs::path file = copy_fixture("realistic.n");
    const std::string f = file.string();
    const struct {
        std::vector<std::string> args;
        int exit;
        std::string line;
    } cases[] = {
        {{"set", f, "--dry-run", "charEnergy=1"},
         2,
         "option \"--dry-run\" after FILE; options come before FILE."},
        {{"set", f, "charEnergy"},
         2,
         "\"charEnergy\" is not FIELD=VALUE; see vandralis-save set --help."},
        {{"set", f, "=5"},
         2,
         "\"=5\" has no field name before \"=\"; see vandralis-save set --help."},
        // An unknown option points to the help of its command.
        {{"show", "--frob", f},
         2,
         "unknown option \"--frob\" for show; see vandralis-save show --help."},
        {{"set", "--bogus", f, "charEnergy=1"},
         2,
         "unknown option \"--bogus\" for set; see vandralis-save set --help."},
        {{"set", f, "charSpeed=3"},
         2,
         "field charSpeed: unknown field; the fields are timeOfDay, objective, charEnergy, "
         "charMaxEnergy, charPosX, charPosY, charPosZ, charMaxArtefacts, charDirection, "
         "islandDirection, islandPosZ, islandPosY, islandPosX, charCanFly, charBackpack. See "
         "vandralis-save set --help."},
        // A mistyped command says which it is like.
        {{"shwo", f}, 2, "unknown command \"shwo\"; did you mean show? See vandralis-save --help."},
        {{"Set", f, "charEnergy=1"},
         2,
         "unknown command \"Set\"; did you mean set? See vandralis-save --help."},
        {{"frobnicate"}, 2, "unknown command \"frobnicate\". See vandralis-save --help."},
        {{"help", "sett"}, 2, "unknown command \"sett\"; did you mean set? See vandralis-save --help."},
        {{"set", f, "charCanFly=yes"},
         1,
         f + ": field charCanFly: must be true or false, not \"yes\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        expect_failure(run(c.args), c.exit, c.line);
        EXPECT_EQ(read_bytes(file), fixture_bytes("realistic.n"));
        EXPECT_EQ(folder_entries(), std::set<std::string>{"realistic.n"});
    }
}

TEST_F(CliTest, HelpAndVersionWorkForTheToolAndEachCommand)
{
    const struct {
        std::vector<std::string> args;
        std::string begins;
    } cases[] = {
        {{"--help"}, "Usage:\n  vandralis-save show FILE\n"},
        {{"--version"}, "vandralis-save 0.1\n"},
        {{"show", "--help"}, "Usage: vandralis-save show FILE\n"},
        {{"show", "--version"}, "vandralis-save 0.1\n"},
        {{"set", "--help"},
         "Usage: vandralis-save set [--no-backup] [--no-restore-point] [--dry-run] [--raw] "
         "FILE\n"},
        {{"set", "--dry-run", "--help"}, "Usage: vandralis-save set"},
        // help COMMAND is that command's help; help alone the tool's.
        {{"help", "set"}, "Usage: vandralis-save set [--no-backup]"},
        {{"help", "history"}, "Usage: vandralis-save history [--json] FILE\n"},
        {{"help"}, "Usage:\n  vandralis-save show FILE\n"},
        {{"set", "--version"}, "vandralis-save 0.1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ProgramRun help = run(c.args);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.err, "");
        EXPECT_TRUE(help.out.starts_with(c.begins)) << help.out;
    }
}

// The help of show lists what show prints: every key of its JSON object.
TEST_F(CliTest, ShowHelpNamesEveryKeyShowPrints)
{
    const ProgramRun shown = run({"show", copy_fixture("realistic.n").string()});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const std::string help = run({"show", "--help"}).out;
    std::size_t keys = 0;
    for (std::size_t at = shown.out.find("\n  \""); at != std::string::npos;
         at = shown.out.find("\n  \"", at + 1)) {
        const std::size_t begin = at + 4;
        const std::string key = shown.out.substr(begin, shown.out.find('"', begin) - begin);
        ++keys;
        EXPECT_TRUE(std::regex_search(help, std::regex("\\s" + key + "[\\s,.]"))) << key;
    }
    EXPECT_GE(keys, 16u) << shown.out;
}

#ifndef _WIN32
TEST_F(CliTest, AFailedWriteToStandardOutputIsReported)
{
    const fs::path file = copy_fixture("realistic.n");
    for (const auto& args :
         {std::vector<std::string>{"show", file.string()}, std::vector<std::string>{"--help"},
          std::vector<std::string>{"set", "--dry-run", file.string(), "charEnergy=1"}}) {
        SCOPED_TRACE(args.front());
        const ProgramRun full = wait_program(
            start_program(VANDRALIS_SAVE_PROGRAM, args, io_folder("full"), "/dev/full"));
        EXPECT_EQ(full.exitCode, 1);
        EXPECT_EQ(full.err, "vandralis-save: standard output cannot be written: No space left on "
                            "device.\n");
    }
}

// A character that cannot be seen, or a byte that is not UTF-8, is shown for what it is.
TEST_F(CliTest, MessagesShowCharactersThatCannotBeSeen)
{
    const fs::path missing = work_ / "Slot\xc2\x85\xef\xbb\xbf\xff.n";
    expect_failure(run({"show", missing.string()}), 1,
                   (work_ / "SlotU+0085U+FEFF\\xff.n").string() + ": the file does not exist.");
    const fs::path file = copy_fixture("realistic.n");
    expect_failure(run({"set", file.string(),
                        "objective=a\xe2\x80\xae"
                        "b"}),
                   1,
                   file.string() + ": field objective: the character \"U+202E\" cannot be "
                                   "written in a savegame (Windows-1252).");
}
#endif

// ---------------------------------------------------------------------------------------------
// Files that are not savegame files, or are protected, or are another user's.

#ifndef _WIN32
TEST_F(CliTest, AnEndlessDeviceIsRefusedAtOnce)
{
    expect_failure(wait_program(start_program(VANDRALIS_SAVE_PROGRAM, {"show", "/dev/zero"},
                                              io_folder("zero")),
                                std::chrono::seconds(10)),
                   1, "/dev/zero: is a character device, not a savegame file; it is not read.");
}

TEST_F(CliTest, AFileTooLargeForASavegameOrForMemoryIsAClearError)
{
    const fs::path huge = write_file("Slot1.n", "");
    fs::resize_file(huge, 300ull << 20);  // sparse
    expect_failure(run({"show", huge.string()}), 1,
                   huge.string() + ": is 300 MiB, more than the 256 MiB a savegame script can "
                                   "have; it is not read.");
#ifndef VANDRALIS_SANITIZED
    // Within the limit, but more than this run may have: an error, never an abort.
    const fs::path big = write_file("Slot2.n", "");
    fs::resize_file(big, 100ull << 20);
    expect_failure(run_program("/usr/bin/prlimit",
                               {"--as=" + std::to_string(64ull << 20), "--", VANDRALIS_SAVE_PROGRAM,
                                "show", big.string()},
                               io_folder("limited")),
                   1,
                   big.string() + ": cannot be read: there is not enough memory for its 100 MiB.");
#endif
}

// A user who may write the folder but not the savegame must not replace it by a rename.
TEST_F(CliTest, AUserWhoCannotWriteTheSavegameCannotReplaceIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the tool as another user";
    const fs::path file = copy_fixture("realistic.n");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    for (fs::path dir = work_; dir != dir.root_path(); dir = dir.parent_path()) {
        if (dir == work_) {
            fs::permissions(dir, fs::perms::all);
        } else if (dir.string().starts_with(fs::temp_directory_path().string() + "/")) {
            fs::permissions(dir, fs::perms::others_exec, fs::perm_options::add);
        }
    }
    const ProgramRun asNobody =
        run_program("/usr/bin/setpriv",
                    {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--",
                     VANDRALIS_SAVE_PROGRAM, "set", file.string(), "charEnergy=1"},
                    io_folder("nobody"));
    expect_failure(asNobody, 1,
                   file.string() + ": cannot be changed by this user: Permission denied.");
    EXPECT_EQ(read_bytes(file), fixture_bytes("realistic.n"));
    EXPECT_EQ(folder_entries(), std::set<std::string>{"realistic.n"});
}
#endif

// ---------------------------------------------------------------------------------------------
// Two runs at once, and a run ended mid-save.

#ifndef _WIN32
// Twenty rounds: without the lock an edit is lost in the very first round (five runs of five,
// when this was measured); more rounds only make the suite slower.
TEST_F(CliTest, TwoRunsRacingOnOneFileBothLand)
{
    const std::string original = fixture_bytes("realistic.n");
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const fs::path file = write_file("Slot1.n", original);
        // Values the script does not hold already: a value set as it was changes no line.
        const std::string energy = std::to_string(200 + round);
        const std::string maxEnergy = std::to_string(1000 + round);
        const Started a = start_program(
            VANDRALIS_SAVE_PROGRAM, {"set", file.string(), "charEnergy=" + energy}, io_folder("a"));
        const Started b =
            start_program(VANDRALIS_SAVE_PROGRAM,
                          {"set", file.string(), "charMaxEnergy=" + maxEnergy}, io_folder("b"));
        const ProgramRun ra = wait_program(a);
        const ProgramRun rb = wait_program(b);
        const std::string now = read_bytes(file);
        for (const auto& [r, line] :
             {std::pair{ra, ".setenergy " + energy + ".000000\r\n"},
              std::pair{rb, ".setmaxenergy " + maxEnergy + ".000000\r\n"}}) {
            // Either the edit landed or the run said why not; with the lock both land.
            if (r.exitCode == 0)
                EXPECT_NE(now.find(line), std::string::npos)
                    << "an edit reported as done is missing";
            else
                EXPECT_NE(r.err.find("changed on disk while it was being edited"),
                          std::string::npos)
                    << r.err;
            EXPECT_EQ(r.exitCode, 0) << r.err;
        }
        EXPECT_EQ(folder_entries(), (std::set<std::string>{"Slot1.bak", "Slot1.n"}));
        if (HasFailure())
            break;
        fs::remove(work_ / "Slot1.bak");
    }
}

// Waits for a file whose name begins with `prefix` to be created in `folder`; false after
// `patience`.
bool wait_for_new_file(int inotify, const std::string& prefix, std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    alignas(inotify_event) char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        const ssize_t n = ::read(inotify, buffer, sizeof buffer);
        if (n <= 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            continue;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len && std::string(event->name).starts_with(prefix))
                return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return false;
}

TEST_F(CliTest, ARunEndedBySignalMidSaveLeavesNoTemporaryFile)
{
    // A savegame large enough that its new copy takes a while to write.
    std::vector<std::string> lines = {
        ".settimeofday 1.000000", ".createandselvehiclewithname \"char_0\"", ".setenergy 5.000000"};
    while (lines.size() < 9000)
        lines.push_back(";" + std::string(4000, 'x'));
    const std::string original = crlf_lines(lines);
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        bool interrupted = false;
        for (int attempt = 0; attempt < 5 && !interrupted; ++attempt) {
            const fs::path file = write_file("Slot1.n", original);
            write_file("Slot1.bak", "an earlier backup\r\n");
            const int inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            ASSERT_GE(inotify, 0);
            ASSERT_GE(::inotify_add_watch(inotify, work_.c_str(), IN_CREATE), 0);
            const Started run = start_program(
                VANDRALIS_SAVE_PROGRAM, {"set", file.string(), "charEnergy=6"}, io_folder("sig"));
            if (wait_for_new_file(inotify, ".vandralis-", std::chrono::seconds(10)))
                ::kill(run.pid, signal);
            ::close(inotify);
            const ProgramRun ended = wait_program(run);
            if (ended.signal != signal)
                continue;  // it had finished: try again
            interrupted = true;
            // Stopped before its renames, or between them: never a mixture, never a loss.
            const std::string script = read_bytes(file);
            const std::string backup = read_bytes(work_ / "Slot1.bak");
            EXPECT_EQ(script, original);
            EXPECT_TRUE(backup == "an earlier backup\r\n" || backup == original);
            EXPECT_EQ(folder_entries(), (std::set<std::string>{"Slot1.bak", "Slot1.n"}));
        }
        EXPECT_TRUE(interrupted) << "no attempt caught the save in progress";
    }
}

// A signal delivered as the run makes a given system call: strace injects it on the call's
// entry, and the call (a rename cannot be interrupted) completes before the run sees it. So
// the save is stopped right after its flush, after the backup's rename, after the script's
// swap and after the old script's removal. (The first two renameat2 calls of a first save put
// the restore point's folder note and the point itself in place.)
struct TracedSignal {
    const char* name;
    const char* call;
    int when;
    bool scriptReplaced;
};
void PrintTo(const TracedSignal& c, std::ostream* os) { *os << c.name; }

class SignalMidSave : public CliTest, public ::testing::WithParamInterface<TracedSignal> {};

TEST_P(SignalMidSave, NeverUndoesAFinishedSaveNorLeavesATemporaryFile)
{
    if (::access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "strace is not installed";
    const TracedSignal& c = GetParam();
    const std::string original = fixture_bytes("realistic.n");
    const fs::path file = copy_fixture("realistic.n", "Slot1.n");
    write_file("Slot1.bak", "an earlier backup\r\n");
    const ProgramRun traced = run_program(
        "/usr/bin/strace",
        {"-f", "-qq", "-o", "/dev/null", "-e",
         "inject=" + std::string(c.call) + ":signal=SIGTERM:when=" + std::to_string(c.when),
         VANDRALIS_SAVE_PROGRAM, "set", file.string(), "charEnergy=6"},
        io_folder("strace"));
    if (traced.err.find("ptrace") != std::string::npos)
        GTEST_SKIP() << "tracing is not allowed here: " << traced.err;
    EXPECT_NE(traced.exitCode, 0) << "the signal did not end the run: " << traced.err;

    const std::string script = read_bytes(file);
    const std::string backup = read_bytes(work_ / "Slot1.bak");
    EXPECT_EQ(script != original, c.scriptReplaced);
    if (c.scriptReplaced) {
        EXPECT_NE(script.find(".setenergy 6.000000\r\n"), std::string::npos);
        EXPECT_EQ(backup, original) << "the script before this save is kept in the backup";
    } else {
        EXPECT_TRUE(backup == "an earlier backup\r\n" || backup == original) << backup;
    }
    // Right after the swap the file swapped out is left unseen: a signal handler cannot know
    // whether it is the old savegame or a save of the game's of that instant. The next run
    // that opens the savegame compares it and removes it, since the backup holds the same.
    EXPECT_EQ(folder_entries().size(), c.call == std::string("renameat2") ? 3u : 2u);
    const ProgramRun next = run({"set", file.string(), "charEnergy=7"});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(next.err, "") << "a leftover the backup holds is removed without a word";
    EXPECT_EQ(folder_entries(), (std::set<std::string>{"Slot1.bak", "Slot1.n"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SignalMidSave,
    ::testing::Values(TracedSignal{"AfterBothNewFilesAreFlushed", "fsync", 2, false},
                      TracedSignal{"AfterTheBackupsRename", "rename", 1, false},
                      TracedSignal{"AfterTheScriptsSwap", "renameat2", 3, true},
                      TracedSignal{"AfterTheOldScriptIsRemoved", "unlink", 1, true}),
    RowName());

// Past the file-size limit a write fails (the run does not die of SIGXFSZ with its temporary
// file half written): one line, nothing left behind.
TEST_F(CliTest, AFileSizeLimitIsAWriteFailureThatLeavesNothing)
{
    const fs::path file = copy_fixture("realistic.n", "Slot1.n");
    const ProgramRun limited = run_program(
        "/usr/bin/prlimit",
        {"--fsize=300", "--", VANDRALIS_SAVE_PROGRAM, "set", file.string(), "charEnergy=6"},
        io_folder("limited"));
    expect_one_line_failure(limited, "Slot1.bak: cannot write the new content: File too large.");
    EXPECT_EQ(read_bytes(file), fixture_bytes("realistic.n"));
    EXPECT_EQ(folder_entries(), std::set<std::string>{"Slot1.n"});
}

// The game truncates its savegame, writes part of it and pauses with the file open. A run of
// set meanwhile waits for the game to close it (up to 5 seconds) and edits the whole save; a
// game that takes longer makes set fail, and its save is left to finish. Neither the time of
// the pause nor where it falls (at a line end, between CR and LF) decides: the open file does.
TEST_F(CliTest, ASaveTheGameIsStillWritingIsWaitedForOrRefused)
{
    const std::string whole = fixture_bytes("realistic.n");
    const struct {
        std::chrono::milliseconds pause;
        std::size_t cut;
    } cases[] = {
        {1500ms, whole.find("\r\n", 300) + 2},
        {1500ms, whole.find("\r\n", 300) + 1},
        {6500ms, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pause.count()) + " ms at " + std::to_string(c.cut));
        const fs::path file = work_ / "Slot1.n";
        fs::remove(work_ / "Slot1.bak");
        write_file("Slot1.n", whole);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t game = ::fork();
        ASSERT_GE(game, 0);
        if (game == 0) {
            const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
            char one = 1;
            if (fd < 0 || ::write(fd, whole.data(), c.cut) != static_cast<ssize_t>(c.cut) ||
                ::write(ready[1], &one, 1) != 1)
                ::_exit(1);
            std::this_thread::sleep_for(c.pause);
            const std::size_t rest = whole.size() - c.cut;
            ::_exit(::write(fd, whole.data() + c.cut, rest) == static_cast<ssize_t>(rest) ? 0 : 1);
        }
        ::close(ready[1]);
        char one = 0;
        ASSERT_EQ(::read(ready[0], &one, 1), 1);
        ::close(ready[0]);
        const ProgramRun set = run({"set", file.string(), "charEnergy=6"});
        int status = 0;
        ASSERT_EQ(::waitpid(game, &status, 0), game);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        if (c.pause > 5000ms) {
            expect_one_line_failure(set, "Slot1.n: is being written by another program");
            EXPECT_EQ(read_bytes(file), whole) << "the game's save is whole";
            EXPECT_EQ(folder_entries(), std::set<std::string>{"Slot1.n"});
        } else {
            ASSERT_EQ(set.exitCode, 0) << set.err;
            EXPECT_EQ(read_bytes(work_ / "Slot1.bak"), whole);
            EXPECT_NE(read_bytes(file).find(".setenergy 6.000000\r\n"), std::string::npos);
            EXPECT_NE(read_bytes(file).find(";end of savegame"), std::string::npos);
        }
    }
}

// The folder is flushed after the backup's rename and before the script is swapped in, and
// again after the swap: across a power cut the backup is never newer than the script it keeps.
TEST_F(CliTest, TheFolderIsFlushedAfterEachRename)
{
    if (::access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "strace is not installed";
    const fs::path file = copy_fixture("realistic.n");
    const fs::path trace = io_folder("trace") / "calls";
    const ProgramRun traced = run_program(
        "/usr/bin/strace",
        {"-f", "-qq", "-o", trace.string(), "-e", "trace=openat,rename,renameat,renameat2,fsync",
         VANDRALIS_SAVE_PROGRAM, "set", file.string(), "charEnergy=1"},
        io_folder("strace"));
    if (traced.exitCode != 0 && traced.err.find("ptrace") != std::string::npos)
        GTEST_SKIP() << "tracing is not allowed here: " << traced.err;
    ASSERT_EQ(traced.exitCode, 0) << traced.err;
    std::vector<std::string> calls;
    std::istringstream in(read_bytes(trace));
    for (std::string line; std::getline(in, line);)
        calls.push_back(line);
    // Whether the folder is opened as a folder and flushed through that descriptor between
    // calls `from` and `to`.
    auto flushed_between = [&](std::size_t from, std::size_t to) {
        std::string folderFd;
        for (std::size_t i = from + 1; i < to && i < calls.size(); ++i) {
            const auto eq = calls[i].rfind("= ");
            if (calls[i].find("O_DIRECTORY") != std::string::npos && eq != std::string::npos)
                folderFd = calls[i].substr(eq + 2);
            if (!folderFd.empty() &&
                calls[i].find(" fsync(" + folderFd + ")") != std::string::npos &&
                calls[i].ends_with("= 0"))
                return true;
        }
        return false;
    };
    std::size_t backupRename = 0, swap = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].find(" rename(") != std::string::npos &&
            calls[i].find(".bak\")") != std::string::npos)
            backupRename = i;
        if (calls[i].find("RENAME_EXCHANGE") != std::string::npos)
            swap = i;
    }
    ASSERT_GT(backupRename, 0u) << read_bytes(trace);
    ASSERT_GT(swap, backupRename) << read_bytes(trace);
    EXPECT_TRUE(flushed_between(backupRename, swap)) << read_bytes(trace);
    EXPECT_TRUE(flushed_between(swap, calls.size())) << read_bytes(trace);
}
#endif

}  // namespace
}  // namespace vandralis::test
