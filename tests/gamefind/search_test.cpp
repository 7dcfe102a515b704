// The search for the game's folders, on home folders laid out as players' are. The places are
// those of a Linux home; Windows' come from the registry and the drives.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_home.h"
#include "gamefind/game_search.h"
#include "support.h"

namespace vandralis::gamefind {
namespace {

namespace fs = std::filesystem;
using test::FakeHome;

// The expected paths below are compared with canonical paths, so links and the temporary folder's
// own path are resolved the same way on both sides. fs::canonical throws if the path does not
// exist.
fs::path real(const fs::path& path) { return fs::canonical(path); }

// What a search found, a folder a line: its path, kind and source.
std::vector<std::string> found(const SearchResult& result)
{
    // Lines keep the order of result.games, so comparing whole vectors checks the order of the
    // results too.
    std::vector<std::string> lines;
    for (const GameFolder& game : result.games)
        lines.push_back(game.path.string() + " | " + game.kind + " | " + game.source);
    return lines;
}

std::string line(const fs::path& folder, const std::string& kind, const std::string& source)
{
    return real(folder).string() + " | " + kind + " | " + source;
}

// --- What makes a folder a game folder ---

struct RuleCase {
    // Used by the RowName printer as the test's own name.
    const char* name;
    std::vector<std::string> files;  // below the folder
    // This is the number of savegame scripts the search should count for the folder.
    int savegames;                   // 0: it is no game folder
    // It is relative to the game folder, in the case used on disk, so the test shows the search
    // reports the folder it found and not a normalised spelling.
    std::string saveFolder;          // as spelled on disk
};

class GameFolderRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(GameFolderRule, IsRunSaveWithASavegameScriptInAnyCase)
{
    const RuleCase& c = GetParam();
    FakeHome fake;
    // Always the same place, ~/Games/Vandralis, so only the files decide whether the folder
    // counts.
    const fs::path folder = fake.game(fake.home() / "Games/Vandralis", c.files);
    const SearchResult result = find_games(Environment::for_home(fake.home()));
    if (c.savegames == 0) {
        // With no game folder, nothing at all may be found. The fake home holds nothing else that
        // could count.
        EXPECT_EQ(found(result), std::vector<std::string>{});
        return;
    }
    ASSERT_EQ(result.games.size(), 1u);
    EXPECT_EQ(result.games[0].path, real(folder));
    EXPECT_EQ(result.games[0].savegames, c.savegames);
    // For "any_case_as_under_wine" this is run/Save, the spelling on disk, not Run/save.
    EXPECT_EQ(result.games[0].saveFolder, real(folder) / c.saveFolder);
}

std::vector<std::string> every_script()
{
    // The quick save plus Slot1 to Slot20 gives 21 scripts, the count expected in the
    // "every_slot_and_the_quick_save" case.
    std::vector<std::string> files{"Run/save/Quicksave.n"};
    for (int slot = 1; slot <= 20; ++slot)
        files.push_back("Run/save/Slot" + std::to_string(slot) + ".n");
    return files;
}

// A slot number runs from 1 to 20 and has no leading zero; the extension must be exactly ".n". The
// trailing "/" in "Run/save/Slot1.n/" makes the script a folder, which does not count. A script
// counts only in the save folder under Run.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameFolderRule,
    ::testing::Values(
        RuleCase{"one_slot", {"Run/save/Slot7.n", "Run/save/Slot7.bmp"}, 1, "Run/save"},
        RuleCase{"every_slot_and_the_quick_save", every_script(), 21, "Run/save"},
        RuleCase{"the_quick_save_alone", {"Run/save/Quicksave.n"}, 1, "Run/save"},
        RuleCase{
            "any_case_as_under_wine", {"run/Save/SLOT20.N", "run/Save/quicksave.n"}, 2, "run/Save"},
        RuleCase{"pictures_and_backups_alone",
                 {"Run/save/Slot1.bmp", "Run/save/Slot1.bak", "Run/save/Quicksave.bak"},
                 0,
                 ""},
        RuleCase{"names_that_are_no_slot",
                 {"Run/save/Slot0.n", "Run/save/Slot21.n", "Run/save/Slot01.n", "Run/save/Slot.n",
                  "Run/save/Slot1.nn", "Run/save/Slot1.n.bak"},
                 0,
                 ""},
        RuleCase{"a_script_that_is_a_folder", {"Run/save/Slot1.n/"}, 0, ""},
        RuleCase{"scripts_beside_run", {"Run/Slot1.n", "save/Slot1.n"}, 0, ""}),
    test::RowName());

// --- Each place, and what it is called ---

struct PlaceCase {
    const char* name;
    // It may also write a launcher file that leads the search to the folder. The folder it returns
    // must exist, because line() resolves it through fs::canonical.
    std::function<fs::path(const FakeHome&)> lay;  // makes the place; returns the game folder
    std::string kind;
    // Home-relative places are written with "~", and others with their full path.
    std::string source;  // @HOME@ and @ROOT@ expanded
};

class Places : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Places, AreSearchedAndNamed)
{
    const PlaceCase& c = GetParam();
    FakeHome fake;
    const fs::path folder = c.lay(fake);
    // Exactly one folder must be found, with the expected kind and source. So each layout must
    // also not be found a second time under another place's name.
    EXPECT_EQ(found(find_games(Environment::for_home(fake.home()))),
              std::vector<std::string>{line(folder, c.kind, fake.expand(c.source))});
}

