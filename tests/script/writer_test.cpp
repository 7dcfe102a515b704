/*
 * Checks the script writer end to end: read_script or open_save fills SaveValues and the SaveLines
 * store, a copy kept as asRead is compared with the edited values, and render_script or Save_save
 * rebuilds only the lines whose value changed, and only within that value's section. Table-driven
 * suites cover the replacement rules, one-edit-at-a-time round trips of a fixture, the in-game
 * number form, and refusals that must leave the file untouched. The remaining tests drive
 * Save_save through a ScriptEdit opened on a temporary copy, with and without a backup path, and
 * check bytes, folder entries, permissions and symbolic links afterwards. Every Save needs an
 * opened edit and the values as read.
 */
#include "script/writer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "opened_script.h"
#include "safefile/script_edit.h"
#include "savegame/savegame_io.h"
#include "script/number_kind.h"
#include "script/reader.h"
#include "support.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using namespace vandralis;
using namespace vandralis::test;

namespace {

// ---------------------------------------------------------------------------------------------
// The replacement rules: stored lines read, values edited, expected text out. A line is
// rebuilt only when a value it holds was changed; the numbers of a position or direction line
// that were not changed stay the line's own.

struct RewriteCase {
    const char* name;
    // Stored script lines; crlf joins them before read_script reads them, so each entry is exactly
    // one line.
    std::vector<std::string> lines;
    // Applied to a copy of the values as read; only the fields it changes decide which lines are
    // rebuilt.
    std::function<void(SaveValues&)> edit;
    // Expected both as rendered text and as the store's lines after rendering.
    std::vector<std::string> expected;
};
// googletest prints a parameter through this overload, so a failing row shows its case name and
// not the bytes of the lambda.
void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }

class WriterRules : public testing::TestWithParam<RewriteCase> {};

