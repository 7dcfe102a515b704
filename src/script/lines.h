#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace vandralis {

// Walks the lines of script text as the game's own reader does: a line ends at CR LF or at a
// lone CR, a lone LF is part of the line, a break at the very end begins no further line, and
// empty text is one (empty) line. `visit(text, end)` gets each line without its break and the
// break itself ("\r\n", "\r", or "" for the last line when no break ends it).
template <typename Visit>
void for_each_line(std::string_view bytes, Visit visit)
{
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    do {
        const void* cr =
            p == end ? nullptr : std::memchr(p, '\r', static_cast<std::size_t>(end - p));
        const char* stop = cr ? static_cast<const char*>(cr) : end;
        const char* next = stop;
        if (next != end) {
            ++next;  // the CR
            if (next != end && *next == '\n')
                ++next;
        }
        visit(std::string_view(p, static_cast<std::size_t>(stop - p)),
              std::string_view(stop, static_cast<std::size_t>(next - stop)));
        p = next;
    } while (p != end);
}

// The line without its leading spaces and tabs, as the reader stores it.
inline std::string_view drop_leading_blanks(std::string_view line)
{
    std::size_t first = 0;
    while (first < line.size() && (line[first] == ' ' || line[first] == '\t'))
        ++first;
    return line.substr(first);
}

// Number of lines as the reader reads them (see for_each_line).
std::size_t count_lines(std::string_view bytes);

// In line form: the reader counts 3 or more lines.
bool is_line_form(std::string_view bytes);

// Brings text into line form: every line break (CR LF, lone CR, lone LF) becomes CR LF, and
// one CR LF is appended.
std::string to_line_form(std::string_view bytes);

}  // namespace vandralis
