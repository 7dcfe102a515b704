// Saving at the edges: another writer between read and replace, a game still writing, locks,
// protected and foreign files, links, odd names and kinds of file, a device that fails at any
// step, and a run ended by a signal at any step. Each case makes the condition real (a real
// chmod, a real FIFO, a real signal, a real second process) and checks the files on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "fault_hook.h"
#include "opened_script.h"
#include "restorepoints/restore_points.h"
#include "safefile/file_io.h"
#include "safefile/native_file.h"
#include "safefile/script_edit.h"
#include "safefile/script_lock.h"
#include "safefile/temporary_file.h"
#include "savegame/savegame_io.h"
#include "script/lines.h"
#include "script/reader.h"
#include "script/walk.h"
#include "script/writer.h"
#include "support.h"

#ifndef _WIN32
#include <grp.h>
#include <sys/file.h>
#include <sys/prctl.h>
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

// Where a picked slot's restore points go: a folder of their own.
struct PointsFolder {
    TempDir pointsDir;
    RestorePoints points{pointsDir.path()};
};

// Slot1.n read as the editor reads a picked slot, with or without an earlier backup beside it,
// and its energy edited.
struct Picked : PointsFolder, OpenedScript {
    fs::path backup = dir / "Slot1.bak";

    explicit Picked(bool withBackup = true)
        : OpenedScript("realistic.n", "Slot1.n", &points, Opening::Later)
    {
        if (withBackup)
            write_bytes(backup, kEarlierBackup);
        open();
        values.charEnergy = "99";
    }

    // Saves as the editor's Save does, with or without a backup.
    ScriptResult save(bool withBackup = true)
    {
        return OpenedScript::save(withBackup ? std::optional(backup) : std::nullopt);
    }

    // What the script holds once the save is done.
    std::string saved() const
    {
        SaveLines copy = lines;
        return render_script(values, asRead, copy);
    }

    std::vector<std::string> files() const { return entries(dir.path()); }
};

#ifndef _WIN32
// A game that saves by writing a new file and renaming it over the savegame.
void game_saves_by_rename(const fs::path& script, const std::string& bytes)
{
    const fs::path fresh = script.parent_path() / "game-save.tmp";
    write_bytes(fresh, bytes);
    fs::rename(fresh, script);
}
#endif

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

// A file system that cannot swap two files: an exchange fails as it does there.
int no_swap(native::Call call, const fs::path&, bool after)
{
    return call == native::Call::Exchange && !after ? EINVAL : 0;
}

