/*
 * Builds a fake home inside a temporary folder, adds game folders, files and links there, and
 * fills @HOME@ and @ROOT@ in fixtures from it. HomeForProcess points HOME at such a folder and
 * puts the variables back afterwards.
 */
#include "fake_home.h"

#include <cstdlib>
#include <stdexcept>

namespace fs = std::filesystem;

namespace vandralis::test {

namespace {

void replace_all(std::string& text, std::string_view what, const std::string& with)
{
    // Each search resumes after the inserted text, so a replacement that contains `what` is not
    // scanned again.
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

fs::file_time_type file_time_ago(std::chrono::hours age)
{
    return fs::file_time_type::clock::now() - age;
}

}  // namespace

FakeHome::FakeHome() : home_(dir_.path() / "home") { fs::create_directories(home_); }

fs::path FakeHome::game(const fs::path& folder, const std::vector<std::string>& files,
                        std::chrono::hours age) const
{
    fs::create_directories(folder);
    for (const std::string& name : files) {
        const fs::path path = folder / fs::path(name);
        // A name ending in "/" becomes an empty folder and gets no backdated time.
        if (name.ends_with("/")) {
            fs::create_directories(path);
            continue;
        }
        write(path, ".settimeofday 480.000000\r\n");
        // The time is set after writing, because the write itself would make the file new.
        fs::last_write_time(path, file_time_ago(age));
    }
    return folder;
}

void FakeHome::write(const fs::path& file, std::string_view text) const
{
    fs::create_directories(file.parent_path());
    write_bytes(file, text);
}

void FakeHome::link(const fs::path& target, const fs::path& at) const
{
    fs::create_directories(at.parent_path());
    fs::create_directory_symlink(target, at);
}

std::string FakeHome::expand(std::string text) const
{
    replace_all(text, "@HOME@", home_.string());
    replace_all(text, "@ROOT@", dir_.path().string());
    return text;
}

std::string FakeHome::fixture(std::string_view name) const
{
    return expand(data_bytes("gamefind/" + std::string(name)));
}

#ifndef _WIN32
HomeForProcess::HomeForProcess(const fs::path& home)
{
    // Only variables that were set get saved, so ones that were unset stay unset after the
    // destructor runs.
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "WINEPREFIX"}) {
        if (const char* value = std::getenv(name))
            saved_.emplace_back(name, value);
        ::unsetenv(name);
    }
    ::setenv("HOME", home.c_str(), 1);
}

HomeForProcess::~HomeForProcess()
{
    ::unsetenv("HOME");
    // HOME is unset first, so it ends up unset again when it was not set before.
    for (const auto& [name, value] : saved_)
        ::setenv(name.c_str(), value.c_str(), 1);
}
#endif

std::int64_t seconds_ago(std::chrono::hours age)
{
    // Uses system_clock, unlike file_time_ago, because the search reports plain seconds since
    // 1970.
    const auto then = std::chrono::system_clock::now() - age;
    return std::chrono::duration_cast<std::chrono::seconds>(then.time_since_epoch()).count();
}

}  // namespace vandralis::test
