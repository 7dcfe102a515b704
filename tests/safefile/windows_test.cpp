// What only Windows can get wrong: text-mode translation of CR LF and Ctrl-Z, backslash paths,
// replacing an existing file by rename, and names outside the ANSI code page. The files are
// written and read back here with the Win32 API itself, so the C runtime's text mode cannot hide
// a translation on either side.
#ifdef _WIN32

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cwctype>
#include <string>
#include <thread>
#include <vector>

#include "safefile/file_io.h"
#include "safefile/script_edit.h"
#include "safefile/script_lock.h"
#include "savegame/savegame_io.h"
#include "script/reader.h"
#include "script/writer.h"
#include "support.h"

using namespace vandralis;
using namespace vandralis::test;
namespace fs = std::filesystem;

namespace {

std::string win32_read(const fs::path& file)
{
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open " + file.string());
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(h);
    return bytes;
}

void win32_write(const fs::path& file, const std::string& bytes)
{
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create " + file.string());
    DWORD written = 0;
    const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // As the game left it a while ago: an hour back, so it is not taken for a save under way.
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= 3600ull * 10000000ull;
    const FILETIME hourAgo{t.LowPart, t.HighPart};
    const BOOL timed = SetFileTime(h, nullptr, nullptr, &hourAgo);
    const BOOL closed = CloseHandle(h);
    if (!ok || !timed || !closed || written != bytes.size())
        throw std::runtime_error("cannot write " + file.string());
}

// ---------------------------------------------------------------------------------------------
// No text-mode translation: the bytes on disk are exactly the lines and CR LF.

struct BytesCase {
    const char* name;
    std::string file;      // the script as the game left it
    std::string expected;  // what Save writes back without an edit
};
void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.name; }

class WindowsBytes : public testing::TestWithParam<BytesCase> {};