TEST_P(WrittenMeanwhile, NothingIsWrittenAndBothFilesStayAsTheyAre)
{
    for (const bool withBackup : {true, false})
        for (const bool swaps : {true, false}) {
            SCOPED_TRACE(withBackup ? "with backup" : "without backup");
            SCOPED_TRACE(swaps ? "swapping" : "without a swap");
            FaultHook hook(swaps ? native::FaultHook() : native::FaultHook(no_swap));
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
    EXPECT_EQ(other.replace("x\r\n", std::nullopt).code, ScriptResult::Code::Changed)
        << "an edit that read the script before it was saved no longer matches it";
    EXPECT_EQ(read_bytes(p.script), p.saved());
}

#ifndef _WIN32
// Where files have an identity, a new file in the script's place is a new save even when it
// holds the same bytes with the same time: the game has written it.
TEST(WrittenMeanwhile, ASaveOfTheSameBytesByRenameIsStillANewSave)
{
    FaultHook hook(no_swap);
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
    FaultHook hook([&](native::Call call, const fs::path& file, bool after) {
        if (call == native::Call::Exchange && file == p.script && !after)
            game_saves_by_rename(p.script, game);
        return 0;
    });
    const ScriptResult r = p.save();
    EXPECT_EQ(r.code, ScriptResult::Code::Changed) << r.message();
    EXPECT_EQ(read_bytes(p.script), game) << "the game's save is in place";
    EXPECT_EQ(read_bytes(p.backup), p.original) << "the backup holds the script as it was read";
    EXPECT_TRUE(temporary_files(p.dir.path()).empty());
    EXPECT_TRUE(p.points.keeps(p.script, p.original)) << "the point of a save that moved the "
                                                         "backup stays";
}

// Should the swap back fail too, the game's save stays under the temporary name, the message
// says where and that the savegame holds this save; the next open keeps it as a restore point.
TEST(WrittenMeanwhile, AGameSaveThatCannotBePutBackIsKeptAndFoundAgain)
{
    Picked p;
    const std::string game = p.original + ".setweather \"mist\"\r\n";
    int exchanges = 0;
    FaultHook hook([&](native::Call call, const fs::path& file, bool after) {
        if (call != native::Call::Exchange || file != p.script || after)
            return 0;
        if (++exchanges == 1) {
            game_saves_by_rename(p.script, game);
            return 0;
        }
        return EIO;  // the swap back
    });
    const ScriptResult r = p.save();
    EXPECT_EQ(r.code, ScriptResult::Code::Changed);
    EXPECT_TRUE(r.scriptReplaced);
    EXPECT_TRUE(r.backupReplaced);
    EXPECT_NE(r.reason.find("holds the values of this save"), std::string::npos) << r.reason;
    EXPECT_EQ(read_bytes(p.script), p.saved());
    const auto kept = temporary_files(p.dir.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(r.reason.find(kept[0]), std::string::npos) << r.reason;
    EXPECT_EQ(read_bytes(p.dir / kept[0]), game);

    ScriptEdit next(p.script);
    next.keep_restore_points(&p.points);
    const ScriptResult opened = next.open();
    ASSERT_TRUE(opened) << opened.message();
    EXPECT_NE(opened.warning.find("kept nowhere else"), std::string::npos) << opened.warning;
    EXPECT_TRUE(p.points.keeps(p.script, game));
    EXPECT_TRUE(temporary_files(p.dir.path()).empty());
}
#endif

// ---------------------------------------------------------------------------------------------
// A game still writing the script: a real second process holds it open for writing.

#ifndef _WIN32
// Sets what the system is taken to show of writers for one test.
struct WriterView {
    explicit WriterView(native::WriterView view) { native::set_writer_view_for_tests(view); }
    ~WriterView() { native::set_writer_view_for_tests(native::WriterView::Full); }
};

// A game saving: a child process truncates `script`, writes `first`, pauses `pause` with the
// file still open for writing, writes `rest` and closes it. Returns once `first` is written.
pid_t game_writing(const fs::path& script, const std::string& first, const std::string& rest,
                   std::chrono::milliseconds pause)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        const int fd = ::open(script.c_str(), O_WRONLY | O_TRUNC);
        if (fd < 0 || ::write(fd, first.data(), first.size()) != static_cast<ssize_t>(first.size()))
            ::_exit(1);
        char c = 1;
        if (::write(ready[1], &c, 1) != 1)
            ::_exit(1);
        std::this_thread::sleep_for(pause);
        if (::write(fd, rest.data(), rest.size()) != static_cast<ssize_t>(rest.size()) ||
            ::close(fd) != 0)
            ::_exit(1);
        ::_exit(0);
    }
    ::close(ready[1]);
    char c = 0;
    const bool wrote = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    return wrote ? child : -1;
}

// Where the game's write pauses: the part written first ends there.
struct PauseCase {
    const char* name;
    std::size_t (*cut)(const std::string& whole);
};

const PauseCase kPauses[] = {
    {"AfterALineEnd", [](const std::string& w) { return w.find("\r\n", 200) + 2; }},
    {"BetweenCrAndLf", [](const std::string& w) { return w.find("\r\n", 200) + 1; }},
    {"MidLine", [](const std::string& w) { return w.find("\r\n", 200) - 5; }},
};

// How the edit knows: the lease, or (where none can be had) the processes' open files.
struct KnowingCase {
    const char* name;
    native::WriterView view;
    ScriptEdit::Watch watch;
};

struct WriterCase {
    PauseCase pause;
    KnowingCase knowing;
};
void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.pause.name << c.knowing.name; }

std::vector<WriterCase> writer_cases()
{
    std::vector<WriterCase> cases;
    for (const KnowingCase& k :
         {KnowingCase{"ByLease", native::WriterView::Full, ScriptEdit::Watch::Lease},
          KnowingCase{"ByProcesses", native::WriterView::NoLease, ScriptEdit::Watch::Processes}})
        for (const PauseCase& p : kPauses)
            cases.push_back({p, k});
    return cases;
}

class GameWriting : public testing::TestWithParam<WriterCase> {};

