#pragma once

// What the tests of every folder share: a fresh temporary folder, bytes in and out of files,
// the fixture files, a file-size limit that makes writes fail as a full disk does, and names
// for the rows of table-driven tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <sys/types.h>
#endif

namespace vandralis::test {

// A fresh, empty folder for one test, removed again when the test ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string read_bytes(const std::filesystem::path& file);
// Writes a file as the game left it a while ago: its time an hour back, so nothing takes it
// for a save still being written.
void write_bytes(const std::filesystem::path& file, std::string_view bytes);
// Writes a file as the game writes it now, with the time of this moment.
void write_fresh(const std::filesystem::path& file, std::string_view bytes);
// Sets the file's time an hour back.
void backdate(const std::filesystem::path& file);

// A fixture below tests/data, e.g. data_file("script/realistic.n").
std::filesystem::path data_file(std::string_view name);
std::string data_bytes(std::string_view name);

// Lines joined by CR LF, with a CR LF after the last one, as the game writes them.
std::string crlf(const std::vector<std::string>& lines);

// The names of the entries of a folder, sorted.
std::vector<std::string> entries(const std::filesystem::path& dir);

// The lines that open the character's and the first island's sections.
inline const std::string kCharLine = ".createandselvehiclewithname \"char_hero\" \"hero.mdl\"";
inline const std::string kIslandLine = ".createandselvehiclewithname \"first_island\" \"isle.mdl\"";

#ifndef _WIN32
// For its lifetime, every write of this process past `bytes` fails with EFBIG, as on a full
// disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long old_current_ = 0;
    unsigned long long old_maximum_ = 0;
    void (*old_handler_)(int) = nullptr;
};

// Waits for the child process `child` (a game or a second program a test started with fork);
// true where it ended by exiting with 0.
bool exited_cleanly(pid_t child);
#endif

// Names the rows of a table-driven test by their `name` member, so a failure says which row.
struct RowName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        return std::string(info.param.name);
    }
};

}  // namespace vandralis::test