// The second check shows that render_script also leaves the rebuilt lines in the store, not only
// in the returned text.
TEST_P(WriterRules, RewritesTheLinesOfChangedValuesOnlyInTheirSection)
{
    const auto& c = GetParam();
    SaveValues asRead;
    SaveLines lines;
    read_script(crlf(c.lines), asRead, lines);
    // render_script compares v with asRead field by field, so starting v from asRead leaves only
    // the lambda's edits as changes.
    SaveValues v = asRead;
    c.edit(v);
    EXPECT_EQ(render_script(v, asRead, lines), crlf(c.expected));
    EXPECT_EQ(lines.lines, c.expected) << "the store holds the rewritten lines";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, WriterRules,
    testing::Values(
        RewriteCase{"MainValues",
                    {".settimeofday 1.000000", ".addcookie \"__objective\" \"Old\" trailing", "x"},
                    [](SaveValues& v) {
                        // Time of day goes in as typed, without six decimals; the objective's
                        // inner quotes go in unescaped between the line's own quotes, and the word
                        // after the old objective is dropped.
                        v.timeOfDay = "800.5";
                        v.objective = "New, \"quoted\"";
                    },
                    {".settimeofday 800.5", ".addcookie \"__objective\" \"New, \"quoted\"\"", "x"}},
        RewriteCase{"CharacterValues",
                    {kCharLine, ".setposition 1.500000 2.000000 3.000000 extra",
                     ".setdirection 5.000000 6.000000 7.000000", ".setmaxenergy 1.000000",
                     ".setenergy 75.500000", ".setmaxartefacts 3", ".setcanfly yes",
                     ".setattachslottarget 0 \"backpack_g\" 1"},
                    [](SaveValues& v) {
                        // Positions and energies gain six decimals, while max artefacts stays a
                        // whole number.
                        v.charPosX = "10";
                        v.charPosY = "-20";
                        v.charPosZ = "30";
                        // The direction replaces only the second number of its line and is written
                        // as typed, so "5 6 7" becomes "5 -1.5 7".
                        v.charDirection = "-1.5";
                        v.charMaxEnergy = "300";
                        v.charEnergy = "76";
                        v.charMaxArtefacts = "12";
                        // A changed tick is written as the word true.
                        v.charCanFly = true;
                        // Index 2 writes "backpack_s", and the rebuilt slot line loses its
                        // trailing field; index 1 gives "backpack_j" and 0 gives "backpack_g" in
                        // the other cases.
                        v.charBackpack = 2;
                    },
                    {kCharLine, ".setposition 10.000000 -20.000000 30.000000",
                     ".setdirection 5.000000 -1.5 7.000000", ".setmaxenergy 300.000000",
                     ".setenergy 76.000000", ".setmaxartefacts 12", ".setcanfly true",
                     ".setattachslottarget 0 \"backpack_s\""}},
        RewriteCase{"CanFlyClearWritesFalse",
                    {kCharLine, ".setcanfly true", "x"},
                    [](SaveValues& v) { v.charCanFly = false; },
                    {kCharLine, ".setcanfly false", "x"}},
        // The game may write a flag its own way; only a changed tick rewrites it.
        RewriteCase{"CanFlyAsTheGameWroteItStays",
                    {kCharLine, ".setcanfly TRUE", ".setcanfly 1", "x"},
                    [](SaveValues& v) { v.charCanFly = false; },
                    {kCharLine, ".setcanfly TRUE", ".setcanfly 1", "x"}},
        RewriteCase{"CanFlyTickedOverTheGamesOwnSpelling",
                    {kCharLine, ".setcanfly TRUE", ".setcanfly 1", "x"},
                    [](SaveValues& v) { v.charCanFly = true; },
                    {kCharLine, ".setcanfly true", ".setcanfly true", "x"}},
        RewriteCase{"NoBackpackSelectionKeepsTheLine",
                    {kCharLine, ".setattachslottarget 0 \"backpack_j\" odd", "x"},
                    [](SaveValues& v) { v.charBackpack = -1; },
                    {kCharLine, ".setattachslottarget 0 \"backpack_j\" odd", "x"}},
        RewriteCase{"BackpackJohn",
                    {kCharLine, ".setattachslottarget 0 \"backpack_g\"", "x"},
                    [](SaveValues& v) { v.charBackpack = 1; },
                    {kCharLine, ".setattachslottarget 0 \"backpack_j\"", "x"}},
        RewriteCase{
            "IslandValuesAndDone",
            {kCharLine, kIslandLine, ".setposition 1.000000 2.000000 3.000000",
             ".setdirection 1.000000 2.000000 3.000000", ".setposition 1.000000 2.000000 3.000000",
             ".setdirection 1.000000 2.000000 3.000000"},
            [](SaveValues& v) {
                // In the island's section only the first position and direction lines take the
                // edit; the pair after them stays as read.
                v.islandPosX = "7";
                v.islandPosY = "8";
                v.islandPosZ = "9";
                v.islandDirection = "45.000000";
            },
            {kCharLine, kIslandLine, ".setposition 7.000000 8.000000 9.000000",
             ".setdirection 1.000000 45.000000 3.000000", ".setposition 1.000000 2.000000 3.000000",
             ".setdirection 1.000000 2.000000 3.000000"}},
        RewriteCase{"EveryOccurrenceIsRewritten",
                    {kCharLine, ".setposition 1.000000 1.000000 1.000000", ".setenergy 1.000000",
                     ".setposition 2.000000 2.000000 2.000000"},
                    [](SaveValues& v) {
                        // Unlike the island, the character's section rewrites every position line
                        // in it, each with all three new numbers.
                        v.charPosX = "5";
                        v.charPosY = "6";
                        v.charPosZ = "7";
                        v.charEnergy = "4";
                    },
                    {kCharLine, ".setposition 5.000000 6.000000 7.000000", ".setenergy 4.000000",
                     ".setposition 5.000000 6.000000 7.000000"}},
        RewriteCase{"LinesOutsideTheirSectionStayAsRead",
                    {".setenergy 1.000000", ".setposition 1.000000 2.000000 3.000000", kCharLine,
                     ".settimeofday 1.000000", kIslandLine, ".setenergy 1.000000"},
                    [](SaveValues& v) {
                        // Each line here sits outside the section its value belongs to: energy and
                        // position come before the character line, time of day after it, and the
                        // last energy after the island line, so nothing is rebuilt.
                        v.charEnergy = "9";
                        v.timeOfDay = "9";
                        v.charPosX = "9";
                    },
                    {".setenergy 1.000000", ".setposition 1.000000 2.000000 3.000000", kCharLine,
                     ".settimeofday 1.000000", kIslandLine, ".setenergy 1.000000"}},
        RewriteCase{
            "ValuesGoInUncheckedAndUntrimmed",
            {kCharLine, ".setenergy 1.000000", ".setposition 1.000000 2.000000 3.000000"},
            [](SaveValues& v) {
                // An empty energy becomes ".000000", and positions go in as given with ".000000"
                // appended, so " 1 " leaves a double blank inside the line.
                v.charEnergy = "";
                v.charPosX = "12.5.1";
                v.charPosY = " 1 ";
            },
            {kCharLine, ".setenergy .000000", ".setposition 12.5.1.000000  1 .000000 3.000000"}},
        // A decimal typed into an energy or position field is written as the game writes
        // numbers, with six decimals.
        RewriteCase{"DecimalsAreWrittenWithSixDecimals",
                    {kCharLine, ".setenergy 1.000000", ".setmaxenergy 1.000000",
                     ".setposition 1.000000 2.000000 3.000000"},
                    [](SaveValues& v) {
                        // "120.5" is padded with zeros to six decimals, "-0.25" keeps its sign,
                        // and "7.123456" already has six and is written as typed.
                        v.charEnergy = "120.5";
                        v.charMaxEnergy = "-0.25";
                        v.charPosX = "120.5";
                        v.charPosY = "7.123456";
                    },
                    {kCharLine, ".setenergy 120.500000", ".setmaxenergy -0.250000",
                     ".setposition 120.500000 7.123456 3.000000"}},
        // The numbers as the reader splits them, odd spacing and all: what stays is exactly
        // what was there.
        RewriteCase{
            "OddlySpacedNumbersStayAsSplit",
            {kCharLine, ".setposition  5.500000 6.500000 7.5 extra", ".setdirection 1.5  2.5 3.5"},
            [](SaveValues& v) {
                // The numbers are split on single blanks, so a double blank makes an empty field.
                // In the position line X is that empty field and Y is "5.500000", which becomes
                // "8.000000". In the direction line the empty second field takes "9", giving "1.5
                // 9 2.5 3.5".
                v.charPosY = "8";
                v.charDirection = "9";
            },
            {kCharLine, ".setposition  8.000000 6.500000 7.5 extra",
             ".setdirection 1.5 9 2.5 3.5"}},
        RewriteCase{
            "CharacterLinesAreNotRewritten",
            {".addcookie \"__objective", kCharLine + " tail", kIslandLine + " tail", "x"},
            [](SaveValues& v) { v.objective = "x"; },
            {".addcookie \"__objective\" \"x\"", kCharLine + " tail", kIslandLine + " tail", "x"}}),
    RowName{});

