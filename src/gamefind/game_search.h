#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vandralis::gamefind {

// Where a search looks for the user's own folders. Tests give it a home folder of their own.
struct Environment {
    std::filesystem::path home;        // HOME (on Windows USERPROFILE)
    std::filesystem::path dataHome;    // XDG_DATA_HOME, or home/.local/share
    std::filesystem::path configHome;  // XDG_CONFIG_HOME, or home/.config
    std::filesystem::path winePrefix;  // WINEPREFIX; empty when it is not set

    // From this process's environment variables. A relative XDG_* variable counts as unset, as
    // freedesktop's rules for the base directories have it.
    static Environment from_process();
    // For `home`, with the other folders where they are by default and no WINEPREFIX.
    static Environment for_home(const std::filesystem::path& home);
};

// How much one search may do; the defaults keep it well under a second on a home with a
// hundred games and as many Proton prefixes, and bound it where a folder holds far more.
struct Limits {
    std::size_t folders = 20000;             // folders listed in all
    std::size_t entriesPerFolder = 10000;    // entries of one folder looked at
    std::uintmax_t textFileBytes = 1 << 20;  // a larger launcher or Steam file is not read
};

// A game folder: it holds Run/save (in any case, as a Windows program sees it under Wine) with
// at least one savegame script, Slot1.n to Slot20.n or Quicksave.n (in any case too).
struct GameFolder {
    std::filesystem::path path;        // the folder itself, with every link resolved
    std::filesystem::path saveFolder;  // its Run/save as the folders are spelled on disk
    std::string kind;            // steam, proton, wine, lutris, bottles, heroic, playonlinux, gog,
                                 // installed (Windows' list of programs) or drive
    std::string source;          // where it was found, in words: "Proton prefix 1234"
    int savegames = 0;           // how many of the 21 scripts it holds
    std::int64_t lastSaved = 0;  // the newest script's time, in seconds since 1970 (UTC)
};

struct [[nodiscard]] SearchResult {
    std::vector<GameFolder> games;  // the newest savegame's folder first; each folder once
    // Where to browse for a game the search did not find (one without a savegame yet): the
    // Wine prefix's drive_c ($WINEPREFIX, else ~/.wine) and each Steam library's
    // steamapps/common and steamapps/compatdata, those that exist, each once.
    std::vector<std::filesystem::path> places;
    bool cutShort = false;          // the limits stopped it before it had looked everywhere
    std::size_t foldersListed = 0;  // what it cost
};

// Looks for the game's folders in every place a player keeps games: Steam (each library, its
// games and Proton's prefixes), Wine prefixes, Lutris, Bottles, Heroic and PlayOnLinux; on
// Windows the folders the registry names (Steam, GOG, the installed programs) and the usual
// folders of each fixed drive. It follows links to folders but never enters one folder twice,
// goes only a few levels below each place, and reads no file larger than `limits` allow.
SearchResult find_games(const Environment& environment, const Limits& limits = {});

// A path as UTF-8 text, for messages and output.
std::string utf8_path(const std::filesystem::path& path);

}  // namespace vandralis::gamefind
