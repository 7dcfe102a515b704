#pragma once

// A home folder in a temporary folder, laid out as a player's is (Steam, Wine prefixes,
// launchers), for the search for the game's folders.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support.h"

namespace vandralis::test {

class FakeHome {
public:
    FakeHome();

    // The temporary folder: places outside the home (a second Steam library) go here.
    const std::filesystem::path& root() const { return dir_.path(); }
    const std::filesystem::path& home() const { return home_; }

    // A game folder at `folder` holding `files` (paths below it; one ending in "/" is a
    // folder), each written `age` ago.
    std::filesystem::path game(const std::filesystem::path& folder,
                               const std::vector<std::string>& files = {"Run/save/Slot1.n"},
                               std::chrono::hours age = std::chrono::hours(1)) const;
    // Writes `text` into `file`, with its folders.
    void write(const std::filesystem::path& file, std::string_view text) const;
    // A symbolic link at `at` to `target`, with the folders it is in.
    void link(const std::filesystem::path& target, const std::filesystem::path& at) const;
    // `text` with @HOME@ and @ROOT@ replaced by those folders.
    std::string expand(std::string text) const;
    // The fixture tests/data/gamefind/`name`, expanded.
    std::string fixture(std::string_view name) const;

private:
    TempDir dir_;
    std::filesystem::path home_;
};

#ifndef _WIN32
// For its lifetime, this process and the programs it starts take `home` for the user's home:
// HOME names it, and XDG_DATA_HOME, XDG_CONFIG_HOME and WINEPREFIX are unset. They are set
// back as they were at the end.
class HomeForProcess {
public:
    explicit HomeForProcess(const std::filesystem::path& home);
    ~HomeForProcess();
    HomeForProcess(const HomeForProcess&) = delete;
    HomeForProcess& operator=(const HomeForProcess&) = delete;

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};
#endif

// The time `age` ago, as the search gives it: seconds since 1970.
std::int64_t seconds_ago(std::chrono::hours age);

}  // namespace vandralis::test
