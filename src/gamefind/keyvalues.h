#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vandralis::gamefind {

// One entry of Valve's text key-value format, in which Steam keeps its libraries
// (steamapps/libraryfolders.vdf) and what it installed (steamapps/appmanifest_*.acf): a key
// with either a text or a block of further entries.
struct KeyValue {
    std::string key;
    std::string text;
    std::vector<KeyValue> block;
    bool isBlock = false;

    // The first entry of this block named `name`, compared without regard to case (Steam has
    // written both "LibraryFolders" and "libraryfolders"); null when there is none.
    const KeyValue* find(std::string_view name) const;
    // The text of find(name); empty when it is missing or a block.
    std::string text_of(std::string_view name) const;
};

// Whether two keys are the same, without regard to the case of ASCII letters.
bool same_key(std::string_view a, std::string_view b);

// Reads `text` as Valve's key-value format: keys and values are quoted strings (with the escapes
// \" \\ \n \t \r; any other backslash stays as it is) or bare words, a block is { entries },
// "//" starts a comment that runs to the end of the line, and a condition such as [$WIN32]
// after an entry is passed over. Returns the top-level entries as one block; nullopt when the
// text is malformed, with `error` saying where and what.
std::optional<KeyValue> parse_keyvalues(std::string_view text, std::string* error = nullptr);

}  // namespace vandralis::gamefind
