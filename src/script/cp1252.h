#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vandralis {

// Savegame text is Windows-1252, one byte a character. These convert between those bytes and
// UTF-8, losslessly for all 256 byte values: the five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same number, as Windows does.

std::string cp1252_to_utf8(std::string_view bytes);

// nullopt when `utf8` is not valid UTF-8 or holds a character that Windows-1252 cannot hold;
// `bad` then receives that character (or the bytes that begin the broken sequence) and
// `not_utf8` says which of the two it was.
std::optional<std::string> utf8_to_cp1252(std::string_view utf8, std::string* bad = nullptr,
                                          bool* not_utf8 = nullptr);

// Decodes one UTF-8 sequence at `pos`, strictly: no overlong forms, no surrogates, nothing
// above U+10FFFF, no truncated sequence. Returns the sequence's length, 0 when it is invalid.
std::size_t decode_utf8(std::string_view s, std::size_t pos, char32_t& cp);

}  // namespace vandralis