// One realistic script with decimals of its own in every number, and one edit at a time: the
// edited value's lines change and nothing else does. `changes` maps a stored line to what it
// becomes; every other line stays exactly as stored.
struct RoundTripCase {
    const char* name;
    std::function<void(SaveValues&)> edit;
    // Pairs of a stored line and what it becomes; each stored line must occur in the fixture.
    std::vector<std::pair<std::string, std::string>> changes;
};
// Names the row in googletest output, as for RewriteCase.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class RoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, OnlyTheLinesOfTheEditedValueChange)
{
    const auto& c = GetParam();
    SaveValues asRead;
    SaveLines lines;
    // decimals.n gives every number decimals of its own, so a rewritten number is always visible
    // as a change.
    read_script(data_bytes("script/decimals.n"), asRead, lines);
    // The expectation starts as the lines the reader stored, so leading blanks the reader removed
    // are not expected back.
    std::vector<std::string> expected = lines.lines.copy();
    // Every line equal to the stored one is replaced, so a line that occurs twice in the fixture
    // changes in both places.
    for (const auto& [from, to] : c.changes) {
        bool found = false;
        for (auto& line : expected) {
            if (line == from) {
                line = to;
                found = true;
            }
        }
        // Stops the row when a listed line is missing, so a mistyped table entry cannot pass as
        // "no change".
        ASSERT_TRUE(found) << "the fixture has no line " << from;
    }
    SaveValues v = asRead;
    c.edit(v);
    // Each single edit must also pass check_writable before its rendering is compared.
    EXPECT_TRUE(check_writable(v, asRead, lines));
    EXPECT_EQ(render_script(v, asRead, lines), crlf(expected));
}

