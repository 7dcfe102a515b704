#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// The lines that open the character's and the first island's sections.
inline const std::string kChar = ".createandselvehiclewithname \"char_hero\" \"hero.mdl\"";
inline const std::string kIsland = ".createandselvehiclewithname \"first_island\" \"isle.mdl\"";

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
void write_bytes(const std::filesystem::path& file, std::string_view bytes);
std::filesystem::path data_file(std::string_view name);  // tests/data/script/<name>

// Lines joined by CR LF, with a CR LF after the last one.
std::string crlf(const std::vector<std::string>& lines);

// The names of the entries of a folder, sorted.
std::vector<std::string> entries(const std::filesystem::path& dir);

}  // namespace testsupport
