// Where players keep games on Linux: Steam (native, Flatpak, Snap), Wine prefixes, Lutris,
// Bottles, Heroic and PlayOnLinux, all below the home folder or named by files there.
#include <string>

#include "gamefind/search.h"

namespace vandralis::gamefind {

namespace fs = std::filesystem;

namespace {

fs::path path_from_utf8(const std::string& text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

void steam(Search& search, const Environment& env)
{
    const fs::path& home = env.home;
    // Every way Steam has been installed; ~/.steam/steam and ~/.steam/root are links to one
    // of the others, and each installation is searched once however many lead to it.
    for (const fs::path& root :
         {env.dataHome / "Steam", home / ".local/share/Steam", home / ".steam/steam",
          home / ".steam/root", home / ".steam/debian-installation",
          home / ".var/app/com.valvesoftware.Steam/.local/share/Steam",
          home / ".var/app/com.valvesoftware.Steam/.steam/steam",
          home / "snap/steam/common/.local/share/Steam", home / "snap/steam/common/.steam/steam"})
        search.steam_root(root);
}

// Lutris keeps a file for each game it installed: the game's Wine prefix and program.
void lutris(Search& search, const Environment& env)
{
    for (const fs::path& games : {env.configHome / "lutris/games", env.dataHome / "lutris/games"}) {
        for (const Search::Entry& entry : search.entries(games)) {
            if (!entry.file || !entry.name.ends_with(".yml"))
                continue;
            const std::optional<std::string> text = search.read_text(entry.path);
            if (!text)
                continue;
            const Source source{"lutris", "Lutris game " + utf8_path(entry.path.stem())};
            for (const std::string& prefix : yaml_values(*text, "prefix"))
                if (fs::path p = path_from_utf8(prefix); p.is_absolute())
                    search.prefix(p, source);
            for (const std::string& exe : yaml_values(*text, "exe")) {
                // The program is in the game folder, or a folder below it.
                if (fs::path p = path_from_utf8(exe); p.is_absolute()) {
                    search.look(p.parent_path(), 0, source);
                    search.look(p.parent_path().parent_path(), 0, source);
                }
            }
            for (const std::string& dir : yaml_values(*text, "working_dir"))
                if (fs::path p = path_from_utf8(dir); p.is_absolute())
                    search.look(p, 0, source);
        }
    }
}

void bottles(Search& search, const Environment& env)
{
    const struct {
        fs::path folder;
        const char* words;
    } installs[] = {
        {env.dataHome / "bottles/bottles", "Bottles, bottle "},
        {env.home / ".var/app/com.usebottles.bottles/data/bottles/bottles",
         "Bottles (Flatpak), bottle "},
    };
    for (const auto& install : installs)
        for (const Search::Entry& bottle : search.entries(install.folder))
            if (bottle.folder)
                search.prefix(bottle.path, {"bottles", install.words + bottle.name});
}

void heroic(Search& search, const Environment& env)
{
    for (const fs::path& config :
         {env.configHome / "heroic",
          env.home / ".var/app/com.heroicgameslauncher.hgl/config/heroic"}) {
        // Each game's settings name its Wine prefix.
        for (const Search::Entry& entry : search.entries(config / "GamesConfig")) {
            if (!entry.file || !entry.name.ends_with(".json"))
                continue;
            if (const std::optional<std::string> text = search.read_text(entry.path))
                for (const std::string& prefix : json_values(*text, "winePrefix"))
                    if (fs::path p = path_from_utf8(prefix); p.is_absolute())
                        search.prefix(p, {"heroic", "Heroic, prefix " + search.shown(p)});
        }
        // The games it installed from GOG, and from Epic through legendary.
        for (const fs::path& installed : {config / "gog_store/installed.json",
                                          config / "legendaryConfig/legendary/installed.json"}) {
            if (const std::optional<std::string> text = search.read_text(installed))
                for (const std::string& folder : json_values(*text, "install_path"))
                    if (fs::path p = path_from_utf8(folder); p.is_absolute())
                        search.look(p, 1, {"heroic", "Heroic, " + search.shown(p)});
        }
    }
    // Its prefixes by default: Prefixes/<game>, or Prefixes/default/<game> in newer versions.
    const fs::path prefixes = env.home / "Games/Heroic/Prefixes";
    search.look(prefixes, 2, {"heroic", "Heroic, " + search.shown(prefixes)});
}

void playonlinux(Search& search, const Environment& env)
{
    for (const Search::Entry& prefix : search.entries(env.home / ".PlayOnLinux/wineprefix"))
        if (prefix.folder)
            search.prefix(prefix.path, {"playonlinux", "PlayOnLinux, prefix " + prefix.name});
}

}  // namespace

void search_home(Search& search)
{
    const Environment& env = search.environment();
    const fs::path wine = env.winePrefix.empty() ? env.home / ".wine" : env.winePrefix;
    search.add_place(wine / "drive_c");

    if (!env.winePrefix.empty())
        search.prefix(env.winePrefix,
                      {"wine", "Wine prefix " + search.shown(env.winePrefix) + " (WINEPREFIX)"});
    if (env.home.empty())
        return;
    steam(search, env);
    search.prefix(env.home / ".wine", {"wine", "Wine prefix ~/.wine"});
    lutris(search, env);
    bottles(search, env);
    heroic(search, env);
    playonlinux(search, env);
    // Lutris installs into ~/Games by default, or where its settings say.
    search.look(env.home / "Games", 2, {"lutris", "Lutris, " + search.shown(env.home / "Games")});
    if (const std::optional<std::string> system =
            search.read_text(env.configHome / "lutris/system.yml"))
        for (const std::string& folder : yaml_values(*system, "game_path"))
            if (fs::path p = path_from_utf8(folder); p.is_absolute())
                search.look(p, 2, {"lutris", "Lutris, " + search.shown(p)});
}

}  // namespace vandralis::gamefind