INSTANTIATE_TEST_SUITE_P(
    EachField, RoundTrip,
    testing::Values(
        RoundTripCase{"NoEdit", [](SaveValues&) {}, {}},
        // Energy shows 75 for 75.500000: typing 75 back is no change.
        RoundTripCase{"AValueTypedBackAsItWas", [](SaveValues& v) { v.charEnergy = "75"; }, {}},
        RoundTripCase{"TimeOfDay",
                      [](SaveValues& v) { v.timeOfDay = "100.000000"; },
                      {{".settimeofday 720.500000", ".settimeofday 100.000000"}}},
        RoundTripCase{"Objective",
                      [](SaveValues& v) { v.objective = "Sail west"; },
                      {{".addcookie \"__objective\" \"Find the crystal\"",
                        ".addcookie \"__objective\" \"Sail west\""}}},
        RoundTripCase{"Energy",
                      [](SaveValues& v) { v.charEnergy = "90"; },
                      {{".setenergy 75.500000", ".setenergy 90.000000"}}},
        RoundTripCase{"MaxEnergy",
                      [](SaveValues& v) { v.charMaxEnergy = "300"; },
                      {{".setmaxenergy 250.500000", ".setmaxenergy 300.000000"}}},
        // Both position lines of the section take the edit, each keeping its own others.
        RoundTripCase{"CharacterX",
                      [](SaveValues& v) { v.charPosX = "10"; },
                      {{".setposition 120.500000 -4.250000 330.000000",
                        ".setposition 10.000000 -4.250000 330.000000"},
                       {".setposition 121.750000 -4.000000 331.125000",
                        ".setposition 10.000000 -4.000000 331.125000"}}},
        RoundTripCase{"CharacterY",
                      [](SaveValues& v) { v.charPosY = "-7"; },
                      {{".setposition 120.500000 -4.250000 330.000000",
                        ".setposition 120.500000 -7.000000 330.000000"},
                       {".setposition 121.750000 -4.000000 331.125000",
                        ".setposition 121.750000 -7.000000 331.125000"}}},
        RoundTripCase{"CharacterZ",
                      [](SaveValues& v) { v.charPosZ = "0"; },
                      {{".setposition 120.500000 -4.250000 330.000000",
                        ".setposition 120.500000 -4.250000 0.000000"},
                       {".setposition 121.750000 -4.000000 331.125000",
                        ".setposition 121.750000 -4.000000 0.000000"}}},
        RoundTripCase{"MaxArtefacts",
                      [](SaveValues& v) { v.charMaxArtefacts = "12"; },
                      {{".setmaxartefacts 6", ".setmaxartefacts 12"}}},
        RoundTripCase{"CharacterDirection",
                      [](SaveValues& v) { v.charDirection = "45.5"; },
                      {{".setdirection 0.100000 -123.456789 0.200000",
                        ".setdirection 0.100000 45.5 0.200000"}}},
        RoundTripCase{"CanFly",
                      [](SaveValues& v) { v.charCanFly = true; },
                      {{".setcanfly TRUE", ".setcanfly true"}}},
        RoundTripCase{
            "Backpack",
            [](SaveValues& v) { v.charBackpack = 0; },
            {{".setattachslottarget 0 \"backpack_j\" 1", ".setattachslottarget 0 \"backpack_g\""}}},
        RoundTripCase{"IslandDirection",
                      [](SaveValues& v) { v.islandDirection = "180.000000"; },
                      {{".setdirection 5.000000 90.000000 7.000000",
                        ".setdirection 5.000000 180.000000 7.000000"}}},
        RoundTripCase{"IslandX",
                      [](SaveValues& v) { v.islandPosX = "-3"; },
                      {{".setposition 1500.500000 20.000000 -880.250000",
                        ".setposition -3.000000 20.000000 -880.250000"}}},
        RoundTripCase{"IslandY",
                      [](SaveValues& v) { v.islandPosY = "21"; },
                      {{".setposition 1500.500000 20.000000 -880.250000",
                        ".setposition 1500.500000 21.000000 -880.250000"}}},
        RoundTripCase{"IslandZ",
                      [](SaveValues& v) { v.islandPosZ = "-881"; },
                      {{".setposition 1500.500000 20.000000 -880.250000",
                        ".setposition 1500.500000 20.000000 -881.000000"}}}),
    RowName{});

// A new energy or position in the game's own form: six decimals, however many were typed, and
// never rounded; what is no number goes in as the game's own editor wrote any text.
struct GameFormCase {
    const char* name;
    std::string typed;
    std::string written;
};
// Names the row in googletest output.
void PrintTo(const GameFormCase& c, std::ostream* os) { *os << c.name; }

class InGameForm : public testing::TestWithParam<GameFormCase> {};

