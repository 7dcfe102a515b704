// Whole savegames between slots and to the trash, in the core: what the trash's files say, the
// home trash and a file system's own, and each operation failing part-way, made real by the
// native layer's fault hook, a second process holding the lock, and a second file system.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

#include "fault_hook.h"
#include "restorepoints/restore_points.h"
#include "safefile/file_io.h"
#include "safefile/native_file.h"
#include "safefile/temporary_file.h"
#include "safefile/trash.h"
#include "savegame/savegame_moves.h"
#include "support.h"

#ifndef _WIN32
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace vandralis;
using namespace vandralis::test;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Sets an environment variable for the test's time.
class Environment {
public:
    // Any value the variable had before is kept, so the destructor can put it back.
    Environment(const char* name, const fs::path& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
#ifdef _WIN32
        _putenv_s(name, value.string().c_str());
#else
        ::setenv(name, value.c_str(), 1);
#endif
    }
    ~Environment()
    {
#ifdef _WIN32
        // With _putenv_s an empty value removes the variable, which is how a variable that had no
        // value before is taken away again.
        _putenv_s(name_, old_ ? old_->c_str() : "");
#else
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
#endif
    }

private:
    // Only the pointer is kept, so the name passed in must outlive this object; the string
    // literals used here do.
    const char* name_;
    std::optional<std::string> old_;
};

// Two savegames of a save folder, Slot2 and Slot5, each a script and a thumbnail, and a
// folder for restore points.
struct TwoSlots {
    TempDir dir;
    TempDir pointsDir;
    // Restore points go to a folder apart from the savegames, so files() lists only slot files and
    // a test can check the points folder stayed empty.
    RestorePoints points{pointsDir.path()};
    fs::path slot2 = dir / "Slot2.n";
    fs::path slot5 = dir / "Slot5.n";
    std::string two = crlf({".settimeofday 100.000000", ";slot two"});
    std::string five = crlf({".settimeofday 500.000000", ";slot five"});

    TwoSlots()
    {
        write_bytes(slot2, two);
        write_bytes(dir / "Slot2.bmp", "BM picture of two");
        write_bytes(slot5, five);
        write_bytes(dir / "Slot5.bmp", "BM picture of five");
    }
    // Patience of 300 ms keeps a test that meets a held lock from waiting long; backup decides
    // whether the replaced script is also kept as a .bak, as the copy test with options(true)
    // shows.
    SlotMoveOptions options(bool backup = false) const
    {
        SlotMoveOptions o;
        o.points = &points;
        o.backup = backup;
        o.timing.lockPatience = 300ms;
        o.timing.writerPatience = 300ms;
        return o;
    }
    // The savegame kept by restore point `id` of `script`: script and thumbnail.
    std::pair<std::string, std::string> point(const fs::path& script, std::uint64_t id) const
    {
        // Finds the point by id among those listed for script and reads its script and thumbnail;
        // an id not found records a failure and returns two empty strings, so the comparison that
        // follows fails as well.
        std::vector<RestorePoint> list;
        EXPECT_TRUE(points.list(script, list));
        for (const RestorePoint& p : list)
            if (p.id == id) {
                std::string bytes, thumbnail;
                EXPECT_TRUE(points.read(p, bytes, &thumbnail));
                return {bytes, thumbnail};
            }
        ADD_FAILURE() << "no restore point " << id << " of " << script;
        return {};
    }
    std::vector<std::string> files() const { return entries(dir.path()); }
};

// ---------------------------------------------------------------------------------------------
// The trash's own words.

struct InfoCase {
    const char* name;
    const char* path;
    const char* encoded;
};

class TrashInfo : public ::testing::TestWithParam<InfoCase> {};

TEST_P(TrashInfo, SaysWhereTheFileCameFromPercentEncoded)
{
    const InfoCase& c = GetParam();
    EXPECT_EQ(percent_encoded(c.path), c.encoded);
}

