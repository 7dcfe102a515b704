#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vandralis {

// Where the reader and the writer stand in a script. Sections only move forward.
enum class ScriptSection { Main, Char, Island, Done };

// The script's lines as last read: each without its line break and without its leading
// blanks (spaces and tabs). `count` is the number of lines read and may exceed kCapacity;
// only the first kCapacity lines are held, so such a script cannot be written back whole.
struct SaveLines {
    static constexpr std::size_t kCapacity = 10000;

    std::size_t count = 0;           // 0: never filled
    std::vector<std::string> lines;  // lines[k - 1] is line k; size() == min(count, kCapacity)

    bool operator==(const SaveLines&) const = default;
};

}  // namespace vandralis