TEST_P(InGameForm, GivesSixDecimals)
{
    // in_game_form works on the string alone. Digits on both sides of one dot are padded with
    // zeros up to six decimals and never cut. Any other input, whole numbers included, gets
    // ".000000" appended, so "120" gives "120.000000" and "5." gives "5..000000".
    EXPECT_EQ(in_game_form(GetParam().typed), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InGameForm,
    testing::Values(GameFormCase{"Whole", "120", "120.000000"},
                    GameFormCase{"WholeNegative", "-4", "-4.000000"},
                    GameFormCase{"OneDecimal", "120.5", "120.500000"},
                    GameFormCase{"NegativeBelowOne", "-0.25", "-0.250000"},
                    GameFormCase{"SixDecimals", "1.123456", "1.123456"},
                    GameFormCase{"MoreThanSixAreKept", "1.1234567", "1.1234567"},
                    GameFormCase{"Empty", "", ".000000"}, GameFormCase{"Word", "abc", "abc.000000"},
                    GameFormCase{"DotAtTheEnd", "5.", "5..000000"},
                    GameFormCase{"DotAtTheStart", ".5", ".5.000000"},
                    GameFormCase{"Comma", "7,5", "7,5.000000"},
                    GameFormCase{"TwoDots", "1.2.3", "1.2.3.000000"}),
    RowName{});

TEST(CheckWritable, OnlyChangedValuesMustSuitTheirLine)
{
    // A lone LF is part of a line: the value read holds it, and goes back in its own line.
    SaveValues asRead;
    SaveLines lines;
    // crlf ends lines only with CR LF, so the "\n" stays inside the time-of-day line.
    read_script(crlf({".settimeofday 720\n000", kCharLine, ".setenergy 5.000000"}), asRead, lines);
    ASSERT_EQ(asRead.timeOfDay, "720\n000");
    SaveValues v = asRead;
    v.charEnergy = "6";
    // The time of day still holds the line feed but was not changed, so it is not checked.
    EXPECT_TRUE(check_writable(v, asRead, lines)) << "an edit of another field is not refused";
    // Rendering puts that line back exactly as read; only the energy line is rebuilt.
    EXPECT_EQ(render_script(v, asRead, lines),
              crlf({".settimeofday 720\n000", kCharLine, ".setenergy 6.000000"}));
    // Once time of day itself is changed to a value with a line feed, the check fails and names
    // that field.
    v.timeOfDay = "1\n2";
    EXPECT_EQ(check_writable(v, asRead, lines).field, "timeOfDay");
}

// ---------------------------------------------------------------------------------------------
// Write-back of whole scripts.

// The lines of decimals.n as the reader stores them: without their leading blanks.
const std::vector<std::string> kDecimalsStored = {
    "; Vandralis savegame: every number with decimals of its own",
    ".setgamemode \"adventure\"",
    ".settimeofday 720.500000",
    ".addcookie \"__objective\" \"Find the crystal\"",
    ".createandselvehiclewithname \"char_hero\" \"models/hero.mdl\"",
    ".setposition 120.500000 -4.250000 330.000000",
    ".setdirection 0.100000 -123.456789 0.200000",
    ".setmaxenergy 250.500000",
    ".setenergy 75.500000",
    ".setmaxartefacts 6",
    ".setcanfly TRUE",
    ".setattachslottarget 0 \"backpack_j\" 1",
    ".setposition 121.750000 -4.000000 331.125000",
    ".createandselvehiclewithname \"first_island\" \"models/isle01.mdl\"",
    ".setposition 1500.500000 20.000000 -880.250000",
    ".setdirection 5.000000 90.000000 7.000000",
    ".setposition 9.000000 9.000000 9.000000",
    ".endsave",
};

TEST(SaveSave, AScriptSavedWithoutEditsKeepsEveryLineAsRead)
{
    // The fixture opens a copy of decimals.n under the slot name in a fresh folder.
    OpenedScript s("decimals.n", "Slot1.n");
    const auto r = Save_save(s.edit, s.values, s.asRead, s.lines);
    ASSERT_TRUE(r) << r.message();
    EXPECT_EQ(read_bytes(s.script), crlf(kDecimalsStored)) << "only the leading blanks are gone";
    // No backup or temporary file is left beside the script.
    EXPECT_EQ(entries(s.dir.path()), std::vector<std::string>{"Slot1.n"});
}

TEST(SaveSave, EditedValuesReachTheFileAndReadBack)
{
    OpenedScript s("realistic.n", "Slot1.n");
    s.values.objective = "Sail to \xc4gir";  // Windows-1252 bytes go in unchanged
    s.values.charEnergy = "200";
    s.values.islandPosX = "-3";
    s.values.charCanFly = false;
    s.values.charBackpack = 0;
    ASSERT_TRUE(Save_save(s.edit, s.values, s.asRead, s.lines));

    SaveValues again;
    SaveLines lines_again;
    // Reading the saved file again must give the edited values, so each edit is written in a form
    // the reader reads back the same.
    ASSERT_TRUE(open_save(s.script, again, lines_again));
    EXPECT_EQ(again, s.values);
    EXPECT_EQ(lines_again.count, 22u);
}

// After a Save the edit holds what it wrote: the next Save compares against that, and with the
// values written taken as read it changes nothing.
TEST(SaveSave, WritingBackTwiceGivesTheSameBytes)
{
    // A first Save with one edit gives the reference bytes.
    OpenedScript s("realistic.n", "Slot1.n");
    s.values.charEnergy = "80";
    ASSERT_TRUE(Save_save(s.edit, s.values, s.asRead, s.lines));
    const auto once = read_bytes(s.script);
    // s.values stands in for the values as read, so no field differs and nothing is rebuilt a
    // second time.
    ASSERT_TRUE(Save_save(s.edit, s.values, s.values, s.lines));
    EXPECT_EQ(read_bytes(s.script), once);
    // Reopening through the same edit and saving once more must also keep the bytes.
    ASSERT_TRUE(open_save(s.edit, s.values, s.lines));
    ASSERT_TRUE(Save_save(s.edit, s.values, s.values, s.lines));
    EXPECT_EQ(read_bytes(s.script), once);
}

TEST(SaveSave, LinesNoRuleRewritesGoOutByteForByte)
{
    OpenedScript s("high-bytes.n", "Slot1.n");
    s.values.timeOfDay = "1.000000";
    ASSERT_TRUE(Save_save(s.edit, s.values, s.asRead, s.lines));
    // The expectation is the original bytes with only the time-of-day text replaced; every other
    // byte, high bytes included, must match.
    auto expected = s.original;
    const auto at = expected.find(".settimeofday ");
    ASSERT_NE(at, std::string::npos);
    // The span runs from the command up to the CR that ends the line, so the CR LF itself stays.
    expected.replace(at, expected.find('\r', at) - at, ".settimeofday 1.000000");
    EXPECT_EQ(read_bytes(s.script), expected);
}

TEST(SaveSave, ABackupLoadedIntoTheStoreIsWrittenIntoTheScriptExactly)
{
    TempDir dir;
    // The backup holds decimals.n, while the script holds different lines of its own.
    write_bytes(dir / "Slot1.bak", data_bytes("script/decimals.n"));
    write_bytes(dir / "Slot1.n", crlf({".settimeofday 200.000000", "script only", "y"}));
    SaveValues v;
    SaveLines lines;
    // The store and values come from the backup, not from the script that will be written.
    ASSERT_TRUE(open_save(dir / "Slot1.bak", v, lines));
    ScriptEdit script(dir / "Slot1.n");
    ASSERT_TRUE(script.open());
    // With the same values as edited and as read nothing is rebuilt, so the stored lines replace
    // the script's own lines wholesale.
    ASSERT_TRUE(Save_save(script, v, v, lines));
    EXPECT_EQ(read_bytes(dir / "Slot1.n"), crlf(kDecimalsStored));
}

// ---------------------------------------------------------------------------------------------
// Refusals: the file is left exactly as it was.

struct RefusalCase {
    const char* name;
    // Spoils the freshly opened values or store before Save_save runs.
    std::function<void(SaveValues&, SaveLines&)> spoil;
    ScriptResult::Code code;
    // Text the refusal's message must contain.
    const char* mentions;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class WriterRefuses : public testing::TestWithParam<RefusalCase> {};

TEST_P(WriterRefuses, AndLeavesTheFileUntouched)
{
    const auto& c = GetParam();
    OpenedScript s("realistic.n", "Slot6.n");
    c.spoil(s.values, s.lines);

    // Save_save is called with the spoiled values against the untouched asRead copy.
    const auto r = Save_save(s.edit, s.values, s.asRead, s.lines);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.code, c.code);
    EXPECT_NE(r.message().find(c.mentions), std::string::npos) << r.message();
    // Every refusal also names the script file.
    EXPECT_NE(r.message().find("Slot6.n"), std::string::npos) << r.message();
    // The bytes are as before and no backup or temporary entry was added.
    EXPECT_EQ(read_bytes(s.script), s.original);
    EXPECT_EQ(entries(s.dir.path()), std::vector<std::string>{"Slot6.n"});
}

// An emptied store, a count one past kCapacity (the 10001 the message names), and a CR or LF in an
// edited field each make Save_save refuse.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriterRefuses,
    testing::Values(
        RefusalCase{"StoreNeverFilled", [](SaveValues&, SaveLines& l) { l = SaveLines{}; },
                    ScriptResult::Code::EmptyStore, "nothing to write"},
        RefusalCase{"MoreThan10000Lines",
                    [](SaveValues&, SaveLines& l) { l.count = SaveLines::kCapacity + 1; },
                    ScriptResult::Code::TooManyLines, "10001 lines"},
        RefusalCase{"LineFeedInAField", [](SaveValues& v, SaveLines&) { v.objective = "a\nb"; },
                    ScriptResult::Code::BadFieldValue, "field objective"},
        RefusalCase{"CarriageReturnInAField",
                    [](SaveValues& v, SaveLines&) { v.islandPosX = "1\r"; },
                    ScriptResult::Code::BadFieldValue, "field islandPosX"}),
    RowName{});