// The rows show letters, digits, '/' and the marks - _ . ~ kept, while blank, comma, percent,
// plus, equals and every byte of a line break or of UTF-8 become %XX in upper-case hex, so a path
// cannot end the Path= line or add a line of its own.
INSTANTIATE_TEST_SUITE_P(
    Table, TrashInfo,
    ::testing::Values(
        InfoCase{"PlainNamesStay", "/home/u/Games/Run/save/Slot5.n",
                 "/home/u/Games/Run/save/Slot5.n"},
        InfoCase{"BlanksAndCommas", "/g/save folder, 1/Slot5.n", "/g/save%20folder%2C%201/Slot5.n"},
        InfoCase{"PercentAndPlus", "/g/100%+x/a.n", "/g/100%25%2Bx/a.n"},
        InfoCase{"BytesOfUtf8", "/g/\xC3\xA4/a.n", "/g/%C3%A4/a.n"},
        InfoCase{"LineBreaksCannotEndTheLine", "/g/a\nPath=/etc/x", "/g/a%0APath%3D/etc/x"},
        InfoCase{"UnreservedMarks", "/g/a-b_c.d~e", "/g/a-b_c.d~e"}),
    RowName());

TEST(TrashInfo, IsTheThreeLinesAFileManagerReadsWithTheLocalTime)
{
    // Time 0 is the epoch: 1970-01-01 in UTC, but still 1969-12-31 in a zone west of UTC, which is
    // why both starts are accepted below.
    const std::string text = trash_info_text("/g/Slot5.n", 0);
    // 36 characters reach just into the third line, so the header and the Path line are checked
    // with their exact line ends.
    ASSERT_EQ(text.substr(0, 36), "[Trash Info]\nPath=/g/Slot5.n\nDeletio");
    const std::string date = text.substr(text.find("DeletionDate=") + 13);
    // YYYY-MM-DDThh:mm:ss, local time, without a zone.
    ASSERT_EQ(date.size(), 20u) << date;
    EXPECT_EQ(date[4], '-');
    EXPECT_EQ(date[10], 'T');
    EXPECT_EQ(date.back(), '\n');
    EXPECT_TRUE(date.starts_with("1970-01-01T") || date.starts_with("1969-12-31T")) << date;
}

TEST(RestoreTrigger, EveryTriggerReadsBackFromItsName)
{
    // Each listed trigger must survive the trip from name back to trigger; the check at the end
    // shows names match by exact case only.
    for (const RestoreTrigger t :
         {RestoreTrigger::Save, RestoreTrigger::Set, RestoreTrigger::Restore,
          RestoreTrigger::Convert, RestoreTrigger::Recovered, RestoreTrigger::Copy,
          RestoreTrigger::Swap, RestoreTrigger::Delete}) {
        ASSERT_FALSE(trigger_name(t).empty());
        EXPECT_EQ(trigger_named(trigger_name(t)), t) << trigger_name(t);
    }
    EXPECT_EQ(trigger_name(RestoreTrigger::Delete), "delete");
    EXPECT_FALSE(trigger_named("Delete").has_value());
}

// ---------------------------------------------------------------------------------------------
// Copy and swap.

TEST(SlotMoves, ACopyKeepsTheDestinationAsItsRestorePointWithItsThumbnail)
{
    TwoSlots s;
    SlotMoveReport report;
    // With backup on, the destination's old script is kept both as Slot5.bak and as a restore
    // point that also holds its old thumbnail; the report's one changed entry names that point.
    ASSERT_TRUE(copy_savegame(s.slot2, s.slot5, s.options(true), report));
    EXPECT_EQ(read_bytes(s.slot5), s.two);
    EXPECT_EQ(read_bytes(s.dir / "Slot5.bmp"), "BM picture of two");
    EXPECT_EQ(read_bytes(s.dir / "Slot5.bak"), s.five);
    EXPECT_EQ(read_bytes(s.slot2), s.two) << "the source is left as it is";
    ASSERT_EQ(report.changed.size(), 1u);
    EXPECT_TRUE(report.changed[0].held);
    EXPECT_EQ(s.point(s.slot5, report.changed[0].point),
              (std::pair<std::string, std::string>{s.five, "BM picture of five"}));
    // The listing shows no temporary or extra file left in the save folder after the copy.
    EXPECT_EQ(s.files(), (std::vector<std::string>{"Slot2.bmp", "Slot2.n", "Slot5.bak", "Slot5.bmp",
                                                   "Slot5.n"}));
}

