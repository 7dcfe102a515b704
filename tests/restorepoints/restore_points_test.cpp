// Restore points: one before every replace of a savegame, none twice, the first and the
// newest 50 kept, one folder per savegame, and a save stopped where no point can be kept.
#include "restorepoints/restore_points.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "safefile/script_edit.h"
#include "savegame/savegame_io.h"
#include "script/reader.h"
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

// Store gives each test a temporary folder that holds a game folder and a RestorePoints rooted at
// "points". Its helpers record a failed call with EXPECT and still return what they got, so a test
// goes on to its own checks.
struct Store {
    TempDir dir;
    // dir is declared first, so it is built before game and points, which are made from it.
    fs::path game = dir / "game";
    RestorePoints points{dir / "points"};

    Store() { fs::create_directories(game); }

    std::vector<RestorePoint> of(const fs::path& script) const
    {
        std::vector<RestorePoint> list;
        EXPECT_TRUE(points.list(script, list));
        return list;
    }
    fs::path folder(const fs::path& script) const
    {
        fs::path folder;
        EXPECT_TRUE(points.folder_of(script, folder));
        return folder;
    }
    std::string bytes(const RestorePoint& point) const
    {
        std::string kept;
        EXPECT_TRUE(points.read(point, kept));
        return kept;
    }
};

// This gives the ids in the list's order, newest first.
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
    Store s;
    const fs::path script = s.game / "Slot1.n";
    // "realistic-lf.n" has LF line ends. Opening it rewrites it, which is the first replace and
    // keeps a point with the Convert trigger.
    const std::string lf = read_bytes(data_file("script/realistic-lf.n"));
    write_bytes(script, lf);

    // The pick's rewrite in line form.
    ScriptEdit edit(script);
    // This must come before open_save, or the rewrite on opening would keep no point.
    edit.keep_restore_points(&s.points);
    SaveValues v;
    SaveLines lines;
    ASSERT_TRUE(open_save(edit, v, lines));
    // This is the state after the rewrite, which the next Save must keep.
    const std::string lineForm = read_bytes(script);
    // A Save with a backup, one without, and a restore.
    SaveValues asRead = v;
    v.charEnergy = "80";
    // A Save that writes a backup still keeps a restore point, with the Save trigger.
    ASSERT_TRUE(Save_save(edit, v, asRead, lines, s.game / "Slot1.bak"));
    const std::string saved = read_bytes(script);
    asRead = v;
    v.charEnergy = "81";
    // The same Save without a backup keeps a point under the trigger it is given, Set.
    ASSERT_TRUE(Save_save(edit, v, asRead, lines, std::nullopt, RestoreTrigger::Set));
    // Putting the LF bytes back is itself a replace. It keeps a point of the state with energy 81,
    // under the Restore trigger.
    ASSERT_TRUE(edit.replace(lf, std::nullopt, RestoreTrigger::Restore));

    const auto points = s.of(script);
    ASSERT_EQ(points.size(), 4u);
    // Ids count up from 1 in the order points are taken, and the list gives the newest first.
    EXPECT_EQ(ids(points), (std::vector<std::uint64_t>{4, 3, 2, 1})) << "newest first";
    EXPECT_EQ(points[3].trigger, RestoreTrigger::Convert);
    EXPECT_EQ(s.bytes(points[3]), lf) << "the savegame as it was before its rewrite";
    EXPECT_EQ(points[2].trigger, RestoreTrigger::Save);
    EXPECT_EQ(s.bytes(points[2]), lineForm);
    EXPECT_EQ(points[1].trigger, RestoreTrigger::Set);
    EXPECT_EQ(s.bytes(points[1]), saved);
    EXPECT_EQ(points[0].trigger, RestoreTrigger::Restore);
    // The save with energy 81 wrote the value with six decimals, and this is how that state is
    // recognised.
    EXPECT_NE(s.bytes(points[0]).find(".setenergy 81.000000"), std::string::npos);
    // The point's recorded size equals the size of the savegame bytes it keeps.
    EXPECT_EQ(points[0].bytes, s.bytes(points[0]).size());
    EXPECT_EQ(read_bytes(script), lf) << "the restore put the first state back";
}