TEST(SaveSave, RefusesAReadScriptOfMoreThan10000Lines)
{
    // Here the over-long store comes from the reader itself, not from a count set by hand.
    OpenedScript s("over-10000.n", "Slot7.n");
    EXPECT_EQ(Save_save(s.edit, s.values, s.asRead, s.lines).code,
              ScriptResult::Code::TooManyLines);
    EXPECT_EQ(read_bytes(s.script), s.original);
}

#ifndef _WIN32
TEST(SaveSave, AWriteThatFailsPartwayLeavesTheScriptIntactAndNoTemporaryFile)
{
    OpenedScript s("realistic.n", "Slot8.n");
    s.values.objective = std::string(4000, 'o');  // the new content is larger than the limit

    ScriptResult r;
    {
        // The limit lives only in this block, so the checks after it read and list files without
        // it.
        FileSizeLimit limit(1024);
        r = Save_save(s.edit, s.values, s.asRead, s.lines);
    }
    EXPECT_FALSE(r);
    // A write cut short by the limit reports WriteFailed, leaves the old bytes and removes its
    // temporary file.
    EXPECT_EQ(r.code, ScriptResult::Code::WriteFailed);
    EXPECT_NE(r.message().find("Slot8.n"), std::string::npos) << r.message();
    EXPECT_EQ(read_bytes(s.script), s.original);
    EXPECT_EQ(entries(s.dir.path()), std::vector<std::string>{"Slot8.n"});
}