// The game finishes within the wait: the edit reads the whole savegame and lands on it. The
// pause is longer than the old clock rule's settling time, and the part written first may end
// at a line break: nothing about the file's look or age decides, only whether it is open.
TEST_P(GameWriting, AWriterThatFinishesWithinTheWaitIsWaitedFor)
{
    const WriterView view(GetParam().knowing.view);
    Picked p;
    const std::string whole = p.original + ".setweather \"rain\"\r\n";
    const std::size_t cut = GetParam().pause.cut(whole);
    const pid_t game = game_writing(p.script, whole.substr(0, cut), whole.substr(cut), 700ms);
    ASSERT_GT(game, 0);

    ScriptEdit::Timing timing;
    timing.writerPatience = 5s;
    ScriptEdit edit(p.script, timing);
    edit.keep_restore_points(&p.points);
    int waits = 0;
    edit.on_waiting([&](const std::string&) { return ++waits > 0; });
    SaveValues values;
    SaveLines lines;
    const OpenResult opened = open_save(edit, values, lines);
    ASSERT_TRUE(exited_cleanly(game));
    ASSERT_TRUE(opened) << opened.message();
    EXPECT_GT(waits, 0) << "it waited for the game";
    EXPECT_EQ(edit.watched(), GetParam().knowing.watch);
    EXPECT_EQ(edit.bytes(), whole) << "the whole savegame, never half of it";

    const SaveValues asRead = values;
    values.charEnergy = "42";
    ASSERT_TRUE(Save_save(edit, values, asRead, lines, p.backup));
    // The edit is on top of the game's whole save: its last line included.
    const std::string saved = read_bytes(p.script);
    EXPECT_NE(saved.find(".setenergy 42.000000\r\n"), std::string::npos) << saved;
    EXPECT_TRUE(saved.ends_with(".endsave\r\n.setweather \"rain\"\r\n")) << saved;
    EXPECT_EQ(count_lines(saved), count_lines(whole));
    EXPECT_EQ(read_bytes(p.backup), whole);
}