// Each case builds one place. The flatpak, snap and Debian Steam places are told apart in the
// source by their root folder. The "Old Capitals" case shows that SteamApps/Common is matched in
// any case.
INSTANTIATE_TEST_SUITE_P(
    Cases, Places,
    ::testing::Values(
        PlaceCase{"wine_drive_c_itself",
                  [](const FakeHome& f) { return f.game(f.home() / ".wine/drive_c/Vandralis"); },
                  "wine", "Wine prefix ~/.wine"},
        PlaceCase{"wine_program_files_two_levels_down",
                  [](const FakeHome& f) {
                      // The folder is two levels below Program Files, the deepest a drive's usual
                      // folders are searched, as GoesOnlyAFewLevelsDeep shows.
                      return f.game(f.home() / ".wine/drive_c/Program Files/Acme/Vandralis");
                  },
                  "wine", "Wine prefix ~/.wine"},
        PlaceCase{"steam_native",
                  [](const FakeHome& f) {
                      return f.game(f.home() / ".local/share/Steam/steamapps/common/Vandralis");
                  },
                  "steam", "Steam library ~/.local/share/Steam"},
        PlaceCase{"steam_debian_package",
                  [](const FakeHome& f) {
                      return f.game(f.home() /
                                    ".steam/debian-installation/steamapps/common/Vandralis");
                  },
                  "steam", "Steam library ~/.steam/debian-installation"},
        PlaceCase{"steam_flatpak",
                  [](const FakeHome& f) {
                      return f.game(f.home() / ".var/app/com.valvesoftware.Steam/.local/share/"
                                               "Steam/steamapps/common/Vandralis");
                  },
                  "steam", "Steam library ~/.var/app/com.valvesoftware.Steam/.local/share/Steam"},
        PlaceCase{"steam_snap",
                  [](const FakeHome& f) {
                      return f.game(f.home() /
                                    "snap/steam/common/.local/share/Steam/steamapps/common/V");
                  },
                  "steam", "Steam library ~/snap/steam/common/.local/share/Steam"},
        PlaceCase{"steam_old_capitals",
                  [](const FakeHome& f) {
                      return f.game(f.home() / ".local/share/Steam/SteamApps/Common/Vandralis");
                  },
                  "steam", "Steam library ~/.local/share/Steam"},
        PlaceCase{"proton_prefix",
                  [](const FakeHome& f) {
                      // The compatdata folder's name, 77, becomes the source's name. The game sits
                      // under the prefix's pfx/drive_c.
                      return f.game(f.home() / ".local/share/Steam/steamapps/compatdata/77/pfx/"
                                               "drive_c/GOG Games/Vandralis");
                  },
                  "proton", "Proton prefix 77"},
        PlaceCase{"lutris_game_file",
                  [](const FakeHome& f) {
                      // The prefix lies outside the home, so only the game file can lead the
                      // search there. The game is then looked for below the prefix's drive_c.
                      f.write(f.home() / ".local/share/lutris/games/v-1.yml",
                              f.expand("game:\n  prefix: '@ROOT@/lutris'\n"));
                      return f.game(f.root() / "lutris/drive_c/Games/Vandralis");
                  },
                  "lutris", "Lutris game v-1"},
        PlaceCase{"lutris_program_of_a_native_game",
                  [](const FakeHome& f) {
                      // The game folder V is two levels above the folder of the exe, so the search
                      // looks above the exe's own folder.
                      f.write(f.home() / ".config/lutris/games/v-2.yml",
                              f.expand("game:\n  exe: @ROOT@/V/bin/V.exe\n"));
                      return f.game(f.root() / "V");
                  },
                  "lutris", "Lutris game v-2"},
        PlaceCase{"lutris_games_folder_of_its_settings",
                  [](const FakeHome& f) {
                      // The system settings' game_path is searched as a folder of games; its
                      // source names the folder in full since it is outside the home.
                      f.write(f.home() / ".config/lutris/system.yml",
                              f.expand("system:\n  game_path: @ROOT@/My Games\n"));
                      return f.game(f.root() / "My Games/Vandralis");
                  },
                  "lutris", "Lutris, @ROOT@/My Games"},
        PlaceCase{"lutris_home_games_folder",
                  [](const FakeHome& f) {
                      // A folder below ~/Games that has its own drive_c is taken as a Lutris
                      // prefix, not as a game folder itself.
                      return f.game(f.home() / "Games/vandralis/drive_c/Program Files/V");
                  },
                  "lutris", "Lutris, ~/Games"},
        PlaceCase{"bottles_native",
                  [](const FakeHome& f) {
                      return f.game(f.home() / ".local/share/bottles/bottles/Gaming/drive_c/"
                                               "Program Files (x86)/Vandralis");
                  },
                  "bottles", "Bottles, bottle Gaming"},
        PlaceCase{"bottles_flatpak",
                  [](const FakeHome& f) {
                      return f.game(f.home() / ".var/app/com.usebottles.bottles/data/bottles/"
                                               "bottles/Gaming/drive_c/Vandralis");
                  },
                  "bottles", "Bottles (Flatpak), bottle Gaming"},
        PlaceCase{"heroic_game_settings",
                  [](const FakeHome& f) {
                      // The winePrefix of a Heroic game's settings is read with json_values; the
                      // game is found below that prefix's drive_c.
                      f.write(f.home() / ".config/heroic/GamesConfig/abc.json",
                              f.expand(R"({"abc": {"winePrefix": "@ROOT@/heroic prefix"}})"));
                      return f.game(f.root() / "heroic prefix/drive_c/Games/Vandralis");
                  },
                  "heroic", "Heroic, prefix @ROOT@/heroic prefix"},
        PlaceCase{"heroic_default_prefixes",
                  [](const FakeHome& f) {
                      return f.game(f.home() / "Games/Heroic/Prefixes/default/Vandralis/drive_c/"
                                               "Program Files/Vandralis");
                  },
                  "heroic", "Heroic, ~/Games/Heroic/Prefixes"},
        PlaceCase{"heroic_gog_game",
                  [](const FakeHome& f) {
                      // A GOG install path names the game folder itself, with no drive_c between.
                      f.write(f.home() / ".config/heroic/gog_store/installed.json",
                              f.expand(R"({"installed": [{"install_path": "@ROOT@/GOG/V"}]})"));
                      return f.game(f.root() / "GOG/V");
                  },
                  "heroic", "Heroic, @ROOT@/GOG/V"},
        PlaceCase{"playonlinux",
                  [](const FakeHome& f) {
                      return f.game(f.home() / ".PlayOnLinux/wineprefix/Vandralis/drive_c/"
                                               "Program Files/Vandralis");
                  },
                  "playonlinux", "PlayOnLinux, prefix Vandralis"}),
    test::RowName());

