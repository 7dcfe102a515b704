// Saving at the edges: another writer between read and replace, a game still writing, locks,
// protected and foreign files, links, odd names and kinds of file, a device that fails at any
// step, and a run ended by a signal at any step. Each case makes the condition real (a real
// chmod, a real FIFO, a real signal, a real second process) and checks the files on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

#include "script/file_io.h"
#include "script/native_file.h"
#include "script/reader.h"
#include "script/script_edit.h"
#include "script/script_lock.h"
#include "script/temporary_file.h"
#include "script/walk.h"
#include "script/writer.h"
#include "support.h"

#ifndef _WIN32
#include <grp.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

using namespace vandralis;
using namespace vandralis::test;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string kEarlierBackup = "an earlier backup\r\n";

// Slot1.n read as the editor reads a picked slot, with or without an earlier backup beside it,
// and its energy edited.
struct Picked {
    TempDir dir;
    fs::path script = dir / "Slot1.n";
    fs::path backup = dir / "Slot1.bak";
    std::string original = read_bytes(data_file("script/realistic.n"));
    ScriptEdit edit{script};
    SaveValues values;
    SaveValues asRead;
    SaveLines lines;

    explicit Picked(bool withBackup = true)
    {
        write_bytes(script, original);
        if (withBackup)
            write_bytes(backup, kEarlierBackup);
        EXPECT_TRUE(open_save(edit, values, lines));
        asRead = values;
        values.charEnergy = "99";
    }

    // Saves as the editor's Save does, with or without a backup.
    ScriptResult save(bool withBackup = true)
    {
        return withBackup ? save_with_backup(edit, backup, values, asRead, lines)
                          : Save_save(edit, values, asRead, lines);
    }

    // What the script holds once the save is done.
    std::string saved() const
    {
        SaveLines copy = lines;
        return render_script(values, asRead, copy);
    }

    std::vector<std::string> files() const { return entries(dir.path()); }
};

// Clears the step hook whatever the test does.
struct StepHook {
    explicit StepHook(SaveStepHook hook) { set_save_step_hook_for_tests(std::move(hook)); }
    ~StepHook() { set_save_step_hook_for_tests(nullptr); }
};

bool is_temporary(const std::string& name) { return name.starts_with(".vandralis-"); }

std::vector<std::string> temporary_files(const fs::path& dir)
{
    std::vector<std::string> found;
    for (const std::string& name : entries(dir))
        if (is_temporary(name))
            found.push_back(name);
    return found;
}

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
    for (const bool withBackup : {true, false}) {
        SCOPED_TRACE(withBackup ? "with backup" : "without backup");
        Picked p;
        GetParam().change(p.script);
        const bool exists = fs::exists(p.script);
        const std::string game = exists ? read_bytes(p.script) : std::string();

        const ScriptResult r = p.save(withBackup);
        EXPECT_EQ(r.code, GetParam().code);
        EXPECT_EQ(r.file, p.script);
        EXPECT_NE(r.message().find(GetParam().says), std::string::npos) << r.message();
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
        // A game that saves by rename leaves a new file in place.
        ChangeCase{"SavedByRename",
                   [](const fs::path& f) {
                       const fs::path fresh = f.parent_path() / "game-save.tmp";
                       auto bytes = read_bytes(f);
                       bytes[bytes.find("720")] = '9';
                       write_bytes(fresh, bytes);
                       const auto time = fs::last_write_time(f);
                       fs::last_write_time(fresh, time);
                       fs::rename(fresh, f);
                   },
                   ScriptResult::Code::Changed, "changed on disk while it was being edited"},
        ChangeCase{"Deleted", [](const fs::path& f) { fs::remove(f); },
                   ScriptResult::Code::NotFound, "no longer exists"}),
    RowName());

TEST(WrittenMeanwhile, AnEditComparesAgainstWhatItLastWrote)
{
    Picked p;
    ScriptEdit other(p.script);
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(p.save());
    p.asRead = p.values;
    p.values.charEnergy = "98";
    EXPECT_TRUE(p.save()) << "the edit holds what it wrote";
    EXPECT_EQ(other.replace("x\r\n").code, ScriptResult::Code::Changed)
        << "an edit that read the script before it was saved no longer matches it";
    EXPECT_EQ(read_bytes(p.script), p.saved());
}

