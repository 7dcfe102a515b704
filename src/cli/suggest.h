#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace vandralis::cli {

// The word of `candidates` that a mistyped `word` most likely meant: the same word in other
// capitals, or one at most two letters away (case aside); nullopt when none is that close.
std::optional<std::string_view> closest(std::string_view word,
                                        const std::vector<std::string_view>& candidates);

}  // namespace vandralis::cli