TEST(Search, TakesWinePrefixFirstAndItsDriveCAsThePlaceToBrowse)
{
    FakeHome fake;
    const fs::path prefix = fake.root() / "prefix";
    // Both games are given the same save time, 5 hours ago, so only the search's order can decide
    // which comes first.
    const fs::path game =
        fake.game(prefix / "drive_c/Vandralis", {"Run/save/Slot1.n"}, std::chrono::hours(5));
    fake.game(fake.home() / ".wine/drive_c/Vandralis", {"Run/save/Slot1.n"}, std::chrono::hours(5));
    Environment env = Environment::for_home(fake.home());
    // This sets the prefix as WINEPREFIX would, outside the home, so it does not overlap ~/.wine.
    env.winePrefix = prefix;
    const SearchResult result = find_games(env);
    ASSERT_EQ(result.games.size(), 2u);
    // The one found first is the WINEPREFIX prefix's game, so that prefix is searched before
    // ~/.wine. Its source carries "(WINEPREFIX)".
    EXPECT_EQ(found(result)[0],
              line(game, "wine", "Wine prefix " + prefix.string() + " (WINEPREFIX)"))
        << "of two with the same time, the one found first";
    // A place for the chooser is a folder, not a game. While WINEPREFIX is set, ~/.wine's drive_c
    // is not offered, although a game was found there.
    EXPECT_EQ(result.places, std::vector<fs::path>{real(prefix / "drive_c")})
        << "WINEPREFIX's drive_c, not ~/.wine's";
}