#ifndef _WIN32
// Where files have an identity, a new file in the script's place is a new save even when it
// holds the same bytes with the same time: the game has written it.
TEST(WrittenMeanwhile, ASaveOfTheSameBytesByRenameIsStillANewSave)
{
    Picked p;
    const fs::path fresh = p.dir / "game-save.tmp";
    write_bytes(fresh, p.original);
    fs::last_write_time(fresh, fs::last_write_time(p.script));
    fs::rename(fresh, p.script);
    EXPECT_EQ(p.save().code, ScriptResult::Code::Changed);
    EXPECT_EQ(read_bytes(p.backup), kEarlierBackup);
}

// The game saves in the instant between the last check and the replace: where the system can
// swap two files in one step, what was swapped out is checked and the game's save put back.
TEST(WrittenMeanwhile, AGameSaveLandingAtTheLastInstantIsPutBack)
{
    Picked p;
    const std::string game = p.original + ".setweather \"sun\"\r\n";
    StepHook hook([&](SaveStep step, const fs::path&, bool after) {
        if (step == SaveStep::ReplaceScript && !after) {
            const fs::path fresh = p.dir / "game-save.tmp";
            write_bytes(fresh, game);
            fs::rename(fresh, p.script);
        }
        return 0;
    });
    const ScriptResult r = p.save();
    EXPECT_EQ(r.code, ScriptResult::Code::Changed) << r.message();
    EXPECT_EQ(read_bytes(p.script), game) << "the game's save is in place";
    EXPECT_EQ(read_bytes(p.backup), p.original) << "the backup holds the script as it was read";
    EXPECT_TRUE(temporary_files(p.dir.path()).empty());
}
#endif

// ---------------------------------------------------------------------------------------------
// A game still writing the script.

#ifndef _WIN32
ScriptEdit::Timing quick_timing()
{
    ScriptEdit::Timing t;
    t.settle = 100ms;
    return t;
}

TEST(BeingWritten, AFreshScriptEndingMidLineIsNotTakenForASavegame)
{
    TempDir dir;
    const fs::path script = dir / "Slot1.n";
    const std::string half = read_bytes(data_file("script/realistic.n")).substr(0, 300);
    ASSERT_NE(half.back(), '\n');
    write_fresh(script, half);
    ScriptEdit edit(script, quick_timing());
    const ScriptResult r = edit.open();
    EXPECT_EQ(r.code, ScriptResult::Code::BeingWritten);
    EXPECT_NE(r.message().find("is still being written"), std::string::npos) << r.message();
    EXPECT_FALSE(edit.isOpen());
}

TEST(BeingWritten, AScriptWrittenWhileItIsReadIsReadOnceComplete)
{
    TempDir dir;
    const fs::path script = dir / "Slot1.n";
    const std::string whole = read_bytes(data_file("script/realistic.n"));
    write_fresh(script, whole.substr(0, 300));
    // The game writes the rest a moment later.
    std::thread game([&] {
        std::this_thread::sleep_for(50ms);
        std::ofstream out(script, std::ios::binary | std::ios::app);
        out << whole.substr(300);
    });
    ScriptEdit edit(script, quick_timing());
    const ScriptResult r = edit.open();
    game.join();
    ASSERT_TRUE(r) << r.message();
    EXPECT_EQ(edit.bytes(), whole);
}

TEST(BeingWritten, OldScriptsAndCompleteOnesAreReadAsTheyAre)
{
    TempDir dir;
    const std::string noBreak = ".settimeofday 1.000000\r\nb\r\nlast line without a break";
    write_bytes(dir / "old.n", noBreak);
    write_fresh(dir / "complete.n", crlf({"a", "b", "c"}));
    for (const char* name : {"old.n", "complete.n"}) {
        ScriptEdit edit(dir / name, quick_timing());
        const ScriptResult r = edit.open();
        EXPECT_TRUE(r) << name << ": " << r.message();
    }
}
#endif

// ---------------------------------------------------------------------------------------------
// The lock serialises the program's own edits and is never held across a question.