// The store takes the rebuilt lines only once they are on disk: a Save tried again after a
// failure rebuilds from the lines as read, so a value with blanks in a direction is not split
// into the line's own numbers a second time.
TEST(SaveSave, ASaveTriedAgainAfterAFailureWritesWhatTheFirstWouldHave)
{
    OpenedScript s("decimals.n", "Slot8.n");
    // A direction with a blank adds one field when it replaces the second number of the line.
    s.values.charDirection = "1 2";
    // The long objective makes the first Save exceed the limit.
    s.values.objective = std::string(4000, 'o');
    {
        FileSizeLimit limit(1024);
        ASSERT_FALSE(Save_save(s.edit, s.values, s.asRead, s.lines));
    }
    EXPECT_EQ(read_bytes(s.script), s.original);
    // The retry runs without a limit and rebuilds from the lines as read; the check below finds "1
    // 2" once, in place of the old second number.
    ASSERT_TRUE(Save_save(s.edit, s.values, s.asRead, s.lines));
    EXPECT_NE(read_bytes(s.script).find("\r\n.setdirection 0.100000 1 2 0.200000\r\n"),
              std::string::npos);
}

TEST(SaveSave, TheReplacedScriptKeepsItsPermissions)
{
    OpenedScript s("realistic.n", "Slot10.n");
    // Mode 0640 is set before the Save so that the replaced file must carry it over.
    ASSERT_EQ(::chmod(s.script.c_str(), 0640), 0);
    s.values.charEnergy = "1";
    ASSERT_TRUE(Save_save(s.edit, s.values, s.asRead, s.lines));
    struct stat st {};
    ASSERT_EQ(::stat(s.script.c_str(), &st), 0);
    // Masking with 07777 compares the permission bits alone, without the file-type bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_NE(read_bytes(s.script).find(".setenergy 1.000000\r\n"), std::string::npos);
}

TEST(OpenSave, TheLineFormRewriteKeepsPermissionsAndFailsSafely)
{
    TempDir dir;
    const auto script = dir / "Slot11.n";
    // realistic-lf.n has LF line breaks only.
    const auto lf = read_bytes(data_file("script/realistic-lf.n"));
    write_bytes(script, lf);
    ASSERT_EQ(::chmod(script.c_str(), 0604), 0);
    SaveValues v;
    SaveLines lines;
    ScriptEdit edit(script);
    // Opening the LF script rewrites it on disk in CR LF form, keeping its mode.
    ASSERT_TRUE(open_save(edit, v, lines));
    struct stat st {};
    ASSERT_EQ(::stat(script.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(read_bytes(script), to_line_form(lf));
    EXPECT_EQ(edit.bytes(), to_line_form(lf)) << "what the next replace compares against";

    // The LF bytes are written back, so a second open has to rewrite them again.
    write_bytes(script, lf);
    OpenResult r;
    {
        // A 100-byte limit makes that rewrite fail partway.
        FileSizeLimit limit(100);
        ScriptEdit again(script);
        r = open_save(again, v, lines);
    }
    // The values are still read and a warning is returned instead of an error.
    ASSERT_TRUE(r) << "the values are still read";
    EXPECT_NE(r.warning.find("could not be rewritten with Windows line breaks"), std::string::npos)
        << r.warning;
    // The script keeps its LF bytes and no temporary file is left.
    EXPECT_EQ(read_bytes(script), lf);
    EXPECT_EQ(v.charEnergy, "75");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"Slot11.n"});
}
#endif

}  // namespace

// ---------------------------------------------------------------------------------------------
// Saving with a backup.

namespace {

struct BackupFixture : OpenedScript {
    // dir comes from the base, which is built before this member, so the backup path can be taken
    // from it here.
    std::filesystem::path backup = dir / "Slot1.bak";