TEST(SlotMoves, ACopyFromASavegameWithoutThumbnailTakesTheDestinationsAway)
{
    TwoSlots s;
    // With no thumbnail at the source, the destination's old thumbnail is removed instead of kept,
    // yet the restore point still holds it.
    fs::remove(s.dir / "Slot2.bmp");
    SlotMoveReport report;
    ASSERT_TRUE(copy_savegame(s.slot2, s.slot5, s.options(), report));
    EXPECT_FALSE(report.thumbnailCopied);
    EXPECT_FALSE(fs::exists(s.dir / "Slot5.bmp")) << "it would show the other savegame";
    EXPECT_EQ(s.point(s.slot5, report.changed.at(0).point).second, "BM picture of five");
}

TEST(SlotMoves, ASwapWithAnEmptySlotMovesTheSavegame)
{
    TwoSlots s;
    const fs::path slot9 = s.dir / "Slot9.n";
    SlotMoveReport report;
    // The empty slot has no files, so the swap leaves Slot2's files under Slot9's names and
    // nothing under Slot2's.
    ASSERT_TRUE(swap_savegames(s.slot2, slot9, s.options(), report));
    EXPECT_EQ(read_bytes(slot9), s.two);
    EXPECT_EQ(read_bytes(s.dir / "Slot9.bmp"), "BM picture of two");
    EXPECT_EQ(s.files(),
              (std::vector<std::string>{"Slot5.bmp", "Slot5.n", "Slot9.bmp", "Slot9.n"}));
    // Two entries, one per slot; only the first, Slot2's, is held, and its point keeps Slot2's
    // script; the slot that was empty had nothing to keep.
    ASSERT_EQ(report.changed.size(), 2u);
    EXPECT_TRUE(report.changed[0].held);
    EXPECT_FALSE(report.changed[1].held);
    EXPECT_EQ(s.point(s.slot2, report.changed[0].point).first, s.two);
}

struct Refusal {
    const char* name;
    const char* src;
    const char* dest;
    ScriptResult::Code code;
    const char* says;
};

class SlotMoveRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(SlotMoveRefusals, ChangeNothing)
{
    const Refusal& c = GetParam();
    TwoSlots s;
    // The folder as it was, so each refused copy can be shown to leave every file alone and keep
    // no restore point.
    const std::vector<std::string> before = s.files();
    SlotMoveReport report;
    const ScriptResult copied = copy_savegame(s.dir / c.src, s.dir / c.dest, s.options(), report);
    EXPECT_EQ(copied.code, c.code) << copied.message();
    EXPECT_NE(copied.message().find(c.says), std::string::npos) << copied.message();
    EXPECT_EQ(s.files(), before);
    EXPECT_EQ(read_bytes(s.slot5), s.five);
    EXPECT_TRUE(fs::is_empty(s.pointsDir.path())) << "no restore point was kept";
}

// The rows cover a missing source, the same file named through "./", and a destination that is the
// source's own thumbnail or backup; each must be refused before anything is written.
INSTANTIATE_TEST_SUITE_P(
    Table, SlotMoveRefusals,
    ::testing::Values(Refusal{"SourceMissing", "Slot7.n", "Slot5.n", ScriptResult::Code::NotFound,
                              "Slot7.n: does not exist, so there is nothing to copy."},
                      Refusal{"ItselfByAnotherPath", "Slot5.n", "./Slot5.n",
                              ScriptResult::Code::WriteFailed, "is the same savegame as"},
                      Refusal{"ItsOwnThumbnail", "Slot5.n", "Slot5.bmp",
                              ScriptResult::Code::WriteFailed, "shares a file with"},
                      Refusal{"OntoItsOwnBackup", "Slot5.n", "Slot5.bak",
                              ScriptResult::Code::WriteFailed, "shares a file with"}),
    RowName());