TEST(RestorePoints, KeepTheThumbnailAsItWasAndTheirTime)
{
    Store s;
    const fs::path script = s.game / "Slot2.n";
    write_bytes(script, crlf({"a", "b", "c"}));
    write_bytes(s.game / "Slot2.bmp", "BM a picture");
    const auto before = std::chrono::system_clock::now();
    // The thumbnail is the Slot2.bmp beside the script at the time the point is taken.
    ASSERT_TRUE(s.points.take(script, crlf({"a", "b", "c"}), RestoreTrigger::Save));
    // Changing the picture after the point is taken must not change the picture the point kept.
    write_bytes(s.game / "Slot2.bmp", "BM another picture");
    const auto points = s.of(script);
    ASSERT_EQ(points.size(), 1u);
    std::string kept, thumbnail;
    ASSERT_TRUE(s.points.read(points[0], kept, &thumbnail));
    EXPECT_EQ(kept, crlf({"a", "b", "c"}));
    EXPECT_EQ(thumbnail, "BM a picture");
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count();
    // The point's time is in seconds since the epoch; 60 seconds are allowed for a slow run.
    EXPECT_GE(points[0].time, seconds);
    EXPECT_LE(points[0].time, seconds + 60);
    EXPECT_EQ(utc_time_text(0), "1970-01-01T00:00:00Z");
    // 1797135002 seconds after the epoch is formatted as an ISO 8601 UTC time with a trailing Z.
    EXPECT_EQ(utc_time_text(1797135002), "2026-12-13T04:10:02Z");
}

TEST(RestorePoints, AStateLikeTheNewestIsNotKeptTwice)
{
    Store s;
    const fs::path script = s.game / "Slot1.n";
    // Only a state equal to the newest point is skipped. Five takes give three points, and the
    // last "one" is kept although it equals the oldest.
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
    Store s;
    const fs::path script = s.game / "Slot1.n";
    // Sixty takes give ids 1 to 60. The newest kKept (60 down to 11) and the first (1) stay, so 51
    // points, with ids 2 to 10 dropped.
    for (int i = 1; i <= 60; ++i)
        ASSERT_TRUE(s.points.take(script, "state " + std::to_string(i), RestoreTrigger::Set));
    const auto points = s.of(script);
    ASSERT_EQ(points.size(), RestorePoints::kKept + 1);
    EXPECT_EQ(points.front().id, 60u);
    EXPECT_EQ(points[RestorePoints::kKept - 1].id, 11u);
    EXPECT_EQ(points.back().id, 1u);
    EXPECT_EQ(s.bytes(points.back()), "state 1");
    // The folder holds the kept points plus one note file, savegame.txt, which names the script.
    EXPECT_EQ(entries(s.folder(script)).size(), RestorePoints::kKept + 2)
        << "the points and the note of which savegame they are of";
}

TEST(RestorePoints, TwoSavegamesOfOneNameInTwoFoldersKeepTheirOwn)
{
    Store s;
    fs::create_directories(s.dir / "other" / "Run" / "save");
    const fs::path a = s.game / "Slot1.n";
    const fs::path b = s.dir / "other" / "Run" / "save" / "Slot1.n";
    // Both scripts are named Slot1.n, so the folder that keeps each one's points must be told
    // apart by more than its file name.
    ASSERT_TRUE(s.points.take(a, "of a", RestoreTrigger::Save));
    ASSERT_TRUE(s.points.take(b, "of b", RestoreTrigger::Save));
    EXPECT_NE(s.folder(a), s.folder(b));
    ASSERT_EQ(s.of(a).size(), 1u);
    ASSERT_EQ(s.of(b).size(), 1u);
    EXPECT_EQ(s.bytes(s.of(a)[0]), "of a");
    EXPECT_EQ(s.bytes(s.of(b)[0]), "of b");
    // The note holds the script's canonical path and a newline, even when the script itself does
    // not exist.
    EXPECT_EQ(read_bytes(s.folder(a) / "savegame.txt"),
              (fs::canonical(s.game) / "Slot1.n").string() + "\n");
#ifndef _WIN32
    // The same savegame reached through a link is the same savegame.
    fs::create_directory_symlink(s.game, s.dir / "link");
    // A path through a linked folder resolves to the same canonical path, and so to the same
    // points folder.
    EXPECT_EQ(s.folder(s.dir / "link" / "Slot1.n"), s.folder(a));
#endif
}

