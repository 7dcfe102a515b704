// vandralis-save history and restore, end to end: the restore points that set keeps, listed
// as text and as JSON, and put back, also undoing a restore.
#include <gtest/gtest.h>

#include <regex>

#include "cli_fixture.h"
#include "support.h"

namespace vandralis::test {
namespace {

namespace fs = std::filesystem;

// The times of a history, which differ from run to run, as TIME.
std::string without_times(const std::string& text)
{
    static const std::regex local(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
    static const std::regex utc(R"("\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ")");
    return std::regex_replace(std::regex_replace(text, utc, "\"TIME\""), local, "TIME");
}

class History : public CliTest {
protected:
    fs::path file;
    std::string original;

    void SetUp() override
    {
        CliTest::SetUp();
        file = copy_fixture("realistic.n", "Slot3.n");
        original = fixture_bytes("realistic.n");
    }
    // A set that must succeed; the file is backdated after it, so the next run need not wait
    // for it to settle as for a save the game is still writing.
    void set(const std::vector<std::string>& edits)
    {
        std::vector<std::string> args = {"set", file.string()};
        args.insert(args.end(), edits.begin(), edits.end());
        const ProgramRun r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        backdate(file);
    }
};

TEST_F(History, ListsThePointsNewestFirstWithWhatRestoringWouldChange)
{
    set({"charEnergy=90"});
    set({"charCanFly=false", "objective=Sail home"});
    const ProgramRun text = run({"history", file.string()});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(without_times(text.out),
              "2  TIME  set      objective \"Sail home\" \u2192 \"Find the crystal near "
              "G\u00F6ran\u2019s hut \u2013 quickly\"; charCanFly false \u2192 true\n"
              "1  TIME  set      objective \"Sail home\" \u2192 \"Find the crystal near "
              "G\u00F6ran\u2019s hut \u2013 quickly\"; charEnergy 90 \u2192 75; charCanFly "
              "false \u2192 true\n");

    const ProgramRun json = run({"history", "--json", file.string()});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(without_times(json.out),
              "[\n"
              "  {\"id\": 2, \"time\": \"TIME\", \"trigger\": \"set\", \"bytes\": " +
                  std::to_string(read_bytes(work_ / "Slot3.bak").size()) +
                  ", \"changes\": {\"objective\": [\"Sail home\", \"Find the crystal near "
                  "G\u00F6ran\u2019s hut \u2013 quickly\"], \"charCanFly\": [false, true]}},\n"
                  "  {\"id\": 1, \"time\": \"TIME\", \"trigger\": \"set\", \"bytes\": " +
                  std::to_string(original.size()) +
                  ", \"changes\": {\"objective\": [\"Sail home\", \"Find the crystal near "
                  "G\u00F6ran\u2019s hut \u2013 quickly\"], \"charEnergy\": [\"90\", \"75\"], "
                  "\"charCanFly\": [false, true]}}\n"
                  "]\n");
}

TEST_F(History, OfASavegameWithoutPointsIsEmpty)
{
    const ProgramRun json = run({"history", "--json", file.string()});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out, "[]\n");
    const ProgramRun text = run({"history", file.string()});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, "No restore points of " + file.string() + " yet.\n");
    EXPECT_FALSE(fs::exists(data_)) << "listing makes no folder";
}

// A restore is itself kept as a point, so it can be undone: the savegame comes back to each
// state byte for byte.
TEST_F(History, ARestoreCanItselfBeUndone)
{
    set({"charEnergy=90"});
    const std::string afterSet = read_bytes(file);
    const ProgramRun restored = run({"restore", file.string(), "1"});
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_EQ(read_bytes(file), original);
    EXPECT_EQ(read_bytes(work_ / "Slot3.bak"), afterSet) << "with a backup, as set makes one";
    backdate(file);

    const ProgramRun listed = run({"history", file.string()});
    EXPECT_NE(without_times(listed.out).find("2  TIME  restore  charEnergy 75 \u2192 90"),
              std::string::npos)
        << listed.out;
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
    EXPECT_EQ(dry.out, "restoring 1 would change: charEnergy 90 \u2192 75\n");
    EXPECT_EQ(read_bytes(file), now);
    EXPECT_EQ(without_times(run({"history", file.string()}).out).substr(0, 3), "1  ")
        << "no point was kept";
}

TEST_F(History, AnUnknownOrMalformedIdIsRefused)
{
    set({"charEnergy=90"});
    const std::string now = read_bytes(file);
    expect_failure(run({"restore", file.string(), "7"}), 1,
                   file.string() + ": has no restore point 7; vandralis-save history lists the "
                                   "ones it has.");
    for (const char* id : {"0", "x", "-1", "1.5"}) {
        const ProgramRun r = run({"restore", file.string(), id});
        EXPECT_EQ(r.exitCode, 2) << id;
        EXPECT_NE(r.err.find("is no restore point's ID"), std::string::npos) << r.err;
    }
    EXPECT_EQ(read_bytes(file), now);
}

}  // namespace
}  // namespace vandralis::test
