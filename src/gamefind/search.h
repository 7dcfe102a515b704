#pragma once

// The walk that every place of the search goes through: it lists folders within the limits,
// never lists one twice (so a link loop ends at once), and keeps what it found. The places
// themselves are in home_places.cpp and, on Windows, windows_places.cpp.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gamefind/game_search.h"

namespace vandralis::gamefind {

// Where a folder was found: its kind and its words (GameFolder).
struct Source {
    std::string kind;
    std::string words;
};

class Search {
public:
    Search(const Environment& environment, const Limits& limits);

    struct Entry {
        std::filesystem::path path;
        std::string name;     // as UTF-8
        bool folder = false;  // a folder, or a link to one
        bool file = false;    // a regular file, or a link to one
    };

    // Looks at `folder` as a game folder and, `depth` levels down, at the folders below it
    // (hidden ones left out). A Wine prefix met on the way is searched as prefix() does.
    void look(const std::filesystem::path& folder, int depth, const Source& source);
    // A Wine prefix: the drive_c below it.
    void prefix(const std::filesystem::path& prefix, const Source& source);
    // A Wine prefix's drive C, or a Windows drive's root: the folder, the folders in it, and a
    // few levels of its Program Files, Program Files (x86), GOG Games and Games.
    void drive(const std::filesystem::path& root, const Source& source);
    // A Steam installation: its own library and every library its libraryfolders.vdf names.
    void steam_root(const std::filesystem::path& root);
    // One Steam library: the games its app manifests name (those that mention Vandralis
    // first), every folder of steamapps/common, and each Proton prefix in steamapps/compatdata.
    void steam_library(const std::filesystem::path& library);
    // A place for the chooser to browse from, when it exists.
    void add_place(const std::filesystem::path& folder);

    // The content of a text file no larger than the limit; nullopt for anything else (a
    // missing file, a folder, a FIFO, a file too large).
    std::optional<std::string> read_text(const std::filesystem::path& file);
    // The folder's entries, within the limits; empty when it cannot be listed.
    std::vector<Entry> entries(const std::filesystem::path& folder);
    // The folder among `entries` named `name` in any case; null when there is none.
    static const Entry* folder_named(const std::vector<Entry>& entries, std::string_view name);

    // A path as a source names it: below the home folder as ~/...
    std::string shown(const std::filesystem::path& path) const;
    const Environment& environment() const { return environment_; }

    SearchResult result();

private:
    // An identity of a folder that every path to it shares.
    using Key = std::string;
    std::optional<Key> key_of(const std::filesystem::path& folder) const;
    // Whether `folder` is still to be looked at to `depth` levels: true once for each depth
    // deeper than before.
    bool first_visit(const std::filesystem::path& folder, int depth);
    // Counts the savegames in the save folder below `folder`, whose entries are `entries`,
    // and keeps the folder when it has one.
    void check_game_folder(const std::filesystem::path& folder, const std::vector<Entry>& entries,
                           const Source& source);

    Environment environment_;
    Limits limits_;
    std::size_t listed_ = 0;
    bool cutShort_ = false;
    std::map<Key, int> visited_;  // each folder and the depth it was looked at to
    std::set<Key> found_;
    std::set<Key> libraries_;
    std::set<Key> placeKeys_;
    std::vector<GameFolder> games_;
    std::vector<std::filesystem::path> places_;
};

// The places of a Linux or other Unix home, and of Windows.
void search_home(Search& search);
#ifdef _WIN32
void search_windows(Search& search);
#endif

// The text values of "key": "..." in a JSON file, in the order they appear, at any depth.
std::vector<std::string> json_values(std::string_view json, std::string_view key);
// The value of a top-level or nested "key: value" line of a YAML file, quotes removed, for each
// line that has one.
std::vector<std::string> yaml_values(std::string_view yaml, std::string_view key);

}  // namespace vandralis::gamefind