// The game takes longer than the wait: nothing is read, nothing written, and once the game is
// done the savegame is its save.
TEST_P(GameWriting, AWriterThatStaysIsRefusedAndLeftToFinish)
{
    const WriterView view(GetParam().knowing.view);
    Picked p;
    const std::string whole = p.original + ".setweather \"rain\"\r\n";
    const std::size_t cut = GetParam().pause.cut(whole);
    const pid_t game = game_writing(p.script, whole.substr(0, cut), whole.substr(cut), 1500ms);
    ASSERT_GT(game, 0);

    ScriptEdit::Timing timing;
    timing.writerPatience = 300ms;
    ScriptEdit edit(p.script, timing);
    edit.keep_restore_points(&p.points);
    const ScriptResult r = edit.open(ScriptEdit::Lock::Keep);
    EXPECT_EQ(r.code, ScriptResult::Code::BeingWritten) << r.message();
    EXPECT_NE(r.message().find("Slot1.n: is being written by another program"), std::string::npos)
        << r.message();
    EXPECT_FALSE(edit.isOpen());
    ASSERT_TRUE(exited_cleanly(game));
    EXPECT_EQ(read_bytes(p.script), whole);
    EXPECT_EQ(read_bytes(p.backup), kEarlierBackup);
    EXPECT_TRUE(temporary_files(p.dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Table, GameWriting, testing::ValuesIn(writer_cases()),
                         [](const auto& info) {
                             return std::string(info.param.pause.name) + info.param.knowing.name;
                         });

// The game opens the savegame for writing after it was read, while the edit holds its lease:
// the game's open waits, the save stops before anything moves, and the game then saves.
TEST(GameWriting, AGameThatBeginsToSaveAfterTheReadStopsTheSave)
{
    Picked p;
    ASSERT_TRUE(p.edit.open(ScriptEdit::Lock::Keep));
    ASSERT_EQ(p.edit.watched(), ScriptEdit::Watch::Lease);
    const std::string game = p.original + ".setweather \"snow\"\r\n";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Waits in open() until the edit lets go of its lease.
        const int fd = ::open(p.script.c_str(), O_WRONLY | O_TRUNC);
        const bool wrote =
            fd >= 0 && ::write(fd, game.data(), game.size()) == static_cast<ssize_t>(game.size());
        ::_exit(wrote && ::close(fd) == 0 ? 0 : 1);
    }
    // Until the game's open waits for the lease (the kernel names where it sleeps).
    bool waiting = false;
    for (int i = 0; i < 300 && !waiting; ++i) {
        std::this_thread::sleep_for(10ms);
        waiting = read_bytes("/proc/" + std::to_string(child) + "/wchan").find("lease") !=
                  std::string::npos;
    }
    ASSERT_TRUE(waiting) << "the game's open never waited for the lease";
    const ScriptResult r = p.save();
    EXPECT_EQ(r.code, ScriptResult::Code::BeingWritten) << r.message();
    ASSERT_TRUE(exited_cleanly(child));
    EXPECT_EQ(read_bytes(p.script), game) << "the game's save is in place";
    EXPECT_EQ(read_bytes(p.backup), kEarlierBackup) << "nothing moved";
    EXPECT_TRUE(temporary_files(p.dir.path()).empty());
}

// Our own saves are not writers: a save right after a save reads and writes at once.
TEST(GameWriting, ASaveRightAfterASaveDoesNotWait)
{
    Picked p;
    ASSERT_TRUE(p.save());
    ScriptEdit again(p.script);
    int waits = 0;
    again.on_waiting([&](const std::string&) { return ++waits > 0; });
    ASSERT_TRUE(again.open(ScriptEdit::Lock::Keep));
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(again.watched(), ScriptEdit::Watch::Lease);
    EXPECT_TRUE(again.replace(again.bytes() + "x\r\n", p.backup));
    EXPECT_EQ(waits, 0);
}

// A player who cancels the wait: nothing is read.
TEST(GameWriting, TheWaitCanBeCancelled)
{
    Picked p;
    const pid_t game =
        game_writing(p.script, p.original.substr(0, 100), p.original.substr(100), 1500ms);
    ASSERT_GT(game, 0);
    ScriptEdit edit(p.script);
    int waits = 0;
    edit.on_waiting([&](const std::string&) { return ++waits < 3; });
    const ScriptResult r = edit.open();
    EXPECT_EQ(r.code, ScriptResult::Code::BeingWritten);
    EXPECT_NE(r.reason.find("the wait for it was cancelled"), std::string::npos) << r.message();
    EXPECT_EQ(waits, 3);
    ASSERT_TRUE(exited_cleanly(game));
}

// Where the system tells nothing (no lease, no view of other processes), the clock and the
// script's last bytes are all there is.
ScriptEdit::Timing clock_timing()
{
    ScriptEdit::Timing t;
    t.settle = 100ms;
    t.writerPatience = 1s;
    return t;
}

TEST(ByTheClock, AFreshScriptEndingMidLineOrAfterACrIsNotTakenForASavegame)
{
    const WriterView view(native::WriterView::Blind);
    const std::string whole = read_bytes(data_file("script/realistic.n"));
    for (const std::size_t cut : {std::size_t(300), whole.find("\r\n", 300) + 1}) {
        TempDir dir;
        const fs::path script = dir / "Slot1.n";
        write_fresh(script, whole.substr(0, cut));
        ScriptEdit edit(script, clock_timing());
        const ScriptResult r = edit.open();
        EXPECT_EQ(r.code, ScriptResult::Code::BeingWritten) << cut;
        EXPECT_NE(r.message().find("is still being written"), std::string::npos) << r.message();
        EXPECT_EQ(edit.watched(), ScriptEdit::Watch::Clock);
        EXPECT_FALSE(edit.isOpen());
    }
}

TEST(ByTheClock, AScriptWrittenWhileItIsReadIsReadOnceComplete)
{
    const WriterView view(native::WriterView::Blind);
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
    ScriptEdit edit(script, clock_timing());
    const ScriptResult r = edit.open();
    game.join();
    ASSERT_TRUE(r) << r.message();
    EXPECT_EQ(edit.bytes(), whole);
}

TEST(ByTheClock, OldScriptsAndCompleteOnesAreReadAsTheyAre)
{
    const WriterView view(native::WriterView::Blind);
    TempDir dir;
    const std::string noBreak = ".settimeofday 1.000000\r\nb\r\nlast line without a break";
    write_bytes(dir / "old.n", noBreak);
    write_fresh(dir / "complete.n", crlf({"a", "b", "c"}));
    for (const char* name : {"old.n", "complete.n"}) {
        ScriptEdit edit(dir / name, clock_timing());
        const ScriptResult r = edit.open();
        EXPECT_TRUE(r) << name << ": " << r.message();
    }
}

// Knowing from the system, a script that ends mid-line but that nobody writes is what it is:
// a savegame of the player's, read as it stands.
TEST(GameWriting, AHalfLineNobodyWritesIsReadAsItIs)
{
    TempDir dir;
    const fs::path script = dir / "Slot1.n";
    const std::string half = read_bytes(data_file("script/realistic.n")).substr(0, 300);
    write_fresh(script, half);
    ScriptEdit edit(script);
    ASSERT_TRUE(edit.open());
    EXPECT_EQ(edit.bytes(), half);
}

// A file of another owner has no lease for this user: the processes' open files tell, as a
// user who cannot read other users' processes sees them.
TEST(GameWriting, AnotherOwnersSavegameIsWatchedThroughTheProcesses)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a savegame of another owner";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const fs::path script = dir / "Slot1.n";
    const std::string whole = read_bytes(data_file("script/realistic.n"));
    write_bytes(script, whole);
    ASSERT_EQ(::chmod(script.c_str(), 0666), 0);  // root's, writable by all
    // A program started as nobody; one that dropped root would hide its open files.
    auto as_nobody = [] {
        return ::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
               ::setresuid(65534, 65534, 65534) == 0 && ::prctl(PR_SET_DUMPABLE, 1) == 0;
    };
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t game = ::fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        ::close(ready[0]);
        if (!as_nobody())
            ::_exit(2);
        const int fd = ::open(script.c_str(), O_WRONLY | O_TRUNC);
        char c = 1;
        if (fd < 0 || ::write(fd, whole.data(), 100) != 100 || ::write(ready[1], &c, 1) != 1)
            ::_exit(1);
        std::this_thread::sleep_for(800ms);
        ::_exit(::write(fd, whole.data() + 100, whole.size() - 100) ==
                        static_cast<ssize_t>(whole.size() - 100)
                    ? 0
                    : 1);
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);

    int answer[2];
    ASSERT_EQ(::pipe(answer), 0);
    const pid_t editor = ::fork();
    ASSERT_GE(editor, 0);
    if (editor == 0) {
        ::close(answer[0]);
        if (!as_nobody())
            ::_exit(2);
        ScriptEdit edit(script);
        const ScriptResult r = edit.open();
        const std::string said = std::to_string(static_cast<int>(edit.watched())) + " " +
                                 (r ? std::to_string(edit.bytes().size()) : r.message());
        ::_exit(::write(answer[1], said.data(), said.size()) < 0 ? 3 : 0);
    }
    ::close(answer[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    ::close(answer[0]);
    ASSERT_TRUE(exited_cleanly(editor));
    ASSERT_TRUE(exited_cleanly(game));
    EXPECT_EQ(said, std::to_string(static_cast<int>(ScriptEdit::Watch::Processes)) + " " +
                        std::to_string(whole.size()))
        << "the editor saw the game's process and read its whole save";
}
#endif

// ---------------------------------------------------------------------------------------------
// What an interrupted save left beside the savegame: the next open deals with it, deleting
// only what is kept elsewhere.

// A leftover of an interrupted save of `owner`, holding `bytes`.
fs::path leave(const fs::path& owner, const std::string& bytes)
{
    const fs::path file = temporary_name(owner);
    write_bytes(file, bytes);
    return file;
}

TEST(Leftovers, WhatIsKeptElsewhereIsRemovedWithoutAWord)
{
    Picked p;
    const std::string scriptNow = read_bytes(p.script);
    leave(p.script, scriptNow);
    leave(p.backup, kEarlierBackup);
    ASSERT_TRUE(p.points.take(p.script, "a state kept before\r\n", RestoreTrigger::Save));
    leave(p.script, "a state kept before\r\n");
    ScriptEdit edit(p.script);
    edit.keep_restore_points(&p.points);
    const ScriptResult r = edit.open();
    ASSERT_TRUE(r) << r.message();
    EXPECT_EQ(r.warning, "");
    EXPECT_TRUE(temporary_files(p.dir.path()).empty());
    std::vector<RestorePoint> points;
    ASSERT_TRUE(p.points.list(p.script, points));
    EXPECT_EQ(points.size(), 1u) << "no point was added";
}

TEST(Leftovers, WhatIsKeptNowhereElseBecomesARestorePoint)
{
    Picked p;
    const std::string game = p.original + ".setweather \"fog\"\r\n";
    const fs::path left = leave(p.script, game);
    ScriptEdit edit(p.script);
    edit.keep_restore_points(&p.points);
    const ScriptResult r = edit.open();
    ASSERT_TRUE(r) << r.message();
    EXPECT_EQ(r.warning, left.string() + ", left by an interrupted save, held a version of " +
                             p.script.string() +
                             " kept nowhere else: it is now its restore point 1.");
    EXPECT_TRUE(temporary_files(p.dir.path()).empty());
    std::vector<RestorePoint> points;
    ASSERT_TRUE(p.points.list(p.script, points));
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].trigger, RestoreTrigger::Recovered);
    std::string kept;
    ASSERT_TRUE(p.points.read(points[0], kept));
    EXPECT_EQ(kept, game);
}