// A point cut short (a crash while it was written) is damaged; the next one takes the next id.
TEST(RestorePoints, APointCutShortIsDamagedAndTheNextTakesTheNextId)
{
    Store s;
    const fs::path script = s.game / "Slot1.n";
    ASSERT_TRUE(s.points.take(script, "whole", RestoreTrigger::Save));
    const fs::path first = s.of(script).at(0).file;
    auto bytes = read_bytes(first);
    // This writes by hand a copy of point 1 with its last two bytes cut off, named as the next
    // point would be, "000002.point".
    write_bytes(s.folder(script) / "000002.point", bytes.substr(0, bytes.size() - 2));
    ASSERT_TRUE(s.points.take(script, "next", RestoreTrigger::Save));
    const auto points = s.of(script);
    // The damaged file still takes up id 2, so the next point takes 3 rather than reusing it.
    EXPECT_EQ(ids(points), (std::vector<std::uint64_t>{3, 2, 1}));
    EXPECT_TRUE(points[0].whole());
    EXPECT_FALSE(points[1].whole());
    EXPECT_TRUE(points[2].whole());
}

// What can be wrong with a point file: each is listed as damaged, saying what, and never read.
struct DamageCase {
    const char* name;
    // Damages the point file `file` of savegame Slot1.n; `other` is a whole point of another.
    std::function<void(const fs::path& file, const fs::path& other)> damage;
    const char* says;
};
// gtest prints a parameter with PrintTo, so failures name the case rather than dumping its bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedPoint : public testing::TestWithParam<DamageCase> {};

void flip_byte(const fs::path& file, std::size_t fromEnd)
{
    std::string bytes = read_bytes(file);
    // This flips the lowest bit of the byte `fromEnd` bytes before the end. A point holds its
    // header, a blank line, the script, then the thumbnail, as in the point without checksums
    // below. The thumbnail "BM a picture" is 12 bytes, so 3 lands in it and 20 in the script.
    bytes[bytes.size() - fromEnd] ^= 0x01;
    write_bytes(file, bytes);
}

// Gives `key` in the header of point file `file` the value `value`.
void write_header_value(const fs::path& file, const std::string& key, const std::string& value)
{
    const std::string bytes = read_bytes(file);
    // A leading newline makes the match start a header line, so the key is never matched within
    // another line's value.
    const std::string line = "\n" + key + " ";
    const std::size_t at = bytes.find(line);
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = bytes.find('\n', at + 1);
    // The value is replaced up to the next newline. For example, "\nscript 12\n" with "x" becomes
    // "\nscript x\n".
    write_bytes(file, bytes.substr(0, at + line.size()) + value + bytes.substr(end));
}

TEST_P(DamagedPoint, IsListedAsDamagedAndNeverRead)
{
    Store s;
    const fs::path script = s.game / "Slot1.n";
    const fs::path other = s.game / "Slot2.n";
    write_bytes(s.game / "Slot1.bmp", "BM a picture");
    ASSERT_TRUE(s.points.take(script, crlf({"kept", "b", "c"}), RestoreTrigger::Save));
    ASSERT_TRUE(s.points.take(other, crlf({"another savegame's", "b", "c"}), RestoreTrigger::Save));
    // The point of Slot1.n is damaged after both points exist, so listing has only its own file to
    // show.
    const fs::path file = s.of(script).at(0).file;
    GetParam().damage(file, s.of(other).at(0).file);

    std::vector<RestorePoint> points;
    ASSERT_TRUE(s.points.list(script, points));
    ASSERT_EQ(points.size(), 1u);
    EXPECT_FALSE(points[0].whole());
    EXPECT_NE(points[0].damage.find(GetParam().says), std::string::npos) << points[0].damage;
    std::string kept;
    // Reading must refuse a damaged point rather than return its bytes.
    const ScriptResult r = s.points.read(points[0], kept);
    EXPECT_FALSE(r);
    EXPECT_NE(r.message().find("is a damaged restore point: "), std::string::npos) << r.message();
    // A damaged point does not count as keeping its state.
    EXPECT_FALSE(s.points.keeps(script, crlf({"kept", "b", "c"})));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedPoint,
    testing::Values(
        DamageCase{"AFlippedByteInTheSavegame",
                   [](const fs::path& f, const fs::path&) { flip_byte(f, 20); },
                   "its content does not match its checksum"},
        DamageCase{"AFlippedByteInTheThumbnail",
                   [](const fs::path& f, const fs::path&) { flip_byte(f, 3); },
                   "its content does not match its checksum"},
        DamageCase{"CutShort",
                   [](const fs::path& f, const fs::path&) {
                       const std::string b = read_bytes(f);
                       // Dropping the last byte makes the file one byte shorter than its header's
                       // sizes add up to.
                       write_bytes(f, b.substr(0, b.size() - 1));
                   },
                   "bytes long where its header gives"},
        // Sizes in the header larger than the file: nothing is read past its end.
        DamageCase{"AnOversizedHeader",
                   [](const fs::path& f, const fs::path&) {
                       // This size is far larger than the file, so the read must check the header
                       // against the file's length rather than read past its end.
                       write_header_value(f, "script", "99999999999");
                   },
                   "bytes long where its header gives"},
        DamageCase{"AHeaderWithoutNumbers",
                   [](const fs::path& f, const fs::path&) { write_header_value(f, "script", "x"); },
                   "it has no readable header"},
        DamageCase{"NoHeaderAtAll",
                   [](const fs::path& f, const fs::path&) { write_bytes(f, "some bytes"); },
                   "it has no readable header"}),
    RowName());