// The second script of a swap cannot be replaced (a device failing at its rename): the first
// is put back as it was, and the thumbnails are never touched.
TEST(SlotMoves, ASwapWhoseSecondReplaceFailsPutsTheFirstBack)
{
    TwoSlots s;
    // The hook fails, with EIO and before it happens, only the step that puts a new file in place
    // under Slot5.n; Slot2.n has been replaced by then, so the swap has to undo it.
    const FaultHook hook([&](native::Call call, const fs::path& file, bool after) {
        return !after && (call == native::Call::Exchange || call == native::Call::Rename) &&
                       file == s.slot5
                   ? EIO
                   : 0;
    });
    SlotMoveReport report;
    const ScriptResult swapped = swap_savegames(s.slot2, s.slot5, s.options(), report);
    EXPECT_EQ(swapped.code, ScriptResult::Code::WriteFailed);
    EXPECT_EQ(swapped.file, s.slot5);
    // putBack lists each file restored after the failure, here only Slot2.n; an empty notPutBack
    // means no undo failed.
    EXPECT_EQ(report.putBack, std::vector<fs::path>{s.slot2});
    EXPECT_TRUE(report.notPutBack.empty());
    EXPECT_EQ(read_bytes(s.slot2), s.two);
    EXPECT_EQ(read_bytes(s.slot5), s.five);
    EXPECT_EQ(read_bytes(s.dir / "Slot2.bmp"), "BM picture of two");
    EXPECT_EQ(read_bytes(s.dir / "Slot5.bmp"), "BM picture of five");
    EXPECT_EQ(s.files(),
              (std::vector<std::string>{"Slot2.bmp", "Slot2.n", "Slot5.bmp", "Slot5.n"}));
}

// A thumbnail that fails once both scripts are swapped: both scripts go back, and the thumbnail
// that was swapped already too.
TEST(SlotMoves, ASwapWhoseLastThumbnailFailsPutsEverythingBack)
{
    TwoSlots s;
    const fs::path failing = s.dir / "Slot5.bmp";
    // ENOSPC for the step that puts Slot5.bmp in place; by then both scripts and Slot2.bmp have
    // been swapped, so all three must be restored.
    const FaultHook hook([&](native::Call call, const fs::path& file, bool after) {
        return !after && (call == native::Call::Exchange || call == native::Call::Rename) &&
                       file == failing
                   ? ENOSPC
                   : 0;
    });
    SlotMoveReport report;
    const ScriptResult swapped = swap_savegames(s.slot2, s.slot5, s.options(), report);
    EXPECT_EQ(swapped.file, failing) << swapped.message();
    EXPECT_EQ(report.putBack, (std::vector<fs::path>{s.dir / "Slot2.bmp", s.slot5, s.slot2}));
    EXPECT_EQ(read_bytes(s.slot2), s.two);
    EXPECT_EQ(read_bytes(s.slot5), s.five);
    EXPECT_EQ(read_bytes(s.dir / "Slot2.bmp"), "BM picture of two");
    EXPECT_EQ(read_bytes(failing), "BM picture of five");
}

// A copy whose thumbnail cannot be written once the script is replaced: the script goes back.
TEST(SlotMoves, ACopyWhoseThumbnailFailsPutsTheScriptBack)
{
    TwoSlots s;
    const FaultHook hook([&](native::Call call, const fs::path& file, bool after) {
        // is_temporary_of picks out the temporary file made for Slot5.bmp, so writing the new
        // thumbnail fails after Slot5.n was already replaced.
        return !after && call == native::Call::Write && is_temporary_of(file, s.dir / "Slot5.bmp")
                   ? ENOSPC
                   : 0;
    });
    SlotMoveReport report;
    const ScriptResult copied = copy_savegame(s.slot2, s.slot5, s.options(), report);
    EXPECT_EQ(copied.file, s.dir / "Slot5.bmp") << copied.message();
    // The reason carries the system's text for the error, here the one for ENOSPC.
    EXPECT_NE(copied.reason.find("No space left on device"), std::string::npos) << copied.reason;
    EXPECT_EQ(report.putBack, std::vector<fs::path>{s.slot5});
    EXPECT_EQ(read_bytes(s.slot5), s.five);
    EXPECT_EQ(read_bytes(s.dir / "Slot5.bmp"), "BM picture of five");
}