#ifndef _WIN32
TEST(ScriptLock, ASecondHolderWaitsAndThenGetsTheReplacedFile)
{
    Picked p;
    ASSERT_TRUE(p.edit.open(ScriptEdit::Lock::Keep));
    ScriptLock second;
    const ScriptResult waited = second.acquire(p.script, 50ms);
    EXPECT_EQ(waited.code, ScriptResult::Code::Locked);
    EXPECT_NE(waited.message().find("Slot1.n: is locked by another program"), std::string::npos)
        << waited.message();

    // The first holder replaces the script; the lock it held was on the file that is gone.
    ASSERT_TRUE(p.save());
    EXPECT_TRUE(second.acquire(p.script, 500ms));
    ScriptLock third;
    EXPECT_EQ(third.acquire(p.script, 20ms).code, ScriptResult::Code::Locked)
        << "the second holder holds the new file";
    EXPECT_EQ(p.files(), (std::vector<std::string>{"Slot1.bak", "Slot1.n"})) << "no lock file";
}

// A child process takes the script's lock and lets it go after `hold`.
pid_t hold_lock(const fs::path& script, std::chrono::milliseconds hold)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(script.c_str(), O_RDWR);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            ::_exit(1);
        char c = 1;
        if (::write(ready[1], &c, 1) != 1)
            ::_exit(1);
        std::this_thread::sleep_for(hold);
        ::_exit(0);
    }
    char c = 0;
    ::close(ready[1]);
    const bool locked = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    return locked ? child : -1;
}

bool exited_cleanly(pid_t child)
{
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The line-form rewrite of a pick goes through the lock like every other write.
TEST(ScriptLock, TheLineFormRewriteWaitsForAnotherProgramsLockOrRefuses)
{
    TempDir dir;
    const fs::path script = dir / "Slot1.n";
    const std::string lf = read_bytes(data_file("script/realistic-lf.n"));
    write_bytes(script, lf);

    const pid_t briefly = hold_lock(script, 300ms);
    ASSERT_GT(briefly, 0);
    SaveValues v;
    SaveLines lines;
    ScriptEdit patient(script);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(open_save(patient, v, lines));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms) << "it waited for the lock";
    EXPECT_EQ(read_bytes(script), to_line_form(lf));
    EXPECT_TRUE(exited_cleanly(briefly));

    write_bytes(script, lf);
    const pid_t long_held = hold_lock(script, 2000ms);
    ASSERT_GT(long_held, 0);
    ScriptEdit::Timing impatient;
    impatient.lockPatience = 200ms;
    ScriptEdit edit(script, impatient);
    const OpenResult r = open_save(edit, v, lines);
    EXPECT_EQ(r.code, ScriptResult::Code::Locked) << r.message();
    EXPECT_EQ(read_bytes(script), lf) << "nothing is written under another program's lock";
    ::kill(long_held, SIGKILL);
    ::waitpid(long_held, nullptr, 0);
}
#endif

// ---------------------------------------------------------------------------------------------
// Protected files, their owners, permissions and attributes.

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
                         RowName());

// Permissions are the player's: the script keeps its own, a new backup takes the script's
// rather than the default ones, even with nothing masked; and until then both new files are
// their owner's alone, since they may be copies of a file others may not read.
TEST(Attributes, NewFilesArePrivateUntilTheyTakeTheScriptsPermissions)
{
    const mode_t old_mask = ::umask(0);
    Picked p(false);
    ASSERT_EQ(::chmod(p.script.c_str(), 0604), 0);
    // The modes of the temporary files at each step, sorted.
    std::vector<std::vector<unsigned>> whileWritten;
    std::vector<unsigned> beforeRenames;
    StepHook hook([&](SaveStep step, const fs::path&, bool after) {
        if (after || (step != SaveStep::Write && step != SaveStep::RenameBackup))
            return 0;
        std::vector<unsigned> modes;
        for (const std::string& name : temporary_files(p.dir.path())) {
            struct stat st {};
            if (::stat((p.dir / name).c_str(), &st) == 0)
                modes.push_back(st.st_mode & 07777);
        }
        std::sort(modes.begin(), modes.end());
        if (step == SaveStep::Write)
            whileWritten.push_back(modes);
        else
            beforeRenames = modes;
        return 0;
    });
    const ScriptResult r = p.save();
    ::umask(old_mask);
    ASSERT_TRUE(r) << r.message();
    // The backup's file while it is written; then the backup's, done, and the script's while
    // it is written.
    EXPECT_EQ(whileWritten,
              (std::vector<std::vector<unsigned>>{{0600}, {0600, 0604}}));
    EXPECT_EQ(beforeRenames, (std::vector<unsigned>{0604, 0604}));
    for (const fs::path& file : {p.script, p.backup}) {
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u) << file;
    }
}