#ifndef _WIN32
// Symbolic links and these file kinds are set up only on POSIX systems, so these cases are
// instantiated there alone.
INSTANTIATE_TEST_SUITE_P(Posix, DamagedPoint,
                         testing::Values(
                             // A link is never followed, least of all to another savegame's point.
                             DamageCase{"ALinkToAnotherSavegamesPoint",
                                        [](const fs::path& f, const fs::path& other) {
                                            fs::remove(f);
                                            // The link leads to a whole, valid point, so only the
                                            // refusal to follow links can mark it damaged.
                                            fs::create_symlink(other, f);
                                        },
                                        "it is a link, which is never followed"},
                             DamageCase{"AFolder",
                                        [](const fs::path& f, const fs::path&) {
                                            fs::remove(f);
                                            // A folder in the place of a point file is listed as
                                            // damaged, not skipped.
                                            fs::create_directory(f);
                                        },
                                        "it is not a regular file"}),
                         RowName());
#endif

// A point kept by version 0.1 has no checksums: it is read as it is.
TEST(RestorePoints, APointWithoutChecksumsIsReadAsBefore)
{
    Store s;
    const fs::path script = s.game / "Slot1.n";
    fs::create_directories(s.folder(script));
    // This is the format with no checksum lines. The header's sizes split the body after the blank
    // line into "abcde", 5 bytes of script, and "BM", 2 bytes of thumbnail.
    write_bytes(s.folder(script) / "000001.point",
                "vandralis-editor restore point\ntime 2026-12-13T04:10:02Z\ntrigger set\n"
                "script 5\nthumbnail 2\n\nabcdeBM");
    const auto points = s.of(script);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(points[0].whole());
    // whole() is true while checked is false, so a point whose sizes agree counts as whole even
    // when no checksum was verified.
    EXPECT_FALSE(points[0].checked);
    std::string kept, picture;
    ASSERT_TRUE(s.points.read(points[0], kept, &picture));
    EXPECT_EQ(kept, "abcde");
    EXPECT_EQ(picture, "BM");
}

// One savegame reached by two names has one history, with one first point.
TEST(RestorePoints, TwoNamesOfOneSavegameShareOneHistory)
{
    Store s;
    const fs::path slot = s.game / "Slot3.n";
    write_bytes(slot, crlf({"a", "b", "c"}));
    const fs::path current = s.dir / "Current.n";
#ifdef _WIN32
    GTEST_SKIP() << "links need rights a Windows test does not have";
#else
    // Current.n sits outside the game folder and leads to Slot3.n, so the two paths name one
    // savegame.
    fs::create_symlink(slot, current);
    ASSERT_TRUE(s.points.take(current, "first state", RestoreTrigger::Set));
    ASSERT_TRUE(s.points.take(slot, "second state", RestoreTrigger::Set));
    EXPECT_EQ(s.folder(current), s.folder(slot));
    // The folder is named after the link's target, Slot3.n, followed by "-".
    EXPECT_TRUE(s.folder(slot).filename().string().starts_with("Slot3.n-"));
    EXPECT_EQ(ids(s.of(current)), (std::vector<std::uint64_t>{2, 1}));
    // The first point, taken through the link, is the oldest of the one shared history.
    EXPECT_EQ(s.bytes(s.of(slot).back()), "first state");
#endif
}

