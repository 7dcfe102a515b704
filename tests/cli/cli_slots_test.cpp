// vandralis-save copy, swap and delete, end to end: whole savegames between slots and to a
// real freedesktop trash under the test's own data folder, back by restore, and each refusal,
// among them a savegame another process holds locked or has open for writing.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <regex>
#include <thread>

#include "cli_fixture.h"
#include "support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vandralis::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Slot2 and Slot5 of a save folder, each a script and a thumbnail.
class Slots : public CliTest {
protected:
    fs::path slot2, slot5;
    std::string two, five;

    void SetUp() override
    {
        CliTest::SetUp();
        two = fixture_bytes("realistic.n");
        five = crlf_lines({".settimeofday 500.000000", ".addcookie \"__objective\" \"Five\""});
        slot2 = write_file("Slot2.n", two);
        write_file("Slot2.bmp", "BM picture of two");
        slot5 = write_file("Slot5.n", five);
        write_file("Slot5.bmp", "BM picture of five");
    }
    std::string p(const fs::path& file) const { return file.string(); }
    // A run that must succeed; its output.
    std::string ok(const std::vector<std::string>& args)
    {
        const ProgramRun r = run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return r.out;
    }
    std::string history(const fs::path& file)
    {
        static const std::regex time(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
        return std::regex_replace(ok({"history", p(file)}), time, "TIME");
    }
};

TEST_F(Slots, CopyMakesANewSlotOfScriptAndThumbnail)
{
    const fs::path slot9 = work_ / "Slot9.n";
    EXPECT_EQ(ok({"copy", p(slot2), p(slot9)}),
              p(slot9) + " now holds what " + p(slot2) +
                  " holds, with its thumbnail; it held no savegame before.\n");
    EXPECT_EQ(read_bytes(slot9), two);
    EXPECT_EQ(read_bytes(work_ / "Slot9.bmp"), "BM picture of two");
    EXPECT_EQ(folder_entries(), (std::set<std::string>{"Slot2.bmp", "Slot2.n", "Slot5.bmp",
                                                       "Slot5.n", "Slot9.bmp", "Slot9.n"}));
}

// Copied over, Slot5 keeps its earlier state as a restore point (with its picture) and in its
// backup; restore brings back both its script and its thumbnail.
TEST_F(Slots, CopyOverASavegameIsUndoneByRestore)
{
    EXPECT_EQ(ok({"copy", p(slot2), p(slot5)}),
              p(slot5) + " now holds what " + p(slot2) +
                  " holds, with its thumbnail; its earlier state is restore point 1 (its script "
                  "also in its backup " +
                  p(work_ / "Slot5.bak") + ").\n");
    EXPECT_EQ(read_bytes(slot5), two);
    EXPECT_EQ(read_bytes(work_ / "Slot5.bmp"), "BM picture of two");
    EXPECT_EQ(read_bytes(work_ / "Slot5.bak"), five);
    EXPECT_EQ(history(slot5).substr(0, 22), "1  TIME  copy       ti");

    EXPECT_EQ(ok({"restore", p(slot5), "1"}), "");
    EXPECT_EQ(read_bytes(slot5), five);
    EXPECT_EQ(read_bytes(work_ / "Slot5.bmp"), "BM picture of five");
    // The copy's state is a point of its own: the restore can be undone too.
    EXPECT_EQ(history(slot5).substr(0, 22), "2  TIME  restore    ti");

    // --no-backup leaves the backup as it is.
    write_file("Slot5.bak", "an earlier backup");
    EXPECT_NE(ok({"copy", "--no-backup", p(slot2), p(slot5)}).find("restore point 3.\n"),
              std::string::npos);
    EXPECT_EQ(read_bytes(work_ / "Slot5.bak"), "an earlier backup");
}

// A swap both ways: each savegame keeps a point per swap, and after two swaps all is as it was.
TEST_F(Slots, SwapExchangesBothWaysKeepingAPointOfEach)
{
    EXPECT_EQ(ok({"swap", p(slot2), p(slot5)}),
              p(slot2) + " now holds what " + p(slot5) +
                  " held; its earlier state is restore "
                  "point 1.\n" +
                  p(slot5) + " now holds what " + p(slot2) +
                  " held; its earlier state is restore point 1.\n");
    EXPECT_EQ(read_bytes(slot2), five);
    EXPECT_EQ(read_bytes(slot5), two);
    EXPECT_EQ(read_bytes(work_ / "Slot2.bmp"), "BM picture of five");
    EXPECT_EQ(read_bytes(work_ / "Slot5.bmp"), "BM picture of two");
    EXPECT_EQ(folder_entries().count("Slot2.bak"), 0u) << "a swap makes no backup";

    EXPECT_NE(
        ok({"swap", p(slot5), p(slot2)}).find(" held; its earlier state is restore point 2.\n"),
        std::string::npos);
    EXPECT_EQ(read_bytes(slot2), two);
    EXPECT_EQ(read_bytes(slot5), five);
    EXPECT_EQ(read_bytes(work_ / "Slot2.bmp"), "BM picture of two");
    const std::string points = history(slot2);
    EXPECT_EQ(points.substr(0, 18), "2  TIME  swap     ") << points;
    EXPECT_NE(points.find("\n1  TIME  swap     "), std::string::npos) << points;
    // Point 1 of Slot2 is Slot2 as it was before the first swap: restoring it changes nothing.
    const ProgramRun dry = run({"restore", "--dry-run", p(slot2), "1"});
    EXPECT_EQ(dry.out, "restoring 1 would change: the same as now\n");

    // Into an empty slot a swap moves the savegame.
    const fs::path slot9 = work_ / "Slot9.n";
    EXPECT_EQ(ok({"swap", p(slot5), p(slot9)}),
              p(slot5) + " moved to " + p(slot9) +
                  ", which held no savegame; its earlier state is restore point 3.\n" + p(slot9) +
                  " now holds what " + p(slot5) + " held; it held no savegame before.\n");
    EXPECT_EQ(folder_entries(),
              (std::set<std::string>{"Slot2.bmp", "Slot2.n", "Slot9.bmp", "Slot9.n"}));
}

#ifndef _WIN32
// Delete puts both files in the freedesktop trash of the test's data folder, each with its
// .trashinfo; restore brings the savegame back with its thumbnail.
TEST_F(Slots, DeleteMovesToTheTrashAndRestoreBringsItBack)
{
    const fs::path trash = data_ / "Trash";
    EXPECT_EQ(ok({"delete", p(slot5)}), p(slot5) + " was moved to the trash, as " +
                                            p(trash / "files" / "Slot5.n") +
                                            ", with its thumbnail; vandralis-save restore " +
                                            p(slot5) + " 1 brings it back.\n");
    EXPECT_EQ(folder_entries(), (std::set<std::string>{"Slot2.bmp", "Slot2.n"}));
    EXPECT_EQ(read_bytes(trash / "files" / "Slot5.n"), five);
    EXPECT_EQ(read_bytes(trash / "files" / "Slot5.bmp"), "BM picture of five");
    // The work folder's name holds a blank, an "ä" and a comma: each percent-encoded.
    const std::string folder =
        fs::canonical(work_.parent_path()).string() + "/save%20folder%20%C3%A4%2C%201/";
    for (const std::string name : {"Slot5.n", "Slot5.bmp"}) {
        const std::string info = read_bytes(trash / "info" / (name + ".trashinfo"));
        const std::string start = "[Trash Info]\nPath=" + folder + name + "\nDeletionDate=";
        ASSERT_TRUE(info.starts_with(start)) << info;
        EXPECT_TRUE(std::regex_match(info.substr(start.size()),
                                     std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\n)")))
            << info;
    }
    EXPECT_EQ(history(slot5), "1  TIME  delete     brings back the deleted savegame\n");

    EXPECT_EQ(ok({"restore", p(slot5), "1"}), "");
    EXPECT_EQ(read_bytes(slot5), five);
    EXPECT_EQ(read_bytes(work_ / "Slot5.bmp"), "BM picture of five");

    // Deleted again, the trash takes it under a name of its own.
    EXPECT_NE(ok({"delete", p(slot5)}).find(p(trash / "files" / "Slot5.2.n")), std::string::npos);
    EXPECT_TRUE(fs::exists(trash / "info" / "Slot5.2.n.trashinfo"));
}
#endif

#ifdef _WIN32
// Wine's Unix name for a Windows path, where the program runs under Wine; nullopt elsewhere.
std::optional<std::string> wine_unix_path(const fs::path& path)
{
    using ToUnix = char*(__cdecl*)(const wchar_t*);
    const auto to_unix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!to_unix)
        return std::nullopt;
    char* unix = to_unix(path.c_str());
    if (!unix)
        return std::nullopt;
    std::string text(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return text;
}

// The Recycle Bin, as Wine has it: the freedesktop trash of XDG_DATA_HOME on its Unix side. (On
// Windows itself the test would fill the real Recycle Bin: it runs under Wine only.)
TEST_F(Slots, DeleteMovesToTheRecycleBinAndRestoreBringsItBack)
{
    const std::optional<std::string> data = wine_unix_path(data_);
    if (!data)
        GTEST_SKIP() << "the Recycle Bin is tried under Wine only";
    fs::create_directories(data_);
    _putenv_s("XDG_DATA_HOME", data->c_str());
    const ProgramRun deleted = run({"delete", p(slot5)});
    _putenv_s("XDG_DATA_HOME", "");
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
    EXPECT_EQ(deleted.out, p(slot5) +
                               " was moved to the Recycle Bin, with its thumbnail; "
                               "vandralis-save restore " +
                               p(slot5) + " 1 brings it back.\n");
    EXPECT_EQ(folder_entries(), (std::set<std::string>{"Slot2.bmp", "Slot2.n"}));
    EXPECT_EQ(read_bytes(data_ / "Trash" / "files" / "Slot5.n"), five);
    EXPECT_EQ(read_bytes(data_ / "Trash" / "files" / "Slot5.bmp"), "BM picture of five");
    EXPECT_EQ(ok({"restore", p(slot5), "1"}), "");
    EXPECT_EQ(read_bytes(slot5), five);
    EXPECT_EQ(read_bytes(work_ / "Slot5.bmp"), "BM picture of five");
}
#endif

TEST_F(Slots, DeletePermanentlyLeavesNothingButItsRestorePoint)
{
    EXPECT_EQ(ok({"delete", "--permanently", p(slot5)}),
              p(slot5) + " was deleted for good, with its thumbnail; vandralis-save restore " +
                  p(slot5) + " 1 brings it back.\n");
    EXPECT_EQ(folder_entries(), (std::set<std::string>{"Slot2.bmp", "Slot2.n"}));
    EXPECT_FALSE(fs::exists(data_ / "Trash"));
    EXPECT_EQ(ok({"restore", p(slot5), "1"}), "");
    EXPECT_EQ(read_bytes(work_ / "Slot5.bmp"), "BM picture of five");
}

struct Refused {
    const char* name;
    std::vector<std::string> args;  // SLOT2, SLOT5, WORK/ stand for the files
    std::string line;
};
void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

class SlotsRefuse : public Slots, public ::testing::WithParamInterface<Refused> {};

TEST_P(SlotsRefuse, WithOneLineAndChangeNothing)
{
    const Refused& c = GetParam();
    auto fill = [&](std::string text) {
        for (const auto& [key, value] : {std::pair<std::string, std::string>{"SLOT2", p(slot2)},
                                         {"SLOT5", p(slot5)},
                                         {"WORK/", p(work_) + "/"}})
            for (std::size_t at; (at = text.find(key)) != std::string::npos;)
                text.replace(at, key.size(), value);
        return text;
    };
    std::vector<std::string> args;
    for (const std::string& arg : c.args)
        args.push_back(fill(arg));
    const std::set<std::string> before = folder_entries();
    expect_failure(run(args), 1, fill(c.line));
    EXPECT_EQ(folder_entries(), before);
    EXPECT_EQ(read_bytes(slot2), two);
    EXPECT_EQ(read_bytes(slot5), five);
    EXPECT_FALSE(fs::exists(data_ / "vandralis-editor")) << "no restore point was kept";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SlotsRefuse,
    ::testing::Values(
        Refused{"CopyFromNothing",
                {"copy", "WORK/Slot7.n", "SLOT5"},
                "WORK/Slot7.n: does not exist, so there is nothing to copy."},
        Refused{"CopyOntoItself",
                {"copy", "SLOT5", "SLOT5"},
                "SLOT5: is the same savegame as SLOT5, so nothing was copied."},
        Refused{"CopyOntoItselfByAnotherName",
                {"copy", "SLOT5", "WORK/./Slot5.n"},
                "WORK/./Slot5.n: is the same savegame as SLOT5, so nothing was copied."},
        Refused{"CopyOntoItsThumbnail",
                {"copy", "SLOT2", "WORK/Slot2.bmp"},
                "WORK/Slot2.bmp: shares a file with SLOT2 (one thumbnail for both, or one's "
                "script the other's thumbnail), so nothing was copied."},
        Refused{"SwapWithItself",
                {"swap", "SLOT2", "SLOT2"},
                "SLOT2: is the same savegame as SLOT2, so nothing was swapped."},
        Refused{"SwapTwoEmptySlots",
                {"swap", "WORK/Slot7.n", "WORK/Slot8.n"},
                "WORK/Slot7.n: does not exist, and neither does WORK/Slot8.n, so there is "
                "nothing to swap."},
        Refused{"DeleteNothing",
                {"delete", "WORK/Slot7.n"},
                "WORK/Slot7.n: does not exist, so there is nothing to delete."}),
    RowName());

TEST_F(Slots, MalformedCommandLinesAreRefusedWithTheirHelp)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{"copy", p(slot2)},
                                                 {"copy", p(slot2), p(slot5), p(slot5)},
                                                 {"swap", p(slot2)},
                                                 {"delete"},
                                                 {"delete", p(slot2), p(slot5)},
                                                 {"delete", "--no-backup", p(slot2)},
                                                 {"swap", "--no-backup", p(slot2), p(slot5)},
                                                 {"copy", "--permanently", p(slot2), p(slot5)}}) {
        const ProgramRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << args[0] << " " << args[1];
        EXPECT_NE(r.err.find("see vandralis-save"), std::string::npos) << r.err;
    }
    for (const char* command : {"copy", "swap", "delete"}) {
        const ProgramRun help = run({command, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.starts_with(std::string("Usage: vandralis-save ") + command))
            << help.out;
    }
    EXPECT_EQ(read_bytes(slot2), two);
}