TEST(Attributes, TheOwnerAndGroupOfAnotherUsersSavegameAreKeptByRoot)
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

std::string attribute(const fs::path& file, const char* name)
{
    std::string value(4096, '\0');
    const ssize_t n = ::getxattr(file.c_str(), name, value.data(), value.size());
    return n < 0 ? "<none>" : value.substr(0, static_cast<std::size_t>(n));
}

// An access list that lets another user write the savegame, and an attribute of the user's
// own, travel with the new script and with the new backup; the group's rights stay as narrow.
TEST(Attributes, ExtendedAttributesAndAccessListsAreKept)
{
    Picked p(false);
    ASSERT_EQ(::chmod(p.script.c_str(), 0640), 0);
    const std::string grant = "setfacl -m u:daemon:rw '" + p.script.string() + "'";
    if (std::system(grant.c_str()) != 0)
        GTEST_SKIP() << "setfacl (package acl) is missing or the file system has no ACLs";
    if (::setxattr(p.script.c_str(), "user.vandralis.note", "slot one", 8, 0) != 0)
        GTEST_SKIP() << "the file system has no user attributes";
    const std::string acl = attribute(p.script, "system.posix_acl_access");
    ASSERT_NE(acl, "<none>");
    struct stat before {};
    ASSERT_EQ(::stat(p.script.c_str(), &before), 0);

    ASSERT_TRUE(p.save());
    for (const fs::path& file : {p.script, p.backup}) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(attribute(file, "system.posix_acl_access"), acl);
        EXPECT_EQ(attribute(file, "user.vandralis.note"), "slot one");
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, before.st_mode & 07777);
    }
}