// A deleted savegame keeps its points, and can be brought back from one.
TEST(RestorePoints, ADeletedSavegameKeepsItsPointsAndComesBack)
{
    Store s;
    const fs::path script = s.game / "Slot4.n";
    write_bytes(script, crlf({"a", "b", "c"}));
    ASSERT_TRUE(s.points.take(script, crlf({"a", "b", "c"}), RestoreTrigger::Save));
    fs::remove(script);
    // The points folder is found from the path alone, so it is found even though the savegame no
    // longer exists.
    const auto points = s.of(script);
    ASSERT_EQ(points.size(), 1u) << "the same key for the savegame that is gone";

    ScriptEdit edit(script);
    edit.keep_restore_points(&s.points);
    // open() reports NotFound. open_absent() is the way to replace a savegame that is not there.
    EXPECT_EQ(edit.open().code, ScriptResult::Code::NotFound);
    ASSERT_TRUE(edit.open_absent());
    ASSERT_TRUE(edit.replace(s.bytes(points[0]), std::nullopt, RestoreTrigger::Restore));
    EXPECT_EQ(read_bytes(script), crlf({"a", "b", "c"}));
    // No point is added, since a missing file has no state to keep.
    EXPECT_EQ(s.of(script).size(), 1u) << "nothing was there to keep";

    // Should another program create it in between, it is left alone.
    fs::remove(script);
    ScriptEdit late(script);
    ASSERT_TRUE(late.open_absent());
    // The file is created between open_absent and replace, as another program might do.
    write_bytes(script, "the game's\r\n");
    // Changed means the file is no longer as it was at open, so the replace leaves it as it is.
    EXPECT_EQ(late.replace("restored\r\n", std::nullopt).code, ScriptResult::Code::Changed);
    EXPECT_EQ(read_bytes(script), "the game's\r\n");
}

#ifndef _WIN32
// Where no point can be kept, nothing is saved: the user asked for safety. `points` is made
// in the process that saves.
void expect_no_save(const std::function<RestorePoints(const TempDir&)>& points, const char* says,
                    bool nobodysSavegame = false)
{
    TempDir dir;
    // Everyone may write in the folder, so in the nobody case a backup or temporary file could be
    // created there. Any that appear are caught by the final check.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const fs::path script = dir / "Slot1.n";
    const std::string original = read_bytes(data_file("script/realistic.n"));
    write_bytes(script, original);
    if (nobodysSavegame) {
        // The savegame is given to the user and group the forked save runs as, so that save may
        // write it.
        ASSERT_EQ(::chown(script.c_str(), 65534, 65534), 0);
    }
    // The store is made by the callback after any change of user, so it runs in the process that
    // saves.
    const RestorePoints store = points(dir);
    ScriptEdit edit(script);
    edit.keep_restore_points(&store);
    ASSERT_TRUE(edit.open());
    // A backup path is given, so the check below shows that no backup was written either.
    const ScriptResult r = edit.replace("new\r\n", dir / "Slot1.bak");
    EXPECT_EQ(r.code, ScriptResult::Code::NoRestorePoint);
    EXPECT_NE(r.message().find("Slot1.n: was not saved: no restore point of it could be kept"),
              std::string::npos)
        << r.message();
    EXPECT_NE(r.message().find(says), std::string::npos) << r.message();
    EXPECT_EQ(read_bytes(script), original);
    // "data" is the only other entry allowed, since the callbacks create it themselves.
    for (const std::string& name : entries(dir.path()))
        EXPECT_TRUE(name == "Slot1.n" || name == "data")
            << "no backup, no temporary file: " << name;
}

TEST(RestorePoints, ASaveStopsWhereTheirFolderCannotBeMade)
{
    expect_no_save(
        [](const TempDir& d) {
            // "data" is a file, so no folder can be created below it, and the system reports "Not
            // a directory".
            write_bytes(d / "data", "not a folder");
            return RestorePoints(d / "data" / "restore-points");
        },
        "cannot be created: Not a directory.");
}