    BackupFixture() : OpenedScript("realistic.n", "Slot1.n") {}
};

TEST(SaveWithBackup, CopiesTheScriptAsItWasThenWritesIt)
{
    BackupFixture f;
    // An earlier backup is present, so the test shows it being replaced.
    write_bytes(f.backup, "an earlier backup");
    f.values.charEnergy = "99";
    const auto r = Save_save(f.edit, f.values, f.asRead, f.lines, f.backup);
    ASSERT_TRUE(r) << r.message();
    EXPECT_TRUE(r.warning.empty());
    // The backup holds the script as it was before this Save.
    EXPECT_EQ(read_bytes(f.backup), f.original);
    EXPECT_NE(read_bytes(f.script).find(".setenergy 99.000000\r\n"), std::string::npos);
    EXPECT_EQ(f.edit.bytes(), read_bytes(f.script)) << "the edit holds what it wrote";
    // The edit's bytes match the file, so a later change check of the script passes.
    EXPECT_TRUE(f.edit.check_unchanged());
    EXPECT_EQ(entries(f.dir.path()), (std::vector<std::string>{"Slot1.bak", "Slot1.n"}));
}

TEST(SaveWithBackup, AFolderInPlaceOfTheBackupStopsTheSave)
{
    BackupFixture f;
    // A non-empty folder occupies the backup path.
    std::filesystem::create_directory(f.backup);
    write_bytes(f.backup / "inside", "x");
    f.values.charEnergy = "99";
    const auto r = Save_save(f.edit, f.values, f.asRead, f.lines, f.backup);
    EXPECT_FALSE(r);
    // The failure names the backup path, not the script.
    EXPECT_EQ(r.file, f.backup);
    EXPECT_EQ(read_bytes(f.script), f.original);
    // The folder and its entry are left in place.
    EXPECT_EQ(entries(f.backup), std::vector<std::string>{"inside"});
    EXPECT_EQ(entries(f.dir.path()), (std::vector<std::string>{"Slot1.bak", "Slot1.n"}));
}

TEST(SaveWithBackup, RefusesLikeSaveSaveWithoutTouchingEitherFile)
{
    BackupFixture f;
    write_bytes(f.backup, "an earlier backup");
    // A line feed in a changed field is refused before either file is written.
    f.values.objective = "two\nlines";
    EXPECT_EQ(Save_save(f.edit, f.values, f.asRead, f.lines, f.backup).code,
              ScriptResult::Code::BadFieldValue);
    EXPECT_EQ(read_bytes(f.script), f.original);
    EXPECT_EQ(read_bytes(f.backup), "an earlier backup");
}

TEST(SaveWithBackup, AScriptThatVanishedIsNotRecreated)
{
    BackupFixture f;
    write_bytes(f.backup, "an earlier backup");
    // The script is removed after it was opened, before the Save.
    std::filesystem::remove(f.script);
    f.values.charEnergy = "99";
    const auto r = Save_save(f.edit, f.values, f.asRead, f.lines, f.backup);
    EXPECT_EQ(r.code, ScriptResult::Code::NotFound);
    // The failure names the script, and the backup keeps its earlier bytes.
    EXPECT_EQ(r.file, f.script);
    EXPECT_FALSE(std::filesystem::exists(f.script));
    EXPECT_EQ(read_bytes(f.backup), "an earlier backup");
    EXPECT_EQ(entries(f.dir.path()), std::vector<std::string>{"Slot1.bak"});
}

#ifndef _WIN32
TEST(SaveWithBackup, AWriteThatFailsKeepsTheEarlierBackup)
{
    BackupFixture f;
    write_bytes(f.backup, "an earlier backup");
    f.values.objective = std::string(4000, 'o');  // the new script is larger than the limit
    ScriptResult r;
    {
        // The backup copy would fit under the limit while the new script would not.
        FileSizeLimit limit(f.original.size() + 100);  // a copy of the script would fit
        r = Save_save(f.edit, f.values, f.asRead, f.lines, f.backup);
    }
    EXPECT_EQ(r.code, ScriptResult::Code::WriteFailed);
    EXPECT_EQ(r.file, f.script);
    // backupReplaced reports that the earlier backup was not swapped out.
    EXPECT_FALSE(r.backupReplaced);
    EXPECT_EQ(read_bytes(f.script), f.original);
    EXPECT_EQ(read_bytes(f.backup), "an earlier backup");
    EXPECT_EQ(entries(f.dir.path()), (std::vector<std::string>{"Slot1.bak", "Slot1.n"}));
}

TEST(SaveSave, ASymbolicLinkKeepsPointingAtTheSavedScript)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "real");
    write_bytes(dir / "real" / "Slot1.n", read_bytes(data_file("script/realistic.n")));
    // The slot name is a link into the real folder.
    std::filesystem::create_symlink(dir / "real" / "Slot1.n", dir / "Slot1.n");
    SaveValues v;
    SaveLines lines;
    ScriptEdit edit(dir / "Slot1.n");
    ASSERT_TRUE(open_save(edit, v, lines));
    const SaveValues asRead = v;
    v.charEnergy = "7";
    // A Save through the link with a backup path next to the link.
    ASSERT_TRUE(Save_save(edit, v, asRead, lines, dir / "Slot1.bak"));
    // The link itself survives as a link; it is not replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "Slot1.n"));
    EXPECT_NE(read_bytes(dir / "real" / "Slot1.n").find(".setenergy 7.000000\r\n"),
              std::string::npos);
    // The real folder gets no backup or temporary entry.
    EXPECT_EQ(entries(dir / "real"), std::vector<std::string>{"Slot1.n"});
    // The backup holds the script's contents as they were before the Save, not the link.
    EXPECT_EQ(read_bytes(dir / "Slot1.bak"), read_bytes(data_file("script/realistic.n")));
}
#endif

}  // namespace