// The chooser's places for a game without a savegame yet: Wine's drive_c and each Steam
// library's games and prefixes, each once however many ways lead to it.
TEST(Search, PlacesAreDriveCAndEachSteamLibrarysGamesAndPrefixes)
{
    FakeHome fake;
    const fs::path steam = fake.home() / ".local/share/Steam";
    const fs::path library = fake.root() / "Second Library";
    // Documents is created but must not be a place; the second library gets only a common folder.
    for (const fs::path& dir :
         {fake.home() / ".wine/drive_c", steam / "steamapps/common", steam / "steamapps/compatdata",
          library / "steamapps/common", fake.home() / "Documents"})
        fs::create_directories(dir);
    // The link gives a second way to the same Steam library, so the test checks that the library
    // is listed once.
    fake.link(steam, fake.home() / ".steam/steam");  // as Steam makes it
    // The fixture leads to the second library, as the expected places show.
    fake.write(steam / "steamapps/libraryfolders.vdf", fake.fixture("libraryfolders-current.vdf"));
    const SearchResult result = find_games(Environment::for_home(fake.home()));
    // The second library has no compatdata folder and only its common folder appears, so places
    // that do not exist are left out. The order is drive_c first, then each library's common and
    // compatdata.
    EXPECT_EQ(result.places, (std::vector<fs::path>{real(fake.home() / ".wine/drive_c"),
                                                    real(steam / "steamapps/common"),
                                                    real(steam / "steamapps/compatdata"),
                                                    real(library / "steamapps/common")}));
    EXPECT_TRUE(result.games.empty());
    EXPECT_FALSE(result.cutShort);
}

TEST(Search, GivesTheFolderWithTheNewestSavegameFirst)
{
    FakeHome fake;
    // It was saved 30 hours ago, so it is the older folder.
    const fs::path older = fake.game(fake.home() / ".wine/drive_c/Vandralis", {"Run/save/Slot1.n"},
                                     std::chrono::hours(30));
    const fs::path newer =
        fake.game(fake.home() / "Games/Vandralis", {"Run/save/Slot1.n"}, std::chrono::hours(2));
    // This adds a quick save 50 hours old to the same folder, so its newest script (2 hours) and
    // not its oldest gives its time.
    fake.game(newer, {"Run/save/Quicksave.n"}, std::chrono::hours(50));
    const SearchResult result = find_games(Environment::for_home(fake.home()));
    ASSERT_EQ(result.games.size(), 2u);
    EXPECT_EQ(result.games[0].path, real(newer));
    EXPECT_EQ(result.games[1].path, real(older));
    // lastSaved is compared as seconds since the epoch, with 5 seconds allowed for the time the
    // test itself takes.
    EXPECT_NEAR(static_cast<double>(result.games[0].lastSaved),
                static_cast<double>(test::seconds_ago(std::chrono::hours(2))), 5)
        << "the newest of its scripts";
    EXPECT_NEAR(static_cast<double>(result.games[1].lastSaved),
                static_cast<double>(test::seconds_ago(std::chrono::hours(30))), 5);
}

