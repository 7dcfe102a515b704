// The search for the game's folders on a home laid out as a player's with many games: Steam
// with two libraries of a hundred games and fifty Proton prefixes, ~/.wine, Lutris's prefixes
// and games in ~/Games, and three Bottles bottles. The game is in ~/.wine. The folders are in
// the page cache after the first iteration, as they are when a player has just used them;
// BM_find_games_cold drops the caches first.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "gamefind/game_search.h"

namespace {

namespace fs = std::filesystem;
using vandralis::gamefind::Environment;
using vandralis::gamefind::find_games;
using vandralis::gamefind::SearchResult;

void touch(const fs::path& file, std::size_t bytes = 64)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << std::string(bytes, 'x');
}

// What Wine puts into a new prefix: the folders of Windows and a user's, a few files in each.
void wine_prefix(const fs::path& prefix)
{
    const fs::path c = prefix / "drive_c";
    for (const char* programs : {"Program Files", "Program Files (x86)"}) {
        for (const char* dir :
             {"Common Files/Microsoft Shared/ink", "Common Files/Microsoft Shared/TextConv",
              "Common Files/System/ado", "Common Files/System/msadc", "Common Files/System/ole db",
              "Internet Explorer", "Windows Media Player", "Windows NT/Accessories",
              "Windows NT/TableTextService"})
            touch(c / programs / dir / "file.dll");
    }
    for (const char* dir :
         {"ProgramData/Microsoft/Windows/Start Menu/Programs", "users/Public/Documents",
          "users/Public/Desktop", "users/steamuser/AppData/Local",
          "users/steamuser/AppData/LocalLow", "users/steamuser/AppData/Roaming",
          "users/steamuser/Desktop", "users/steamuser/Documents", "users/steamuser/Downloads",
          "users/steamuser/Music", "users/steamuser/Pictures", "users/steamuser/Videos",
          "users/steamuser/Temp"})
        fs::create_directories(c / dir);
    for (int i = 0; i < 40; ++i)
        touch(c / "windows" / ("folder" + std::to_string(i)) / "file.dat");
    for (int i = 0; i < 300; ++i)
        touch(c / "windows/system32" / ("library" + std::to_string(i) + ".dll"));
    fs::create_directories(prefix / "dosdevices");
    fs::create_directory_symlink("../drive_c", prefix / "dosdevices/c:");
    fs::create_directory_symlink("/", prefix / "dosdevices/z:");
    touch(prefix / "system.reg", 4096);
}

// A game as Steam or a launcher installs it: a few folders of data, two levels deep.
void installed_game(const fs::path& folder)
{
    for (const char* dir : {"bin", "data", "movies"})
        for (int i = 0; i < 5; ++i)
            touch(folder / dir / ("part" + std::to_string(i)) / "file.pak", 256);
    touch(folder / "game.exe", 1024);
}

void steam_library(const fs::path& library, int games, int firstApp)
{
    for (int i = 0; i < games; ++i) {
        const std::string name = "Game " + std::to_string(firstApp + i);
        installed_game(library / "steamapps/common" / name);
        std::ofstream(library / "steamapps" /
                      ("appmanifest_" + std::to_string(firstApp + i) + ".acf"))
            << "\"AppState\"\n{\n\t\"appid\"\t\t\"" << firstApp + i << "\"\n\t\"name\"\t\t\""
            << name << "\"\n\t\"installdir\"\t\t\"" << name << "\"\n}\n";
    }
}

class PlayersHome {
public:
    PlayersHome()
    {
        std::string pattern = (fs::temp_directory_path() / "vandralis-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        root_ = pattern;
        home_ = root_ / "home";
        const fs::path steam = home_ / ".local/share/Steam";
        const fs::path second = root_ / "SteamLibrary";
        steam_library(steam, 60, 1000);
        steam_library(second, 40, 2000);
        std::ofstream(steam / "steamapps/libraryfolders.vdf")
            << "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" << steam.string()
            << "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" << second.string() << "\"\n\t}\n}\n";
        fs::create_directories(home_ / ".steam");
        fs::create_directory_symlink(steam, home_ / ".steam/steam");
        for (int i = 0; i < 50; ++i)
            wine_prefix(steam / "steamapps/compatdata" / std::to_string(1000 + i) / "pfx");
        wine_prefix(home_ / ".wine");
        installed_game(home_ / ".wine/drive_c/GOG Games/Vandralis");
        touch(home_ / ".wine/drive_c/GOG Games/Vandralis/Run/save/Slot1.n");
        for (int i = 0; i < 5; ++i) {
            wine_prefix(home_ / "Games" / ("lutris-game-" + std::to_string(i)));
            installed_game(home_ / "Games" / ("native-game-" + std::to_string(i)));
        }
        for (int i = 0; i < 3; ++i)
            wine_prefix(home_ / ".local/share/bottles/bottles" / ("Bottle " + std::to_string(i)));
        for (int i = 0; i < 200; ++i)
            touch(home_ / "Documents" / ("letter" + std::to_string(i) + ".odt"));
    }
    ~PlayersHome()
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    const fs::path& home() const { return home_; }

private:
    fs::path root_;
    fs::path home_;
};

void BM_find_games(benchmark::State& state)
{
    static const PlayersHome players;
    const Environment env = Environment::for_home(players.home());
    SearchResult result;
    for (auto _ : state) {
        result = find_games(env);
        benchmark::DoNotOptimize(result);
    }
    if (result.games.size() != 1 || result.cutShort)
        state.SkipWithError("the search did not find exactly the one game");
    state.counters["folders_listed"] = static_cast<double>(result.foldersListed);
}
BENCHMARK(BM_find_games)->Unit(benchmark::kMillisecond);

// The same with nothing of the home in memory, as on the first start after a boot: the
// kernel's caches of files, folders and inodes are dropped before each search. Needs root.
void BM_find_games_cold(benchmark::State& state)
{
    static const PlayersHome players;
    const Environment env = Environment::for_home(players.home());
    SearchResult result;
    for (auto _ : state) {
        state.PauseTiming();
        ::sync();
        std::ofstream drop("/proc/sys/vm/drop_caches");
        if (!(drop << "3" << std::flush)) {
            state.SkipWithError("dropping the caches needs root");
            break;
        }
        drop.close();
        state.ResumeTiming();
        result = find_games(env);
        benchmark::DoNotOptimize(result);
    }
    state.counters["folders_listed"] = static_cast<double>(result.foldersListed);
}
BENCHMARK(BM_find_games_cold)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