TEST_P(WindowsBytes, ReadAndSaveKeepEveryByte)
{
    const auto& c = GetParam();
    TempDir dir;
    const auto script = dir / "Slot1.n";
    win32_write(script, c.file);

    std::string raw;
    ASSERT_TRUE(read_file(script, raw));
    EXPECT_EQ(raw, c.file) << "read_file must not translate CR LF or stop at Ctrl-Z";

    SaveValues v;
    SaveLines lines;
    ScriptEdit edit(script);
    const auto opened = open_save(edit, v, lines);
    ASSERT_TRUE(opened);
    const SaveValues asRead = v;
    const std::string before = win32_read(script);  // after a line-form rewrite, if any
    EXPECT_EQ(before, is_line_form(c.file) ? c.file : c.expected);
    ASSERT_TRUE(Save_save(edit, v, asRead, lines, backup_path(script)));
    EXPECT_EQ(win32_read(script), c.expected);
    EXPECT_EQ(win32_read(backup_path(script)), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowsBytes,
    testing::Values(
        BytesCase{"CrLfStaysOnePair", crlf({"a", "b", "c"}), crlf({"a", "b", "c"})},
        BytesCase{"LoneLfStaysInsideItsLine", "one\ntwo\r\nthree\r\nfour\r\n",
                  "one\ntwo\r\nthree\r\nfour\r\n"},
        BytesCase{"LoneCrEndsALineAndIsWrittenAsCrLf", "a\rb\r\nc\r\n", "a\r\nb\r\nc\r\n"},
        BytesCase{"CtrlZIsData",
                  "a\x1a"
                  "b\r\n\x1a\r\nc\x1a\r\n",
                  "a\x1a"
                  "b\r\n\x1a\r\nc\x1a\r\n"},
        BytesCase{"HighBytesStayAsTheyAre", std::string("\x80\xe4\xfc\xff\r\n\x81\x8d\r\nz\r\n"),
                  std::string("\x80\xe4\xfc\xff\r\n\x81\x8d\r\nz\r\n")},
        BytesCase{"AScriptWithoutLineFormIsReadInLineForm", "a\nb", "a\r\nb\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowsBytes, TheLineFormRewriteWritesCrLfPairs)
{
    TempDir dir;
    const auto script = dir / "Slot2.n";
    win32_write(script, "x\ny");
    SaveValues v;
    SaveLines lines;
    ScriptEdit edit(script);
    const auto r = open_save(edit, v, lines);
    ASSERT_TRUE(r);
    EXPECT_EQ(win32_read(script), "x\r\ny\r\n");
}

// ---------------------------------------------------------------------------------------------
// Paths as the game folder gives them: drive letter, backslashes, blanks.

TEST(WindowsPaths, BackslashPathsReadSaveAndBackUp)
{
    TempDir dir;
    // The savegame path exactly as the editor forms it: the game folder, then "\Run\save\Slot3.n".
    const std::wstring game = dir.path().wstring() + L"\\Vandralis Game";
    fs::create_directories(fs::path(game + L"\\Run\\save"));
    const fs::path script(game + L"\\Run\\save\\Slot3.n");
    win32_write(script, win32_read(data_file("script/realistic.n")));

    EXPECT_EQ(backup_path(script).wstring(), game + L"\\Run\\save\\Slot3.bak");
    SaveValues v;
    SaveLines lines;
    ScriptEdit edit(script);
    ASSERT_TRUE(open_save(edit, v, lines));
    const SaveValues asRead = v;
    EXPECT_EQ(v.charEnergy, "75");
    v.charEnergy = "80";
    ASSERT_TRUE(Save_save(edit, v, asRead, lines, backup_path(script)));
    EXPECT_NE(win32_read(script).find(".setenergy 80.000000\r\n"), std::string::npos);
    EXPECT_EQ(win32_read(backup_path(script)), win32_read(data_file("script/realistic.n")));
    EXPECT_EQ(entries(fs::path(game + L"\\Run\\save")),
              (std::vector<std::string>{"Slot3.bak", "Slot3.n"}));
}

TEST(WindowsPaths, MixedSeparatorsNameTheSameFile)
{
    TempDir dir;
    fs::create_directories(dir / "Run" / "save");
    const fs::path mixed(dir.path().wstring() + L"/Run\\save/Slot4.n");
    win32_write(dir / "Run" / "save" / "Slot4.n", crlf({".settimeofday 5.000000", "b", "c"}));
    SaveValues v;
    SaveLines lines;
    ScriptEdit edit(mixed);
    ASSERT_TRUE(open_save(edit, v, lines));
    const SaveValues asRead = v;
    EXPECT_EQ(v.timeOfDay, "5.000000");
    v.timeOfDay = "6.000000";
    ASSERT_TRUE(Save_save(edit, v, asRead, lines, backup_path(mixed)));
    EXPECT_EQ(win32_read(dir / "Run" / "save" / "Slot4.n"),
              crlf({".settimeofday 6.000000", "b", "c"}));
    EXPECT_EQ(win32_read(dir / "Run" / "save" / "Slot4.bak"),
              crlf({".settimeofday 5.000000", "b", "c"}));
}

// ---------------------------------------------------------------------------------------------
// Replacing an existing file: the plain C rename refuses on Windows, MoveFileEx must be used.

TEST(WindowsReplace, SaveReplacesALongerExistingScriptWhole)
{
    TempDir dir;
    const auto script = dir / "Slot5.n";
    win32_write(script, crlf({".settimeofday 1.000000", std::string(5000, 'x'), "c"}));
    SaveValues v;
    SaveLines lines;
    ScriptEdit edit(script);
    ASSERT_TRUE(open_save(edit, v, lines));
    const SaveValues asRead = v;
    lines.lines.assign(1, "short");
    ASSERT_TRUE(Save_save(edit, v, asRead, lines));
    EXPECT_EQ(win32_read(script), crlf({".settimeofday 1.000000", "short", "c"}));
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"Slot5.n"});

    // A second save over the file the first one put there, and a backup over an older backup.
    win32_write(dir / "Slot5.bak", std::string(9000, 'o'));
    v.timeOfDay = "2.000000";
    ASSERT_TRUE(Save_save(edit, v, asRead, lines, backup_path(script)));
    EXPECT_EQ(win32_read(dir / "Slot5.bak"), crlf({".settimeofday 1.000000", "short", "c"}));
    EXPECT_EQ(win32_read(script), crlf({".settimeofday 2.000000", "short", "c"}));
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"Slot5.bak", "Slot5.n"}));
}

