// vandralis-save games, run as the real program on a home folder laid out as a player's is.
#ifndef _WIN32

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "fake_home.h"

namespace vandralis::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::hours;

// The program sees the fake home as its own: HOME, and no XDG_* or WINEPREFIX of the test's.
class GamesTest : public CliTest {
protected:
    FakeHome fake;
    std::optional<HomeForProcess> home;

    void SetUp() override
    {
        CliTest::SetUp();
        home.emplace(fake.home());
    }
    void TearDown() override
    {
        home.reset();
        CliTest::TearDown();
    }

    // The player's home of the tests below: seven game folders, each of another place, with
    // their newest savegames an hour apart; and what is no game folder beside them.
    struct Expected {
        fs::path path;
        std::string source;
        std::string kind;
        std::string saveFolder;  // below the path
        long long savegames;
    };
    std::vector<Expected> lay_out_a_players_home()
    {
        const fs::path& home = fake.home();
        const fs::path& root = fake.root();
        const fs::path steam = home / ".local/share/Steam";
        std::vector<Expected> games;
        auto game = [&](const fs::path& folder, std::vector<std::string> files,
                        const std::string& source, const std::string& kind,
                        const std::string& saveFolder) {
            fake.game(folder, files, hours(games.size() + 1));
            games.push_back({fs::canonical(folder), fake.expand(source), kind, saveFolder,
                             static_cast<long long>(files.size())});
        };

        // Steam's own library, in the current layout of libraryfolders.vdf, which also names
        // a second library outside the home. The game's manifest names its folder "Isles".
        fake.write(steam / "steamapps/libraryfolders.vdf",
                   fake.fixture("libraryfolders-current.vdf"));
        fake.write(steam / "steamapps/appmanifest_1000.acf", fake.fixture("appmanifest_1000.acf"));
        fake.link(steam, home / ".steam/steam");
        game(steam / "steamapps/common/Isles", {"Run/save/Slot1.n", "Run/save/Slot2.n"},
             "Steam library ~/.local/share/Steam", "steam", "Run/save");
        game(root / "Second Library/steamapps/common/Vandralis", {"run/Save/quicksave.n"},
             "Steam library @ROOT@/Second Library", "steam", "run/Save");
        // Steam from Flatpak, whose libraryfolders.vdf is of the old layout.
        fake.write(home / ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/"
                          "libraryfolders.vdf",
                   fake.fixture("libraryfolders-old.vdf"));
        game(root / "Old Library/steamapps/common/VandralisGOTY", {"Run/save/Slot20.n"},
             "Steam library @ROOT@/Old Library", "steam", "Run/save");
        // A game added to Steam and run with Proton, in its prefix.
        const fs::path pfx = steam / "steamapps/compatdata/4242/pfx";
        fake.link("/", pfx / "dosdevices/z:");
        game(pfx / "drive_c/Program Files (x86)/Acme/Vandralis", {"Run/save/Slot3.n"},
             "Proton prefix 4242", "proton", "Run/save");
        game(home / ".wine/drive_c/GOG Games/Vandralis", {"Run/save/Slot5.n"},
             "Wine prefix ~/.wine", "wine", "Run/save");
        // Lutris's file for the game names its prefix, outside ~/Games.
        fake.write(home / ".config/lutris/games/vandralis-1612345678.yml",
                   fake.fixture("vandralis-1612345678.yml"));
        game(root / "elsewhere/lutris prefix/drive_c/Vandralis", {"Run/save/Slot6.n"},
             "Lutris game vandralis-1612345678", "lutris", "Run/save");
        const fs::path bottled =
            home / ".local/share/bottles/bottles/Vandralis/drive_c/Program Files/Vandralis";
        game(bottled, {"Run/save/Slot7.n", "Run/save/Quicksave.n"}, "Bottles, bottle Vandralis",
             "bottles", "Run/save");

        // No game folders: a Run/save without a savegame script, a game without Run, a
        // library that is the root again by a link, a link loop, and a second way to a game.
        fake.game(home / ".wine/drive_c/Program Files/Vandralis",
                  {"Run/save/Slot1.bmp", "Run/save/Slot1.bak", "Run/save/Slot21.n"});
        fs::create_directories(steam / "steamapps/common/Another Game/data");
        fake.link(home / "Games", home / "Games/loop/up");
        fake.link(bottled, home / "Games/Vandralis");
        return games;
    }

