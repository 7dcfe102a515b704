// Restore points: one before every replace of a savegame, none twice, the first and the
// newest 50 kept, one folder per savegame, and a save stopped where no point can be kept.
#include "script/restore_points.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "script/reader.h"
#include "script/script_edit.h"
#include "script/writer.h"
#include "support.h"

#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <functional>

using namespace vandralis;
using namespace vandralis::test;
namespace fs = std::filesystem;

namespace {

// Fields are built in declaration order, so `dir` exists before `game` and `points` are derived
// from it. The restore points live beside the game folder in "points", so they never show up in
// `entries(game)`.
struct Store {
    TempDir dir;
    fs::path game = dir / "game";
    RestorePoints points{dir / "points"};

    Store() { fs::create_directories(game); }

    // Lists the points kept for `script`. A failed listing is recorded as an expectation failure,
    // and the test then goes on with whatever the list holds.
    std::vector<RestorePoint> of(const fs::path& script) const
    {
        std::vector<RestorePoint> list;
        EXPECT_TRUE(points.list(script, list));
        return list;
    }
    // Reads a point's kept savegame bytes, recording a failure instead of stopping the test.
    std::string bytes(const RestorePoint& point) const
    {
        std::string kept;
        EXPECT_TRUE(points.read(point, kept));
        return kept;
    }
};

// Keeps the list's order, so comparing the result checks the order as well as the set (newest
// first, as checked at the first test's `ids` line).
std::vector<std::uint64_t> ids(const std::vector<RestorePoint>& points)
{
    std::vector<std::uint64_t> out;
    for (const RestorePoint& p : points)
        out.push_back(p.id);
    return out;
}

// Each way this program replaces a savegame keeps the state before it, with what replaced it.
TEST(RestorePoints, APointIsKeptBeforeEachKindOfReplace)
{
    // The savegame starts in LF form, so `open_save` rewrites it to line form, and that rewrite is
    // the first replace (trigger Convert).
    Store s;
    const fs::path script = s.game / "Slot1.n";
    const std::string lf = read_bytes(data_file("script/realistic-lf.n"));
    write_bytes(script, lf);

    // The pick's rewrite in line form.
    ScriptEdit edit(script);
    // Must come before `open_save`; otherwise the rewrite done while opening would keep no point.
    edit.keep_restore_points(&s.points);
    SaveValues v;
    SaveLines lines;
    ASSERT_TRUE(open_save(edit, v, lines));
    const std::string lineForm = read_bytes(script);
    // A Save with a backup, one without, and a restore.
    SaveValues asRead = v;
    v.charEnergy = "80";
    ASSERT_TRUE(save_with_backup(edit, s.game / "Slot1.bak", v, asRead, lines));
    const std::string saved = read_bytes(script);
    asRead = v;
    v.charEnergy = "81";
    ASSERT_TRUE(Save_save(edit, v, asRead, lines, RestoreTrigger::Set));
    ASSERT_TRUE(edit.replace(lf, RestoreTrigger::Restore));

    // Four replaces give four points, numbered 1 to 4 in the order taken: Convert, Save, Set,
    // Restore.
    const auto points = s.of(script);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(ids(points), (std::vector<std::uint64_t>{4, 3, 2, 1})) << "newest first";
    EXPECT_EQ(points[3].trigger, RestoreTrigger::Convert);
    EXPECT_EQ(s.bytes(points[3]), lf) << "the savegame as it was before its rewrite";
    EXPECT_EQ(points[2].trigger, RestoreTrigger::Save);
    EXPECT_EQ(s.bytes(points[2]), lineForm);
    EXPECT_EQ(points[1].trigger, RestoreTrigger::Set);
    EXPECT_EQ(s.bytes(points[1]), saved);
    EXPECT_EQ(points[0].trigger, RestoreTrigger::Restore);
    // The Restore point holds what the restore replaced: the state saved with energy 81.
    EXPECT_NE(s.bytes(points[0]).find(".setenergy 81.000000"), std::string::npos);
    // A point's `bytes` field is the size of the savegame it keeps.
    EXPECT_EQ(points[0].bytes, s.bytes(points[0]).size());
    EXPECT_EQ(read_bytes(script), lf) << "the restore put the first state back";
}

TEST(RestorePoints, KeepTheThumbnailAsItWasAndTheirTime)
{
    Store s;
    const fs::path script = s.game / "Slot2.n";
    write_bytes(script, crlf({"a", "b", "c"}));
    write_bytes(s.game / "Slot2.bmp", "BM a picture");
    // Taken before `take`, so the point's time (in whole seconds) cannot be earlier. The 60-second
    // upper bound allows for a slow run.
    const auto before = std::chrono::system_clock::now();
    ASSERT_TRUE(s.points.take(script, crlf({"a", "b", "c"}), RestoreTrigger::Save));
    // Changing the thumbnail after the point is taken must not change the one kept with it.
    write_bytes(s.game / "Slot2.bmp", "BM another picture");
    const auto points = s.of(script);
    ASSERT_EQ(points.size(), 1u);
    std::string kept, thumbnail;
    ASSERT_TRUE(s.points.read(points[0], kept, &thumbnail));
    EXPECT_EQ(kept, crlf({"a", "b", "c"}));
    EXPECT_EQ(thumbnail, "BM a picture");
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             before.time_since_epoch())
                             .count();
    EXPECT_GE(points[0].time, seconds);
    EXPECT_LE(points[0].time, seconds + 60);
    EXPECT_EQ(utc_time_text(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(utc_time_text(1797135002), "2026-12-13T04:10:02Z");
}

// Only a state equal to the newest point is dropped. The five takes "one, one, two, two, one" keep
// three points, and the last "one" is kept although an older point holds the same bytes.
TEST(RestorePoints, AStateLikeTheNewestIsNotKeptTwice)
{
    Store s;
    const fs::path script = s.game / "Slot1.n";
    for (const char* state : {"one\r\n", "one\r\n", "two\r\n", "two\r\n", "one\r\n"})
        ASSERT_TRUE(s.points.take(script, state, RestoreTrigger::Set));
    const auto points = s.of(script);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(s.bytes(points[0]), "one\r\n");
    EXPECT_EQ(s.bytes(points[1]), "two\r\n");
    EXPECT_EQ(s.bytes(points[2]), "one\r\n");
}

// The savegame as this program first found it stays; of the rest, the newest 50.
TEST(RestorePoints, TheFirstAndTheNewestFiftyAreKept)
{
    // Sixty takes give ids 1 to 60. The newest `kKept` are ids 60 down to 11, so ids 2 to 10 are
    // dropped and id 1, the first state found, stays: `kKept + 1` points.
    Store s;
    const fs::path script = s.game / "Slot1.n";
    for (int i = 1; i <= 60; ++i)
        ASSERT_TRUE(s.points.take(script, "state " + std::to_string(i), RestoreTrigger::Set));
    const auto points = s.of(script);
    ASSERT_EQ(points.size(), RestorePoints::kKept + 1);
    EXPECT_EQ(points.front().id, 60u);
    EXPECT_EQ(points[RestorePoints::kKept - 1].id, 11u);
    EXPECT_EQ(points.back().id, 1u);
    EXPECT_EQ(s.bytes(points.back()), "state 1");
    // The `kKept + 1` point files plus `savegame.txt` make `kKept + 2` entries.
    EXPECT_EQ(entries(s.points.folder_of(script)).size(), RestorePoints::kKept + 2)
        << "the points and the note of which savegame they are of";
}

// Both savegames are named Slot1.n, so the folder must be chosen by full path, not by file name.
TEST(RestorePoints, TwoSavegamesOfOneNameInTwoFoldersKeepTheirOwn)
{
    Store s;
    fs::create_directories(s.dir / "other" / "Run" / "save");
    const fs::path a = s.game / "Slot1.n";
    const fs::path b = s.dir / "other" / "Run" / "save" / "Slot1.n";
    ASSERT_TRUE(s.points.take(a, "of a", RestoreTrigger::Save));
    ASSERT_TRUE(s.points.take(b, "of b", RestoreTrigger::Save));
    EXPECT_NE(s.points.folder_of(a), s.points.folder_of(b));
    ASSERT_EQ(s.of(a).size(), 1u);
    ASSERT_EQ(s.of(b).size(), 1u);
    EXPECT_EQ(s.bytes(s.of(a)[0]), "of a");
    EXPECT_EQ(s.bytes(s.of(b)[0]), "of b");
    // The note names the savegame by the path it was taken with, ending in a newline.
    EXPECT_EQ(read_bytes(s.points.folder_of(a) / "savegame.txt"), a.string() + "\n");
#ifndef _WIN32
    // The same savegame reached through a link is the same savegame.
    fs::create_directory_symlink(s.game, s.dir / "link");
    // The link path resolves to the same folder as the real path.
    EXPECT_EQ(s.points.folder_of(s.dir / "link" / "Slot1.n"), s.points.folder_of(a));
#endif
}

// A point cut short (a crash while it was written) is no point; the next one takes the next id.
TEST(RestorePoints, APointCutShortIsNoPoint)
{
    // A copy of point 1 with its last two bytes cut is placed as id 2. It is left out of the list,
    // yet its name keeps id 2 taken, so the next point is 3.
    Store s;
    const fs::path script = s.game / "Slot1.n";
    ASSERT_TRUE(s.points.take(script, "whole", RestoreTrigger::Save));
    const fs::path first = s.of(script).at(0).file;
    auto bytes = read_bytes(first);
    write_bytes(s.points.folder_of(script) / "000002.point", bytes.substr(0, bytes.size() - 2));
    EXPECT_EQ(ids(s.of(script)), std::vector<std::uint64_t>{1});
    ASSERT_TRUE(s.points.take(script, "next", RestoreTrigger::Save));
    EXPECT_EQ(ids(s.of(script)), (std::vector<std::uint64_t>{3, 1}));
}

#ifndef _WIN32
// Where no point can be kept, nothing is saved: the user asked for safety. `points` is made
// in the process that saves.
void expect_no_save(const std::function<RestorePoints(const TempDir&)>& points, const char* says,
                    bool nobodysSavegame = false)
{
    // The folder is opened to everyone so a save run as nobody can still write the savegame and
    // its temporary files there.
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const fs::path script = dir / "Slot1.n";
    const std::string original = read_bytes(data_file("script/realistic.n"));
    write_bytes(script, original);
    if (nobodysSavegame) {
        // Only used by the root case, where the save later runs as 65534 and must own the savegame
        // to be allowed to replace it.
        ASSERT_EQ(::chown(script.c_str(), 65534, 65534), 0);
    }
    // Called after the savegame is prepared. In the root case the lambda drops privileges, so
    // everything from here on runs as nobody.
    const RestorePoints store = points(dir);
    ScriptEdit edit(script);
    edit.keep_restore_points(&store);
    ASSERT_TRUE(edit.open());
    const ScriptResult r = edit.replace_with_backup("new\r\n", dir / "Slot1.bak");
    EXPECT_EQ(r.code, ScriptResult::Code::WriteFailed);
    EXPECT_NE(r.message().find("Slot1.n: was not saved: no restore point of it could be kept"),
              std::string::npos)
        << r.message();
    EXPECT_NE(r.message().find(says), std::string::npos) << r.message();
    // The failed save leaves the savegame untouched. The loop after this checks that no backup or
    // temporary file remains, only the savegame and "data".
    EXPECT_EQ(read_bytes(script), original);
    for (const std::string& name : entries(dir.path()))
        EXPECT_TRUE(name == "Slot1.n" || name == "data") << "no backup, no temporary file: " << name;
}

TEST(RestorePoints, ASaveStopsWhereTheirFolderCannotBeMade)
{
    expect_no_save(
        [](const TempDir& d) {
            // A plain file named "data" makes creating "data/restore-points" fail with ENOTDIR.
            write_bytes(d / "data", "not a folder");
            return RestorePoints(d / "data" / "restore-points");
        },
        "cannot be created: Not a directory.");
}

TEST(RestorePoints, ASaveStopsWhereTheirFolderCannotBeWritten)
{
    // Only root can create the data folder as root and then switch to another user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the save as another user";
    // The privilege drop happens in a child, so the test process keeps running as root. `_exit`
    // ends the child without running destructors or gtest's teardown, and the exit status carries
    // the result: 1 for failed expectations, 2 for a failed drop.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The data folder is root's; the save runs as nobody, who may write the savegame.
        expect_no_save(
            [](const TempDir& d) {
                // Created while still root, so nobody cannot create "restore-points" inside it.
                fs::create_directories(d / "data");
                // Groups and gid are changed first, because once the uid is 65534 the process may
                // no longer change them.
                if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                    ::setresuid(65534, 65534, 65534) != 0)
                    ::_exit(2);
                return RestorePoints(d / "data" / "restore-points");
            },
            "cannot be created: Permission denied.", true);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see the child's output above";
}

// One row: the environment to set and the root expected. A null `root` means only the ending of
// the path is checked.
struct RootCase {
    const char* name;
    const char* xdgDataHome;  // nullptr: not set
    const char* home;
    const char* root;  // nullptr: none
};
void PrintTo(const RootCase& c, std::ostream* os) { *os << c.name; }

class UserRoot : public testing::TestWithParam<RootCase> {};

TEST_P(UserRoot, FollowsTheEnvironment)
{
    const RootCase& c = GetParam();
    // `setenv` with overwrite 1 replaces any value already set.
    c.xdgDataHome ? ::setenv("XDG_DATA_HOME", c.xdgDataHome, 1) : ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", c.home, 1);
    std::string why;
    const fs::path root = RestorePoints::user_root(why);
    // In the RelativeHome row, HOME "h" is not used, so the root comes from the passwd entry,
    // whose home the test does not know.
    if (c.root) {
        EXPECT_EQ(root, fs::path(c.root));
    } else {
        EXPECT_NE(root, fs::path()) << "the passwd entry's home";
        EXPECT_TRUE(root.string().ends_with("/.local/share/vandralis-editor/restore-points"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, UserRoot,
    testing::Values(RootCase{"DataHome", "/d", "/h", "/d/vandralis-editor/restore-points"},
                    RootCase{"HomeWithoutDataHome", nullptr, "/h",
                             "/h/.local/share/vandralis-editor/restore-points"},
                    // A relative XDG_DATA_HOME does not count: only an absolute one names a folder.
                    RootCase{"RelativeDataHome", "d", "/h",
                             "/h/.local/share/vandralis-editor/restore-points"},
                    RootCase{"RelativeHome", nullptr, "h", nullptr}),
    RowName());

TEST(RestorePoints, AFullDiskStopsTheSave)
{
    Store s;
    const fs::path script = s.game / "Slot1.n";
    const std::string original = read_bytes(data_file("script/realistic.n"));
    write_bytes(script, original);
    ScriptEdit edit(script);
    edit.keep_restore_points(&s.points);
    ASSERT_TRUE(edit.open());
    ScriptResult r;
    {
        // Room for the new script, not for the point of the old one with its header.
        FileSizeLimit limit(original.size() + 10);
        r = edit.replace(original + "x\r\n");
    }
    EXPECT_EQ(r.code, ScriptResult::Code::WriteFailed);
    EXPECT_NE(r.message().find("no restore point of it could be kept"), std::string::npos)
        << r.message();
    EXPECT_NE(r.message().find("File too large"), std::string::npos) << r.message();
    EXPECT_EQ(read_bytes(script), original);
    // Neither a backup nor a temporary file is left beside the savegame.
    EXPECT_EQ(entries(s.game), std::vector<std::string>{"Slot1.n"});
}

// Two programs keeping points of one savegame at once: every point lands whole, under an id
// of its own.
TEST(RestorePoints, TwoProgramsKeepingPointsAtOnceCorruptNothing)
{
    // Two forked processes each take 20 states, all with distinct bytes. No state equals the
    // newest and 40 is below the 50 kept, so every take must leave a point.
    Store s;
    const fs::path script = s.game / "Slot1.n";
    constexpr int kEach = 20;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        // The children share the same points folder. `_exit` keeps a child's copy of `Store` from
        // removing the temporary folder.
        if (children[c] == 0) {
            for (int i = 0; i < kEach; ++i)
                if (!s.points.take(script,
                                   "program " + std::to_string(c) + " state " + std::to_string(i),
                                   RestoreTrigger::Set))
                    ::_exit(1);
            ::_exit(0);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto points = s.of(script);
    ASSERT_EQ(points.size(), 2u * kEach);
    std::map<std::string, int> states;
    for (const RestorePoint& point : points)
        ++states[s.bytes(point)];
    // Forty distinct contents among forty points means no point was lost, overwritten by the other
    // process, or mixed from two writes.
    EXPECT_EQ(states.size(), 2u * kEach) << "each state once, none lost or mixed";
}
#endif

}  // namespace
