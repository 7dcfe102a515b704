/*
 * Position helpers counted from 1 over string_view, without copying.
 */
#include "script/instrt.h"

#include <algorithm>

namespace vandralis {

std::ptrdiff_t Instrt(std::string_view Stringg, std::ptrdiff_t Start, std::string_view Find)
{
    const auto length = static_cast<std::ptrdiff_t>(Stringg.size());
    // A Start outside 1..length gives 0, so empty text never matches.
    if (Start < 1 || Start > length)
        return 0;
    // A match has to lie wholly inside the text; the empty text matches at Start.
    const auto from = static_cast<std::size_t>(Start - 1);
    const auto at = Stringg.find(Find, from);
    if (at == std::string_view::npos)
        return 0;
    // Converts to the distance from Start. On "abcabc" with Start 2 and Find "c", find returns 2,
    // and 2 - 1 gives 1.
    return static_cast<std::ptrdiff_t>(at) - (Start - 1);
}

std::string_view Mid(std::string_view s, std::ptrdiff_t start, std::ptrdiff_t length)
{
    const auto size = static_cast<std::ptrdiff_t>(s.size());
    // A start before 1, a start past the end, or a non-positive length gives an empty view.
    if (start < 1 || start > size || length <= 0)
        return {};
    const auto from = start - 1;
    // The length is clamped to what remains. Mid("abcdef", 2, 3) gives "bcd", and Mid("abcdef", 5,
    // 9) gives "ef".
    return s.substr(static_cast<std::size_t>(from),
                    static_cast<std::size_t>(std::min(length, size - from)));
}

}  // namespace vandralis
