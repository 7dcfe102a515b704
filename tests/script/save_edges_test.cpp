// Saving at the edges: another writer between read and replace, protected and foreign files,
// odd names and kinds of file, a last step that fails, and a run ended by a signal mid-save.
// Each case makes the condition real (a real chmod, a real FIFO, a real signal) and checks the
// files on disk afterwards.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>

#include "script/file_io.h"
#include "script/native_file.h"
#include "script/reader.h"
#include "script/script_lock.h"
#include "script/staged_file.h"
#include "script/writer.h"
#include "support.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace vandralis;
using namespace vandralis::test;
namespace fs = std::filesystem;

namespace {

const std::string kEarlierBackup = "an earlier backup\r\n";

// Slot1.n read as the editor reads a picked slot, with or without an earlier backup beside it.
struct Picked {
    TempDir dir;
    fs::path script = dir / "Slot1.n";
    fs::path backup = dir / "Slot1.bak";
    std::string original = read_bytes(data_file("script/realistic.n"));
    SaveValues values;
    SaveValues asRead;
    SaveLines lines;
    FileRecord read;

    explicit Picked(bool withBackup = true)
    {
        write_bytes(script, original);
        if (withBackup)
            write_bytes(backup, kEarlierBackup);
        EXPECT_TRUE(open_save(script, values, lines, LineFormFix::RewriteFile, &read));
        asRead = values;
        values.charEnergy = "99";
    }

    // Saves as the editor's Save does, with or without a backup; or, holding the bytes it read,
    // as vandralis-save does.
    ScriptResult save(bool withBackup = true, bool holdingBytes = false)
    {
        const AsRead asRead = holdingBytes ? AsRead(read, original) : AsRead(read);
        return withBackup ? save_with_backup(script, backup, values, this->asRead, lines, asRead)
                          : Save_save(script, values, this->asRead, lines, asRead);
    }

