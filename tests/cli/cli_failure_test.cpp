// Refused runs of vandralis-save: non-zero exit, one line on stderr naming the file or the
// field, and FILE and its backup exactly as they were.
#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "support.h"

#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vandralis::test {
namespace {

namespace fs = std::filesystem;

const std::string kOldBackup = "an older backup\r\n";

// One row of the edit table: `label` names the test instance, `edits` are passed after FILE as
// separate arguments, and `mentions` is text the single stderr line must contain.
struct RefusedEdit {
    const char* label;
    std::vector<std::string> edits;
    std::string mentions;
};

// Lets gtest print a failing row by its label instead of dumping the struct's bytes.
void PrintTo(const RefusedEdit& r, std::ostream* os) { *os << r.label; }

class CliRefusesEdit : public CliTest, public ::testing::WithParamInterface<RefusedEdit> {};

TEST_P(CliRefusesEdit, LeavesFileAndBackupAsTheyWere)
{
    // Each row runs three times: the empty string means no option, and `*option` is false for it,
    // so nothing extra is pushed. A fresh copy of FILE and of the old backup is laid down on every
    // pass, so one pass's leftovers cannot make the next one pass.
    for (const char* option : {"", "--no-backup", "--dry-run"}) {
        SCOPED_TRACE(option);
        const fs::path file = copy_fixture("realistic.n");
        write_file("realistic.bak", kOldBackup);
        std::vector<std::string> args = {"set"};
        if (*option)
            args.push_back(option);
        args.push_back(file.string());
        // Edits come after the path, so a two-edit row under `--no-backup` yields `{"set",
        // "--no-backup", path, "charEnergy=5", "charCanFly=maybe"}`.
        args.insert(args.end(), GetParam().edits.begin(), GetParam().edits.end());

        expect_one_line_failure(run(args), GetParam().mentions);
        // Both the file and its backup are compared byte for byte, so even a rewrite with
        // identical content but different line endings would fail.
        EXPECT_EQ(read_bytes(file), fixture_bytes("realistic.n"));
        EXPECT_EQ(read_bytes(work_ / "realistic.bak"), kOldBackup);
        // The listing must hold exactly these two names, so a leftover temporary file or a second
        // backup fails the test.
        EXPECT_EQ(folder_entries(), (std::set<std::string>{"realistic.n", "realistic.bak"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliRefusesEdit,
    ::testing::Values(
        RefusedEdit{"unknown_field", {"charSpeed=3"}, "charSpeed"},
        RefusedEdit{"line_count_is_not_a_field", {"lineCount=3"}, "lineCount"},
        RefusedEdit{"field_names_are_case_sensitive", {"charenergy=3"}, "charenergy"},
        RefusedEdit{"no_equals_sign", {"charEnergy"}, "charEnergy"},
        RefusedEdit{"backpack_out_of_range", {"charBackpack=3"}, "charBackpack"},
        RefusedEdit{"backpack_letter", {"charBackpack=g"}, "charBackpack"},
        RefusedEdit{"backpack_empty", {"charBackpack="}, "charBackpack"},
        RefusedEdit{"backpack_padded", {"charBackpack= 1"}, "charBackpack"},
        RefusedEdit{"can_fly_yes", {"charCanFly=yes"}, "charCanFly"},
        RefusedEdit{"can_fly_capitals", {"charCanFly=TRUE"}, "charCanFly"},
        RefusedEdit{"can_fly_digit", {"charCanFly=1"}, "charCanFly"},
        RefusedEdit{"value_with_lf", {"objective=first\nsecond"}, "objective"},
        RefusedEdit{"value_with_cr", {"charPosX=1\r"}, "charPosX"},
        RefusedEdit{"value_with_crlf", {"timeOfDay=1\r\n.setcanfly true"}, "timeOfDay"},
        RefusedEdit{"greek_letter", {"objective=Omega \u03A9"}, "objective"},
        RefusedEdit{"emoji", {"charMaxArtefacts=\U0001F600"}, "charMaxArtefacts"},
        RefusedEdit{"invalid_utf8", {"objective=G\xF6ran"}, "objective"},
        // Everything is checked before anything is written: a good edit before a bad one
        // changes nothing either.
        RefusedEdit{"good_then_bad", {"charEnergy=5", "charCanFly=maybe"}, "charCanFly"},
        RefusedEdit{"good_then_unencodable", {"charEnergy=5", "islandPosX=\u03A9"}, "islandPosX"}),
    [](const auto& info) { return std::string(info.param.label); });

// A number field takes a number of its kind: the maximum artefacts a whole number, the
// energies, positions, the time of day and the directions one with or without decimals. Anything else is refused
// with the field, what it expects and an example, and nothing is written; --raw writes it.
struct NumberCase {
    const char* name;
    std::string assignment;
    // Whether the checked run must succeed. Refused rows are then run again with `--raw`, which
    // must succeed.
    bool accepted;
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class CliNumbers : public CliTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(CliNumbers, AreCheckedUnlessRaw)
{
    const NumberCase& c = GetParam();
    // This is the text before the first '='. For "charMaxArtefacts=7.5" it is "charMaxArtefacts".
    const std::string field = c.assignment.substr(0, c.assignment.find('='));
    const fs::path file = copy_fixture("realistic.n");
    // `--no-backup` keeps the folder at a single entry, so the listing check further down can
    // demand just realistic.n.
    const ProgramRun checked = run({"set", "--no-backup", file.string(), c.assignment});
    if (c.accepted) {
        EXPECT_EQ(checked.exitCode, 0) << checked.err;
        // Accepted rows only check that the bytes changed, not what was written.
        EXPECT_NE(read_bytes(file), fixture_bytes("realistic.n"));
        return;
    }
    // For the "WholeWord" row the line must contain "<path>: field charEnergy: expects a".
    expect_one_line_failure(checked, file.string() + ": field " + field + ": expects a");
    EXPECT_NE(checked.err.find(" such as "), std::string::npos) << checked.err;
    EXPECT_EQ(read_bytes(file), fixture_bytes("realistic.n"));
    EXPECT_EQ(folder_entries(), std::set<std::string>{"realistic.n"});

    // The same file is reused because the refused run just before left it untouched.
    const ProgramRun raw = run({"set", "--no-backup", "--raw", file.string(), c.assignment});
    EXPECT_EQ(raw.exitCode, 0) << raw.err;
    EXPECT_NE(read_bytes(file), fixture_bytes("realistic.n"));
    if (field == "charEnergy") {  // written as given, with the game's decimals after it
        // `substr(field.size() + 1)` skips the name and the '='. For "charEnergy=abc" the expected
        // line is ".setenergy abc.000000\r\n". Rows for other fields only check that something
        // changed.
        const std::string line = ".setenergy " + c.assignment.substr(field.size() + 1) + ".000000\r\n";
        EXPECT_NE(read_bytes(file).find(line), std::string::npos) << line;
    }
}

// "WholeNegative" and "WholePlusSign" show that a leading minus is accepted while a leading plus
// is refused. Also, "DecimalWithoutDecimals" and "DecimalNegative" show that a decimal field takes
// plain integers and trailing zeros.
INSTANTIATE_TEST_SUITE_P(
    Table, CliNumbers,
    ::testing::Values(NumberCase{"WholeWord", "charEnergy=abc", false},
                      NumberCase{"WholeWithDecimals", "charMaxArtefacts=7.5", false},
                      NumberCase{"WholeEmpty", "charEnergy=", false},
                      NumberCase{"WholePlusSign", "charEnergy=+5", false},
                      NumberCase{"WholeExponent", "charEnergy=1e3", false},
                      NumberCase{"WholeLeadingBlank", "charPosX= 5", false},
                      NumberCase{"WholeTrailingLetters", "charMaxArtefacts=12x", false},
                      NumberCase{"WholeLoneMinus", "islandPosZ=-", false},
                      NumberCase{"DecimalDotAtTheEnd", "timeOfDay=720.", false},
                      NumberCase{"DecimalDotAtTheStart", "timeOfDay=.5", false},
                      NumberCase{"DecimalComma", "charDirection=7,5", false},
                      NumberCase{"DecimalTwoDots", "islandDirection=1.2.3", false},
                      NumberCase{"WholeNegative", "charEnergy=-4", true},
                      NumberCase{"EnergyWithDecimals", "charEnergy=7.5", true},
                      NumberCase{"PositionWithDecimals", "islandPosZ=-0.25", true},
                      NumberCase{"WholeZero", "charMaxArtefacts=0", true},
                      NumberCase{"DecimalWithoutDecimals", "timeOfDay=720", true},
                      NumberCase{"DecimalNegative", "charDirection=-0.250000", true},
                      NumberCase{"ObjectiveIsFreeText", "objective=12 abc", true}),
    RowName());

// FILE that cannot be a savegame, or may not be changed: refused at once with one line naming
// it, nothing created, nothing changed.
struct RefusedFile {
    const char* name;
    // Makes FILE in the work folder; returns its name there.
    std::function<std::string(const fs::path& work)> make;
    std::string says;         // after "<FILE>: "
    bool showToo;             // refused by show as well (a file that may only be read is shown)
    bool noBackupToo = true;  // refused without a backup too
};
void PrintTo(const RefusedFile& r, std::ostream* os) { *os << r.name; }

class CliRefusesFile : public CliTest, public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(CliRefusesFile, WithOneLineNamingItAndChangesNothing)
{
    const RefusedFile& r = GetParam();
    write_file("other.bak", kOldBackup);
    // The listing is taken after `make`, so FILE itself, whether a file or a folder, belongs to
    // the expected state.
    const fs::path file = work_ / r.make(work_);
    const std::set<std::string> before = folder_entries();
    // The plain `set` always runs. `--no-backup` is added unless the row opts out. `show` and
    // `--dry-run` are added only for rows whose FILE cannot be read at all.
    std::vector<std::vector<std::string>> runs = {{"set", file.string(), "charEnergy=5"}};
    if (r.noBackupToo)
        runs.push_back({"set", "--no-backup", file.string(), "charEnergy=5"});
    if (r.showToo) {
        runs.push_back({"show", file.string()});
        runs.push_back({"set", "--dry-run", file.string(), "charEnergy=5"});
    }
    for (const auto& args : runs) {
        // `args[1]` is the option or the path, which is enough to tell the runs apart in failure
        // output.
        SCOPED_TRACE(args[1]);
        // Unlike the other tests, this one pins the exit code to exactly 1.
        expect_failure(run(args), 1, file.string() + ": " + r.says);
        EXPECT_EQ(folder_entries(), before);
        // other.bak is unrelated to FILE. It must survive every run, showing that a refusal
        // touches no other backup in the folder.
        EXPECT_EQ(read_bytes(work_ / "other.bak"), kOldBackup);
    }
}

const RefusedFile kRefusedFiles[] = {
    RefusedFile{"missing", [](const fs::path&) { return std::string("slot1.n"); },
                "the file does not exist.", true},
    RefusedFile{"folder",
                [](const fs::path& work) {
                    fs::create_directory(work / "slot2.n");
                    return std::string("slot2.n");
                },
                "is a folder, not a file.", true},
#ifndef _WIN32
    RefusedFile{"fifo",
                [](const fs::path& work) {
                    // EXPECT_EQ rather than ASSERT_EQ, because ASSERT_* returns void and cannot be
                    // used in a lambda that returns a string.
                    EXPECT_EQ(::mkfifo((work / "slot3.n").c_str(), 0600), 0);
                    return std::string("slot3.n");
                },
                "is a FIFO (named pipe), not a savegame file; it is not read.", true},
    RefusedFile{"write_protected",
                [](const fs::path& work) {
                    write_bytes(work / "slot4.n", data_bytes("cli/realistic.n"));
                    // Only read bits are left, so the file can still be read. That is why
                    // `showToo` is false for this row.
                    fs::permissions(work / "slot4.n", fs::perms::owner_read |
                                                          fs::perms::group_read |
                                                          fs::perms::others_read);
                    return std::string("slot4.n");
                },
                "is write-protected.", false},
#endif
    RefusedFile{"its_own_backup",
                [](const fs::path& work) {
                    // The row's last two flags are false: `show` and `--dry-run` do not run, and
                    // `--no-backup` is not expected to be refused. The next test shows that it
                    // succeeds.
                    write_bytes(work / "slot5.bak", data_bytes("cli/realistic.n"));
                    return std::string("slot5.bak");
                },
                "is its own backup (slot5.bak), so no copy of it could be kept; use "
                "--no-backup to write it anyway.",
                false, false}};

INSTANTIATE_TEST_SUITE_P(Table, CliRefusesFile, ::testing::ValuesIn(kRefusedFiles), RowName());

TEST_F(CliTest, ABackupIsWrittenWithoutACopyWhenSaidOutright)
{
    // The name is a .bak, yet under `--no-backup` it is written in place. The listing stays at one
    // entry, so no copy of it was made anywhere.
    const fs::path file = write_file("Slot1.bak", fixture_bytes("realistic.n"));
    EXPECT_EQ(run({"set", "--no-backup", file.string(), "charEnergy=5"}).exitCode, 0);
    EXPECT_NE(read_bytes(file).find(".setenergy 5.000000\r\n"), std::string::npos);
    EXPECT_EQ(folder_entries(), std::set<std::string>{"Slot1.bak"});
}

TEST_F(CliTest, RefusesToWriteAScriptOfMoreThan10000Lines)
{
    std::vector<std::string> lines = {".settimeofday 100.000000",
                                      ".createandselvehiclewithname \"char_0\" \"player\"",
                                      ".setenergy 50.000000"};
    // The list starts with three lines and is padded to 10001, one past the limit. Each cookie
    // name takes the current size, 3 to 10000, so no two lines repeat.
    while (lines.size() < 10001) {
        lines.push_back(".addcookie \"__tree_" + std::to_string(lines.size()) + "\" \"1\"");
    }
    const std::string script = crlf_lines(lines);
    const fs::path file = write_file("big.n", script);
    write_file("big.bak", kOldBackup);

    // The third pass puts "--" in the option slot, so every pass has the same shape while the
    // first two also cover the dry-run and no-backup paths.
    for (const char* option : {"--dry-run", "--no-backup", "--"}) {
        SCOPED_TRACE(option);
        expect_one_line_failure(run({"set", option, file.string(), "charEnergy=5"}), "big.n");
        EXPECT_EQ(read_bytes(file), script);
        EXPECT_EQ(read_bytes(work_ / "big.bak"), kOldBackup);
        EXPECT_EQ(folder_entries(), (std::set<std::string>{"big.n", "big.bak"}));
    }
    // Showing it is fine: every line is read for values.
    const ProgramRun shown = run({"show", file.string()});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const FlatJson json = parse_show_output(shown);
    // All 10001 lines are counted. The energy comes back as the string "50", without the ".000000"
    // written in the script.
    EXPECT_EQ(json.at("lineCount"), JsonValue(10001LL));
    EXPECT_EQ(json.at("charEnergy"), JsonValue(std::string("50")));
}

TEST_F(CliTest, AFailedBackupStopsBeforeTheWrite)
{
    const fs::path file = copy_fixture("realistic.n");
    // A folder where the backup should go: no copy can replace it.
    fs::create_directory(work_ / "realistic.bak");
    write_file("realistic.bak/keep", kOldBackup);
    expect_one_line_failure(run({"set", file.string(), "charEnergy=5"}), "realistic.bak");
    EXPECT_EQ(read_bytes(file), fixture_bytes("realistic.n"));
    EXPECT_EQ(read_bytes(work_ / "realistic.bak" / "keep"), kOldBackup);
    EXPECT_EQ(folder_entries(), (std::set<std::string>{"realistic.n", "realistic.bak"}));
}

TEST_F(CliTest, RefusesAMalformedCommandLine)
{
    const fs::path file = copy_fixture("realistic.n");
    // Each case must fail with one stderr line mentioning the given text. FILE must stay as it was
    // and nothing may be created beside it.
    const struct {
        std::vector<std::string> args;
        std::string mentions;
    } cases[] = {
        {{"frobnicate", file.string()}, "frobnicate"},
        {{"show"}, "show"},
        {{"show", file.string(), file.string()}, "show"},
        {{"set", file.string()}, "FIELD=VALUE"},
        {{"set"}, "FIELD=VALUE"},
        {{"set", "--backup-please", file.string(), "charEnergy=5"}, "--backup-please"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mentions);
        expect_one_line_failure(run(c.args), c.mentions);
        EXPECT_EQ(read_bytes(file), fixture_bytes("realistic.n"));
        EXPECT_EQ(folder_entries(), std::set<std::string>{"realistic.n"});
    }
}

}  // namespace
}  // namespace vandralis::test
