#pragma once

#include <string>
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

// A number as the game writes it into an energy or position line, with six decimals: "120"
// becomes "120.000000" and "120.5" becomes "120.500000". More decimals than six are kept as
// given, never rounded. Text that is no number is written as the game's own editor wrote any
// text, with ".000000" after it.
inline std::string in_game_form(std::string_view text)
{
    constexpr std::string_view kSixZeros = "000000";
    std::string out(text);
    const auto dot = text.find('.');
    if (dot == std::string_view::npos || !is_number(text, NumberKind::Decimal)) {
        out += '.';
        out += kSixZeros;
        return out;
    }
    const std::size_t decimals = text.size() - dot - 1;
    if (decimals < kSixZeros.size())
        out += kSixZeros.substr(decimals);
    return out;
}

// What a field of `kind` expects, with an example: "a whole number such as 250 or -4".
constexpr std::string_view number_expected(NumberKind kind)
{
    switch (kind) {
    case NumberKind::Whole: return "a whole number such as 250 or -4";
    case NumberKind::Decimal: return "a number such as 250, 120.5 or -123.456789";
    case NumberKind::None: break;
    }
    return "any text";
}

// The kind's name alone: "a whole number", "a number".
constexpr std::string_view number_kind_name(NumberKind kind)
{
    switch (kind) {
    case NumberKind::Whole: return "a whole number";
    case NumberKind::Decimal: return "a number";
    case NumberKind::None: break;
    }
    return "text";
}

}  // namespace vandralis
