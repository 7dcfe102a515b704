/*
 * Finds folders that hold savegames of this game. Search walks folders starting from the places
 * fed in by search_home or search_windows, through look, drive, prefix and steam_root. Every
 * listing goes through entries(), which counts it against Limits and sets cutShort_ once a limit
 * is reached. first_visit, keyed by key_of, keeps a folder from being walked again unless the new
 * walk goes deeper. check_game_folder keeps each folder whose Run/save holds savegame scripts,
 * once per key in found_. result() returns those folders sorted by newest save, together with the
 * places and the counters.
 */
#include "gamefind/search.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "gamefind/keyvalues.h"

namespace vandralis::gamefind {

namespace fs = std::filesystem;

namespace {

// Lowers case one byte at a time with std::tolower, so multi-byte UTF-8 sequences are handled as
// separate bytes.
std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool mentions_game(std::string_view text)
{
    return lower(text).find("vandralis") != std::string::npos;
}

// Slot1.n to Slot20.n and Quicksave.n, in any case: the scripts of the 21 savegames.
bool is_savegame_script(std::string_view name)
{
    // digits is what lies between "slot" and ".n": "slot12.n" (8 chars) gives substr(4, 2) = "12",
    // which is accepted. "Slot07.n" is refused for its leading zero and "slot.n" for having no
    // digits.
    const std::string n = lower(name);
    if (n == "quicksave.n")
        return true;
    if (!n.starts_with("slot") || !n.ends_with(".n"))
        return false;
    const std::string_view digits = std::string_view(n).substr(4, n.size() - 6);
    if (digits.empty() || digits.size() > 2 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int slot = std::stoi(std::string(digits));
    return slot >= 1 && slot <= 20;
}

bool hidden(std::string_view name) { return name.starts_with("."); }

// The folders of a drive (or a Wine prefix's drive C) that programs are installed in.
constexpr std::string_view kUsualFolders[] = {"Program Files", "Program Files (x86)", "GOG Games",
                                              "Games"};

fs::path path_from_utf8(const std::string& text)
{
    // Treats the bytes as UTF-8 instead of the platform's narrow encoding, which is what
    // std::string would mean for fs::path.
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::int64_t seconds_since_1970(fs::file_time_type time)
{
    // file_clock and system_clock can have different epochs, so the time is converted to system
    // time before the seconds since 1970 are counted.
    const auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

}  // namespace

std::string utf8_path(const fs::path& path)
{
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

Environment Environment::for_home(const fs::path& home)
{
    Environment env;
    env.home = home;
    if (!home.empty()) {  // else nothing relative to the working folder is taken for them
        env.dataHome = home / ".local" / "share";
        env.configHome = home / ".config";
    }
    return env;
}

Environment Environment::from_process()
{
#ifdef _WIN32
    const wchar_t* profile = _wgetenv(L"USERPROFILE");
    Environment env = for_home(profile ? fs::path(profile) : fs::path());
    if (const wchar_t* prefix = _wgetenv(L"WINEPREFIX"); prefix && *prefix)
        env.winePrefix = prefix;
    return env;
#else
    const char* home = std::getenv("HOME");
    Environment env = for_home(home ? fs::path(home) : fs::path());
    // XDG values count only when absolute; otherwise the ~/.local/share and ~/.config defaults
    // from for_home stay.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        env.dataHome = data;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        env.configHome = config;
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix)
        env.winePrefix = prefix;
    return env;
#endif
}

Search::Search(const Environment& environment, const Limits& limits)
    : environment_(environment), limits_(limits)
{}

std::optional<Search::Key> Search::key_of(const fs::path& folder) const
{
#ifdef _WIN32
    // Windows' file names ignore case; a canonical path names the folder whichever way led to
    // it.
    std::error_code ec;
    const fs::path real = fs::canonical(folder, ec);
    if (ec || !fs::is_directory(real, ec))
        return std::nullopt;
    std::wstring text = real.wstring();
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return utf8_path(fs::path(text));
#else
    // The device and inode: the same for every link and path to a folder, and cheaper to have
    // than a canonical path.
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    // Two paths to the same folder give the same "device:inode" text.
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
#endif
}

bool Search::first_visit(const fs::path& folder, int depth)
{
    // A relative path (an empty setting, a launcher's file) would be taken from wherever the
    // program was started.
    if (!folder.is_absolute())
        return false;
    const std::optional<Key> key = key_of(folder);
    if (!key)
        return false;
    // Example: a folder first seen at depth 0 and then asked for at depth 2 returns true and
    // records 2; a later ask at depth 1 returns false. A deeper revisit lists the folder again,
    // and that listing counts against the folder limit.
    const auto [at, added] = visited_.try_emplace(*key, depth);
    if (added)
        return true;
    if (at->second >= depth)
        return false;
    at->second = depth;
    return true;
}

std::vector<Search::Entry> Search::entries(const fs::path& folder)
{
    std::vector<Entry> list;
    if (!folder.is_absolute())
        return list;
    // Every listing counts, including repeats. Once the limit is reached, each later call returns
    // nothing and marks the result as cut short.
    if (listed_ >= limits_.folders) {
        cutShort_ = true;
        return list;
    }
    ++listed_;
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    // An error while iterating ends the listing but keeps the entries gathered so far.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (list.size() >= limits_.entriesPerFolder) {
            cutShort_ = true;
            break;
        }
        Entry entry;
        entry.path = it->path();
        entry.name = utf8_path(entry.path.filename());
        std::error_code typeError;
        entry.folder = it->is_directory(typeError);  // a link is taken as what it leads to
        // When the type cannot be read, as with a broken link, both flags stay false and the entry
        // is ignored as neither folder nor file.
        entry.file = !entry.folder && it->is_regular_file(typeError);
        list.push_back(std::move(entry));
    }
    return list;
}

const Search::Entry* Search::folder_named(const std::vector<Entry>& entries, std::string_view name)
{
    for (const Entry& entry : entries)
        if (entry.folder && same_key(entry.name, name))
            return &entry;
    return nullptr;
}

std::optional<std::string> Search::read_text(const fs::path& file)
{
    std::error_code ec;
    if (!file.is_absolute())
        return std::nullopt;
    if (!fs::is_regular_file(file, ec))
        return std::nullopt;
    // Reads at most `size` bytes, and gcount trims the string when the file turned out shorter
    // than its size said.
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > limits_.textFileBytes)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text;
    text.resize(static_cast<std::size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::string Search::shown(const fs::path& path) const
{
    std::string text = utf8_path(path);
#ifndef _WIN32
    const std::string home = utf8_path(environment_.home);
    // Only a whole path component is replaced: with home /home/u, "/home/user/x" stays as it is
    // because the character after the prefix is 's', not '/'.
    if (!home.empty() && text.size() > home.size() && text.starts_with(home) &&
        text[home.size()] == '/')
        return "~" + text.substr(home.size());
#endif
    return text;
}

void Search::check_game_folder(const fs::path& folder, const std::vector<Entry>& list,
                               const Source& source)
{
    const Entry* run = folder_named(list, "Run");
    if (!run)
        return;
    const std::vector<Entry> runEntries = entries(run->path);
    // Run and save are matched in any case; saveFolder below is built from their names as found on
    // disk.
    const Entry* save = folder_named(runEntries, "save");
    if (!save)
        return;
    GameFolder game;
    std::error_code ec;
    for (const Entry& entry : entries(save->path)) {
        if (!entry.file || !is_savegame_script(entry.name))
            continue;
        ++game.savegames;
        // lastSaved is the newest modification time among the scripts. A time that cannot be read
        // leaves it unchanged.
        const fs::file_time_type time = fs::last_write_time(entry.path, ec);
        if (!ec)
            game.lastSaved = std::max(game.lastSaved, seconds_since_1970(time));
    }
    if (game.savegames == 0)
        return;
    // Folders without savegames return earlier, so only a real find is recorded in found_.
    const std::optional<Key> key = key_of(folder);
    if (!key || !found_.insert(*key).second)
        return;  // found before, by another way
    game.path = fs::canonical(folder, ec);
    if (ec)
        game.path = folder;
    game.saveFolder = game.path / run->path.filename() / save->path.filename();
    game.kind = source.kind;
    game.source = source.words;
    games_.push_back(std::move(game));
}

void Search::look(const fs::path& folder, int depth, const Source& source)
{
    if (!first_visit(folder, depth))
        return;
    const std::vector<Entry> list = entries(folder);
    // A Wine prefix: only its drive C. Its dosdevices lead to the whole file system.
    for (const Entry& entry : list) {
        // Matched in exact case. Going into drive() instead of walking the prefix keeps the search
        // out of dosdevices.
        if (entry.folder && entry.name == "drive_c") {
            drive(entry.path, source);
            return;
        }
    }
    check_game_folder(folder, list, source);
    // At depth 0 only the folder itself is checked.
    if (depth <= 0)
        return;
    for (const Entry& entry : list)
        if (entry.folder && !hidden(entry.name) && !same_key(entry.name, "Run"))
            look(entry.path, depth - 1, source);
}

void Search::prefix(const fs::path& prefix, const Source& source)
{
    drive(prefix / "drive_c", source);
}

void Search::drive(const fs::path& root, const Source& source)
{
    // Marked as looked at to the deepest level below it, so no other way enters it again.
    if (!first_visit(root, 3))
        return;
    const std::vector<Entry> list = entries(root);
    check_game_folder(root, list, source);
    for (const Entry& entry : list) {
        if (!entry.folder || hidden(entry.name))
            continue;
        // A usual install folder is walked two levels down; every other top folder gets only its
        // own check.
        const bool usual =
            std::any_of(std::begin(kUsualFolders), std::end(kUsualFolders),
                        [&](std::string_view name) { return same_key(entry.name, name); });
        // Program Files\Publisher\Vandralis is two levels below Program Files.
        look(entry.path, usual ? 2 : 0, source);
    }
}

void Search::steam_root(const fs::path& root)
{
    if (!root.is_absolute())
        return;
    // The root is listed first. A library also named in the file is skipped later through
    // libraries_.
    std::vector<fs::path> libraries{root};
    // libraryfolders.vdf names every library, the root's own among them. Its old layout gives
    // each library as a numbered key holding its path; the current one as a numbered block
    // with "path" in it.
    for (const fs::path& vdf :
         {root / "steamapps" / "libraryfolders.vdf", root / "config" / "libraryfolders.vdf"}) {
        const std::optional<std::string> text = read_text(vdf);
        if (!text)
            continue;
        const std::optional<KeyValue> parsed = parse_keyvalues(*text);
        const KeyValue* folders = parsed ? parsed->find("libraryfolders") : nullptr;
        if (!folders || !folders->isBlock)
            continue;
        for (const KeyValue& entry : folders->block) {
            // Only entries with all-digit keys name libraries; any other key in the block is
            // ignored.
            if (entry.key.empty() || !std::all_of(entry.key.begin(), entry.key.end(),
                                                  [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            // The old layout holds the path as text, while the current one has it inside a block.
            const std::string path = entry.isBlock ? entry.text_of("path") : entry.text;
            if (!path.empty())
                libraries.push_back(path_from_utf8(path));
        }
    }
    for (const fs::path& library : libraries)
        steam_library(library);
}

void Search::steam_library(const fs::path& library)
{
    if (!library.is_absolute())
        return;
    const std::optional<Key> key = key_of(library);
    // Each library is searched once, however many roots or files name it.
    if (!key || !libraries_.insert(*key).second)
        return;
    const std::vector<Entry> libraryEntries = entries(library);
    const Entry* steamapps = folder_named(libraryEntries, "steamapps");
    if (!steamapps)
        return;
    const std::vector<Entry> appsEntries = entries(steamapps->path);
    const Entry* common = folder_named(appsEntries, "common");
    const Entry* compatdata = folder_named(appsEntries, "compatdata");
    if (common)
        add_place(common->path);
    if (compatdata)
        add_place(compatdata->path);
    const Source source{"steam", "Steam library " + shown(library)};

    if (common) {
        // The games Steam installed, by their manifests: those that mention the game first,
        // whatever their folder is called.
        struct App {
            std::string installdir;
            bool mentionsGame = false;
        };
        std::vector<App> apps;
        for (const Entry& entry : appsEntries) {
            const std::string name = lower(entry.name);
            if (!entry.file || !name.starts_with("appmanifest_") || !name.ends_with(".acf"))
                continue;
            const std::optional<std::string> text = read_text(entry.path);
            const std::optional<KeyValue> parsed = text ? parse_keyvalues(*text) : std::nullopt;
            const KeyValue* state = parsed ? parsed->find("AppState") : nullptr;
            if (!state)
                continue;
            App app{state->text_of("installdir"), false};
            // A folder name, not a path: nothing outside common/ is looked at for it.
            if (app.installdir.empty() || app.installdir == "." || app.installdir == ".." ||
                app.installdir.find_first_of("/\\") != std::string::npos)
                continue;
            app.mentionsGame =
                mentions_game(app.installdir) || mentions_game(state->text_of("name"));
            apps.push_back(std::move(app));
        }
        // The comparison puts manifests that mention the game ahead of the rest; stable_sort keeps
        // manifest order within each group.
        std::stable_sort(apps.begin(), apps.end(), [](const App& a, const App& b) {
            return a.mentionsGame && !b.mentionsGame;
        });
        for (const App& app : apps)
            look(common->path / path_from_utf8(app.installdir), 1, source);
        for (const Entry& entry : entries(common->path))
            if (entry.folder)
                look(entry.path, 1, source);
    }
    if (compatdata) {
        // Proton keeps a Wine prefix for each game, named by its app id.
        for (const Entry& entry : entries(compatdata->path))
            if (entry.folder && !hidden(entry.name))
                prefix(entry.path / "pfx", {"proton", "Proton prefix " + entry.name});
    }
}

void Search::add_place(const fs::path& folder)
{
    if (!folder.is_absolute())
        return;
    const std::optional<Key> key = key_of(folder);
    if (!key || !placeKeys_.insert(*key).second)
        return;
    std::error_code ec;
    const fs::path real = fs::canonical(folder, ec);
    // The canonical path is used when it resolves; otherwise the path as given.
    places_.push_back(ec ? folder : real);
}

SearchResult Search::result()
{
    SearchResult result;
    result.games = games_;
    // Newest save first. The stable sort keeps discovery order among games with equal times,
    // including those with no time read, which stay at whatever lastSaved starts at.
    std::stable_sort(
        result.games.begin(), result.games.end(),
        [](const GameFolder& a, const GameFolder& b) { return a.lastSaved > b.lastSaved; });
    result.places = places_;
    result.cutShort = cutShort_;
    result.foldersListed = listed_;
    return result;
}

SearchResult find_games(const Environment& environment, const Limits& limits)
{
    Search search(environment, limits);
#ifdef _WIN32
    // Which set of starting places is searched is decided when the code is built, not at run time.
    search_windows(search);
#else
    search_home(search);
#endif
    return search.result();
}

}  // namespace vandralis::gamefind
