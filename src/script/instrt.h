#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vandralis {

// Distance from position `Start` (counted from 1) in `Stringg` to the next occurrence of
// `Find` at or after it: the first i >= Start where Find matches gives i - Start.
// No match gives 0, and so does a match at Start itself; callers rely on that.
// Works on lines of any length.
std::ptrdiff_t Instrt(std::string_view Stringg, std::ptrdiff_t Start, std::string_view Find);

// The characters from position `start` (counted from 1) on, at most `length` of them;
// empty when start lies past the end.
std::string_view Mid(std::string_view s, std::ptrdiff_t start, std::ptrdiff_t length = PTRDIFF_MAX);

}  // namespace vandralis
