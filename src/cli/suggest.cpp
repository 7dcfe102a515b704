/*
 * Suggests the candidate a mistyped word most likely meant, using edit distance with ASCII
 * capitals ignored.
 */
#include "cli/suggest.h"

#include <algorithm>
#include <string>

namespace vandralis::cli {

namespace {

// Only A to Z are lowered; every other byte, including non-ASCII letters, is compared as it is.
std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The number of single-character edits that make `a` into `b`.
std::size_t distance(std::string_view a, std::string_view b)
{
    // Edit distance computed with a single row. `diagonal` carries the previous row's value at
    // j-1, so "cat" to "cut" gives 1 and "Name" to "Nmae" gives 2.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::optional<std::string_view> closest(std::string_view word,
                                        const std::vector<std::string_view>& candidates)
{
    std::optional<std::string_view> best;
    // Starting at 3 means only distances 0, 1 and 2 are accepted. The strict < keeps the earlier
    // candidate when two tie.
    std::size_t bestDistance = 3;
    for (const std::string_view candidate : candidates) {
        const std::size_t d = distance(lower(word), lower(candidate));
        if (d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace vandralis::cli
