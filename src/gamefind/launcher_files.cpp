// The one or two values the search needs from the files of Heroic (JSON) and Lutris (YAML). A
// small scan each, not a parser: the values are paths, and a file the scan misreads only costs
// a place not looked at.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gamefind/search.h"

namespace vandralis::gamefind {

namespace {

// Encodes one code point as one to four UTF-8 bytes, choosing the length by its range. For
// example, 0xE9 is below 0x800, so it takes the two-byte branch: 0xC0|(0xE9>>6) gives 0xC3 and
// 0x80|(0xE9&0x3F) gives 0xA9.
void append_utf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reads exactly four hex digits starting at `at`, in either case, shifting four bits in for each
// one, so "00e9" gives 0xE9. It returns false when fewer than four characters remain or any of
// them is not a hex digit.
bool hex4(std::string_view text, std::size_t at, std::uint32_t& value)
{
    if (at + 4 > text.size())
        return false;
    value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const char c = text[i];
        value <<= 4;
        if (c >= '0' && c <= '9')
            value |= static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value |= static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value |= static_cast<std::uint32_t>(c - 'A' + 10);
        else
            return false;
    }
    return true;
}

// The JSON string that starts with the quote at `at`, decoded; false when it is cut short or
// holds a bad escape.
bool json_string_at(std::string_view json, std::size_t& at, std::string& out)
{
    // The caller must have `at` on a '"'. On success, `at` ends one past the closing quote, and
    // the decoded text is appended to `out`, not put in its place.
    ++at;  // the opening quote
    while (at < json.size() && json[at] != '"') {
        const char c = json[at++];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (at >= json.size())
            return false;
        const char escape = json[at++];
        switch (escape) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            std::uint32_t cp = 0;
            if (!hex4(json, at, cp))
                return false;
            at += 4;
            std::uint32_t low = 0;
            if (cp >= 0xD800 && cp < 0xDC00 && json.substr(at, 2) == "\\u" &&
                hex4(json, at + 2, low) && low >= 0xDC00 && low < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                at += 6;
            }
            append_utf8(out, cp);
            break;
        }
        default: return false;
        }
    }
    // The text ended before a closing quote.
    if (at >= json.size())
        return false;
    ++at;  // the closing quote
    return true;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// Matches the quoted key as plain text anywhere in the document, so nesting and the surrounding
// structure are ignored. Each search resumes past the previous match.
std::vector<std::string> json_values(std::string_view json, std::string_view key)
{
    std::vector<std::string> values;
    std::string quotedKey(1, '"');
    quotedKey.append(key).push_back('"');
    for (std::size_t at = json.find(quotedKey); at != std::string_view::npos;
         at = json.find(quotedKey, at)) {
        at += quotedKey.size();
        while (at < json.size() && is_space(json[at]))
            ++at;
        // No colon after it, so the quoted text was a value or an array element rather than a key.
        if (at >= json.size() || json[at] != ':')
            continue;  // the key's text as a value, not a key
        ++at;
        while (at < json.size() && is_space(json[at]))
            ++at;
        // Numbers, objects, arrays, true and null are passed over.
        if (at >= json.size() || json[at] != '"')
            continue;  // not a text
        std::string value;
        // An empty string, or one that fails to decode, adds nothing; the search goes on from
        // wherever decoding stopped.
        if (json_string_at(json, at, value) && !value.empty())
            values.push_back(std::move(value));
    }
    return values;
}

// Works one line at a time and strips leading blanks, so a key matches at any indentation,
// whatever parent it sits under.
std::vector<std::string> yaml_values(std::string_view yaml, std::string_view key)
{
    std::vector<std::string> values;
    std::size_t start = 0;
    while (start < yaml.size()) {
        std::size_t end = yaml.find('\n', start);
        if (end == std::string_view::npos)
            end = yaml.size();
        std::string_view line = yaml.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && is_space(line.back()))
            line.remove_suffix(1);
        // The key must be followed directly by ':'. Neither "key :" nor a longer key such as
        // "keyX:" matches.
        if (!line.starts_with(key) || line.substr(key.size(), 1) != ":")
            continue;
        std::string_view value = line.substr(key.size() + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        std::string text;
        // For example, 'it''s' gives it's.
        if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
            // Single quotes: a quote inside is written twice.
            value = value.substr(1, value.size() - 2);
            for (std::size_t i = 0; i < value.size(); ++i) {
                text += value[i];
                if (value[i] == '\'' && i + 1 < value.size() && value[i + 1] == '\'')
                    ++i;
            }
        } else if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            // The double-quoted form is decoded with the JSON escapes, starting at the opening
            // quote at 0. A line with a bad escape is skipped.
            std::size_t at = 0;
            const std::string quoted(value);
            if (!json_string_at(quoted, at, text))
                continue;
        } else {
            // A comment ends a plain value where a blank comes before its "#".
            if (const std::size_t comment = value.find(" #"); comment != std::string_view::npos)
                value = value.substr(0, comment);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
                value.remove_suffix(1);
            // Both spellings are YAML's null, so the key has no value.
            if (value == "~" || value == "null")
                continue;
            text = std::string(value);
        }
        if (!text.empty())
            values.push_back(std::move(text));
    }
    return values;
}

}  // namespace vandralis::gamefind
