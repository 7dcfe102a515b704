// On Windows: the folders the registry names. A program Windows lists as installed is written
// into the user's own list for the test, under a name of its own, and removed again.
#ifdef _WIN32

// windows.h first: the other headers build on it.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "fake_home.h"
#include "gamefind/game_search.h"
#include "support.h"

namespace vandralis::gamefind {
namespace {

namespace fs = std::filesystem;

// This writes an Uninstall entry under HKEY_CURRENT_USER with DisplayName and InstallLocation when
// constructed, and deletes the key when destroyed. RegDeleteKeyW removes only a key without
// subkeys, and only values are written here.
class InstalledProgram {
public:
    // The key path is built from the name, so each name gets a key of its own.
    InstalledProgram(const std::wstring& name, const fs::path& folder)
        : key_(L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name)
    {
        HKEY opened = nullptr;
        // KEY_WRITE is enough to set values. A failure throws, so the test fails before it
        // searches.
        if (RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                            &opened, nullptr) != ERROR_SUCCESS)
            throw std::runtime_error("cannot create the registry key");
        set(opened, L"DisplayName", name);
        set(opened, L"InstallLocation", folder.wstring());
        RegCloseKey(opened);
    }
    // The result of the delete is ignored, since a destructor cannot report it.
    ~InstalledProgram() { RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str()); }

private:
    static void set(HKEY key, const wchar_t* name, const std::wstring& value)
    {
        // REG_SZ data is counted in bytes including the terminating null. For example, "ab" gives
        // (2 + 1) * 2 = 6 bytes.
        const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
        if (RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           bytes) != ERROR_SUCCESS)
            throw std::runtime_error("cannot write the registry value");
    }
    std::wstring key_;
};

TEST(WindowsSearch, FindsTheFolderOfAnInstalledProgramThatMentionsTheGame)
{
    test::FakeHome fake;
    const fs::path game = fake.game(fake.root() / "Vandralis Installed");
    const fs::path other = fake.game(fake.root() / "Other Installed");
    // A random number makes the names unique, so a key left by an earlier run or a parallel run
    // cannot be mistaken for this one.
    const std::wstring id = std::to_wstring(std::random_device()());
    const InstalledProgram vandralis(L"Vandralis test " + id, game);
    const InstalledProgram unrelated(L"Another game " + id, other);
    // This searches the real environment, registry included, so other installed programs may add
    // results. That is why the loop checks only the two folders it made.
    const SearchResult result = find_games(Environment::from_process());
    bool foundGame = false;
    for (const GameFolder& found : result.games) {
        // Paths are compared in canonical form, since the registry holds the path as written and
        // the search may report it resolved.
        EXPECT_NE(fs::canonical(found.path), fs::canonical(other))
            << "a program that does not mention the game is not looked at";
        if (fs::canonical(found.path) == fs::canonical(game)) {
            foundGame = true;
            EXPECT_EQ(found.kind, "installed");
            // The id holds only digits, so copying its wide characters one by one into a
            // std::string keeps it unchanged.
            EXPECT_EQ(found.source,
                      "Installed programs, Vandralis test " + std::string(id.begin(), id.end()));
        }
    }
    EXPECT_TRUE(foundGame);
}

}  // namespace
}  // namespace vandralis::gamefind

#endif