// A few levels below each place, no more: a drive's usual folders two levels, its other
// folders and a Steam game's folder one.
TEST(Search, GoesOnlyAFewLevelsDeep)
{
    FakeHome fake;
    const fs::path driveC = fake.home() / ".wine/drive_c";
    const fs::path common = fake.home() / ".local/share/Steam/steamapps/common";
    // This is two levels below Program Files, so it is found. The game at Acme/Games/Vandralis is
    // three levels down and is not found.
    const fs::path shallow = fake.game(driveC / "Program Files/Acme/Vandralis");
    fake.game(driveC / "Program Files/Acme/Games/Vandralis");
    // users is not one of a drive's usual folders, so it is searched one level deep.
    // users/player/Documents/Vandralis is three levels down and is not found.
    fake.game(driveC / "users/player/Documents/Vandralis");
    // This is one level below the Steam game folder Isles, so it is found. Isles/Game/Vandralis is
    // two levels down and is not found.
    const fs::path inSteam = fake.game(common / "Isles/Vandralis");
    fake.game(common / "Isles/Game/Vandralis");
    EXPECT_EQ(
        found(find_games(Environment::for_home(fake.home()))),
        (std::vector<std::string>{line(inSteam, "steam", "Steam library ~/.local/share/Steam"),
                                  line(shallow, "wine", "Wine prefix ~/.wine")}));
}

// Links are followed, but a folder is entered once: a link back up ends at once, and a game
// reached two ways is found once, under the place searched first.
TEST(Search, FollowsLinksButEntersNoFolderTwice)
{
    FakeHome fake;
    const fs::path game = fake.game(fake.home() / ".wine/drive_c/Program Files/Vandralis");
    // Games/loop/up points back to Games and Games/loop/self to its own folder, so both are loops.
    fake.link(fake.home() / "Games", fake.home() / "Games/loop/up");
    fake.link(fake.home() / "Games/loop", fake.home() / "Games/loop/self");
    // This gives a second way to the same game, under ~/Games, which is searched after ~/.wine.
    fake.link(game, fake.home() / "Games/Vandralis");
    // z: leads to the root of the whole file system, and .wine/drive_c/users/player/wine leads
    // back to the prefix. Neither may send the search over the disk again or report the game
    // twice.
    fake.link("/", fake.home() / ".wine/dosdevices/z:");  // as Wine makes it
    fake.link(fake.home() / ".wine", fake.home() / ".wine/drive_c/users/player/wine");
    const SearchResult result = find_games(Environment::for_home(fake.home()));
    EXPECT_EQ(found(result), std::vector<std::string>{line(game, "wine", "Wine prefix ~/.wine")});
    EXPECT_FALSE(result.cutShort) << "a loop costs one look, not the whole budget";
}

// The manifest of a game that mentions Vandralis sends the search to its folder before any
// other, so it is found even where the library's other games use up the budget.
TEST(Search, LooksAtTheFolderOfAManifestThatNamesTheGameFirst)
{
    FakeHome fake;
    const fs::path steamapps = fake.home() / ".local/share/Steam/steamapps";
    const fs::path game = fake.game(steamapps / "common/Isles");
    // The forty empty game folders come before Isles if the search takes common's entries in turn.
    // With a budget of 12 folders, the search runs out before it reaches Isles.
    for (int i = 0; i < 40; ++i)
        fs::create_directories(steamapps / "common" / ("Another Game " + std::to_string(i)));
    Limits limits;
    limits.folders = 12;
    EXPECT_EQ(found(find_games(Environment::for_home(fake.home()), limits)),
              std::vector<std::string>{})
        << "without the manifest, the budget ends before Isles";
    // The manifest fixture names Isles as the folder of a game that mentions Vandralis, as the
    // expected result shows.
    fake.write(steamapps / "appmanifest_1000.acf", fake.fixture("appmanifest_1000.acf"));
    const SearchResult result = find_games(Environment::for_home(fake.home()), limits);
    EXPECT_EQ(found(result),
              std::vector<std::string>{line(game, "steam", "Steam library ~/.local/share/Steam")});
    // The budget still runs out on the other folders, so the result is still marked as cut short
    // even though the game was found.
    EXPECT_TRUE(result.cutShort);
}

