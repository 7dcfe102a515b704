// vandralis-save show and set, end to end through the built program.
#include <gtest/gtest.h>

#include "cli_fixture.h"

namespace vandralis::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// What the game wrote into realistic.n, as show must report it.
FlatJson realistic_values()
{
    return {
        {"timeOfDay", "720.000000"s},
        {"objective", "Find the crystal near G\u00F6ran\u2019s hut \u2013 quickly"s},
        {"charEnergy", "75"s},
        {"charMaxEnergy", "250"s},
        {"charPosX", "120"s},
        {"charPosY", "-4"s},
        {"charPosZ", "330"s},
        {"charMaxArtefacts", "12"s},
        {"charDirection", "-123.456789"s},
        {"islandDirection", "90.000000"s},
        {"islandPosZ", "-3000"s},
        {"islandPosY", "20"s},
        {"islandPosX", "5000"s},
        {"charCanFly", true},
        {"charBackpack", 1LL},
        {"lineCount", 23LL},
    };
}

// The window's contents before any savegame is read.
FlatJson starting_values(long long lineCount)
{
    return {
        {"timeOfDay", ""s},          {"objective", ""s},        {"charEnergy", "0"s},
        {"charMaxEnergy", "0"s},     {"charPosX", "000"s},      {"charPosY", "000"s},
        {"charPosZ", "000"s},        {"charMaxArtefacts", ""s}, {"charDirection", "000"s},
        {"islandDirection", "000"s}, {"islandPosZ", "000"s},    {"islandPosY", "000"s},
        {"islandPosX", "000"s},      {"charCanFly", false},     {"charBackpack", -1LL},
        {"lineCount", lineCount},
    };
}

TEST_F(CliTest, ShowReportsEveryFieldOfARealisticScriptAndLeavesItAlone)
{
    const fs::path file = copy_fixture("realistic.n");
    const ProgramRun shown = run({"show", file.string()});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.err, "");
    EXPECT_EQ(parse_show_output(shown), realistic_values());
    EXPECT_EQ(read_bytes(file), fixture_bytes("realistic.n"));
    EXPECT_EQ(folder_entries(), std::set<std::string>{"realistic.n"});
}

TEST_F(CliTest, ShowEscapesQuotesBackslashesAndControlCharactersIncludingNul)
{
    const fs::path file = copy_fixture("escapes.n");
    const ProgramRun shown = run({"show", file.string()});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    FlatJson expected = starting_values(4);
    expected["timeOfDay"] = "6:00 \"dawn\"\\early"s;
    expected["objective"] = "tab\there\0nul \u0081 and \u009D"s;
    expected["charMaxArtefacts"] = "\x01\x1F\x7F"s;  // in Char, after the character line
    EXPECT_EQ(parse_show_output(shown), expected);
}

TEST_F(CliTest, ShowConvertsAFileNotInLineFormOnlyInMemory)
{
    // LF breaks are no breaks to the reader: the file is one line until converted.
    const fs::path file = copy_fixture("lf_only.n");
    const ProgramRun shown = run({"show", file.string()});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    FlatJson expected = realistic_values();
    expected["lineCount"] = 24LL;  // the conversion appends one CR LF: an empty last line
    EXPECT_EQ(parse_show_output(shown), expected);
    EXPECT_EQ(read_bytes(file), fixture_bytes("lf_only.n"));
    EXPECT_EQ(folder_entries(), std::set<std::string>{"lf_only.n"});
}

TEST_F(CliTest, ShowStartsFromTheWindowsStartingValues)
{
    // A savegame with its character but none of the values: every field shows the window's
    // starting value. Value lines before the character line are not the character's.
    const std::string bytes = crlf_lines(
        {".setenergy 5.000000", ".setcanfly true", ".createandselvehiclewithname \"char_0\"",
         ";end"});
    const fs::path file = write_file("Slot1.n", bytes);
    const ProgramRun shown = run({"show", file.string()});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(parse_show_output(shown), starting_values(4));
    EXPECT_EQ(read_bytes(file), bytes);
}

