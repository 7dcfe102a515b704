// Where games are on Windows: the folders the registry names (Steam, GOG Galaxy, the programs
// Windows lists as installed) and the usual folders of each fixed drive.
#ifdef _WIN32

// windows.h first: the other headers build on it.
#include <windows.h>

#include <string>
#include <vector>

#include "gamefind/search.h"

namespace vandralis::gamefind {

namespace fs = std::filesystem;

namespace {

std::string utf8(const std::wstring& text) { return utf8_path(fs::path(text)); }

// A text value of the registry; empty when the key or value is missing or not text.
std::wstring registry_text(HKEY root, const std::wstring& key, const wchar_t* name)
{
    DWORD bytes = 0;
    // REG_SZ, and REG_EXPAND_SZ with its variables expanded: asking for the latter by its own
    // flag would need RRF_NOEXPAND, and fails without it.
    const DWORD flags = RRF_RT_REG_SZ;
    if (RegGetValueW(root, key.c_str(), name, flags, nullptr, nullptr, &bytes) != ERROR_SUCCESS ||
        bytes < sizeof(wchar_t))
        return {};
    std::wstring text(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(root, key.c_str(), name, flags, nullptr, text.data(), &bytes) != ERROR_SUCCESS)
        return {};
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

// The names of the keys below `key`.
std::vector<std::wstring> registry_subkeys(HKEY root, const std::wstring& key)
{
    std::vector<std::wstring> names;
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD length = 256;
        const LONG status =
            RegEnumKeyExW(opened, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status == ERROR_SUCCESS)
            names.emplace_back(name, length);
        if (names.size() > 10000)
            break;
    }
    RegCloseKey(opened);
    return names;
}

bool mentions_game(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(towlower(c));
    return text.find(L"vandralis") != std::wstring::npos;
}

void steam(Search& search)
{
    search.steam_root(
        fs::path(registry_text(HKEY_CURRENT_USER, L"Software\\Valve\\Steam", L"SteamPath")));
    for (const wchar_t* key : {L"SOFTWARE\\WOW6432Node\\Valve\\Steam", L"SOFTWARE\\Valve\\Steam"})
        search.steam_root(fs::path(registry_text(HKEY_LOCAL_MACHINE, key, L"InstallPath")));
}

// GOG Galaxy and GOG's installers keep a key for each game with the folder it is in.
void gog(Search& search)
{
    for (const std::wstring key :
         {L"SOFTWARE\\WOW6432Node\\GOG.com\\Games", L"SOFTWARE\\GOG.com\\Games"}) {
        for (const std::wstring& game : registry_subkeys(HKEY_LOCAL_MACHINE, key)) {
            const std::wstring folder =
                registry_text(HKEY_LOCAL_MACHINE, key + L"\\" + game, L"path");
            const std::wstring name =
                registry_text(HKEY_LOCAL_MACHINE, key + L"\\" + game, L"gameName");
            if (!folder.empty())
                search.look(fs::path(folder), 1,
                            {"gog", "GOG, " + utf8(name.empty() ? game : name)});
        }
    }
}

// The programs Windows lists as installed, those that mention the game.
void installed_programs(Search& search)
{
    const struct {
        HKEY root;
        const wchar_t* key;
    } lists[] = {
        {HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
        {HKEY_LOCAL_MACHINE,
         L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
        {HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
    };
    for (const auto& list : lists) {
        for (const std::wstring& program : registry_subkeys(list.root, list.key)) {
            const std::wstring key = std::wstring(list.key) + L"\\" + program;
            const std::wstring name = registry_text(list.root, key, L"DisplayName");
            if (!mentions_game(name))
                continue;
            const std::wstring folder = registry_text(list.root, key, L"InstallLocation");
            if (!folder.empty())
                search.look(fs::path(folder), 1,
                            {"installed", "Installed programs, " + utf8(name)});
        }
    }
}

// Each fixed drive's root and its usual folders; network, removable and optical drives are
// left out, since listing them can take far longer than the whole search may.
void drives(Search& search)
{
    const DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(mask & (1u << i)))
            continue;
        const std::wstring root = std::wstring(1, static_cast<wchar_t>(L'A' + i)) + L":\\";
        if (GetDriveTypeW(root.c_str()) != DRIVE_FIXED)
            continue;
        const Source source{"drive", "Drive " + utf8(root.substr(0, 2))};
        // Steam names a library it makes on another drive SteamLibrary.
        search.steam_library(fs::path(root) / "SteamLibrary");
        search.drive(fs::path(root), source);
    }
}

}  // namespace

void search_windows(Search& search)
{
    steam(search);
    gog(search);
    installed_programs(search);
    drives(search);
}

}  // namespace vandralis::gamefind

#endif