TEST(Leftovers, NothingIsRemovedWithoutAPlaceForRestorePoints)
{
    Picked p;
    const fs::path left = leave(p.script, "only copy\r\n");
    ScriptEdit edit(p.script);  // keeps no restore points
    ASSERT_TRUE(edit.open());
    EXPECT_EQ(read_bytes(left), "only copy\r\n");
}

#ifndef _WIN32
// Names that look like ours but are no files of ours: another savegame's, a link, a folder.
TEST(Leftovers, OnlyThisSavegamesOwnFilesAreLookedAt)
{
    Picked p;
    const fs::path others = leave(p.dir / "Slot2.n", "slot two's\r\n");
    const fs::path link = temporary_name(p.script);
    fs::create_symlink(p.dir / "elsewhere", link);
    const fs::path folder = temporary_name(p.script);
    fs::create_directory(folder);
    ScriptEdit edit(p.script);
    edit.keep_restore_points(&p.points);
    const ScriptResult r = edit.open();
    ASSERT_TRUE(r) << r.message();
    EXPECT_EQ(r.warning, "");
    EXPECT_EQ(read_bytes(others), "slot two's\r\n");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_directory(folder));
}
#endif

// ---------------------------------------------------------------------------------------------
// Where two files cannot be swapped in one step: two edits racing each other and a game that
// saves by rename. No two edits that were both reported done started from the same state (one
// of them would be lost), and each started from the savegame as it then was.