// A file that holds none of the lines the editor knows would show only starting values, as if
// it were a savegame: it is refused instead.
TEST_F(CliTest, ShowRefusesAFileThatIsNoSavegameScript)
{
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"Slot1.bmp", std::string("BM\x36\x00\x00\x00\x00\x00\x00\x00\x36\x00", 12)},
        {"empty.n", ""},
        {"letter.txt", crlf_lines({"Dear diary,", "today I saved.", "The end."})},
        {"settings_only.n", crlf_lines({";saved", ".setgamespeed 1.000000", ".setweather \"sun\""})},
        {"values_before_the_character.n",
         crlf_lines({".setenergy 5.000000", ".setcanfly true", ";end"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = write_file(c.name, c.bytes);
        expect_failure(run({"show", file.string()}), 1,
                       file.string() + ": does not look like a savegame script: it holds none of "
                                       "the lines the editor knows.");
        EXPECT_EQ(read_bytes(file), c.bytes);
    }
}

// A field name with a typo, or in other capitals, is a malformed command line that says which
// field it is like; so is a field given twice.
TEST_F(CliTest, AMistypedFieldNameIsRefusedWithTheFieldItIsLike)
{
    const fs::path file = copy_fixture("realistic.n");
    const struct {
        std::vector<std::string> assignments;
        const char* says;
    } cases[] = {
        {{"charenergy=5"}, "field charenergy: unknown field; did you mean charEnergy?"},
        {{"CHARENERGY=5"}, "field CHARENERGY: unknown field; did you mean charEnergy?"},
        {{"charEnergie=5"}, "field charEnergie: unknown field; did you mean charEnergy?"},
        {{"timeofday=5"}, "field timeofday: unknown field; did you mean timeOfDay?"},
        {{"islandPosW=5"}, "field islandPosW: unknown field; did you mean islandPosZ?"},
        {{"objectives=x"}, "field objectives: unknown field; did you mean objective?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> args = {"set", file.string()};
        args.insert(args.end(), c.assignments.begin(), c.assignments.end());
        expect_failure(run(args), 2, std::string(c.says) + " See vandralis-save set --help.");
    }
    // The last value would win without a word: refused.
    expect_failure(run({"set", file.string(), "charEnergy=5", "charEnergy=6"}), 2,
                   "field charEnergy is given twice; give each field once.");
    EXPECT_EQ(read_bytes(file), fixture_bytes("realistic.n"));
}

// realistic.n after `set` with the edits of kEdits: the lines of the edited values rebuilt,
// every other line exactly as read without its indentation.
const std::vector<std::string> kEdits = {"charEnergy=80", "objective=\u00DCber \u20AC \u2013 done",
                                         "charCanFly=false", "charBackpack=2", "islandPosX=-12"};

std::string realistic_after_edits()
{
    return crlf_lines({
        ";Vandralis savegame, written by the game",
        ".setgamespeed 1.000000",
        ".settimeofday 720.000000",
        ".addcookie \"__objective\" \"\xDC"
        "ber \x80 \x96 done\"",
        ".addcookie \"__visited_hub\" \"1\"",
        ".setweather \"rain\"",
        ".setposition 9.000000 9.000000 9.000000",
        ".createandselvehiclewithname \"char_0\" \"player\"",
        ".setposition 120.500000 -4.000000 330.000000",
        ".setdirection 0.000000 -123.456789 0.000000",
        ".setmaxenergy 250.000000",
        ".setenergy 80.000000",
        ".setmaxartefacts 12",
        ".setcanfly false",
        ".setattachslottarget 0 \"backpack_s\"",
        ".setname \"R\xFC"
        "diger \xBBthe bold\xAB \x80\"",
        ".createandselvehiclewithname \"first_island\" \"island\"",
        ".setposition -12.000000 20.000000 -3000.000000",
        ".setdirection 0.000000 90.000000 0.000000",
        ".setposition 1.000000 2.000000 3.000000",
        ".createandselvehiclewithname \"enemy_1\" \"drone\"",
        ".setenergy 10.000000",
        ";end of savegame",
    });
}

std::vector<std::string> set_args(std::vector<std::string> options, const fs::path& file,
                                  const std::vector<std::string>& edits)
{
    options.insert(options.begin(), "set");
    options.push_back(file.string());
    options.insert(options.end(), edits.begin(), edits.end());
    return options;
}

TEST_F(CliTest, SetWritesSeveralFieldsAfterABackupOfTheOldFile)
{
    const fs::path file = copy_fixture("realistic.n");
    write_file("realistic.bak", "an older backup\r\n");
    const ProgramRun set = run(set_args({}, file, kEdits));
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(set.out, "");
    EXPECT_EQ(set.err, "");
    EXPECT_EQ(read_bytes(file), realistic_after_edits());
    EXPECT_EQ(read_bytes(work_ / "realistic.bak"), fixture_bytes("realistic.n"));
    EXPECT_EQ(folder_entries(), (std::set<std::string>{"realistic.n", "realistic.bak"}));

    FlatJson expected = realistic_values();
    expected["charEnergy"] = "80"s;
    expected["objective"] = "\u00DCber \u20AC \u2013 done"s;
    expected["charCanFly"] = false;
    expected["charBackpack"] = 2LL;
    expected["islandPosX"] = "-12"s;
    expected["charPosX"] = "120"s;
    EXPECT_EQ(parse_show_output(run({"show", file.string()})), expected);
}

TEST_F(CliTest, SetWithoutBackupLeavesAnyBackupAlone)
{
    const fs::path file = copy_fixture("realistic.n");
    const ProgramRun first = run(set_args({"--no-backup"}, file, kEdits));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(read_bytes(file), realistic_after_edits());
    EXPECT_EQ(folder_entries(), std::set<std::string>{"realistic.n"});

    write_file("realistic.bak", "an older backup\r\n");
    const ProgramRun second = run(set_args({"--no-backup"}, file, {"charEnergy=81"}));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(read_bytes(work_ / "realistic.bak"), "an older backup\r\n");
    EXPECT_NE(read_bytes(file).find(".setenergy 81.000000\r\n"), std::string::npos);
}

TEST_F(CliTest, SetOnAFileNotInLineFormBacksUpTheFileAsItWasAndWritesLineForm)
{
    const fs::path file = copy_fixture("lf_only.n");
    const ProgramRun set = run(set_args({}, file, kEdits));
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(read_bytes(work_ / "lf_only.bak"), fixture_bytes("lf_only.n"));
    EXPECT_EQ(read_bytes(file), realistic_after_edits() + "\r\n");
}

// Each field set on its own comes back through show: the writer's ".000000" is cut again
// and a direction's second number is read whole. --raw lets any text through, as the editor
// does.
TEST_F(CliTest, SetThenShowGivesBackEachFieldsValue)
{
    const struct {
        std::string field;
        std::string value;
        JsonValue shown;
    } cases[] = {
        {"timeOfDay", "1234.500000", "1234.500000"s},
        {"timeOfDay", "", ""s},
        {"objective", "North, then 'east' \u2013 \u20AC5 \u00E4\u00DF",
         "North, then 'east' \u2013 \u20AC5 \u00E4\u00DF"s},
        {"charEnergy", "7", "7"s},
        {"charMaxEnergy", "300", "300"s},
        {"charPosX", "-1", "-1"s},
        {"charPosY", "22", "22"s},
        {"charPosZ", "333", "333"s},
        {"charMaxArtefacts", "99 and more", "99 and more"s},
        {"charDirection", "45.500000", "45.500000"s},
        {"islandDirection", "-0.250000", "-0.250000"s},
        {"islandPosZ", "17", "17"s},
        {"islandPosY", "-18", "-18"s},
        {"islandPosX", "19", "19"s},
        {"charCanFly", "false", false},
        {"charCanFly", "true", true},
        {"charBackpack", "0", 0LL},
        {"charBackpack", "2", 2LL},
        {"charBackpack", "-1", 1LL},  // no selection: the backpack line stays as read ("j")
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field + "=" + c.value);
        const fs::path file = copy_fixture("realistic.n");
        const ProgramRun set =
            run(set_args({"--no-backup", "--raw"}, file, {c.field + "=" + c.value}));
        ASSERT_EQ(set.exitCode, 0) << set.err;
        FlatJson expected = realistic_values();
        expected[c.field] = c.shown;
        EXPECT_EQ(parse_show_output(run({"show", file.string()})), expected);
    }
}

// An energy or a coordinate given with decimals is written as the game writes its numbers,
// with six decimals; the other numbers of the position line keep their own text.
TEST_F(CliTest, SetWritesAnEnergyOrPositionWithDecimalsInTheGamesForm)
{
    const fs::path file = copy_fixture("realistic.n");
    const ProgramRun set =
        run(set_args({"--no-backup"}, file, {"charEnergy=120.5", "charPosY=-4.25"}));
    ASSERT_EQ(set.exitCode, 0) << set.err;
    const std::string written = read_bytes(file);
    EXPECT_NE(written.find("\r\n.setenergy 120.500000\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\r\n.setposition 120.500000 -4.250000 330.000000\r\n"),
              std::string::npos)
        << written;
}

TEST_F(CliTest, DryRunPrintsEachChangedLineAndChangesNothing)
{
    const fs::path file = copy_fixture("realistic.n");
    write_file("realistic.bak", "an older backup\r\n");
    const ProgramRun dry =
        run(set_args({"--dry-run"}, file, {"charEnergy=80", "objective=Go \u20AC"}));
    ASSERT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(dry.err, "");
    // Rewritten lines are listed as they are and as they would be (a tab shows as \t); the
    // lines that only lose their indentation are counted.
    EXPECT_EQ(dry.out, "4 old:   .addcookie \"__objective\" \"Find the crystal near "
                       "G\u00F6ran\u2019s hut \u2013 quickly\"\n"
                       "4 new: .addcookie \"__objective\" \"Go \u20AC\"\n"
                       "12 old: \\t.setenergy 75.500000\n"
                       "12 new: .setenergy 80.000000\n"
                       "9 lines lose their leading blanks\n");
    EXPECT_EQ(read_bytes(file), fixture_bytes("realistic.n"));
    EXPECT_EQ(read_bytes(work_ / "realistic.bak"), "an older backup\r\n");
    EXPECT_EQ(folder_entries(), (std::set<std::string>{"realistic.n", "realistic.bak"}));
}

TEST_F(CliTest, DryRunPrintsNothingWhenNoLineWouldChange)
{
    const std::string script =
        crlf_lines({".settimeofday 10.000000", ".createandselvehiclewithname \"char_0\"",
                    ".setenergy 5.000000", ".setcanfly false", ";rest"});
    const fs::path file = write_file("flat.n", script);
    const ProgramRun dry =
        run(set_args({"--dry-run"}, file, {"charEnergy=5", "timeOfDay=10.000000"}));
    ASSERT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(dry.out, "");
    EXPECT_EQ(read_bytes(file), script);
    EXPECT_EQ(folder_entries(), std::set<std::string>{"flat.n"});
}

// Asked for, the usage goes to standard output; without any command it is a malformed command
// line, and the usage goes to standard error.
TEST_F(CliTest, HelpPrintsTheUsageAndNoArgumentsAreAMalformedCommandLine)
{
    const std::string usage =
        "vandralis-save set [--no-backup] [--no-restore-point] [--dry-run] [--raw] FILE "
        "FIELD=VALUE...";
    const ProgramRun help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_NE(help.out.find(usage), std::string::npos) << help.out;
    const ProgramRun nothing = run({});
    EXPECT_EQ(nothing.exitCode, 2);
    EXPECT_EQ(nothing.out, "");
    EXPECT_NE(nothing.err.find(usage), std::string::npos) << nothing.err;
}

}  // namespace
}  // namespace vandralis::test
