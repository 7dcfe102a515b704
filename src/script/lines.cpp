#include "script/lines.h"

namespace vandralis {

std::size_t count_lines(std::string_view bytes)
{
    std::size_t n = 0;
    for_each_line(bytes, [&](std::string_view, std::string_view) { ++n; });
    return n;
}

bool is_line_form(std::string_view bytes)
{
    // Stop counting once the answer is known: savegames can be long.
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < bytes.size() && breaks < 3; ++i) {
        if (bytes[i] != '\r')
            continue;
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        ++breaks;
    }
    // n breaks make n lines when the last one ends the text, else n + 1.
    if (breaks >= 3)
        return true;
    return count_lines(bytes) >= 3;
}

std::string to_line_form(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16 + 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            out += "\r\n";
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    out += "\r\n";
    return out;
}

}  // namespace vandralis
