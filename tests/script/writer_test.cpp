#include "script/writer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "script/reader.h"
#include "support.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using namespace vandralis;
using namespace vandralis::test;

namespace {

SaveLines store(const std::vector<std::string>& lines)
{
    SaveLines s;
    s.count = lines.size();
    s.lines = lines;
    return s;
}

// A savegame fixture copied into a fresh folder and read, as the editor reads a picked slot.
struct OpenedScript {
    TempDir dir;
    std::filesystem::path script;
    std::string original;
    SaveValues values;
    SaveLines lines;
    FileRecord read;  // the script as it was read

    OpenedScript(std::string_view fixture, std::string_view name)
        : script(dir / name), original(read_bytes(data_file("script/" + std::string(fixture))))
    {
        write_bytes(script, original);
        EXPECT_TRUE(open_save(script, values, lines, LineFormFix::RewriteFile, &read));
    }
};

// ---------------------------------------------------------------------------------------------
// The replacement rules: stored lines and values in, expected text out.

struct RewriteCase {
    const char* name;
    std::vector<std::string> lines;
    std::function<void(SaveValues&)> values;
    std::vector<std::string> expected;
};
void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }

class WriterRules : public testing::TestWithParam<RewriteCase> {};

TEST_P(WriterRules, RewritesRecognisedLinesOnlyInTheirSection)
{
    const auto& c = GetParam();
    SaveValues v;
    c.values(v);
    auto lines = store(c.lines);
    EXPECT_EQ(render_script(v, lines), crlf(c.expected));
    EXPECT_EQ(lines.lines, c.expected) << "the store holds the rewritten lines";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, WriterRules,
    testing::Values(
        RewriteCase{"MainValues",
                    {".settimeofday 1.000000", ".addcookie \"__objective\" \"Old\" trailing", "x"},
                    [](SaveValues& v) {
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
                        v.charPosX = "10";
                        v.charPosY = "-20";
                        v.charPosZ = "30";
                        v.charDirection = "-1.5";
                        v.charMaxEnergy = "300";
                        v.charEnergy = "75";
                        v.charMaxArtefacts = "12";
                        v.charCanFly = true;
                        v.charBackpack = 2;
                    },
                    {kCharLine, ".setposition 10.000000 -20.000000 30.000000",
                     ".setdirection 0.000000 -1.5 0.000000", ".setmaxenergy 300.000000",
                     ".setenergy 75.000000", ".setmaxartefacts 12", ".setcanfly true",
                     ".setattachslottarget 0 \"backpack_s\""}},
        RewriteCase{"CanFlyClearWritesFalse",
                    {kCharLine, ".setcanfly true", "x"},
                    [](SaveValues& v) { v.charCanFly = false; },
                    {kCharLine, ".setcanfly false", "x"}},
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
                v.islandPosX = "7";
                v.islandPosY = "8";
                v.islandPosZ = "9";
                v.islandDirection = "45.000000";
            },
            {kCharLine, kIslandLine, ".setposition 7.000000 8.000000 9.000000",
             ".setdirection 0.000000 45.000000 0.000000", ".setposition 1.000000 2.000000 3.000000",
             ".setdirection 1.000000 2.000000 3.000000"}},
        RewriteCase{"EveryOccurrenceIsRewritten",
                    {kCharLine, ".setposition 1.000000 1.000000 1.000000", ".setenergy 1.000000",
                     ".setposition 2.000000 2.000000 2.000000"},
                    [](SaveValues& v) {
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
                v.charEnergy = "";
                v.charPosX = "12.5";
                v.charPosY = " 1 ";
            },
            {kCharLine, ".setenergy .000000", ".setposition 12.5.000000  1 .000000 000.000000"}},
        RewriteCase{
            "CharacterLinesAreNotRewritten",
            {".addcookie \"__objective", kCharLine + " tail", kIslandLine + " tail", "x"},
            [](SaveValues& v) { v.objective = ""; },
            {".addcookie \"__objective\" \"\"", kCharLine + " tail", kIslandLine + " tail", "x"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Write-back of whole scripts.

TEST(SaveSave, WritesARealisticScriptBackWithOnlyTheRecognisedLinesRebuilt)
{
    OpenedScript s("realistic.n", "Slot1.n");
    const auto r = Save_save(s.script, s.values, s.lines, s.read, &s.read);
    ASSERT_TRUE(r) << r.message();
    EXPECT_EQ(read_bytes(s.script),
              crlf({"; Vandralis savegame",
                    ".setgamemode \"adventure\"",
                    ".settimeofday 720.000000",
                    ".addcookie \"__objective\" \"Find the crystal\"",
                    ".addcookie \"__visited_harbour\" \"1\"",
                    ".setweather \"rain\" 0.350000",
                    ".createandselvehiclewithname \"char_hero\" \"models/hero.mdl\"",
                    ".setposition 120.000000 -4.000000 330.000000",
                    ".setdirection 0.000000 -123.456789 0.000000",
                    ".setmaxenergy 250.000000",
                    ".setenergy 75.000000",
                    ".setmaxartefacts 6",
                    ".setcanfly true",
                    ".setattachslottarget 0 \"backpack_j\"",
                    ".setinventory \"lantern\" 1",
                    ".createandselvehiclewithname \"first_island\" \"models/isle01.mdl\"",
                    ".setposition 1500.000000 20.000000 -880.000000",
                    ".setdirection 0.000000 90.000000 0.000000",
                    ".setposition 9.000000 9.000000 9.000000",
                    ".createandselvehiclewithname \"second_island\" \"models/isle02.mdl\"",
                    ".setdirection 0.000000 45.000000 0.000000",
                    ".endsave"}));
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
    ASSERT_TRUE(Save_save(s.script, s.values, s.lines, s.read, &s.read));

    SaveValues again;
    SaveLines lines_again;
    ASSERT_TRUE(open_save(s.script, again, lines_again));
    EXPECT_EQ(again, s.values);
    EXPECT_EQ(lines_again.count, 22u);
}

TEST(SaveSave, WritingBackTwiceWithoutEditsGivesTheSameBytes)
{
    OpenedScript s("realistic.n", "Slot1.n");
    ASSERT_TRUE(Save_save(s.script, s.values, s.lines, s.read, &s.read));
    const auto once = read_bytes(s.script);
    ASSERT_TRUE(Save_save(s.script, s.values, s.lines, s.read, &s.read));
    EXPECT_EQ(read_bytes(s.script), once);
    ASSERT_TRUE(open_save(s.script, s.values, s.lines, LineFormFix::RewriteFile, &s.read));
    ASSERT_TRUE(Save_save(s.script, s.values, s.lines, s.read, &s.read));
    EXPECT_EQ(read_bytes(s.script), once);
}

TEST(SaveSave, LinesNoRuleRewritesGoOutByteForByte)
{
    OpenedScript s("high-bytes.n", "Slot1.n");
    ASSERT_TRUE(Save_save(s.script, s.values, s.lines, s.read, &s.read));
    EXPECT_EQ(read_bytes(s.script), s.original);
}

TEST(SaveSave, ABackupLoadedIntoTheStoreIsWrittenIntoTheScript)
{
    TempDir dir;
    write_bytes(dir / "Slot1.bak", crlf({".settimeofday 100.000000", "backup only", "x"}));
    write_bytes(dir / "Slot1.n", crlf({".settimeofday 200.000000", "script only", "y"}));
    SaveValues v;
    SaveLines lines;
    ASSERT_TRUE(open_save(dir / "Slot1.bak", v, lines));
    FileRecord script;
    ASSERT_TRUE(record_file(dir / "Slot1.n", script));
    ASSERT_TRUE(Save_save(dir / "Slot1.n", v, lines, script));
    EXPECT_EQ(read_bytes(dir / "Slot1.n"), crlf({".settimeofday 100.000000", "backup only", "x"}));
}

// ---------------------------------------------------------------------------------------------
// Refusals: the file is left exactly as it was.

struct RefusalCase {
    const char* name;
    std::function<void(SaveValues&, SaveLines&)> spoil;
    ScriptResult::Code code;
    const char* mentions;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class WriterRefuses : public testing::TestWithParam<RefusalCase> {};

TEST_P(WriterRefuses, AndLeavesTheFileUntouched)
{
    const auto& c = GetParam();
    OpenedScript s("realistic.n", "Slot6.n");
    c.spoil(s.values, s.lines);

    const auto r = Save_save(s.script, s.values, s.lines, s.read, &s.read);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.code, c.code);
    EXPECT_NE(r.message().find(c.mentions), std::string::npos) << r.message();
    EXPECT_EQ(read_bytes(s.script), s.original);
    EXPECT_EQ(entries(s.dir.path()), std::vector<std::string>{"Slot6.n"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterRefuses,
    testing::Values(
        RefusalCase{"StoreNeverFilled", [](SaveValues&, SaveLines& l) { l = SaveLines{}; },
                    ScriptResult::Code::EmptyStore, "nothing to write"},
        RefusalCase{"MoreThan10000Lines",
                    [](SaveValues&, SaveLines& l) { l.count = SaveLines::kCapacity + 1; },
                    ScriptResult::Code::TooManyLines, "10001 lines"},
        RefusalCase{"LineFeedInAField", [](SaveValues& v, SaveLines&) { v.objective = "a\nb"; },
                    ScriptResult::Code::BadFieldValue, "objective"},
        RefusalCase{"CarriageReturnInAField",
                    [](SaveValues& v, SaveLines&) { v.islandPosX = "1\r"; },
                    ScriptResult::Code::BadFieldValue, "islandPosX"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveSave, RefusesAReadScriptOfMoreThan10000Lines)
{
    OpenedScript s("over-10000.n", "Slot7.n");
    EXPECT_EQ(Save_save(s.script, s.values, s.lines, s.read, &s.read).code,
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
        FileSizeLimit limit(1024);
        r = Save_save(s.script, s.values, s.lines, s.read, &s.read);
    }
    EXPECT_FALSE(r);
    EXPECT_EQ(r.code, ScriptResult::Code::WriteFailed);
    EXPECT_NE(r.message().find("Slot8.n"), std::string::npos) << r.message();
    EXPECT_EQ(read_bytes(s.script), s.original);
    EXPECT_EQ(entries(s.dir.path()), std::vector<std::string>{"Slot8.n"});
}

TEST(SaveSave, AFailedReplaceLeavesNoTemporaryFile)
{
    TempDir dir;
    SaveValues v;
    auto lines = store({"a", "b", "c"});
    std::filesystem::create_directory(dir / "Slot9.n");
    write_bytes(dir / "Slot9.n" / "inside", "x");  // a non-empty folder cannot be replaced
    const auto r = Save_save(dir / "Slot9.n", v, lines, FileRecord{});
    EXPECT_EQ(r.code, ScriptResult::Code::WriteFailed);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"Slot9.n"});
    EXPECT_EQ(entries(dir / "Slot9.n"), std::vector<std::string>{"inside"});
}

TEST(SaveSave, TheReplacedScriptKeepsItsPermissions)
{
    TempDir dir;
    const auto script = dir / "Slot10.n";
    write_bytes(script, read_bytes(data_file("script/realistic.n")));
    ASSERT_EQ(::chmod(script.c_str(), 0640), 0);
    SaveValues v;
    SaveLines lines;
    FileRecord read;
    ASSERT_TRUE(open_save(script, v, lines, LineFormFix::RewriteFile, &read));
    v.charEnergy = "1";
    ASSERT_TRUE(Save_save(script, v, lines, read));
    struct stat st {};
    ASSERT_EQ(::stat(script.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_NE(read_bytes(script).find(".setenergy 1.000000\r\n"), std::string::npos);
}

TEST(OpenSave, TheLineFormRewriteKeepsPermissionsAndFailsSafely)
{
    TempDir dir;
    const auto script = dir / "Slot11.n";
    const auto lf = read_bytes(data_file("script/realistic-lf.n"));
    write_bytes(script, lf);
    ASSERT_EQ(::chmod(script.c_str(), 0604), 0);
    SaveValues v;
    SaveLines lines;
    ASSERT_TRUE(open_save(script, v, lines));
    struct stat st {};
    ASSERT_EQ(::stat(script.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);

    write_bytes(script, lf);
    OpenResult r;
    {
        FileSizeLimit limit(100);
        r = open_save(script, v, lines);
    }
    ASSERT_TRUE(r) << "the values are still read";
    EXPECT_FALSE(r.warning.empty());
    EXPECT_EQ(read_bytes(script), lf);
    EXPECT_EQ(v.charEnergy, "75");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"Slot11.n"});
}
#endif

}  // namespace

// ---------------------------------------------------------------------------------------------
// Saving with a backup: the new script is complete before the backup is touched, and the
// earlier backup survives any failure.

namespace {

struct BackupFixture : OpenedScript {
    std::filesystem::path backup = dir / "Slot1.bak";

    BackupFixture() : OpenedScript("realistic.n", "Slot1.n") {}
};

TEST(SaveWithBackup, CopiesTheScriptAsItWasThenWritesIt)
{
    BackupFixture f;
    write_bytes(f.backup, "an earlier backup");
    f.values.charEnergy = "99";
    FileRecord written;
    const auto r = save_with_backup(f.script, f.backup, f.values, f.lines, f.read, &written);
    ASSERT_TRUE(r) << r.message();
    EXPECT_TRUE(r.warning.empty());
    EXPECT_EQ(read_bytes(f.backup), f.original);
    EXPECT_NE(read_bytes(f.script).find(".setenergy 99.000000\r\n"), std::string::npos);
    FileRecord now;
    ASSERT_TRUE(record_file(f.script, now));
    EXPECT_EQ(written, now) << "the record describes the file as written";
    EXPECT_EQ(entries(f.dir.path()), (std::vector<std::string>{"Slot1.bak", "Slot1.n"}));
}

TEST(SaveWithBackup, AFolderInPlaceOfTheBackupStopsTheSave)
{
    BackupFixture f;
    std::filesystem::create_directory(f.backup);
    write_bytes(f.backup / "inside", "x");
    f.values.charEnergy = "99";
    const auto r = save_with_backup(f.script, f.backup, f.values, f.lines, f.read);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.file, f.backup);
    EXPECT_EQ(read_bytes(f.script), f.original);
    EXPECT_EQ(entries(f.backup), std::vector<std::string>{"inside"});
    EXPECT_EQ(entries(f.dir.path()), (std::vector<std::string>{"Slot1.bak", "Slot1.n"}));
}

TEST(SaveWithBackup, RefusesLikeSaveSaveWithoutTouchingEitherFile)
{
    BackupFixture f;
    write_bytes(f.backup, "an earlier backup");
    f.values.objective = "two\nlines";
    EXPECT_EQ(save_with_backup(f.script, f.backup, f.values, f.lines, f.read).code,
              ScriptResult::Code::BadFieldValue);
    EXPECT_EQ(read_bytes(f.script), f.original);
    EXPECT_EQ(read_bytes(f.backup), "an earlier backup");
}

TEST(SaveWithBackup, AScriptThatVanishedIsNotRecreated)
{
    BackupFixture f;
    write_bytes(f.backup, "an earlier backup");
    std::filesystem::remove(f.script);
    const auto r = save_with_backup(f.script, f.backup, f.values, f.lines, f.read);
    EXPECT_FALSE(r);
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
        FileSizeLimit limit(f.original.size() + 100);  // a copy of the script would fit
        r = save_with_backup(f.script, f.backup, f.values, f.lines, f.read);
    }
    EXPECT_EQ(r.code, ScriptResult::Code::WriteFailed);
    EXPECT_EQ(r.file, f.script);
    EXPECT_EQ(read_bytes(f.script), f.original);
    EXPECT_EQ(read_bytes(f.backup), "an earlier backup");
    EXPECT_EQ(entries(f.dir.path()), (std::vector<std::string>{"Slot1.bak", "Slot1.n"}));
}

TEST(SaveSave, ASymbolicLinkKeepsPointingAtTheSavedScript)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "real");
    write_bytes(dir / "real" / "Slot1.n", read_bytes(data_file("script/realistic.n")));
    std::filesystem::create_symlink(dir / "real" / "Slot1.n", dir / "Slot1.n");
    SaveValues v;
    SaveLines lines;
    FileRecord read;
    ASSERT_TRUE(open_save(dir / "Slot1.n", v, lines, LineFormFix::RewriteFile, &read));
    v.charEnergy = "7";
    ASSERT_TRUE(Save_save(dir / "Slot1.n", v, lines, read));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "Slot1.n"));
    EXPECT_NE(read_bytes(dir / "real" / "Slot1.n").find(".setenergy 7.000000\r\n"),
              std::string::npos);
    EXPECT_EQ(entries(dir / "real"), std::vector<std::string>{"Slot1.n"});
}
#endif

TEST(OpenSave, RecordsTheBytesItReadOrTheLineFormItWrote)
{
    TempDir dir;
    write_bytes(dir / "Slot1.n", read_bytes(data_file("script/realistic.n")));
    write_bytes(dir / "Slot2.n", read_bytes(data_file("script/realistic-lf.n")));
    for (const char* name : {"Slot1.n", "Slot2.n"}) {
        SaveValues v;
        SaveLines lines;
        FileRecord read;
        ASSERT_TRUE(open_save(dir / name, v, lines, LineFormFix::RewriteFile, &read));
        FileRecord now;
        ASSERT_TRUE(record_file(dir / name, now));
        EXPECT_EQ(read, now) << name;
        EXPECT_EQ(read.size, read_bytes(dir / name).size()) << name;
    }
    FileRecord before;
    ASSERT_TRUE(record_file(dir / "Slot1.n", before));
    auto bytes = read_bytes(dir / "Slot1.n");
    bytes[bytes.size() - 3] = 'X';  // a rewrite of the same size
    write_bytes(dir / "Slot1.n", bytes);
    FileRecord after;
    ASSERT_TRUE(record_file(dir / "Slot1.n", after));
    EXPECT_NE(before, after);
}

}  // namespace