// ---------------------------------------------------------------------------------------------
// Delete.

TEST(SlotMoves, DeletingForGoodKeepsARestorePointWithTheThumbnail)
{
    TwoSlots s;
    SlotMoveReport report;
    // Deleting for good leaves no trash entry, yet the savegame is still kept as a restore point
    // with its thumbnail.
    ASSERT_TRUE(delete_savegame(s.slot5, Disposal::Permanently, s.options(), report));
    EXPECT_EQ(s.files(), (std::vector<std::string>{"Slot2.bmp", "Slot2.n"}));
    EXPECT_TRUE(report.trashed.empty());
    EXPECT_EQ(s.point(s.slot5, report.changed.at(0).point),
              (std::pair<std::string, std::string>{s.five, "BM picture of five"}));
    // The slot is empty now, so a second delete is NotFound rather than a success.
    const ScriptResult again = delete_savegame(s.slot5, Disposal::Permanently, s.options(), report);
    EXPECT_EQ(again.code, ScriptResult::Code::NotFound);
}

#ifndef _WIN32
TEST(SlotMoves, DeletingMovesBothFilesToTheHomeTrashUnderFreeNames)
{
    TwoSlots s;
    TempDir data;
    // XDG_DATA_HOME points the home trash at a temporary folder, so the test never touches the
    // user's real trash.
    const Environment xdg("XDG_DATA_HOME", data.path());
    // A savegame of that name is in the trash already: this one takes the next free name.
    fs::create_directories(data / "Trash" / "info");
    // The name Slot5.n is taken by an info file and Slot5.2.n by a file without one, so the
    // script's first free name is Slot5.3.n; the thumbnail meets no clash and keeps its name.
    write_bytes(data / "Trash" / "info" / "Slot5.n.trashinfo", "[Trash Info]\n");
    fs::create_directories(data / "Trash" / "files");
    write_bytes(data / "Trash" / "files" / "Slot5.2.n", "no info of its own");

    SlotMoveReport report;
    ASSERT_TRUE(delete_savegame(s.slot5, Disposal::Trash, s.options(), report));
    EXPECT_EQ(s.files(), (std::vector<std::string>{"Slot2.bmp", "Slot2.n"}));
    ASSERT_EQ(report.trashed.size(), 2u);
    const fs::path files = data / "Trash" / "files";
    const fs::path info = data / "Trash" / "info";
    EXPECT_EQ(report.trashed[0].file, files / "Slot5.3.n");
    EXPECT_EQ(read_bytes(files / "Slot5.3.n"), s.five);
    EXPECT_EQ(read_bytes(files / "Slot5.bmp"), "BM picture of five");
    const std::string slotInfo = read_bytes(info / "Slot5.3.n.trashinfo");
    // The Path line holds the save folder's canonical path, percent-encoded, so a folder reached
    // through a link is recorded where it really lies.
    EXPECT_TRUE(slotInfo.starts_with(
        "[Trash Info]\nPath=" + percent_encoded(fs::canonical(s.dir.path()).string()) +
        "/Slot5.n\nDeletionDate="))
        << slotInfo;
    // The info file made while trying Slot5.2.n was removed once that name turned out taken among
    // the files, so no info is left without its file.
    EXPECT_FALSE(fs::exists(info / "Slot5.2.n.trashinfo")) << "its attempt was taken back";

    // Back out of the trash, as a failed step puts it back.
    ASSERT_TRUE(put_back_from_trash(report.trashed[0]));
    EXPECT_EQ(read_bytes(s.slot5), s.five);
    EXPECT_FALSE(fs::exists(info / "Slot5.3.n.trashinfo"));
}

