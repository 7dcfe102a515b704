/*
 * Parses text holding exactly one flat JSON object into a FlatJson map whose values are strings,
 * booleans or integers. Parser walks the text with a single cursor, pos_; each helper advances it
 * only past what it accepts, and a failure records its reason with the offset and is passed up as
 * false or nullopt. Nested objects, arrays, null and numbers with a fraction or exponent are
 * refused. parse_flat_json runs one Parser and hands out its message only when given somewhere to
 * put it.
 */
#include "flat_json.h"

#include <cstdint>

namespace vandralis::test {

namespace {

class Parser {
public:
    // s_ is a reference, so text must outlive the Parser, as the local in parse_flat_json does.
    explicit Parser(const std::string& text) : s_(text) {}

    std::optional<FlatJson> object()
    {
        FlatJson result;
        skip_blanks();
        if (!take('{'))
            return fail("expected {");
        skip_blanks();
        if (take('}'))
            return finish(result);
        for (;;) {
            skip_blanks();
            std::string key;
            if (!string(key))
                return std::nullopt;
            skip_blanks();
            if (!take(':'))
                return fail("expected :");
            skip_blanks();
            JsonValue value;
            if (!this->value(value))
                return std::nullopt;
            // emplace keeps the first value, so a repeated key is reported rather than overwriting
            // it.
            if (!result.emplace(key, value).second)
                return fail("duplicate key " + key);
            skip_blanks();
            if (take(','))
                continue;
            if (take('}'))
                return finish(result);
            return fail("expected , or }");
        }
    }

    // Holds the last failure as "why at offset N"; it stays empty after a successful parse.
    std::string error;

private:
    std::optional<FlatJson> finish(FlatJson& result)
    {
        skip_blanks();
        // Anything but blanks after the closing brace fails, so "{} x" is refused.
        if (pos_ != s_.size())
            return fail("text after the object");
        return result;
    }
    // Returning nullopt_t lets object() return it directly; the bool helpers use "fail(...),
    // false" instead.
    std::nullopt_t fail(std::string why)
    {
        error = why + " at offset " + std::to_string(pos_);
        return std::nullopt;
    }
    void skip_blanks()
    {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) {
            ++pos_;
        }
    }
    bool take(char c)
    {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool literal(const char* word)
    {
        const std::string w(word);
        if (s_.compare(pos_, w.size(), w) != 0)
            return false;
        pos_ += w.size();
        return true;
    }
    bool value(JsonValue& out)
    {
        if (pos_ < s_.size() && s_[pos_] == '"') {
            std::string text;
            if (!string(text))
                return false;
            out = text;
            return true;
        }
        if (literal("true"))
            return out = true, true;
        if (literal("false"))
            return out = false, true;
        const std::size_t start = pos_;
        // The minus sign is optional; a lone "-" then fails as a bad value because no digit
        // follows.
        take('-');
        if (pos_ >= s_.size() || s_[pos_] < '0' || s_[pos_] > '9')
            return fail("bad value"), false;
        // A single "0" is accepted, but "01" and "-05" are refused.
        if (s_[pos_] == '0' && pos_ + 1 < s_.size() && s_[pos_ + 1] >= '0' && s_[pos_ + 1] <= '9')
            return fail("leading zero"), false;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9')
            ++pos_;
        // Only the sign and digits are read, so "1.5" stops at the dot and object() then fails
        // with "expected , or }"; std::stoll throws std::out_of_range for integers beyond long
        // long.
        out = std::stoll(s_.substr(start, pos_ - start));
        return true;
    }
    bool hex4(std::uint32_t& code)
    {
        // Checked before the loop so the four reads never pass the end of the text.
        if (s_.size() - pos_ < 4)
            return fail("short \\u escape"), false;
        code = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s_[pos_++];
            // Each hex digit fills the next four bits: "00F6" gives 0xF6.
            code <<= 4;
            if (c >= '0' && c <= '9')
                code |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                code |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                code |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return fail("bad \\u escape"), false;
        }
        return true;
    }
    static void append_utf8(std::string& out, std::uint32_t cp)
    {
        // Standard UTF-8 encoding by range: 0xF6 becomes 0xC0|(0xF6>>6) = 0xC3, then
        // 0x80|(0xF6&0x3F) = 0xB6.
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
    bool string(std::string& out)
    {
        if (!take('"'))
            return fail("expected \""), false;
        for (;;) {
            if (pos_ >= s_.size())
                return fail("unterminated string"), false;
            // Read as unsigned so bytes from 0x80 up are not negative and pass the control check;
            // raw UTF-8 is thus copied byte for byte.
            const auto c = static_cast<unsigned char>(s_[pos_++]);
            if (c == '"')
                return true;
            if (c < 0x20)
                return fail("raw control character in a string"), false;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (pos_ >= s_.size())
                return fail("unterminated escape"), false;
            switch (s_[pos_++]) {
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
                if (!hex4(cp))
                    return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    std::uint32_t low = 0;
                    if (!literal("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return fail("lone surrogate"), false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return fail("lone surrogate"), false;
                }
                append_utf8(out, cp);
                break;
            }
            default: return fail("bad escape"), false;
            }
        }
    }

    const std::string& s_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<FlatJson> parse_flat_json(const std::string& text, std::string* error)
{
    Parser parser(text);
    std::optional<FlatJson> result = parser.object();
    // error is written only on failure and only when the caller passed a pointer.
    if (!result && error)
        *error = parser.error;
    return result;
}

}  // namespace vandralis::test
