/*
 * Checks the save script reader. read_script splits text into stored lines and fills a SaveValues
 * record by section: the main section, the character section after kCharLine and the island
 * section after kIslandLine. count_lines, is_line_form and to_line_form decide on and produce the
 * CR LF form. open_save reads either through a ScriptEdit, which rewrites a file not in line form,
 * or from a path in memory only. Value rows compare the whole record, and file rows also check the
 * bytes left on disk.
 */
#include "safefile/script_edit.h"
#include "script/reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "savegame/savegame_io.h"
#include "support.h"

using namespace vandralis;
using namespace vandralis::test;

namespace {

// ---------------------------------------------------------------------------------------------
// The value rules, one row a case: the script's lines, the record before the read (defaults
// unless `before` changes them) and how the record must differ from it afterwards. Comparing
// the whole record also catches a rule that touches a field it should not.

struct ValueCase {
    const char* name;
    std::vector<std::string> lines;
    std::function<void(SaveValues&)> expect;
    // Defaults to a no-op, so most rows start from a default-constructed record.
    std::function<void(SaveValues&)> before = [](SaveValues&) {};
};
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class ReaderValues : public testing::TestWithParam<ValueCase> {};

TEST_P(ReaderValues, TakesExactlyTheValuesOfItsSection)
{
    const auto& c = GetParam();
    SaveValues values;
    c.before(values);
    // The expected record is copied after before runs and only then edited. A field the reader
    // touches that the row does not name, or one it fails to set, breaks the whole-record
    // comparison.
    SaveValues expected = values;
    c.expect(expected);

    SaveLines lines;
    read_script(crlf(c.lines), values, lines);
    EXPECT_EQ(values, expected);
    // All the row's lines must be counted, even lines ignored for values;
    // NothingIsReadAfterTheIslandDirection still counts six.
    EXPECT_EQ(lines.count, c.lines.size());
}

// The time of day keeps its decimals. The objective is the quoted text: the 27-character line with
// empty quotes clears it, and a shorter line leaves it as it was. canfly is true only for the
// exact word true, so the row ending in yes ends false though it began true. A backpack letter the
// reader does not know keeps the current choice.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReaderValues,
    testing::Values(
        ValueCase{"TimeOfDayIsNeverShortened",
                  {".settimeofday 720.000000", "a", "b"},
                  [](SaveValues& v) { v.timeOfDay = "720.000000"; }},
        ValueCase{"Objective",
                  {".addcookie \"__objective\" \"Find the crystal\"", "a", "b"},
                  [](SaveValues& v) { v.objective = "Find the crystal"; }},
        ValueCase{"ObjectiveWithComma",
                  {".addcookie \"__objective\" \"North, then east\"", "a", "b"},
                  [](SaveValues& v) { v.objective = "North, then east"; }},
        ValueCase{"ObjectiveLineOf27CharactersIsEmpty",
                  {".addcookie \"__objective\" \"\"", "a", "b"},
                  [](SaveValues& v) { v.objective = ""; },
                  [](SaveValues& v) { v.objective = "old"; }},
        ValueCase{"ObjectiveLineShorterThan27KeepsTheField",
                  {".addcookie \"__objective\" ", "a", "b"},
                  [](SaveValues&) {},
                  [](SaveValues& v) { v.objective = "old"; }},
        ValueCase{"CharacterValues",
                  {kCharLine, ".setmaxenergy 250.000000", ".setenergy 75.500000",
                   ".setmaxartefacts 6", ".setcanfly true", ".setattachslottarget 0 \"backpack_j\"",
                   ".setposition 12.000000 -7.250000 140.000000",
                   ".setdirection 0.000000 -123.456789 0.000000"},
                  [](SaveValues& v) {
                      // Maximum energy, energy and position keep only the digits before the dot,
                      // so 75.500000 gives 75 and -7.250000 gives -7. The direction keeps its
                      // middle number whole, backpack_j selects 1, and maximum artefacts is the
                      // rest of the line after the command.
                      v.charMaxEnergy = "250";
                      v.charEnergy = "75";
                      v.charMaxArtefacts = "6";
                      v.charCanFly = true;
                      v.charBackpack = 1;
                      v.charPosX = "12";
                      v.charPosY = "-7";
                      v.charPosZ = "140";
                      v.charDirection = "-123.456789";
                  }},
        ValueCase{"EnergyWithoutDotBecomesEmpty",
                  {kCharLine, ".setenergy 75", ".setmaxenergy "},
                  [](SaveValues& v) {
                      // An energy with no dot, or with nothing after the command, becomes empty
                      // rather than keeping its text.
                      v.charEnergy = "";
                      v.charMaxEnergy = "";
                  }},
        ValueCase{"EnergyStartingWithDotBecomesEmpty",
                  {kCharLine, ".setenergy .5", "x"},
                  [](SaveValues& v) { v.charEnergy = ""; }},
        ValueCase{"MaxArtefactsIsTheRestOfTheLine",
                  {kCharLine, ".setmaxartefacts 12 of 12 ", "x"},
                  [](SaveValues& v) { v.charMaxArtefacts = "12 of 12 "; }},
        ValueCase{"PositionWithoutDecimalsKeepsAllThree",
                  {kCharLine, ".setposition 5 6 7", "x"},
                  [](SaveValues&) {}},
        ValueCase{"PositionNumberStartingWithDotIsEmpty",
                  {kCharLine, ".setposition .5 1.000000 2.000000", "x"},
                  [](SaveValues& v) {
                      // A number that starts with the dot has no digits before it, so X becomes
                      // empty while Y and Z are cut as usual.
                      v.charPosX = "";
                      v.charPosY = "1";
                      v.charPosZ = "2";
                  }},
        ValueCase{"PositionWithTwoSpacesSplitsLikeTheGameEditor",
                  {kCharLine, ".setposition  1.000000 2.000000 3.000000", "x"},
                  [](SaveValues& v) {
                      // The doubled blank makes an empty first field, so the numbers land one
                      // place later. Y takes 1, Z takes 2, the third number is dropped and X keeps
                      // its value, as when no position number has a dot.
                      v.charPosY = "1";
                      v.charPosZ = "2";
                  }},
        ValueCase{"DirectionWithOneNumberIsEmpty",
                  {kCharLine, ".setdirection 5.000000", "x"},
                  [](SaveValues& v) { v.charDirection = ""; }},
        ValueCase{"CanFlyFalseClears",
                  {kCharLine, ".setcanfly false", "x"},
                  [](SaveValues& v) { v.charCanFly = false; },
                  [](SaveValues& v) { v.charCanFly = true; }},
        ValueCase{
            "CanFlyOnlyExactlyTrueSets",
            {kCharLine, ".setcanfly TRUE", ".setcanfly true ", ".setcanfly 1", ".setcanfly yes"},
            [](SaveValues& v) { v.charCanFly = false; },
            [](SaveValues& v) { v.charCanFly = true; }},
        ValueCase{"BackpackLetters",
                  {kCharLine, ".setattachslottarget 0 \"backpack_s\"", "x"},
                  [](SaveValues& v) { v.charBackpack = 2; }},
        ValueCase{"BackpackGoliath",
                  {kCharLine, ".setattachslottarget 0 \"backpack_g\"", "x"},
                  [](SaveValues& v) { v.charBackpack = 0; },
                  [](SaveValues& v) { v.charBackpack = 2; }},
        ValueCase{"BackpackUnknownLetterKeepsSelection",
                  {kCharLine, ".setattachslottarget 0 \"backpack_x\"",
                   ".setattachslottarget 0 \"backpack_"},
                  [](SaveValues&) {},
                  [](SaveValues& v) { v.charBackpack = 1; }},
        ValueCase{"IslandPositionRunsIntoIslandFields",
                  {kCharLine, kIslandLine, ".setposition 12.000000 -7.250000 140.000000",
                   ".setdirection 0.000000 90.000000 0.000000"},
                  [](SaveValues& v) {
                      // After kIslandLine the position and direction commands fill the island
                      // fields and leave the character's alone. kIslandLine opens the island only
                      // after kCharLine, character commands such as energy are not read there, and
                      // reading stops after the island direction.
                      v.islandPosX = "12";
                      v.islandPosY = "-7";
                      v.islandPosZ = "140";
                      v.islandDirection = "90.000000";
                  }},
        ValueCase{"CharacterValuesBeforeTheCharacterLineAreIgnored",
                  {".setenergy 5.000000", ".setposition 1.000000 2.000000 3.000000",
                   ".setdirection 0.000000 9.000000 0.000000", ".setcanfly true", kCharLine},
                  [](SaveValues&) {}},
        ValueCase{"MainValuesAfterTheCharacterLineAreIgnored",
                  {kCharLine, ".settimeofday 5.000000", ".addcookie \"__objective\" \"Late\""},
                  [](SaveValues&) {}},
        ValueCase{"SecondCharacterLineChangesNothing",
                  {kCharLine, ".setenergy 5.000000", kCharLine, ".setenergy 6.000000"},
                  [](SaveValues& v) { v.charEnergy = "6"; }},
        ValueCase{"LastOccurrenceWins",
                  {".settimeofday 1.000000", ".settimeofday 2.000000", kCharLine,
                   ".setposition 1.000000 1.000000 1.000000",
                   ".setposition 2.000000 3.000000 4.000000"},
                  [](SaveValues& v) {
                      // Each match overwrites its field, so the later line wins. Character
                      // commands before kCharLine and main commands after it are ignored, and a
                      // second kCharLine changes nothing.
                      v.timeOfDay = "2.000000";
                      v.charPosX = "2";
                      v.charPosY = "3";
                      v.charPosZ = "4";
                  }},
        ValueCase{"NothingIsReadAfterTheIslandDirection",
                  {kCharLine, kIslandLine, ".setdirection 0.000000 1.000000 0.000000",
                   ".setposition 9.000000 9.000000 9.000000",
                   ".setdirection 0.000000 2.000000 0.000000", ".setenergy 9.000000"},
                  [](SaveValues& v) { v.islandDirection = "1.000000"; }},
        ValueCase{"IslandLineInMainDoesNotStartTheIsland",
                  {kIslandLine, ".setposition 1.000000 2.000000 3.000000", ".setenergy 4.000000"},
                  [](SaveValues&) {}},
        ValueCase{"CharacterRulesDoNotApplyOnTheIsland",
                  {kCharLine, kIslandLine, ".setenergy 4.000000", ".setcanfly true"},
                  [](SaveValues&) {}},
        ValueCase{"IndentedLinesAreRecognised",
                  {"  \t .settimeofday 3.000000", "\t" + kCharLine, "    .setenergy 8.000000"},
                  [](SaveValues& v) {
                      // Leading blanks and tabs are skipped before matching. The next row shows
                      // that matching is case-sensitive and needs the blank after the command.
                      v.timeOfDay = "3.000000";
                      v.charEnergy = "8";
                  }},
        ValueCase{
            "ComparisonIsCaseSensitive",
            {".SetTimeOfDay 3.000000", kCharLine, ".setEnergy 8.000000", ".setenergy8.000000"},
            [](SaveValues&) {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Lines as stored.

TEST(ReaderLines, StoresEachLineWithoutBreakAndLeadingBlanks)
{
    SaveValues v;
    SaveLines lines;
    // Trace: CR LF, and a lone CR, each end a line, while a lone LF stays inside a line. Leading
    // blanks and tabs are dropped and trailing ones kept, which gives "a  ", "b", "", "c\nd", ""
    // and the unterminated "e".
    read_script("  a  \r\n\tb\r\rc\nd\r\n \t \r\ne", v, lines);
    EXPECT_EQ(lines.count, 6u);
    EXPECT_EQ(lines.lines, (std::vector<std::string>{"a  ", "b", "", "c\nd", "", "e"}));
}

TEST(ReaderLines, EmptyTextIsOneEmptyLineAndChangesNoField)
{
    SaveValues v;
    v.objective = "kept";
    const SaveValues before = v;
    SaveLines lines;
    // Even empty text gives one empty line, and no field changes.
    read_script("", v, lines);
    EXPECT_EQ(v, before);
    EXPECT_EQ(lines.count, 1u);
    EXPECT_EQ(lines.lines, std::vector<std::string>{""});
}

TEST(ReaderLines, KeepsEveryByteOfALine)
{
    SaveValues v;
    SaveLines lines;
    // Joining the six stored lines with CR LF rebuilds the file exactly. A final CR LF therefore
    // adds no line, and the objective's high bytes stay as raw bytes.
    const auto bytes = read_bytes(data_file("script/high-bytes.n"));
    read_script(bytes, v, lines);
    ASSERT_EQ(lines.count, 6u);
    std::string joined;
    for (const std::string_view l : lines.lines)
        joined.append(l).append("\r\n");
    EXPECT_EQ(joined, bytes);
    // Split after \xfc because the following d and b are hex digits that would otherwise join the
    // escape.
    EXPECT_EQ(v.objective, "Nach S\xfc"
                           "den, \xfc"
                           "ber den Fluss \x80 \x81");
    EXPECT_EQ(v.charEnergy, "10");
}

TEST(ReaderLines, HoldsTheFirst10000LinesButReadsValuesFromAll)
{
    SaveValues v;
    SaveLines lines;
    // Only the first kCapacity lines are stored. The count still covers all 10053, and values
    // after the limit, such as energy 42, are still read.
    read_script(read_bytes(data_file("script/over-10000.n")), v, lines);
    EXPECT_EQ(lines.count, 10053u);
    ASSERT_EQ(lines.lines.size(), SaveLines::kCapacity);
    EXPECT_EQ(lines.lines.back(), ".setinventory \"stone\" 9997");
    EXPECT_EQ(v.charEnergy, "42");
}

TEST(ReaderLines, ReplacesTheStoreOfAnEarlierRead)
{
    SaveValues v;
    SaveLines lines;
    read_script(crlf({"1", "2", "3", "4", "5"}), v, lines);
    // A second read replaces the stored lines instead of appending to them.
    read_script(crlf({"x", "y", "z"}), v, lines);
    EXPECT_EQ(lines.count, 3u);
    EXPECT_EQ(lines.lines, (std::vector<std::string>{"x", "y", "z"}));
}

TEST(ReaderLines, ASecondSavegameLackingALineKeepsTheFirstOnesValue)
{
    SaveValues v;
    SaveLines lines;
    read_script(crlf({".addcookie \"__objective\" \"First\"", kCharLine, kIslandLine,
                      ".setposition 1.000000 2.000000 3.000000"}),
                v, lines);
    // Fields the second script lacks keep the first read's values, since only matching lines
    // overwrite. The objective and island position survive, while the time of day is replaced.
    read_script(crlf({".settimeofday 9.000000", "a", "b"}), v, lines);
    EXPECT_EQ(v.objective, "First");
    EXPECT_EQ(v.islandPosX, "1");
    EXPECT_EQ(v.timeOfDay, "9.000000");
}

// ---------------------------------------------------------------------------------------------
// Line form.

struct LineFormCase {
    const char* name;
    std::string bytes;
    std::size_t lines;
};
void PrintTo(const LineFormCase& c, std::ostream* os) { *os << c.name; }

class LineCount : public testing::TestWithParam<LineFormCase> {};

TEST_P(LineCount, CountsLinesAsTheReaderReadsThem)
{
    const auto& c = GetParam();
    // By this test, is_line_form holds exactly when count_lines gives at least three. A final CR
    // LF adds no line, a lone CR ends one and a lone LF does not, so "a\nb\r\nc\n" is two lines.
    EXPECT_EQ(count_lines(c.bytes), c.lines);
    EXPECT_EQ(is_line_form(c.bytes), c.lines >= 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineCount,
                         testing::Values(LineFormCase{"Empty", "", 1},
                                         LineFormCase{"OneLine", "abc", 1},
                                         LineFormCase{"OneLineWithBreak", "abc\r\n", 1},
                                         LineFormCase{"TwoLines", "a\r\nb\r\n", 2},
                                         LineFormCase{"ThreeLines", "a\r\nb\r\nc", 3},
                                         LineFormCase{"LoneCrEndsALine", "a\rb\rc\r", 3},
                                         LineFormCase{"LoneLfDoesNot", "a\nb\nc\nd\n", 1},
                                         LineFormCase{"MixedBreaks", "a\nb\r\nc\n", 2},
                                         LineFormCase{"EmptyLines", "\r\n\r\n\r\n", 3},
                                         LineFormCase{"ManyLines", std::string(50, '\r'), 50}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineForm, MakesEveryBreakCrLfAndAppendsOne)
{
    // Each LF, CR and CR LF becomes CR LF, and one more CR LF is always appended. Text already
    // ending in a break gains an empty last line, and empty text becomes a single CR LF; NUL and
    // 0xFF pass through unchanged.
    EXPECT_EQ(to_line_form("a\nb\rc\r\nd"), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(to_line_form("a\r\nb\r\n"), "a\r\nb\r\n\r\n");
    EXPECT_EQ(to_line_form(""), "\r\n");
    EXPECT_EQ(to_line_form(std::string("\x00\xff\n", 3)), std::string("\x00\xff\r\n\r\n", 6));
}

// ---------------------------------------------------------------------------------------------
// open_save on files.

SaveValues realistic_values()
{
    // The record the realistic fixtures must give, whatever their line breaks.
    SaveValues v;
    v.timeOfDay = "720.000000";
    v.objective = "Find the crystal";
    v.charPosX = "120";
    v.charPosY = "-4";
    v.charPosZ = "330";
    v.charDirection = "-123.456789";
    v.charMaxEnergy = "250";
    v.charEnergy = "75";
    v.charMaxArtefacts = "6";
    v.charCanFly = true;
    v.charBackpack = 1;
    v.islandPosX = "1500";
    v.islandPosY = "20";
    v.islandPosZ = "-880";
    v.islandDirection = "90.000000";
    return v;
}

// A script file as the game or an editor left it, read as the editor reads a pick (rewriting
// a file not in line form) or as vandralis-save reads one (in memory only).
enum class Fix { RewriteFile, InMemoryOnly };

struct OpenCase {
    const char* name;
    std::string file;  // what is on disk before the read
    Fix fix;
    bool converted;     // not in line form
    std::string after;  // what is on disk after the read
    std::size_t lineCount;
    std::function<void(const SaveValues&)> values;
};

class OpenSaveFiles : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenSaveFiles, ReadTheValuesAndRewriteOnlyWhatIsNotInLineForm)
{
    const OpenCase& c = GetParam();
    TempDir dir;
    const auto file = dir / "Slot1.n";
    write_bytes(file, c.file);
    // Checks the fixture itself, so that a changed data file cannot silently turn a conversion row
    // into a plain read.
    EXPECT_EQ(is_line_form(c.file), !c.converted);
    SaveValues v;
    SaveLines lines;
    ScriptEdit edit(file);
    const OpenResult r =
        c.fix == Fix::RewriteFile ? open_save(edit, v, lines) : open_save(file, v, lines);
    ASSERT_TRUE(r) << r.message();
    EXPECT_TRUE(r.warning.empty()) << r.warning;
    EXPECT_EQ(lines.count, c.lineCount);
    c.values(v);
    // The bytes on disk must match, and the folder must hold only the script, so a rewrite leaves
    // no temporary file behind.
    EXPECT_EQ(read_bytes(file), c.after);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"Slot1.n"}) << "no temporary file left";
}

const std::string kRealistic = data_bytes("script/realistic.n");
const std::string kRealisticLf = data_bytes("script/realistic-lf.n");
const std::string kRealisticCr = data_bytes("script/realistic-cr.n");
const std::string kTwoLines = data_bytes("script/two-lines.n");
const auto kRealisticValues = [](const SaveValues& v) { EXPECT_EQ(v, realistic_values()); };

// CR LF and CR-only files are in line form and stay untouched at 22 lines. An LF-only file counts
// as one line, so it is converted. When rewritten it becomes kRealistic plus an appended CR LF,
// and in both modes the converted text is read as 23 lines. The two-line file is under the
// threshold, so it is converted too. An empty file is one line and is left empty on disk.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenSaveFiles,
    testing::Values(
        OpenCase{"CrLfIsReadWithoutRewriting", kRealistic, Fix::RewriteFile, false, kRealistic, 22,
                 kRealisticValues},
        OpenCase{"CrOnlyIsReadWithoutRewriting", kRealisticCr, Fix::RewriteFile, false,
                 kRealisticCr, 22, kRealisticValues},
        // Every LF becomes CR LF, and one CR LF is added at the end: an empty last line.
        OpenCase{"LfIsRewrittenWithCrLf", kRealisticLf, Fix::RewriteFile, true, kRealistic + "\r\n",
                 23, kRealisticValues},
        OpenCase{"LfInMemoryOnlyLeavesTheFile", kRealisticLf, Fix::InMemoryOnly, true, kRealisticLf,
                 23, kRealisticValues},
        OpenCase{"TwoLinesAreConvertedKeepingTheirText", kTwoLines, Fix::RewriteFile, true,
                 ".settimeofday 300.000000\r\n.addcookie \"__objective\" \"Sail home\"\r\n\r\n", 3,
                 [](const SaveValues& v) {
                     EXPECT_EQ(v.timeOfDay, "300.000000");
                     EXPECT_EQ(v.objective, "Sail home");
                 }},
        OpenCase{"AnEmptyFileIsOneLineAndChangesNoField", "", Fix::InMemoryOnly, true, "", 1,
                 [](const SaveValues& v) { EXPECT_EQ(v, SaveValues{}); }}),
    RowName());

// A failed open must leave the record and the stored lines exactly as the previous successful read
// left them.
TEST(OpenSave, AFailedReadLeavesValuesAndLinesAsTheyWere)
{
    TempDir dir;
    SaveValues v;
    SaveLines lines;
    write_bytes(dir / "Slot1.n", read_bytes(data_file("script/realistic.n")));
    ASSERT_TRUE(open_save(dir / "Slot1.n", v, lines));
    const SaveValues values_before = v;
    const SaveLines lines_before = lines;

    // A folder named like a save exists but is not a file, so it must fail like a missing one, for
    // both overloads, and name the file.
    std::filesystem::create_directory(dir / "Slot5.n");
    for (const auto& missing : {dir / "Slot9.n", dir / "Slot5.n"}) {
        ScriptEdit edit(missing);
        for (const OpenResult& r : {open_save(missing, v, lines), open_save(edit, v, lines)}) {
            EXPECT_FALSE(r);
            EXPECT_EQ(r.file, missing);
            EXPECT_NE(r.message().find(missing.filename().string()), std::string::npos)
                << r.message();
            EXPECT_EQ(v, values_before);
            EXPECT_EQ(lines, lines_before);
        }
    }
    EXPECT_EQ(open_save(dir / "Slot9.n", v, lines).code, ScriptResult::Code::NotFound);
}

}  // namespace