// The thumbnail cannot go to the trash once the script is there: the script comes back out.
TEST(SlotMoves, ADeleteWhoseThumbnailFailsPutsTheScriptBackFromTheTrash)
{
    TwoSlots s;
    TempDir data;
    const Environment xdg("XDG_DATA_HOME", data.path());
    const FaultHook hook([&](native::Call call, const fs::path& file, bool after) {
        // Fails only the rename of the thumbnail into the trash's files folder, which comes after
        // the script is already in the trash.
        return !after && call == native::Call::Rename && file.filename() == "Slot5.bmp" &&
                       file.parent_path().filename() == "files"
                   ? EIO
                   : 0;
    });
    SlotMoveReport report;
    const ScriptResult deleted = delete_savegame(s.slot5, Disposal::Trash, s.options(), report);
    EXPECT_EQ(deleted.code, ScriptResult::Code::WriteFailed) << deleted.message();
    // The script is put back under its canonical path, the one recorded in the trash.
    EXPECT_EQ(report.putBack, std::vector<fs::path>{fs::canonical(s.slot5)});
    EXPECT_EQ(read_bytes(s.slot5), s.five);
    EXPECT_EQ(read_bytes(s.dir / "Slot5.bmp"), "BM picture of five");
    // Both trash folders end empty: the script's file and its info file were both taken back out.
    EXPECT_TRUE(fs::is_empty(data / "Trash" / "files"));
    EXPECT_TRUE(fs::is_empty(data / "Trash" / "info"));
}

// A savegame on another file system than the user's data folder goes to that file system's
// own trash, named after this user, with its path relative to the file system's top; where
// that trash cannot be made, to none. The second file system is the machine's /dev/shm.
TEST(SlotMoves, ASavegameOnAnotherFileSystemGoesToThatFileSystemsTrash)
{
    // The test needs /dev/shm on a device of its own; with the same st_dev as the temporary folder
    // the move would not cross file systems, so the test is skipped.
    struct stat shm {
    }, tmp{};
    if (::stat("/dev/shm", &shm) != 0 || ::stat(fs::temp_directory_path().c_str(), &tmp) != 0 ||
        shm.st_dev == tmp.st_dev)
        GTEST_SKIP() << "/dev/shm is not a file system of its own here";
    // The trash this test makes at the top of /dev/shm is named after the effective user id;
    // Cleanup removes it on every way out of the test.
    const fs::path own = "/dev/shm/.Trash-" + std::to_string(::geteuid());
    // symlink_status also counts a dangling link as present, so no existing entry is ever changed.
    if (fs::exists(fs::symlink_status(own)) || fs::exists(fs::symlink_status("/dev/shm/.Trash")))
        GTEST_SKIP() << "/dev/shm has a trash already; it is not ours to change";
    struct Cleanup {
        fs::path own;
        ~Cleanup()
        {
            std::error_code ec;
            fs::remove_all(own, ec);
        }
    } cleanup{own};

    TempDir data;
    const Environment xdg("XDG_DATA_HOME", data.path());
    // mkdtemp fills in the XXXXXX with a unique suffix and creates the folder, so runs side by
    // side do not share a folder.
    char name[] = "/dev/shm/vandralis-test-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    struct Folder {
        fs::path path;
        ~Folder()
        {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } folder{name};
    const fs::path slot = folder.path / "Slot5.n";
    write_bytes(slot, "a savegame\r\n");

    // Where the trash cannot be made (a file holds its name), there is none: refused.
    write_bytes(own, "not a folder");
    TrashCan can;
    const ScriptResult none = find_trash(folder.path, can);
    EXPECT_EQ(none.code, ScriptResult::Code::NoTrash);
    EXPECT_NE(none.reason.find("mounted at /dev/shm"), std::string::npos) << none.reason;
    EXPECT_NE(none.reason.find(own.string() + " is no folder"), std::string::npos) << none.reason;
    SlotMoveReport report;
    TempDir pointsDir;
    RestorePoints points(pointsDir.path());
    SlotMoveOptions options;
    options.points = &points;
    // The delete meets the same refusal and stops before any change, so the savegame stays and no
    // restore point is kept.
    EXPECT_EQ(delete_savegame(slot, Disposal::Trash, options, report).code,
              ScriptResult::Code::NoTrash);
    EXPECT_EQ(read_bytes(slot), "a savegame\r\n");
    EXPECT_TRUE(fs::is_empty(pointsDir.path())) << "nothing kept: nothing was changed";
    // With the blocking file gone the trash can be made, and the same delete now succeeds.
    fs::remove(own);

    ASSERT_TRUE(delete_savegame(slot, Disposal::Trash, options, report));
    EXPECT_FALSE(fs::exists(slot));
    EXPECT_EQ(read_bytes(own / "files" / "Slot5.n"), "a savegame\r\n");
    const std::string info = read_bytes(own / "info" / "Slot5.n.trashinfo");
    // The Path line is relative to the mount's top, /dev/shm, so it holds only the folder's name
    // and the file's name.
    EXPECT_TRUE(
        info.starts_with("[Trash Info]\nPath=" + folder.path.filename().string() + "/Slot5.n\n"))
        << info;
    struct stat made {};
    ASSERT_EQ(::lstat(own.c_str(), &made), 0);
    // Only the permission bits are compared: 0700, owner alone.
    EXPECT_EQ(made.st_mode & 07777, 0700u) << "the user's trash is the user's alone";
    EXPECT_TRUE(fs::is_empty(data.path())) << "the home trash is not used";
}