TEST(Search, StopsAtItsLimitsAndSaysSo)
{
    FakeHome fake;
    for (int i = 0; i < 6; ++i)
        fake.game(fake.home() / "Games" / ("Vandralis " + std::to_string(i)));
    // With the default limits all six games are found, so the cuts below come from the limits
    // alone.
    EXPECT_EQ(find_games(Environment::for_home(fake.home())).games.size(), 6u);

    Limits fewFolders;
    // With ten folders the result is cut short and fewer than six of the games are found.
    fewFolders.folders = 10;
    const SearchResult cut = find_games(Environment::for_home(fake.home()), fewFolders);
    EXPECT_TRUE(cut.cutShort);
    EXPECT_LT(cut.games.size(), 6u);

    Limits fewEntries;
    // Only three entries of ~/Games are read, so exactly three of the six game folders are found.
    fewEntries.entriesPerFolder = 3;
    const SearchResult fewer = find_games(Environment::for_home(fake.home()), fewEntries);
    EXPECT_TRUE(fewer.cutShort);
    EXPECT_EQ(fewer.games.size(), 3u);
}

// A file larger than a Steam or launcher file can be is not read: its libraries are not
// searched, rather than the memory taken.
TEST(Search, ReadsNoTextFileLargerThanItsLimit)
{
    FakeHome fake;
    const fs::path steam = fake.home() / ".local/share/Steam";
    const fs::path game = fake.game(fake.root() / "Second Library/steamapps/common/Vandralis");
    const std::string vdf = fake.fixture("libraryfolders-current.vdf");
    fake.write(steam / "steamapps/libraryfolders.vdf", vdf);
    Limits limits;
    // The limit equals the file's size exactly, so a file of exactly the limit is still read and
    // its second library is searched.
    limits.textFileBytes = vdf.size();
    EXPECT_EQ(find_games(Environment::for_home(fake.home()), limits).games.size(), 1u);
    // Appending a comment keeps the file valid VDF but makes it 103 bytes over the limit. So only
    // its size can be why the library is no longer found.
    fake.write(steam / "steamapps/libraryfolders.vdf", vdf + "// " + std::string(100, 'x'));
    EXPECT_EQ(found(find_games(Environment::for_home(fake.home()), limits)),
              std::vector<std::string>{})
        << real(game);
}

TEST(Search, ReadsBothLayoutsOfLibraryfoldersVdf)
{
    FakeHome fake;
    // This game was saved 1 hour ago, against 2 hours for the old library's game, which fixes the
    // order expected below.
    const fs::path second = fake.game(fake.root() / "Second Library/steamapps/common/Vandralis",
                                      {"Run/save/Slot1.n"}, std::chrono::hours(1));
    const fs::path old = fake.game(fake.root() / "Old Library/steamapps/common/Vandralis",
                                   {"Run/save/Slot1.n"}, std::chrono::hours(2));
    fake.write(fake.home() / ".local/share/Steam/steamapps/libraryfolders.vdf",
               fake.fixture("libraryfolders-current.vdf"));
    // The older layout of the file is in a second Steam install, so each layout gives one library.
    fake.write(fake.home() / ".steam/debian-installation/steamapps/libraryfolders.vdf",
               fake.fixture("libraryfolders-old.vdf"));
    EXPECT_EQ(
        found(find_games(Environment::for_home(fake.home()))),
        (std::vector<std::string>{
            line(second, "steam", "Steam library " + fake.root().string() + "/Second Library"),
            line(old, "steam", "Steam library " + fake.root().string() + "/Old Library")}));
}

TEST(Search, FindsNothingInAnEmptyOrMissingHome)
{
    FakeHome fake;
    EXPECT_TRUE(find_games(Environment::for_home(fake.home())).games.empty());
    // A home that does not exist gives no error and no games.
    EXPECT_TRUE(find_games(Environment::for_home(fake.root() / "missing")).games.empty());
    // No home at all: nothing relative to the working folder is taken for one.
    const fs::path before = fs::current_path();
    // The working folder is made to look like a home, with ~/Games and ~/.wine games, so any path
    // resolved against it would find them.
    fs::current_path(fake.root());
    fake.game(fake.root() / "Games/Vandralis");
    fake.game(fake.root() / ".wine/drive_c/Vandralis");
    // An empty home path must not be taken as a relative home.
    const SearchResult none = find_games(Environment::for_home({}));
    // This restores the working folder so later tests in the process do not run inside the fake
    // root.
    fs::current_path(before);
    EXPECT_EQ(found(none), std::vector<std::string>{});
}

}  // namespace
}  // namespace vandralis::gamefind

#endif
