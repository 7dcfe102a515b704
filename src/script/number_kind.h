#pragma once

#include <string_view>

#include "script/save_values.h"

namespace vandralis {

// Whether `text` is a number of the kind the game writes into the field's line: an optional
// minus and digits, and for a decimal number optionally a "." with more digits. Blanks, a
// plus sign, exponents and a comma are not: the game reads none of them.
constexpr bool is_number(std::string_view text, NumberKind kind)
{
    if (kind == NumberKind::None)
        return true;
    auto digits = [](std::string_view s) {
        if (s.empty())
            return false;
        for (const char c : s)
            if (c < '0' || c > '9')
                return false;
        return true;
    };
    if (text.starts_with('-'))
        text.remove_prefix(1);
    const auto dot = text.find('.');
    if (dot == std::string_view::npos)
        return digits(text);
    return kind == NumberKind::Decimal && digits(text.substr(0, dot)) &&
           digits(text.substr(dot + 1));
}

// What a field of `kind` expects, with an example: "a whole number such as 250 or -4".
constexpr std::string_view number_expected(NumberKind kind)
{
    switch (kind) {
    case NumberKind::Whole: return "a whole number such as 250 or -4";
    case NumberKind::Decimal: return "a decimal number such as 720.000000 or -123.5";
    case NumberKind::None: break;
    }
    return "any text";
}

// The kind's name alone: "a whole number", "a decimal number".
constexpr std::string_view number_kind_name(NumberKind kind)
{
    switch (kind) {
    case NumberKind::Whole: return "a whole number";
    case NumberKind::Decimal: return "a decimal number";
    case NumberKind::None: break;
    }
    return "text";
}

}  // namespace vandralis