    std::vector<FlatJson> parse_array(const ProgramRun& run)
    {
        // One object a line, between "[" and "]".
        std::vector<FlatJson> objects;
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < run.out.size();) {
            const std::size_t end = run.out.find('\n', at);
            lines.push_back(run.out.substr(at, end - at));
            at = end == std::string::npos ? run.out.size() : end + 1;
        }
        EXPECT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.front(), "[");
        EXPECT_EQ(lines.back(), "]");
        for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
            std::string text = lines[i];
            if (i + 2 < lines.size()) {
                EXPECT_EQ(text.back(), ',') << text;
                text.pop_back();
            }
            std::string error;
            const std::optional<FlatJson> object = parse_flat_json(text, &error);
            EXPECT_TRUE(object) << error << ": " << text;
            objects.push_back(object.value_or(FlatJson{}));
        }
        return objects;
    }
};

TEST_F(GamesTest, JsonListsExactlyTheGameFoldersOfAPlayersHomeNewestFirst)
{
    const std::vector<Expected> expected = lay_out_a_players_home();
    const ProgramRun run = this->run({"games", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<FlatJson> objects = parse_array(run);
    ASSERT_EQ(objects.size(), expected.size()) << run.out;
    // 2026-12-13T04:10:02Z
    const auto utc = [](const std::string& t) {
        const std::string shape = "dddd-dd-ddTdd:dd:ddZ";
        if (t.size() != shape.size())
            return false;
        for (std::size_t i = 0; i < t.size(); ++i)
            if (shape[i] == 'd' ? (t[i] < '0' || t[i] > '9') : t[i] != shape[i])
                return false;
        return true;
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.source);
        const FlatJson& o = objects[i];
        EXPECT_EQ(o.size(), 6u);
        EXPECT_EQ(o.at("path"), JsonValue(e.path.string()));
        EXPECT_EQ(o.at("source"), JsonValue(e.source));
        EXPECT_EQ(o.at("kind"), JsonValue(e.kind));
        EXPECT_EQ(o.at("saveFolder"), JsonValue((e.path / e.saveFolder).string()));
        EXPECT_EQ(o.at("savegames"), JsonValue(e.savegames));
        ASSERT_TRUE(std::holds_alternative<std::string>(o.at("lastSaved")));
        EXPECT_TRUE(utc(std::get<std::string>(o.at("lastSaved"))))
            << std::get<std::string>(o.at("lastSaved"));
    }
    EXPECT_LT(std::get<std::string>(objects[1].at("lastSaved")),
              std::get<std::string>(objects[0].at("lastSaved")))
        << "the newest savegame first";
}

TEST_F(GamesTest, TextGivesAFolderALineWithItsSource)
{
    const std::vector<Expected> expected = lay_out_a_players_home();
    const ProgramRun run = this->run({"games"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string lines;
    for (const Expected& e : expected)
        lines += e.path.string() + "\t" + e.source + "\n";
    EXPECT_EQ(run.out, lines);
    EXPECT_EQ(run.err, "");
}

TEST_F(GamesTest, NoneFoundIsNoFailureButSaysSo)
{
    fake.game(fake.home() / ".wine/drive_c/Vandralis", {"Run/save/Slot1.bmp"});
    const std::string note = "vandralis-save: no game folder found: no folder with a savegame "
                             "in Run/save in the places that vandralis-save games --help lists.\n";
    const ProgramRun json = run({"games", "--json"});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(json.out, "[]\n");
    EXPECT_EQ(json.err, note);
    const ProgramRun text = run({"games"});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.out, "");
    EXPECT_EQ(text.err, note);
}

// A FIFO where Steam keeps a text file would keep a reader waiting for ever.
TEST_F(GamesTest, AFifoInPlaceOfSteamsFilesIsNotRead)
{
    const fs::path steamapps = fake.home() / ".local/share/Steam/steamapps";
    const fs::path game = fake.game(steamapps / "common/Vandralis");
    for (const char* name : {"libraryfolders.vdf", "appmanifest_1.acf"})
        ASSERT_EQ(::mkfifo((steamapps / name).c_str(), 0600), 0);
    const ProgramRun run =
        wait_program(start_program(VANDRALIS_SAVE_PROGRAM, {"games"}, io_folder("fifo")),
                     std::chrono::seconds(20));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, fs::canonical(game).string() + "\tSteam library ~/.local/share/Steam\n");
}

TEST_F(GamesTest, TakesNoFileAndHasItsOwnHelp)
{
    expect_failure(run({"games", "Slot1.n"}), 2,
                   "games takes no FILE; see vandralis-save games --help.");
    expect_failure(run({"games", "--raw"}), 2,
                   "unknown option \"--raw\" for games; see vandralis-save games --help.");
    const ProgramRun help = run({"games", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: vandralis-save games [--json]\n")) << help.out;
    const ProgramRun usage = run({"--help"});
    EXPECT_NE(usage.out.find("vandralis-save games [--json]\n"), std::string::npos);
}

}  // namespace
}  // namespace vandralis::test

#endif