    std::vector<std::string> files() const { return entries(dir.path()); }
};

// Clears the rename fault whatever the test does.
struct RenameFault {
    explicit RenameFault(std::function<std::string(const fs::path&, const fs::path&)> fault)
    {
        set_rename_fault_for_tests(std::move(fault));
    }
    ~RenameFault() { set_rename_fault_for_tests(nullptr); }
};

// ---------------------------------------------------------------------------------------------
// Another writer between read and replace.

struct ChangeCase {
    const char* name;
    std::function<void(const fs::path&)> change;  // what the game does to the script
    ScriptResult::Code code;
    const char* says;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class WrittenMeanwhile : public testing::TestWithParam<ChangeCase> {};

TEST_P(WrittenMeanwhile, NothingIsWrittenAndBothFilesStayAsTheyAre)
{
    for (const auto& [withBackup, holdingBytes] : {std::pair{true, false}, std::pair{false, false},
                                                   std::pair{true, true}, std::pair{false, true}}) {
        SCOPED_TRACE(std::string(withBackup ? "with backup" : "without backup") +
                     (holdingBytes ? ", holding the bytes read" : ""));
        Picked p;
        GetParam().change(p.script);
        const bool exists = fs::exists(p.script);
        const std::string game = exists ? read_bytes(p.script) : std::string();

        const ScriptResult r = p.save(withBackup, holdingBytes);
        EXPECT_EQ(r.code, GetParam().code);
        EXPECT_EQ(r.file, p.script);
        EXPECT_NE(r.message().find(GetParam().says), std::string::npos) << r.message();
        EXPECT_TRUE(r.untouched);
        EXPECT_EQ(fs::exists(p.script), exists) << "a vanished script is not created again";
        if (exists) {
            EXPECT_EQ(read_bytes(p.script), game);
        }
        EXPECT_EQ(read_bytes(p.backup), kEarlierBackup);
        EXPECT_EQ(p.files().size(), exists ? 2u : 1u) << "no temporary file is left";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WrittenMeanwhile,
    testing::Values(
        ChangeCase{"SavedAgainSameSize",
                   [](const fs::path& f) {
                       auto bytes = read_bytes(f);
                       bytes[bytes.find("720")] = '9';
                       write_bytes(f, bytes);
                   },
                   ScriptResult::Code::Changed, "changed on disk while it was being edited"},
        // Within the clock's resolution the time says nothing: the content must.
        ChangeCase{"SavedAgainSameSizeAndTime",
                   [](const fs::path& f) {
                       const auto time = fs::last_write_time(f);
                       auto bytes = read_bytes(f);
                       bytes[bytes.find("720")] = '9';
                       write_bytes(f, bytes);
                       fs::last_write_time(f, time);
                   },
                   ScriptResult::Code::Changed, "changed on disk while it was being edited"},
        ChangeCase{
            "SavedLonger",
            [](const fs::path& f) { write_bytes(f, read_bytes(f) + ".setweather \"sun\"\r\n"); },
            ScriptResult::Code::Changed, "changed on disk while it was being edited"},
        ChangeCase{"Deleted", [](const fs::path& f) { fs::remove(f); },
                   ScriptResult::Code::NotFound, "no longer exists"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WrittenMeanwhile, TheRecordOfTheLastSaveLetsTheNextOneThrough)
{
    Picked p;
    FileRecord written;
    ASSERT_TRUE(save_with_backup(p.script, p.backup, p.values, p.asRead, p.lines, p.read, &written));
    p.values.charEnergy = "98";
    EXPECT_TRUE(save_with_backup(p.script, p.backup, p.values, p.asRead, p.lines, written));
    EXPECT_EQ(save_with_backup(p.script, p.backup, p.values, p.asRead, p.lines, p.read).code,
              ScriptResult::Code::Changed)
        << "the record of the first read no longer describes the file";
}

// ---------------------------------------------------------------------------------------------
// The lock serialises our own edits.

#ifndef _WIN32
TEST(ScriptLock, ASecondHolderWaitsAndThenGetsTheReplacedFile)
{
    Picked p;
    ScriptLock first;
    ASSERT_TRUE(first.acquire(p.script));
    ScriptLock second;
    const ScriptResult waited = second.acquire(p.script, std::chrono::milliseconds(50));
    EXPECT_EQ(waited.code, ScriptResult::Code::Locked);
    EXPECT_NE(waited.message().find("Slot1.n"), std::string::npos) << waited.message();

    // The first holder replaces the script; the lock it held was on the file that is gone.
    ASSERT_TRUE(p.save());
    first.release();
    EXPECT_TRUE(second.acquire(p.script, std::chrono::milliseconds(500)));
    ScriptLock third;
    EXPECT_EQ(third.acquire(p.script, std::chrono::milliseconds(20)).code,
              ScriptResult::Code::Locked)
        << "the second holder holds the new file";
    EXPECT_EQ(p.files(), (std::vector<std::string>{"Slot1.bak", "Slot1.n"})) << "no lock file";
}
#endif

// ---------------------------------------------------------------------------------------------
// Protected files and their owners.

#ifndef _WIN32
struct ProtectedCase {
    const char* name;
    bool protectScript;
    bool withBackup;
    const char* named;  // the file the message names
};
void PrintTo(const ProtectedCase& c, std::ostream* os) { *os << c.name; }

class WriteProtected : public testing::TestWithParam<ProtectedCase> {};

TEST_P(WriteProtected, IsRefusedAndLeftAsItIs)
{
    const auto& c = GetParam();
    Picked p;
    const fs::path locked = c.protectScript ? p.script : p.backup;
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    const ScriptResult r = p.save(c.withBackup);
    EXPECT_EQ(r.code, ScriptResult::Code::WriteProtected);
    EXPECT_EQ(r.message(), (p.dir / c.named).string() + ": is write-protected.");
    EXPECT_EQ(read_bytes(p.script), p.original);
    EXPECT_EQ(read_bytes(p.backup), kEarlierBackup);
    EXPECT_EQ(p.files(), (std::vector<std::string>{"Slot1.bak", "Slot1.n"}));
    struct stat st {};
    ASSERT_EQ(::stat(locked.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

INSTANTIATE_TEST_SUITE_P(Table, WriteProtected,
                         testing::Values(ProtectedCase{"ScriptWithBackup", true, true, "Slot1.n"},
                                         ProtectedCase{"ScriptWithoutBackup", true, false,
                                                       "Slot1.n"},
                                         ProtectedCase{"Backup", false, true, "Slot1.bak"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Permissions are the player's: the script keeps its own, a new backup takes the script's
// rather than the default ones, even with nothing masked.
TEST(Attributes, TheScriptKeepsItsPermissionsAndANewBackupTakesThem)
{
    const mode_t old_mask = ::umask(0);
    Picked p(false);
    ASSERT_EQ(::chmod(p.script.c_str(), 0640), 0);
    const ScriptResult r = p.save();
    ::umask(old_mask);
    ASSERT_TRUE(r) << r.message();
    for (const fs::path& file : {p.script, p.backup}) {
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << file;
    }
}

TEST(Attributes, ANewFileIsPrivateUntilItTakesTheScriptsPermissions)
{
    const mode_t old_mask = ::umask(0);
    TempDir dir;
    const int fd = native::create_new(dir / "staged", true);
    ::umask(old_mask);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    native::close_file(fd);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "a copy of a savegame is nobody else's to read";

    // By the time it replaces the script it has the script's permissions.
    Picked p;
    ASSERT_EQ(::chmod(p.script.c_str(), 0604), 0);
    ASSERT_EQ(::chmod(p.backup.c_str(), 0600), 0);
    std::vector<unsigned> modes;
    RenameFault watch([&](const fs::path& from, const fs::path&) {
        struct stat staged {};
        if (::stat(from.c_str(), &staged) == 0)
            modes.push_back(staged.st_mode & 07777);
        return std::string();
    });
    ASSERT_TRUE(p.save());
    // The earlier backup set aside keeps its own; the new backup and the script take 0604.
    EXPECT_EQ(modes, (std::vector<unsigned>{0600, 0604, 0604}));
}

TEST(Attributes, TheOwnerAndGroupOfAnotherUsersSavegameAreKept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can save another user's file and give it back";
    Picked p(false);
    ASSERT_EQ(::chown(p.script.c_str(), 65534, 65534), 0);  // nobody, nogroup
    ASSERT_TRUE(p.save());
    for (const fs::path& file : {p.script, p.backup}) {
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u) << file;
        EXPECT_EQ(st.st_gid, 65534u) << file;
    }
}
#endif

// ---------------------------------------------------------------------------------------------
// Names and kinds of file.

TEST(Names, AScriptWhoseNameIsNearTheLimitCanBeSaved)
{
    TempDir dir;
    const fs::path script = dir / (std::string(240, 'n') + ".n");  // 242 characters
    write_bytes(script, read_bytes(data_file("script/realistic.n")));
    SaveValues v;
    SaveLines lines;
    FileRecord read;
    ASSERT_TRUE(open_save(script, v, lines, LineFormFix::RewriteFile, &read));
    const SaveValues asRead = v;
    v.charEnergy = "1";
    const ScriptResult r = save_with_backup(script, backup_path(script), v, asRead, lines, read);
    ASSERT_TRUE(r) << r.message();
    EXPECT_EQ(entries(dir.path()).size(), 2u);
    EXPECT_NE(read_bytes(script).find(".setenergy 1.000000\r\n"), std::string::npos);
}

TEST(Names, TemporaryNamesAreShortAndOfOneLength)
{
    const auto a = temporary_name("/g/Run/save/" + std::string(200, 'x') + ".n");
    const auto b = temporary_name("/g/Run/save/Slot1.n");
    EXPECT_EQ(a.parent_path(), fs::path("/g/Run/save"));
    EXPECT_EQ(a.filename().string().size(), b.filename().string().size());
    EXPECT_LE(b.filename().string().size(), 24u);
    EXPECT_NE(a.filename(), b.filename());
}

#ifndef _WIN32
struct KindCase {
    const char* name;
    std::function<fs::path(const TempDir&)> make;
    const char* says;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class NotASavegameFile : public testing::TestWithParam<KindCase> {};

// Refused at once, before anything waits for a writer or tries to read without end.
TEST_P(NotASavegameFile, IsRefusedAtOnce)
{
    TempDir dir;
    const fs::path file = GetParam().make(dir);
    std::string bytes;
    const ScriptResult read = read_file(file, bytes);
    EXPECT_EQ(read.code, ScriptResult::Code::ReadFailed);
    EXPECT_NE(read.message().find(GetParam().says), std::string::npos) << read.message();
    ScriptLock lock;
    EXPECT_FALSE(lock.acquire(file, std::chrono::milliseconds(10)));
    EXPECT_EQ(write_file_atomic(file, "x").code, ScriptResult::Code::WriteFailed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotASavegameFile,
    testing::Values(KindCase{"Fifo",
                             [](const TempDir& d) {
                                 EXPECT_EQ(::mkfifo((d / "Slot1.n").c_str(), 0600), 0);
                                 return d / "Slot1.n";
                             },
                             "is a FIFO (named pipe), not a savegame file"},
                    KindCase{"EndlessDevice", [](const TempDir&) { return fs::path("/dev/zero"); },
                             "is a character device, not a savegame file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Size, AFileLargerThanASavegameCanBeIsRefusedWithoutReadingIt)
{
    TempDir dir;
    const fs::path file = dir / "Slot1.n";
    write_bytes(file, "");
    fs::resize_file(file, kMaxScriptBytes + 1);  // sparse: no disk space taken
    std::string bytes;
    const ScriptResult r = read_file(file, bytes);
    EXPECT_EQ(r.code, ScriptResult::Code::ReadFailed);
    EXPECT_EQ(r.message(), file.string() + ": is 257 MiB, more than the 256 MiB a savegame "
                                           "script can have; it is not read.");
}
#endif

// ---------------------------------------------------------------------------------------------
// The last step fails: the earlier backup goes back, a new backup goes away.

struct LastStepCase {
    const char* name;
    bool earlierBackup;
    // The renames that fail: the n-th rename onto the file of that name.
    std::vector<std::pair<std::string, int>> failures;
};
void PrintTo(const LastStepCase& c, std::ostream* os) { *os << c.name; }

class LastStepFails : public testing::TestWithParam<LastStepCase> {};

TEST_P(LastStepFails, LeavesBothFilesAsTheyWere)
{
    const auto& c = GetParam();
    Picked p(c.earlierBackup);
    std::map<std::string, int> renames;
    RenameFault fault([&](const fs::path&, const fs::path& to) {
        const int n = ++renames[to.filename().string()];
        for (const auto& [name, nth] : c.failures)
            if (to.filename() == name && n == nth)
                return std::string("injected failure");
        return std::string();
    });
    const ScriptResult r = p.save();
    EXPECT_EQ(r.code, ScriptResult::Code::WriteFailed);
    EXPECT_EQ(read_bytes(p.script), p.original);
    const bool wayBackFails = c.failures.size() > 1;
    if (!wayBackFails) {
        EXPECT_TRUE(r.untouched) << r.message();
        if (c.earlierBackup) {
            EXPECT_EQ(read_bytes(p.backup), kEarlierBackup);
            EXPECT_EQ(p.files(), (std::vector<std::string>{"Slot1.bak", "Slot1.n"}));
        } else {
            EXPECT_EQ(p.files(), std::vector<std::string>{"Slot1.n"}) << "no new backup is left";
        }
    } else {
        // The earlier backup is not lost: it is kept under the name the message gives.
        EXPECT_FALSE(r.untouched);
        const std::string says =
            " The earlier backup could not be put back in its place and is kept as ";
        const auto at = r.reason.find(says);
        ASSERT_NE(at, std::string::npos) << r.message();
        const std::string kept =
            r.reason.substr(at + says.size(), r.reason.size() - at - says.size() - 1);
        EXPECT_EQ(fs::path(kept).parent_path(), p.dir.path());
        EXPECT_EQ(read_bytes(kept), kEarlierBackup);
        EXPECT_EQ(read_bytes(p.backup), p.original) << "the new backup holds the script as it is";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LastStepFails,
    testing::Values(LastStepCase{"ScriptRenameWithEarlierBackup", true, {{"Slot1.n", 1}}},
                    LastStepCase{"ScriptRenameWithoutEarlierBackup", false, {{"Slot1.n", 1}}},
                    LastStepCase{"BackupRename", true, {{"Slot1.bak", 1}}},
                    // The second rename onto Slot1.bak is the earlier backup's way back.
                    LastStepCase{
                        "ScriptRenameAndTheWayBack", true, {{"Slot1.n", 1}, {"Slot1.bak", 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// A run ended by a signal mid-save takes its temporary files with it.

#ifndef _WIN32
struct SignalCase {
    const char* name;
    int signal;
    bool earlierBackup;
    const char* atRenameTo;  // the signal comes as the save is about to rename onto this
    int step;                // ... for the step-th time (1 = the first rename to it)
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class EndedBySignal : public testing::TestWithParam<SignalCase> {};

TEST_P(EndedBySignal, LeavesNoTemporaryFileAndTheEarlierBackupInPlace)
{
    const auto& c = GetParam();
    Picked p(c.earlierBackup);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        clean_up_saves_on_signals();
        int seen = 0;
        set_rename_fault_for_tests([&](const fs::path&, const fs::path& to) {
            if (to.filename().string().starts_with(c.atRenameTo) && ++seen == c.step)
                std::raise(c.signal);
            return std::string();
        });
        p.save();
        ::_exit(0);  // not reached when the signal ended the run
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run was not ended by the signal";
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_EQ(read_bytes(p.script), p.original);
    if (c.earlierBackup) {
        EXPECT_EQ(read_bytes(p.backup), kEarlierBackup);
        EXPECT_EQ(p.files(), (std::vector<std::string>{"Slot1.bak", "Slot1.n"}));
    } else {
        EXPECT_EQ(p.files(), std::vector<std::string>{"Slot1.n"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EndedBySignal,
    testing::Values(
        // Both new files staged, the earlier backup about to be set aside.
        SignalCase{"TermBeforeAnythingMoves", SIGTERM, true, ".vandralis-", 1},
        // The earlier backup set aside, the new backup about to take its place.
        SignalCase{"IntWithTheEarlierBackupAside", SIGINT, true, "Slot1.bak", 1},
        // The new backup in place, the script about to be replaced.
        SignalCase{"TermBeforeTheScriptIsReplaced", SIGTERM, true, "Slot1.n", 1},
        SignalCase{"IntBeforeTheScriptIsReplacedWithoutEarlierBackup", SIGINT, false, "Slot1.n",
                   1}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

}  // namespace