TEST(RestorePoints, ASaveStopsWhereTheirFolderCannotBeWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the save as another user";
    // The child drops root for good, so it runs in its own process to leave the test runner root.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The data folder is root's; the save runs as nobody, who may write the savegame.
        expect_no_save(
            [](const TempDir& d) {
                fs::create_directories(d / "data");
                // Groups and the group id are dropped before the user id, since once the user id
                // is nobody, neither may be changed.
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

struct RootCase {
    const char* name;
    // When set, only an absolute value names a folder, as the RelativeDataHome case shows.
    const char* xdgDataHome;  // nullptr: not set
    const char* home;
    // nullptr means no root is expected from the environment. The test then checks only that the
    // fallback ends as a home's data folder would.
    const char* root;  // nullptr: none
};
void PrintTo(const RootCase& c, std::ostream* os) { *os << c.name; }

class UserRoot : public testing::TestWithParam<RootCase> {};

TEST_P(UserRoot, FollowsTheEnvironment)
{
    const RootCase& c = GetParam();
    // setenv and unsetenv change the whole process's environment. The test sets them before
    // user_root reads them.
    c.xdgDataHome ? ::setenv("XDG_DATA_HOME", c.xdgDataHome, 1) : ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", c.home, 1);
    std::string why;
    const fs::path root = RestorePoints::user_root(why);
    if (c.root) {
        EXPECT_EQ(root, fs::path(c.root));
    } else {
        // HOME is relative here, so the root comes from the user's passwd entry, whose path is not
        // known to the test.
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
        r = edit.replace(original + "x\r\n", std::nullopt);
    }
    EXPECT_EQ(r.code, ScriptResult::Code::NoRestorePoint);
    EXPECT_NE(r.message().find("no restore point of it could be kept"), std::string::npos)
        << r.message();
    // "File too large" is the system's message for a write past the file-size limit, and it is
    // passed on in the result.
    EXPECT_NE(r.message().find("File too large"), std::string::npos) << r.message();
    EXPECT_EQ(read_bytes(script), original);
    // Only the savegame remains in the game folder, with no backup and no temporary file.
    EXPECT_EQ(entries(s.game), std::vector<std::string>{"Slot1.n"});
}

// Two programs keeping points of one savegame at once: every point lands whole, under an id
// of its own.
TEST(RestorePoints, TwoProgramsKeepingPointsAtOnceCorruptNothing)
{
    Store s;
    const fs::path script = s.game / "Slot1.n";
    // Each of the 2 child processes takes 20 points, giving 40 takes in all.
    constexpr int kEach = 20;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            // Each state differs from any the other child writes, so no take is skipped as equal
            // to the newest, whichever order they land in.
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
    // Exactly 40 points shows that no take was lost or given an id another had taken.
    ASSERT_EQ(points.size(), 2u * kEach);
    std::map<std::string, int> states;
    for (const RestorePoint& point : points)
        ++states[s.bytes(point)];
    // Counting the distinct contents catches two points that hold the same state, which would
    // happen if one overwrote another or their bytes were mixed.
    EXPECT_EQ(states.size(), 2u * kEach) << "each state once, none lost or mixed";
}

// A folder of points this user cannot read is an error naming it, not "no points yet".
TEST(RestorePoints, AFolderThatCannotBeReadIsAnError)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a folder of another owner";
    Store s;
    const fs::path script = s.game / "Slot1.n";
    ASSERT_TRUE(s.points.take(script, "kept", RestoreTrigger::Save));
    // Others may pass through the temporary folder and "points" down to the savegame's folder. The
    // folder itself, at 0700, may be read by its owner, root, alone.
    ASSERT_EQ(::chmod(s.dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((s.dir / "points").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(s.folder(script).c_str(), 0700), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The drop follows the same order as before, groups, then group id, then user id. Exit
        // code 2 tells a failed drop from a wrong result.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
            ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(2);
        std::vector<RestorePoint> points;
        const ScriptResult r = s.points.list(script, points);
        // The error must name the points folder itself and carry the system's reason, not report
        // an empty list.
        const bool right =
            !r && r.file == s.folder(script) &&
            r.message().find("cannot be read: Permission denied") != std::string::npos;
        ::_exit(right ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
#endif

}  // namespace
