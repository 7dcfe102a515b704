// vandralis-save history and restore, end to end: the restore points that set keeps, listed
// as text and as JSON, and put back, also undoing a restore.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>

#include "cli_fixture.h"
#include "support.h"

namespace vandralis::test {
namespace {

namespace fs = std::filesystem;

// The times of a history, which differ from run to run, as TIME.
std::string without_times(const std::string& text)
{
    // Local times look like "2024-01-31 09:05:00"; the UTC form has a T, a Z and its JSON quotes,
    // and neither pattern matches the other.
    static const std::regex local(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
    static const std::regex utc(R"("\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ")");
    // The quotes of the UTC match go back around TIME, so the JSON stays JSON.
    return std::regex_replace(std::regex_replace(text, utc, "\"TIME\""), local, "TIME");
}

// Each test starts from realistic.n copied as Slot3.n; `original` keeps its bytes to compare with
// after restores.
class History : public CliTest {
protected:
    fs::path file;
    std::string original;

    void SetUp() override
    {
        CliTest::SetUp();
        // The slot name decides the names the tests read beside it: Slot3.bak for the backup,
        // Slot3.bmp for the thumbnail.
        file = copy_fixture("realistic.n", "Slot3.n");
        original = fixture_bytes("realistic.n");
    }
    // A set that must succeed.
    void set(const std::vector<std::string>& edits)
    {
        std::vector<std::string> args = {"set", file.string()};
        args.insert(args.end(), edits.begin(), edits.end());
        const ProgramRun r = run(args);
        // A fatal assertion here returns only from set, not from the test, which then goes on.
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    // The files of the points of the savegame, oldest first.
    std::vector<fs::path> point_files() const
    {
        std::vector<fs::path> files;
        // Every savegame's folder under restore-points is walked and only .point files are kept;
        // the iterator throws if restore-points does not exist yet, so call this after a
        // successful set.
        for (const auto& folder :
             fs::directory_iterator(data_ / "vandralis-editor" / "restore-points"))
            for (const auto& entry : fs::directory_iterator(folder.path()))
                if (entry.path().extension() == ".point")
                    files.push_back(entry.path());
        // The order is that of the full paths, compared as strings.
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_F(History, ListsThePointsNewestFirstWithWhatRestoringWouldChange)
{
    set({"charEnergy=90"});
    set({"charCanFly=false", "objective=Sail home"});
    // The original has charEnergy 75; the first set keeps it as point 1, the second keeps the
    // state with 90 as point 2. Restoring 1 would change energy 90 → 75, but restoring 2 would
    // not, since both hold 90.
    const ProgramRun text = run({"history", file.string()});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(without_times(text.out),
              "2  TIME  set        objective \"Sail home\" \u2192 \"Find the crystal near "
              "G\u00F6ran\u2019s hut \u2013 quickly\"; charCanFly false \u2192 true\n"
              "1  TIME  set        objective \"Sail home\" \u2192 \"Find the crystal near "
              "G\u00F6ran\u2019s hut \u2013 quickly\"; charEnergy 90 \u2192 75; charCanFly "
              "false \u2192 true\n");

    const ProgramRun json = run({"history", "--json", file.string()});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // Point 2 is the file as the second set found it, which is also what that set left in
    // Slot3.bak, hence its size. charEnergy appears as strings, charCanFly as booleans.
    EXPECT_EQ(without_times(json.out),
              "[\n"
              "  {\"id\": 2, \"time\": \"TIME\", \"trigger\": \"set\", \"bytes\": " +
                  std::to_string(read_bytes(work_ / "Slot3.bak").size()) +
                  ", \"whole\": true, \"damage\": \"\", \"changes\": {\"objective\": [\"Sail "
                  "home\", \"Find the crystal near "
                  "G\u00F6ran\u2019s hut \u2013 quickly\"], \"charCanFly\": [false, true]}},\n"
                  "  {\"id\": 1, \"time\": \"TIME\", \"trigger\": \"set\", \"bytes\": " +
                  std::to_string(original.size()) +
                  ", \"whole\": true, \"damage\": \"\", \"changes\": {\"objective\": [\"Sail "
                  "home\", \"Find the crystal near "
                  "G\u00F6ran\u2019s hut \u2013 quickly\"], \"charEnergy\": [\"90\", \"75\"], "
                  "\"charCanFly\": [false, true]}}\n"
                  "]\n");
}

#ifndef _WIN32
// Where the locale's character set cannot show "→", the arrow is "->".
TEST_F(History, ALocaleWithoutUtf8GetsAnArrowItCanShow)
{
    set({"charEnergy=90"});
    ::setenv("LC_ALL", "C", 1);
    // Both runs happen under LC_ALL=C, and the UTF-8 locale is put back before any ASSERT can
    // return, so later tests in this process keep it.
    const ProgramRun text = run({"history", file.string()});
    const ProgramRun help = run({"history", "--help"});
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(without_times(text.out).find("charEnergy 90 -> 75"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("\u2192"), std::string::npos) << text.out;
    // The help text's example follows the locale as well.
    EXPECT_NE(help.out.find("(charEnergy 100 -> 90)"), std::string::npos) << help.out;
}
#endif

TEST_F(History, OfASavegameWithoutPointsIsEmpty)
{
    const ProgramRun json = run({"history", "--json", file.string()});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out, "[]\n");
    const ProgramRun text = run({"history", file.string()});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, "No restore points of " + file.string() + " yet.\n");
    // SetUp never creates data_, so its absence shows that history wrote nothing.
    EXPECT_FALSE(fs::exists(data_)) << "listing makes no folder";
}

// A restore is itself kept as a point, so it can be undone: the savegame comes back to each
// state byte for byte.
TEST_F(History, ARestoreCanItselfBeUndone)
{
    set({"charEnergy=90"});
    const std::string afterSet = read_bytes(file);
    // Restoring point 1 puts back the original and leaves the state with 90 in Slot3.bak.
    const ProgramRun restored = run({"restore", file.string(), "1"});
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_EQ(read_bytes(file), original);
    EXPECT_EQ(read_bytes(work_ / "Slot3.bak"), afterSet) << "with a backup, as set makes one";

    const ProgramRun listed = run({"history", file.string()});
    // The restore kept the state with 90 as point 2; restoring that would change energy 75 → 90.
    EXPECT_NE(without_times(listed.out).find("2  TIME  restore    charEnergy 75 \u2192 90"),
              std::string::npos)
        << listed.out;
    // Undoing without a backup leaves Slot3.bak as the first restore wrote it.
    const ProgramRun undone = run({"restore", "--no-backup", file.string(), "2"});
    ASSERT_EQ(undone.exitCode, 0) << undone.err;
    EXPECT_EQ(read_bytes(file), afterSet);
    EXPECT_EQ(read_bytes(work_ / "Slot3.bak"), afterSet) << "--no-backup leaves the backup";
}

TEST_F(History, ADryRunSaysWhatWouldChangeAndWritesNothing)
{
    set({"charEnergy=90"});
    const std::string now = read_bytes(file);
    const ProgramRun dry = run({"restore", "--dry-run", file.string(), "1"});
    ASSERT_EQ(dry.exitCode, 0) << dry.err;
    // The change reads from the current value (90) to the point's (75).
    EXPECT_EQ(dry.out, "restoring 1 would change: charEnergy 90 \u2192 75\n");
    EXPECT_EQ(read_bytes(file), now);
    // The newest point still has ID 1, so the dry run kept none.
    EXPECT_EQ(without_times(run({"history", file.string()}).out).substr(0, 3), "1  ")
        << "no point was kept";
}

TEST_F(History, AnUnknownOrMalformedIdIsRefused)
{
    set({"charEnergy=90"});
    const std::string now = read_bytes(file);
    // A well-formed ID with no point exits 1; the malformed ones below exit 2.
    expect_failure(run({"restore", file.string(), "7"}), 1,
                   file.string() + ": has no restore point 7; vandralis-save history lists the "
                                   "ones it has.");
    // Zero, a word, a negative and a fraction are all refused as malformed.
    for (const char* id : {"0", "x", "-1", "1.5"}) {
        const ProgramRun r = run({"restore", file.string(), id});
        EXPECT_EQ(r.exitCode, 2) << id;
        EXPECT_NE(r.err.find("is no restore point's ID"), std::string::npos) << r.err;
    }
    EXPECT_EQ(read_bytes(file), now);
}

// A point whose bytes changed since it was kept is listed as damaged and never restored.
TEST_F(History, ADamagedPointIsListedAsSuchAndNeverRestored)
{
    set({"charEnergy=90"});
    const std::string now = read_bytes(file);
    const fs::path point = point_files().at(0);
    std::string bytes = read_bytes(point);
    // Flips bit 0x20 of the byte 30 from the end, keeping the length.
    bytes[bytes.size() - 30] ^= 0x20;
    // write_file only writes below work_, so the damaged copy goes to the folder above it and is
    // then renamed over the point file.
    write_file("../flipped", bytes);
    fs::rename(work_.parent_path() / "flipped", point);

    const ProgramRun listed = run({"history", file.string()});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(without_times(listed.out),
              "1  TIME  set        damaged, never restored: its content does not match its "
              "checksum\n");
    const ProgramRun json = run({"history", "--json", file.string()});
    // A damaged point has whole false, the reason as damage and null changes.
    EXPECT_NE(json.out.find("\"whole\": false, \"damage\": \"its content does not match its "
                            "checksum\", \"changes\": null"),
              std::string::npos)
        << json.out;
    const ProgramRun restore = run({"restore", file.string(), "1"});
    expect_one_line_failure(restore, "is a damaged restore point: its content does not match "
                                     "its checksum; a damaged point is never restored.");
    EXPECT_EQ(read_bytes(file), now);
}

// A savegame deleted since keeps its points; restore brings it back with its thumbnail.
TEST_F(History, ADeletedSavegameIsListedAndBroughtBackWithItsThumbnail)
{
    // Written before set, so the point also keeps the thumbnail.
    write_file("Slot3.bmp", "BM the thumbnail");
    set({"charEnergy=90"});
    fs::remove(file);
    fs::remove(work_ / "Slot3.bmp");

    const ProgramRun listed = run({"history", file.string()});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(without_times(listed.out), "1  TIME  set        brings back the deleted savegame\n");
    const ProgramRun dry = run({"restore", "--dry-run", file.string(), "1"});
    EXPECT_EQ(dry.out, "restoring 1 would bring back the deleted savegame\n");
    // The dry run does not bring the file back.
    EXPECT_FALSE(fs::exists(file));

    const ProgramRun restored = run({"restore", file.string(), "1"});
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_EQ(read_bytes(file), original);
    EXPECT_EQ(read_bytes(work_ / "Slot3.bmp"), "BM the thumbnail");
}

// Where no restore point can be kept (here the data folder is a file), set and restore change
// nothing unless told to write without one.
TEST_F(History, WithoutARestorePointNothingIsWrittenUnlessAsked)
{
    // With data_ a regular file, no restore-points folder can be made beneath it.
    std::ofstream(data_) << "not a folder";
    const ProgramRun refused = run({"set", file.string(), "charEnergy=90"});
    expect_one_line_failure(refused, "no restore point of it could be kept");
    EXPECT_NE(refused.err.find("Nothing was changed; --no-restore-point writes it without one."),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(read_bytes(file), original);
    // Not even a backup was written.
    EXPECT_EQ(folder_entries(), std::set<std::string>{"Slot3.n"});

    const ProgramRun forced = run({"set", "--no-restore-point", file.string(), "charEnergy=90"});
    ASSERT_EQ(forced.exitCode, 0) << forced.err;
    // Without a point the edit is written, and energy takes the script's form ".setenergy
    // 90.000000".
    EXPECT_NE(read_bytes(file).find(".setenergy 90.000000\r\n"), std::string::npos);
}

#ifndef _WIN32
// A savegame whose full path cannot be found (the disk fails as it is looked up) keeps no
// point under a guessed name: the save is refused.
TEST_F(History, ASavegameWhosePathCannotBeResolvedIsNotSaved)
{
    if (::access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "strace is not installed";
    // strace follows child processes (-f), prints nothing of its own (-qq, -o /dev/null) and makes
    // every readlink fail with EIO, whose message is "Input/output error".
    const ProgramRun traced =
        run_program("/usr/bin/strace",
                    {"-f", "-qq", "-o", "/dev/null", "-e", "inject=readlink:error=EIO",
                     VANDRALIS_SAVE_PROGRAM, "set", file.string(), "charEnergy=90"},
                    io_folder("strace"));
    // Where ptrace is forbidden, strace says so on stderr; the test is skipped rather than failed.
    if (traced.err.find("ptrace") != std::string::npos)
        GTEST_SKIP() << "tracing is not allowed here: " << traced.err;
    expect_one_line_failure(traced, "cannot be resolved to its full path (Input/output error)");
    EXPECT_EQ(read_bytes(file), original);
    // No restore-points folder exists, so no point was kept under any name.
    EXPECT_FALSE(fs::exists(data_ / "vandralis-editor" / "restore-points")) << "no point filed";
}
#endif

}  // namespace
}  // namespace vandralis::test