#ifndef _WIN32
// Another process holding the lock on DEST (as another run of this program saving it does):
// the copy waits for it, then refuses, and writes nothing.
TEST_F(Slots, ADestinationAnotherProcessKeepsLockedIsRefused)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = ::open(slot5.c_str(), O_RDWR);
        char c = 1;
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready[1], &c, 1) != 1)
            ::_exit(1);
        std::this_thread::sleep_for(30s);
        ::_exit(0);
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    const ProgramRun copied = run({"copy", p(slot2), p(slot5)});
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    expect_failure(copied, 1,
                   p(slot5) + ": is locked by another program saving it (the editor, "
                              "vandralis-save or another tool); try again when it has finished.");
    EXPECT_EQ(read_bytes(slot5), five);
    EXPECT_EQ(read_bytes(work_ / "Slot5.bmp"), "BM picture of five");
    EXPECT_EQ(folder_entries(),
              (std::set<std::string>{"Slot2.bmp", "Slot2.n", "Slot5.bmp", "Slot5.n"}));
    EXPECT_FALSE(fs::exists(data_ / "vandralis-editor"));
}

// Another process has DEST's thumbnail open for writing (the game saving it): the copy waits
// for it a few seconds, then refuses before anything changes.
TEST_F(Slots, ADestinationAnotherProcessIsWritingIsRefused)
{
    const fs::path picture = work_ / "Slot5.bmp";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t game = ::fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        const int fd = ::open(picture.c_str(), O_WRONLY | O_APPEND);
        char c = 1;
        if (fd < 0 || ::write(ready[1], &c, 1) != 1)
            ::_exit(1);
        std::this_thread::sleep_for(30s);
        ::_exit(0);
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    const ProgramRun copied = run({"copy", p(slot2), p(slot5)});
    ::kill(game, SIGKILL);
    ::waitpid(game, nullptr, 0);
    expect_one_line_failure(copied, p(picture) + ": is being written by another program");
    EXPECT_EQ(read_bytes(slot5), five);
    EXPECT_EQ(read_bytes(picture), "BM picture of five");
    EXPECT_EQ(folder_entries(),
              (std::set<std::string>{"Slot2.bmp", "Slot2.n", "Slot5.bmp", "Slot5.n"}));
}
#endif

}  // namespace
}  // namespace vandralis::test