TEST(WindowsReplace, AScriptTheGameHoldsOpenIsLeftAsItWas)
{
    TempDir dir;
    const auto script = dir / "Slot6.n";
    const std::string original = crlf({".settimeofday 1.000000", "b", "c"});
    win32_write(script, original);
    SaveValues v;
    SaveLines lines;
    ScriptEdit edit(script);
    ASSERT_TRUE(open_save(edit, v, lines));
    const SaveValues asRead = v;
    v.timeOfDay = "2.000000";

    // Opened the way a program that does not expect its file to vanish opens it.
    HANDLE held = CreateFileW(script.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const auto r = Save_save(edit, v, asRead, lines);
    CloseHandle(held);

    EXPECT_EQ(r.code, ScriptResult::Code::WriteFailed);
    EXPECT_NE(r.message().find("Slot6.n"), std::string::npos) << r.message();
    EXPECT_EQ(win32_read(script), original);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"Slot6.n"});
    ASSERT_TRUE(Save_save(edit, v, asRead, lines)) << "once the file is free, Save works";
}

// A read-only attribute is the player's protection: Save refuses instead of replacing the file,
// also where the system would let a rename replace it (Wine run as root does).
TEST(WindowsReplace, AReadOnlyScriptOrBackupIsRefused)
{
    for (const char* locked : {"Slot7.n", "Slot7.bak"}) {
        SCOPED_TRACE(locked);
        TempDir dir;
        const auto script = dir / "Slot7.n";
        const std::string original = crlf({".settimeofday 1.000000", "b", "c"});
        win32_write(script, original);
        win32_write(dir / "Slot7.bak", "earlier");
        SaveValues v;
        SaveLines lines;
        ScriptEdit edit(script);
        ASSERT_TRUE(open_save(edit, v, lines));
        const SaveValues asRead = v;
        v.timeOfDay = "2.000000";
        ASSERT_TRUE(SetFileAttributesW((dir / locked).c_str(), FILE_ATTRIBUTE_READONLY));
        const auto r = Save_save(edit, v, asRead, lines, backup_path(script));
        EXPECT_EQ(r.code, ScriptResult::Code::WriteProtected);
        EXPECT_EQ(r.file, dir / locked);
        EXPECT_EQ(win32_read(script), original);
        EXPECT_EQ(win32_read(dir / "Slot7.bak"), "earlier");
        SetFileAttributesW((dir / locked).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// ---------------------------------------------------------------------------------------------
// The game writing a savegame: a handle open for writing is what tells. While an edit holds
// the script, no program can begin to write it.

// A program that holds `file` open for writing for `hold`, from another thread.
std::thread hold_for_writing(const fs::path& file, std::chrono::milliseconds hold, bool& opened)
{
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    opened = h != INVALID_HANDLE_VALUE;
    return std::thread([h, hold] {
        std::this_thread::sleep_for(hold);
        CloseHandle(h);
    });
}

TEST(WindowsWriters, AWriterThatFinishesWithinTheWaitIsWaitedFor)
{
    TempDir dir;
    const auto script = dir / "Slot3.n";
    const std::string original = crlf({".settimeofday 1.000000", "b", "c"});
    win32_write(script, original);
    bool opened = false;
    std::thread game = hold_for_writing(script, std::chrono::milliseconds(400), opened);
    ASSERT_TRUE(opened);
    ScriptEdit edit(script);
    int waits = 0;
    edit.on_waiting([&](const std::string&) { return ++waits > 0; });
    const ScriptResult r = edit.open();
    game.join();
    ASSERT_TRUE(r) << r.message();
    EXPECT_GT(waits, 0);
    EXPECT_EQ(edit.watched(), ScriptEdit::Watch::ShareMode);
    EXPECT_EQ(edit.bytes(), original);
}

TEST(WindowsWriters, AWriterThatStaysIsRefused)
{
    TempDir dir;
    const auto script = dir / "Slot3.n";
    win32_write(script, crlf({"a", "b", "c"}));
    bool opened = false;
    std::thread game = hold_for_writing(script, std::chrono::milliseconds(1500), opened);
    ASSERT_TRUE(opened);
    ScriptEdit::Timing timing;
    timing.writerPatience = std::chrono::milliseconds(300);
    ScriptEdit edit(script, timing);
    const ScriptResult r = edit.open();
    game.join();
    EXPECT_EQ(r.code, ScriptResult::Code::BeingWritten) << r.message();
    EXPECT_NE(r.message().find("Slot3.n: is being written by another program"), std::string::npos)
        << r.message();
}

TEST(WindowsWriters, NoProgramCanBeginToWriteWhileAnEditHoldsTheScript)
{
    TempDir dir;
    const auto script = dir / "Slot3.n";
    win32_write(script, crlf({"a", "b", "c"}));
    ScriptEdit edit(script);
    ASSERT_TRUE(edit.open(ScriptEdit::Lock::Keep));
    auto try_writing = [&] {
        HANDLE h = CreateFileW(script.c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD error = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        return error;
    };
    EXPECT_EQ(try_writing(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    ASSERT_TRUE(edit.replace(crlf({"x", "b", "c"}), backup_path(script)));
    EXPECT_EQ(try_writing(), 0u) << "once replaced, the script is free again";
    EXPECT_EQ(win32_read(script), crlf({"x", "b", "c"}));
}

// The lock is named after the savegame, not after how its path is spelt: two spellings of one
// savegame wait for each other.
TEST(WindowsWriters, TwoSpellingsOfOneSavegameShareOneLock)
{
    TempDir dir;
    const auto script = dir / "Slot3.n";
    win32_write(script, crlf({"a", "b", "c"}));
    ScriptLock first;
    ASSERT_TRUE(first.acquire(script));
    std::wstring other = script.wstring();
    for (wchar_t& c : other)
        c = static_cast<wchar_t>(towupper(c));
    for (wchar_t& c : other)
        if (c == L'\\')
            c = L'/';
    // Another thread: a thread that holds a mutex of Windows may take it again.
    auto from_another_thread = [&] {
        ScriptResult r;
        std::thread([&] {
            ScriptLock second;
            r = second.acquire(fs::path(other), std::chrono::milliseconds(200));
        }).join();
        return r;
    };
    EXPECT_EQ(from_another_thread().code, ScriptResult::Code::Locked);
    first.release();
    EXPECT_TRUE(from_another_thread());
}

// ---------------------------------------------------------------------------------------------
// Folder names that the ANSI code page cannot hold: every call must use the wide API.

TEST(WindowsNames, FoldersOutsideTheAnsiCodePageWork)
{
    TempDir dir;
    // German, Greek and Japanese in one name: no single ANSI code page holds them all.
    const fs::path folder =
        dir.path() /
        fs::path(u8"Spiele \u00c4gir \u0394\u03b5\u03bb\u03c4\u03b1 \u30bb\u30fc\u30d6");
    fs::create_directories(folder);
    const auto script = folder / "Slot8.n";
    win32_write(script, "a\nb");  // not in line form: open_save rewrites it in place

    EXPECT_FALSE(is_line_form(win32_read(script)));
    SaveValues v;
    SaveLines lines;
    ScriptEdit edit(script);
    const auto opened = open_save(edit, v, lines);
    ASSERT_TRUE(opened);
    const SaveValues asRead = v;
    EXPECT_TRUE(opened.warning.empty()) << opened.warning;
    EXPECT_EQ(win32_read(script), "a\r\nb\r\n") << "rewritten in place, with CR LF";
    lines.lines.assign(0, "changed");
    ASSERT_TRUE(Save_save(edit, v, asRead, lines, backup_path(script)));
    EXPECT_EQ(win32_read(script), "changed\r\nb\r\n");
    EXPECT_EQ(win32_read(backup_path(script)), "a\r\nb\r\n");
    EXPECT_EQ(entries(folder), (std::vector<std::string>{"Slot8.bak", "Slot8.n"}));

    // A failure names the folder in UTF-8, whatever the code page.
    ScriptEdit gone(folder / "Gone" / "Slot9.n");
    const auto missing = gone.open();
    EXPECT_EQ(missing.code, ScriptResult::Code::NotFound);
    EXPECT_NE(missing.message().find("\xe3\x82\xbb\xe3\x83\xbc\xe3\x83\x96"), std::string::npos)
        << missing.message();
}

}  // namespace

#endif  // _WIN32