// A child process holding the lock on a file, as another run of this program saving it does.
pid_t hold_lock(const fs::path& file, std::chrono::milliseconds hold)
{
    // The pipe lets the parent wait until the child really holds the lock, so the caller never
    // starts before the lock is taken.
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        // The child opens its own descriptor; flock locks belong to an open file description, so
        // the child's lock blocks this program's own attempt on the file.
        const int fd = ::open(file.c_str(), O_RDWR);
        char c = 1;
        // On any failure the child exits without writing, so the parent's read meets end of file
        // and -1 is returned.
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready[1], &c, 1) != 1)
            ::_exit(1);
        // _exit ends the forked copy without running exit handlers or the test framework's
        // teardown; its exit releases the lock.
        std::this_thread::sleep_for(hold);
        ::_exit(0);
    }
    char c = 0;
    ::close(ready[1]);
    const bool locked = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    return locked ? child : -1;
}

// A thumbnail another program keeps locked stops a swap before any file changes.
TEST(SlotMoves, AThumbnailAnotherProgramKeepsLockedStopsASwapBeforeAnything)
{
    TwoSlots s;
    // Three seconds is far past the 300 ms lock patience, so the swap gives up while the lock is
    // still held.
    const pid_t holder = hold_lock(s.dir / "Slot5.bmp", 3s);
    ASSERT_GT(holder, 0);
    SlotMoveReport report;
    const ScriptResult swapped = swap_savegames(s.slot2, s.slot5, s.options(), report);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // The child is killed and reaped before these checks, so a failing check leaves no process
    // holding the lock.
    EXPECT_EQ(swapped.code, ScriptResult::Code::Locked) << swapped.message();
    EXPECT_EQ(swapped.file, s.dir / "Slot5.bmp");
    // The lock is met before any file changes, so nothing needed putting back and no restore point
    // was kept.
    EXPECT_TRUE(report.putBack.empty());
    EXPECT_EQ(read_bytes(s.slot2), s.two);
    EXPECT_EQ(read_bytes(s.slot5), s.five);
    EXPECT_TRUE(fs::is_empty(s.pointsDir.path()));
}

// Two names of one savegame, through a link, are one savegame: nothing is copied onto itself.
TEST(SlotMoves, ACopyOntoALinkToItselfIsRefused)
{
    TwoSlots s;
    // Slot6.n is a link to Slot5.n; the copy must see through the link and refuse, naming both
    // paths in its message.
    fs::create_symlink(s.slot5, s.dir / "Slot6.n");
    SlotMoveReport report;
    const ScriptResult copied = copy_savegame(s.slot5, s.dir / "Slot6.n", s.options(), report);
    EXPECT_EQ(copied.message(), (s.dir / "Slot6.n").string() + ": is the same savegame as " +
                                    s.slot5.string() + ", so nothing was copied.");
    EXPECT_EQ(read_bytes(s.slot5), s.five);
}
#endif

}  // namespace