// Where the owner could not be kept, the savegame would silently become this user's: refused,
// naming the owner.
TEST(Attributes, AnotherUsersSavegameIsRefusedWhereItsOwnerCannotBeKept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make the files of two users";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const fs::path script = dir / "Slot1.n";
    const std::string original = read_bytes(data_file("script/realistic.n"));
    write_bytes(script, original);
    ASSERT_EQ(::chown(script.c_str(), 1, 1), 0);  // daemon
    ASSERT_EQ(::chmod(script.c_str(), 0666), 0);

    int answer[2];
    ASSERT_EQ(::pipe(answer), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(answer[0]);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
            ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(2);
        ScriptEdit edit(script);
        ScriptResult r = edit.open();
        if (r)
            r = edit.replace_with_backup("x\r\n", dir / "Slot1.bak");
        const std::string said = r.message();
        if (::write(answer[1], said.data(), said.size()) < 0)
            ::_exit(3);
        ::_exit(0);
    }
    ::close(answer[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    ::close(answer[0]);
    ASSERT_TRUE(exited_cleanly(child));
    EXPECT_EQ(said, script.string() + ": belongs to daemon; saved by this user it would become "
                                      "this user's file, so it is left as it is.");
    EXPECT_EQ(read_bytes(script), original);
    struct stat st {};
    ASSERT_EQ(::stat(script.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1u);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"Slot1.n"});
}

// A backup that is a link would be written through to whatever it points at.
TEST(Links, ABackupThatIsALinkIsRefusedAndWhatItPointsToIsLeftAlone)
{
    Picked p(false);
    fs::create_directory(p.dir / "real");
    const std::string slot4 = crlf({"slot four", "b", "c"});
    write_bytes(p.dir / "real" / "Slot4.n", slot4);
    fs::create_symlink(p.dir / "real" / "Slot4.n", p.backup);
    const ScriptResult r = p.save();
    EXPECT_EQ(r.code, ScriptResult::Code::WriteFailed);
    EXPECT_EQ(r.file, p.backup);
    EXPECT_NE(r.message().find("is a link; a backup is never written through a link"),
              std::string::npos)
        << r.message();
    EXPECT_EQ(read_bytes(p.dir / "real" / "Slot4.n"), slot4);
    EXPECT_EQ(read_bytes(p.script), p.original);
    EXPECT_TRUE(temporary_files(p.dir.path()).empty());
}

// In a folder where files can be added but none removed or replaced (chattr +a), the save
// fails, and the message names the temporary files it had to leave.
TEST(Folders, AnAppendOnlyFolderFailsNamingWhatItLeft)
{
    Picked p;
    const std::string folder = "'" + p.dir.path().string() + "'";
    if (std::system(("chattr +a " + folder + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "the file system or this user cannot make a folder append-only";
    const ScriptResult r = p.save();
    EXPECT_EQ(std::system(("chattr -a " + folder).c_str()), 0);
    EXPECT_EQ(r.code, ScriptResult::Code::WriteFailed);
    const auto left = temporary_files(p.dir.path());
    EXPECT_EQ(left.size(), 2u);
    for (const std::string& name : left)
        EXPECT_NE(r.message().find(name), std::string::npos) << r.message();
    EXPECT_NE(r.message().find("could not be removed"), std::string::npos) << r.message();
    EXPECT_EQ(read_bytes(p.script), p.original);
    EXPECT_EQ(read_bytes(p.backup), kEarlierBackup);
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
    ScriptEdit edit(script);
    ASSERT_TRUE(open_save(edit, v, lines));
    const SaveValues asRead = v;
    v.charEnergy = "1";
    const ScriptResult r = save_with_backup(edit, backup_path(script), v, asRead, lines);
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
    EXPECT_NE(lock.acquire(file, 10ms).message().find(GetParam().says), std::string::npos);
    ScriptEdit edit(file);
    EXPECT_NE(edit.open().message().find(GetParam().says), std::string::npos);
}

fs::path make_socket(const TempDir& d)
{
    const fs::path file = d / "Slot1.n";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", file.c_str());
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    return file;
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotASavegameFile,
    testing::Values(KindCase{"Fifo",
                             [](const TempDir& d) {
                                 EXPECT_EQ(::mkfifo((d / "Slot1.n").c_str(), 0600), 0);
                                 return d / "Slot1.n";
                             },
                             "is a FIFO (named pipe), not a savegame file"},
                    KindCase{"Socket", make_socket, "is a socket, not a savegame file"},
                    KindCase{"EndlessDevice", [](const TempDir&) { return fs::path("/dev/zero"); },
                             "is a character device, not a savegame file"}),
    RowName());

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
// A device that fails at any one step of a save: what the user is told, and what is on disk.

// A point in a save: a step, for the backup's file or the script's.
struct StepPoint {
    SaveStep step;
    bool backupsFile;
};

std::string point_name(const StepPoint& point)
{
    std::string name;
    bool upper = true;
    for (const char c : std::string(step_name(point.step))) {
        if (c == ' ') {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return name + (point.backupsFile ? "OfTheBackup" : "OfTheScript");
}

// Every point a save with a backup passes, in its order.
const std::vector<StepPoint> kPoints = {
    {SaveStep::CreateTemporary, true}, {SaveStep::Write, true},
    {SaveStep::Flush, true},           {SaveStep::Close, true},
    {SaveStep::CreateTemporary, false}, {SaveStep::Write, false},
    {SaveStep::Flush, false},           {SaveStep::Close, false},
    {SaveStep::RenameBackup, true},     {SaveStep::ReplaceScript, false},
    {SaveStep::FlushFolder, false},
};

bool at(const StepPoint& point, SaveStep step, const fs::path& file, const Picked& p)
{
    return step == point.step && (file == p.backup) == point.backupsFile;
}

class FailingDevice : public testing::TestWithParam<StepPoint> {};

TEST_P(FailingDevice, LeavesTheScriptOldOrNewAndTheBackupEarlierOrOld)
{
    const StepPoint point = GetParam();
    for (const bool withBackup : {true, false}) {
        if (point.backupsFile && !withBackup)
            continue;
        SCOPED_TRACE(withBackup ? "with backup" : "without backup");
        Picked p;
        bool failed = false;
        StepHook hook([&](SaveStep step, const fs::path& file, bool after) {
            if (after || failed || !at(point, step, file, p))
                return 0;
            failed = true;
            return EIO;
        });
        const ScriptResult r = p.save(withBackup);
        ASSERT_TRUE(failed) << "the save never reached the step";
        EXPECT_TRUE(temporary_files(p.dir.path()).empty()) << r.message();
        if (point.step == SaveStep::FlushFolder) {
            // The renames are done: the save stands, and the user hears what is not certain.
            ASSERT_TRUE(r) << r.message();
            EXPECT_NE(r.warning.find("could not be flushed to disk"), std::string::npos);
            EXPECT_EQ(read_bytes(p.script), p.saved());
            EXPECT_EQ(read_bytes(p.backup), withBackup ? p.original : kEarlierBackup);
            continue;
        }
        EXPECT_EQ(r.code, ScriptResult::Code::WriteFailed);
        EXPECT_EQ(r.file, point.backupsFile ? p.backup : p.script);
        EXPECT_NE(r.message().find(native::Error::of(EIO).text()), std::string::npos)
            << r.message();
        EXPECT_EQ(read_bytes(p.script), p.original);
        const bool backupMoved = withBackup && point.step == SaveStep::ReplaceScript;
        EXPECT_EQ(r.backupReplaced, backupMoved);
        EXPECT_EQ(read_bytes(p.backup), backupMoved ? p.original : kEarlierBackup);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStep, FailingDevice, testing::ValuesIn(kPoints),
                         [](const auto& info) { return point_name(info.param); });

// ---------------------------------------------------------------------------------------------
// A run ended by a signal at any point of a save: the script is old or new, the backup the
// earlier one or the old script, and where the script is new the backup holds the old one. A
// signal the program can catch takes the temporary files with it.

#ifndef _WIN32
struct SignalCase {
    StepPoint point;
    bool after;
    int signal;
};

std::string signal_case_name(const SignalCase& c)
{
    const char* signal = c.signal == SIGTERM ? "Term" : c.signal == SIGINT ? "Int" : "Kill";
    return signal + std::string(c.after ? "After" : "Before") + point_name(c.point);
}

std::vector<SignalCase> signal_cases()
{
    std::vector<SignalCase> cases;
    for (const int signal : {SIGTERM, SIGINT, SIGKILL})
        for (const StepPoint& point : kPoints)
            for (const bool after : {false, true})
                cases.push_back({point, after, signal});
    return cases;
}

class EndedBySignal : public testing::TestWithParam<SignalCase> {};

TEST_P(EndedBySignal, NeverUndoesAFinishedSaveNorLosesTheOldScript)
{
    const SignalCase& c = GetParam();
    Picked p;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        remove_temporary_files_on_signals();
        set_save_step_hook_for_tests([&](SaveStep step, const fs::path& file, bool after) {
            if (after == c.after && at(c.point, step, file, p))
                std::raise(c.signal);
            return 0;
        });
        p.save();
        ::_exit(0);  // not reached when the signal ended the run
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run was not ended by the signal";
    EXPECT_EQ(WTERMSIG(status), c.signal);

    const std::string script = read_bytes(p.script);
    const std::string backup = read_bytes(p.backup);
    ASSERT_TRUE(script == p.original || script == p.saved()) << script;
    EXPECT_TRUE(backup == kEarlierBackup || backup == p.original) << backup;
    if (script == p.saved()) {
        EXPECT_EQ(backup, p.original) << "the script before this save is kept in the backup";
    }
    const bool renamed = c.point.step == SaveStep::FlushFolder ||
                         (c.point.step == SaveStep::ReplaceScript && c.after);
    EXPECT_EQ(script == p.saved(), renamed);
    if (c.signal != SIGKILL) {
        EXPECT_TRUE(temporary_files(p.dir.path()).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStep, EndedBySignal, testing::ValuesIn(signal_cases()),
                         [](const auto& info) { return signal_case_name(info.param); });
#endif

}  // namespace