#ifndef _WIN32
TEST(Racing, NoEditReportedDoneIsLostWithoutASwap)
{
    Picked p;
    FaultHook noSwap(no_swap);
    std::mutex mutex;
    std::vector<std::string> bases;  // what each edit reported done started from
    std::atomic<bool> stop{false};
    auto editor = [&](int who) {
        for (int i = 0; i < 25; ++i) {
            ScriptEdit edit(p.script);
            if (!edit.open(ScriptEdit::Lock::Keep))
                continue;
            const std::string base = edit.bytes();
            const std::string mine =
                base + "; edit " + std::to_string(who) + "." + std::to_string(i) + "\r\n";
            if (edit.replace(mine, std::nullopt)) {
                const std::lock_guard lock(mutex);
                bases.push_back(base);
            }
        }
    };
    std::thread game([&] {
        for (int k = 0; !stop; ++k) {
            game_saves_by_rename(p.script, p.original + "; game " + std::to_string(k) + "\r\n");
            std::this_thread::sleep_for(3ms);
        }
    });
    std::thread a(editor, 1), b(editor, 2);
    a.join();
    b.join();
    stop = true;
    game.join();
    ASSERT_GT(bases.size(), 5u) << "too few edits got through to show anything";
    std::vector<std::string> sorted = bases;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
        << "two edits reported done started from one state";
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
    FaultHook hook([&](native::Call call, const fs::path& file, bool after) {
        const bool write = call == native::Call::Write && file.parent_path() == p.dir.path();
        const bool renameBackup = call == native::Call::Rename && file == p.backup;
        if (after || (!write && !renameBackup))
            return 0;
        std::vector<unsigned> modes;
        for (const std::string& name : temporary_files(p.dir.path())) {
            struct stat st {};
            if (::stat((p.dir / name).c_str(), &st) == 0)
                modes.push_back(st.st_mode & 07777);
        }
        std::sort(modes.begin(), modes.end());
        if (write)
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
    EXPECT_EQ(whileWritten, (std::vector<std::vector<unsigned>>{{0600}, {0600, 0604}}));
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
            r = edit.replace("x\r\n", dir / "Slot1.bak");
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

// Files the system forbids to replace whatever their permissions (chattr +a, +i), or a folder
// in which no file can be replaced: refused before anything is written, the earlier backup
// and the restore points untouched, the message naming the file and why.
struct FlagCase {
    const char* name;
    const char* flag;    // for chattr
    const char* target;  // "", the folder, or a file's name
    const char* says;
};
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class ProtectedBySystem : public testing::TestWithParam<FlagCase> {};

TEST_P(ProtectedBySystem, IsRefusedBeforeAnythingIsWritten)
{
    const FlagCase& c = GetParam();
    Picked p;
    const std::string target =
        "'" + (std::string(c.target).empty() ? p.dir.path() : p.dir / c.target).string() + "'";
    if (std::system(("chattr +" + std::string(c.flag) + " " + target + " 2>/dev/null").c_str()) !=
        0)
        GTEST_SKIP() << "the file system or this user cannot set chattr +" << c.flag;
    const ScriptResult r = p.save();
    EXPECT_EQ(std::system(("chattr -" + std::string(c.flag) + " " + target).c_str()), 0);
    EXPECT_EQ(r.code, ScriptResult::Code::WriteProtected) << r.message();
    EXPECT_NE(r.message().find(c.says), std::string::npos) << r.message();
    EXPECT_EQ(read_bytes(p.script), p.original);
    EXPECT_EQ(read_bytes(p.backup), kEarlierBackup) << "the earlier backup is kept";
    EXPECT_TRUE(temporary_files(p.dir.path()).empty());
    EXPECT_FALSE(p.points.keeps(p.script, p.original)) << "no point for a save never made";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProtectedBySystem,
    testing::Values(FlagCase{"AnAppendOnlyScript", "a", "Slot1.n",
                             "Slot1.n: is append-only (chattr +a), so it cannot be replaced."},
                    FlagCase{"AnImmutableScript", "i", "Slot1.n",
                             "Slot1.n: is immutable (chattr +i), so it cannot be replaced."},
                    FlagCase{"AnAppendOnlyBackup", "a", "Slot1.bak",
                             "Slot1.bak: is append-only (chattr +a), so it cannot be replaced."},
                    FlagCase{"AnAppendOnlyFolder", "a", "",
                             "Slot1.n: cannot be replaced: its folder is append-only (chattr +a)"}),
    RowName());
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
    const ScriptResult r = Save_save(edit, v, asRead, lines, backup_path(script));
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
    EXPECT_LE(b.filename().string().size(), 32u);
    EXPECT_TRUE(is_temporary_of(a, "/elsewhere/" + std::string(200, 'x') + ".n"));
    EXPECT_FALSE(is_temporary_of(a, "/g/Run/save/Slot1.n"));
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
// A device that fails at any one call of a save: what the user is told, and what is on disk.

// A call of the system in a save, for the backup's file, the script's, or the folder (its
// first or second flush).
enum class Whose { Backup, Script, Folder };
struct StepPoint {
    native::Call call;
    Whose whose;
    int nth = 1;  // which flush of the folder
};

std::string point_name(const StepPoint& point)
{
    std::string name;
    bool upper = true;
    for (const char c : std::string(native::call_name(point.call))) {
        if (c == ' ') {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    if (point.whose == Whose::Folder)
        return name + (point.nth == 1 ? "First" : "Second");
    return name + (point.whose == Whose::Backup ? "OfTheBackup" : "OfTheScript");
}

// Every call a save with a backup makes, in its order.
const std::vector<StepPoint> kPoints = {
    {native::Call::Create, Whose::Backup},   {native::Call::Write, Whose::Backup},
    {native::Call::Flush, Whose::Backup},    {native::Call::Close, Whose::Backup},
    {native::Call::Create, Whose::Script},   {native::Call::Write, Whose::Script},
    {native::Call::Flush, Whose::Script},    {native::Call::Close, Whose::Script},
    {native::Call::Rename, Whose::Backup},   {native::Call::FlushFolder, Whose::Folder, 1},
    {native::Call::Exchange, Whose::Script}, {native::Call::FlushFolder, Whose::Folder, 2},
};

// Matches the calls of a save to a point; counts the folder's flushes.
struct PointMatcher {
    StepPoint point;
    const Picked& p;
    int flushes = 0;

    bool operator()(native::Call call, const fs::path& file, bool after)
    {
        if (call != point.call)
            return false;
        switch (point.whose) {
        case Whose::Folder:
            if (file != p.dir.path())
                return false;
            if (!after)
                ++flushes;
            return flushes == point.nth;
        case Whose::Backup:
            return call == native::Call::Rename ? file == p.backup
                                                : is_temporary_of(file, p.backup);
        case Whose::Script:
            return call == native::Call::Exchange ? file == p.script
                                                  : is_temporary_of(file, p.script);
        }
        return false;
    }
};

// The point after which the script holds the new content.
bool replaced_after(const StepPoint& point, bool after, bool withBackup)
{
    if (point.call == native::Call::Exchange)
        return after;
    return point.call == native::Call::FlushFolder && point.nth == (withBackup ? 2 : 1);
}

class FailingDevice : public testing::TestWithParam<StepPoint> {};

TEST_P(FailingDevice, LeavesTheScriptOldOrNewAndTheBackupEarlierOrOld)
{
    const StepPoint point = GetParam();
    for (const bool withBackup : {true, false}) {
        if (point.whose == Whose::Backup && !withBackup)
            continue;
        // Without a backup the folder is flushed once, after the script.
        StepPoint at = point;
        if (!withBackup && point.call == native::Call::FlushFolder) {
            if (point.nth == 1)
                continue;
            at.nth = 1;
        }
        SCOPED_TRACE(withBackup ? "with backup" : "without backup");
        Picked p;
        PointMatcher matches{at, p};
        bool failed = false;
        FaultHook hook([&](native::Call call, const fs::path& file, bool after) {
            if (after || failed || !matches(call, file, after))
                return 0;
            failed = true;
            return EIO;
        });
        const ScriptResult r = p.save(withBackup);
        ASSERT_TRUE(failed) << "the save never reached the call";
        EXPECT_TRUE(temporary_files(p.dir.path()).empty()) << r.message();
        if (replaced_after(at, false, withBackup)) {
            // The renames are done: the save stands, and the user hears what is not certain.
            ASSERT_TRUE(r) << r.message();
            EXPECT_NE(r.warning.find("could not be flushed to disk"), std::string::npos);
            EXPECT_EQ(read_bytes(p.script), p.saved());
            EXPECT_EQ(read_bytes(p.backup), withBackup ? p.original : kEarlierBackup);
            EXPECT_TRUE(p.points.keeps(p.script, p.original)) << "its restore point stays";
            continue;
        }
        EXPECT_EQ(r.code, ScriptResult::Code::WriteFailed);
        // A failed flush of the folder before the swap is the backup's.
        EXPECT_EQ(r.file, point.whose == Whose::Script ? p.script : p.backup) << r.message();
        EXPECT_NE(r.message().find(native::Error::of(EIO).text()), std::string::npos)
            << r.message();
        EXPECT_EQ(read_bytes(p.script), p.original);
        const bool backupMoved = withBackup && (point.call == native::Call::Exchange ||
                                                point.call == native::Call::FlushFolder);
        EXPECT_EQ(r.backupReplaced, backupMoved);
        EXPECT_EQ(read_bytes(p.backup), backupMoved ? p.original : kEarlierBackup);
        EXPECT_FALSE(p.points.keeps(p.script, p.original))
            << "a save that changed nothing keeps no restore point";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStep, FailingDevice, testing::ValuesIn(kPoints),
                         [](const auto& info) { return point_name(info.param); });

// ---------------------------------------------------------------------------------------------
// A run ended by a signal at any call of a save, with or without a game save landing right
// before: the script is old or new (or the game's), the backup the earlier one or the old
// script, and where the script is new the backup holds the old one. A signal the program can
// catch takes its temporary files with it, but never what a swap moved out. The next run that
// opens the savegame finds what is left: removed where the same bytes are kept elsewhere,
// else kept as a restore point; the game's save is never lost.

#ifndef _WIN32
struct SignalCase {
    StepPoint point;
    bool after;
    int signal;
    bool gameSaves;  // the game saves by rename just before the signal
};

std::string signal_case_name(const SignalCase& c)
{
    const char* signal = c.signal == SIGTERM ? "Term" : c.signal == SIGINT ? "Int" : "Kill";
    return signal + std::string(c.after ? "After" : "Before") + point_name(c.point) +
           (c.gameSaves ? "WithAGameSave" : "");
}

std::vector<SignalCase> signal_cases()
{
    std::vector<SignalCase> cases;
    for (const int signal : {SIGTERM, SIGINT, SIGKILL})
        for (const StepPoint& point : kPoints)
            for (const bool after : {false, true})
                cases.push_back({point, after, signal, false});
    // The game's save at every rename, swap and flush, with the two signals that end a run
    // differently: one the program sees, one it never does.
    for (const int signal : {SIGTERM, SIGKILL})
        for (const StepPoint& point : kPoints)
            if (point.call == native::Call::Rename || point.call == native::Call::Exchange ||
                point.call == native::Call::FlushFolder)
                for (const bool after : {false, true})
                    cases.push_back({point, after, signal, true});
    return cases;
}

class EndedBySignal : public testing::TestWithParam<SignalCase> {};

TEST_P(EndedBySignal, NeverUndoesAFinishedSaveNorLosesTheOldScriptOrTheGamesSave)
{
    const SignalCase& c = GetParam();
    Picked p;
    const std::string game = p.original + ".setweather \"hail\"\r\n";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        remove_temporary_files_on_signals();
        PointMatcher matches{c.point, p};
        native::set_fault_hook_for_tests([&](native::Call call, const fs::path& file, bool after) {
            const bool hit = matches(call, file, after);  // counts the folder's flushes
            if (after == c.after && hit) {
                if (c.gameSaves)
                    game_saves_by_rename(p.script, game);
                std::raise(c.signal);
            }
            return 0;
        });
        static_cast<void>(p.save());  // the signal ends the run before it returns
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run was not ended by the signal";
    EXPECT_EQ(WTERMSIG(status), c.signal);

    const std::string script = read_bytes(p.script);
    const std::string backup = read_bytes(p.backup);
    ASSERT_TRUE(script == p.original || script == p.saved() || (c.gameSaves && script == game))
        << script;
    EXPECT_TRUE(backup == kEarlierBackup || backup == p.original) << backup;
    if (script == p.saved()) {
        EXPECT_EQ(backup, p.original) << "the script before this save is kept in the backup";
    }
    const bool renamed = replaced_after(c.point, c.after, true);
    if (!c.gameSaves) {
        EXPECT_EQ(script == p.saved(), renamed);
        // What a swap moved out is left for the next run to compare, never removed unseen.
        const bool swappedOut = c.point.call == native::Call::Exchange && c.after;
        if (c.signal != SIGKILL) {
            EXPECT_EQ(temporary_files(p.dir.path()).size(), swappedOut ? 1u : 0u);
        }
    }

    // The next run that opens the savegame.
    ScriptEdit next(p.script);
    next.keep_restore_points(&p.points);
    const ScriptResult opened = next.open();
    ASSERT_TRUE(opened) << opened.message();
    EXPECT_TRUE(temporary_files(p.dir.path()).empty()) << "every leftover is dealt with";
    if (c.gameSaves) {
        EXPECT_TRUE(script == game || p.points.keeps(p.script, game))
            << "the game's save is in the savegame or a restore point";
    }
    EXPECT_TRUE(script == p.original || p.points.keeps(p.script, p.original) ||
                backup == p.original)
        << "the savegame as it was is kept somewhere";
}

INSTANTIATE_TEST_SUITE_P(EveryStep, EndedBySignal, testing::ValuesIn(signal_cases()),
                         [](const auto& info) { return signal_case_name(info.param); });
#endif

}  // namespace
