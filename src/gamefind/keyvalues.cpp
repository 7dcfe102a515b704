/*
 * Parses Steam's KeyValues text into a tree of KeyValue entries. Tokenizer turns the text into
 * tokens: a quoted or bare text, an opening or closing brace, the end, or an error. On the way it
 * skips blanks, // comments and bracketed conditions, and counts lines. parse_keyvalues reads key
 * and value pairs, where the value is either a text or a nested block, and keeps a stack of the
 * blocks still open. A failure returns nullopt and writes "line N: ..." into `error` when one is
 * given. Lookups compare keys without regard to case and take the first match.
 */
#include "gamefind/keyvalues.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace vandralis::gamefind {

namespace {

// Deeper than any file Steam writes; a limit, so that a damaged file cannot run away with the
// memory.
constexpr std::size_t kMaxDepth = 64;

// A token defaults to End, and `line` is the line on which it starts.
struct Token {
    enum class Kind { Text, Open, Close, End, Error };
    Kind kind = Kind::End;
    std::string text;
    int line = 1;
};

class Tokenizer {
public:
    explicit Tokenizer(std::string_view text) : text_(text)
    {
        // Only a byte-order mark at the very start is skipped.
        if (text_.starts_with("\xEF\xBB\xBF"))  // a byte-order mark from an editor
            pos_ = 3;
    }

    Token next()
    {
        skip_blanks_and_comments();
        Token token;
        token.line = line_;
        // At the end of the text the token keeps its default kind, End.
        if (pos_ >= text_.size())
            return token;
        const char c = text_[pos_];
        if (c == '{' || c == '}') {
            ++pos_;
            token.kind = c == '{' ? Token::Kind::Open : Token::Kind::Close;
            return token;
        }
        if (c == '"')
            return quoted(token);
        // A bare text runs until a blank, a brace or a quote, so `key{` gives "key" and then an
        // Open token.
        token.kind = Token::Kind::Text;
        while (pos_ < text_.size() && !is_blank(text_[pos_]) && text_[pos_] != '{' &&
               text_[pos_] != '}' && text_[pos_] != '"')
            token.text += text_[pos_++];
        return token;
    }

private:
    static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    void skip_blanks_and_comments()
    {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (is_blank(c)) {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                // The newline is left in place, so the next pass of the loop counts it.
                while (pos_ < text_.size() && text_[pos_] != '\n')
                    ++pos_;
            } else if (c == '[') {
                // A condition such as [$WIN32] says which systems an entry is for; every entry
                // is taken here.
                while (pos_ < text_.size() && text_[pos_] != ']' && text_[pos_] != '\n')
                    ++pos_;
                // A condition cut off by a newline or the end ends there; its `]` is consumed only
                // if found.
                if (pos_ < text_.size() && text_[pos_] == ']')
                    ++pos_;
            } else {
                return;
            }
        }
    }

    Token quoted(Token& token)
    {
        ++pos_;  // the opening quote
        token.kind = Token::Kind::Text;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            char c = text_[pos_++];
            if (c == '\n')
                ++line_;
            // Only \", \\, \n, \t and \r are escapes. Any other backslash stays, so C:\Games is
            // kept as it is.
            if (c == '\\' && pos_ < text_.size()) {
                switch (text_[pos_]) {
                case '"': c = '"'; break;
                case '\\': c = '\\'; break;
                case 'n': c = '\n'; break;
                case 't': c = '\t'; break;
                case 'r': c = '\r'; break;
                default: c = 0; break;
                }
                if (c != 0)
                    ++pos_;
                else
                    c = '\\';  // not an escape: the backslash is part of the text
            }
            token.text += c;
        }
        // The error names the line on which the quoted text began, not the line where the input
        // ended.
        if (pos_ >= text_.size()) {
            token.kind = Token::Kind::Error;
            token.text = "a quoted text that starts on line " + std::to_string(token.line) +
                         " has no closing quote";
            return token;
        }
        ++pos_;  // the closing quote
        return token;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// `error` may be null; the function gives false in every case.
bool fail(std::string* error, int line, const std::string& what)
{
    if (error)
        *error = "line " + std::to_string(line) + ": " + what;
    return false;
}

}  // namespace

// Compares byte by byte through std::tolower, so "AppState" matches "appstate".
bool same_key(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Only the direct entries of this block are searched, and the first match in file order wins.
const KeyValue* KeyValue::find(std::string_view name) const
{
    for (const KeyValue& entry : block)
        if (same_key(entry.key, name))
            return &entry;
    return nullptr;
}

std::string KeyValue::text_of(std::string_view name) const
{
    const KeyValue* entry = find(name);
    // Gives an empty string both when the key is missing and when it names a block.
    return entry && !entry->isBlock ? entry->text : std::string();
}

std::optional<KeyValue> parse_keyvalues(std::string_view text, std::string* error)
{
    KeyValue root;
    root.isBlock = true;
    // The blocks open at this point, innermost last. Each is the last entry of the one before,
    // which gains no entry while it is open, so the pointers stay valid.
    std::vector<KeyValue*> open{&root};
    // The line of each open block's brace, kept in step with `open`, for the "is not closed"
    // message; the root has 0.
    std::vector<int> openedOn{0};
    Tokenizer tokens(text);
    for (;;) {
        Token key = tokens.next();
        switch (key.kind) {
        case Token::Kind::Error: fail(error, key.line, key.text); return std::nullopt;
        case Token::Kind::End:
            if (open.size() > 1) {
                fail(error, key.line,
                     "the block opened on line " + std::to_string(openedOn.back()) +
                         " is not closed");
                return std::nullopt;
            }
            // Empty or blank text gives a root block with no entries.
            return root;
        case Token::Kind::Close:
            if (open.size() == 1) {
                fail(error, key.line, "a \"}\" closes no block");
                return std::nullopt;
            }
            open.pop_back();
            openedOn.pop_back();
            continue;
        case Token::Kind::Open:
            fail(error, key.line, "a block has no key before it");
            return std::nullopt;
        case Token::Kind::Text: break;
        }

        Token value = tokens.next();
        KeyValue entry;
        entry.key = std::move(key.text);
        switch (value.kind) {
        case Token::Kind::Error: fail(error, value.line, value.text); return std::nullopt;
        case Token::Kind::End:
        case Token::Kind::Close:
            fail(error, value.line, "the key \"" + entry.key + "\" has no value");
            return std::nullopt;
        case Token::Kind::Text:
            entry.text = std::move(value.text);
            open.back()->block.push_back(std::move(entry));
            continue;
        case Token::Kind::Open:
            // open.size() counts the root, so at most kMaxDepth blocks can be nested; opening one
            // more fails.
            if (open.size() > kMaxDepth) {
                fail(error, value.line,
                     "blocks are nested more than " + std::to_string(kMaxDepth) + " deep");
                return std::nullopt;
            }
            entry.isBlock = true;
            open.back()->block.push_back(std::move(entry));
            // The new block becomes the innermost open one, and its following entries go into it.
            open.push_back(&open.back()->block.back());
            openedOn.push_back(value.line);
            continue;
        }
    }
}

}  // namespace vandralis::gamefind
