// Valve's text key-value format, as Steam writes libraryfolders.vdf and appmanifest_*.acf.
#include <gtest/gtest.h>

#include <string>

#include "gamefind/keyvalues.h"
#include "support.h"

namespace vandralis::gamefind {
namespace {

// A tree as one line: key=text; for a text, key{...} for a block.
std::string dump(const KeyValue& block)
{
    // Keys and texts are appended with no quoting or escaping, so a text holding ";", "=", "{" or
    // "}" could dump the same as a different tree; none of the texts in the cases below holds one.
    std::string out;
    for (const KeyValue& entry : block.block) {
        out += entry.key;
        if (entry.isBlock) {
            out += '{';
            // A block entry is dumped by recursing on that entry, so the braces nest as deep as
            // the tree does, e.g. a{b{c=1;}}.
            out += dump(entry);
            out += '}';
        } else {
            out += '=';
            out += entry.text;
            out += ';';
        }
    }
    return out;
}

// A case expects a tree exactly when `error` is empty; otherwise `tree` is left empty and unused.
struct ParseCase {
    const char* name;
    std::string text;
    std::string tree;   // for a text that parses
    std::string error;  // for one that does not: what the message says
};

class ParseKeyValues : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseKeyValues, GivesTheTreeOrSaysWhereItIsMalformed)
{
    const ParseCase& c = GetParam();
    std::string error;
    // parse_keyvalues reports a failure both by an empty optional and by the message it writes
    // through the pointer.
    const std::optional<KeyValue> parsed = parse_keyvalues(c.text, &error);
    if (c.error.empty()) {
        // ASSERT rather than EXPECT, so a failed parse stops here and the dereference on the next
        // line is never reached; the parser's message is printed with the failure.
        ASSERT_TRUE(parsed) << error;
        EXPECT_EQ(dump(*parsed), c.tree);
    } else {
        EXPECT_FALSE(parsed) << dump(*parsed);
        // The message is compared whole, so the "line N:" prefix and the wording both count.
        EXPECT_EQ(error, c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseKeyValues,
    ::testing::Values(
        ParseCase{"flat", "\"a\"\t\t\"1\"\n\"b\" \"two words\"\n", "a=1;b=two words;", ""},
        ParseCase{"nested_blocks",
                  "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/x\"\n\t\t\"apps\"\n"
                  "\t\t{\n\t\t\t\"228980\"\t\t\"1\"\n\t\t}\n\t}\n}\n",
                  "libraryfolders{0{path=/x;apps{228980=1;}}}", ""},
        ParseCase{"escapes", R"("path" "D:\\Games\\Steam" "say" "\"hi\"" "lines" "a\nb\tc\rd")",
                  "path=D:\\Games\\Steam;say=\"hi\";lines=a\nb\tc\rd;", ""},
        ParseCase{"backslash_before_another_letter_stays", R"("path" "C:\Games\x")",
                  "path=C:\\Games\\x;", ""},
        ParseCase{"comments", "// written by Steam\n\"a\" \"1\" // the first\n// \"b\" \"2\"\n",
                  "a=1;", ""},
        ParseCase{"slashes_inside_quotes_are_text", "\"url\" \"http://x/y\"", "url=http://x/y;",
                  ""},
        ParseCase{"bare_words", "AppState\n{\n appid 228980\n}", "AppState{appid=228980;}", ""},
        ParseCase{"conditions", "\"a\" \"1\" [$WIN32]\n\"b\" \"2\" [!$OSX]\n", "a=1;b=2;", ""},
        ParseCase{"byte_order_mark_and_crlf", "\xEF\xBB\xBF\"a\" \"1\"\r\n\"b\" \"2\"\r\n",
                  "a=1;b=2;", ""},
        ParseCase{"empty_text", "\"a\" \"\"", "a=;", ""},
        ParseCase{"blocks_without_blanks", "\"a\"{\"b\"\"1\"}\"c\"\"2\"", "a{b=1;}c=2;", ""},
        ParseCase{"empty_file", "", "", ""},
        ParseCase{"quote_not_closed_at_the_end", "\"a\"\n\"1", "",
                  "line 2: a quoted text that starts on line 2 has no closing quote"},
        ParseCase{"block_not_closed", "\"a\"\n{\n\"b\" \"1\"\n", "",
                  "line 4: the block opened on line 2 is not closed"},
        ParseCase{"closing_brace_without_block", "\"a\" \"1\"\n}\n", "",
                  "line 2: a \"}\" closes no block"},
        ParseCase{"key_without_value", "\"a\" \"1\"\n\"b\"\n", "",
                  "line 3: the key \"b\" has no value"},
        ParseCase{"key_without_value_in_block", "\"a\" { \"b\" }", "",
                  "line 1: the key \"b\" has no value"},
        ParseCase{"block_without_key", "{ \"a\" \"1\" }", "",
                  "line 1: a block has no key before it"},
        ParseCase{"nested_deeper_than_the_limit",
                  [] {
                      std::string text;
                      for (int i = 0; i < 70; ++i)
                          text += "\"k\" {";
                      return text;
                  }(),
                  "", "line 1: blocks are nested more than 64 deep"}),
    test::RowName());

// Steam has written both "LibraryFolders" and "libraryfolders", "InstallDir" and "installdir".
TEST(KeyValueLookUp, IgnoresTheCaseOfKeysAndFindsTheFirst)
{
    // The AppState block holds "InstallDir" and "installdir", keys that differ only in case, and a
    // block-valued "UserConfig". This tests which of two like keys is found and what a block's
    // text is.
    const std::optional<KeyValue> parsed = parse_keyvalues(
        "\"LibraryFolders\" { \"1\" \"/a\" }\n\"AppState\" { \"InstallDir\" \"Isles\" "
        "\"installdir\" \"second\" \"UserConfig\" { \"name\" \"x\" } }");
    ASSERT_TRUE(parsed);
    // The key is "LibraryFolders" but the lookup is in lower case, so a match must ignore case.
    const KeyValue* folders = parsed->find("libraryfolders");
    ASSERT_NE(folders, nullptr);
    EXPECT_TRUE(folders->isBlock);
    EXPECT_EQ(folders->text_of("1"), "/a");
    const KeyValue* app = parsed->find("APPSTATE");
    ASSERT_NE(app, nullptr);
    // "Isles" belongs to the first key, so a lookup stops at the first entry that matches.
    EXPECT_EQ(app->text_of("installdir"), "Isles") << "the first of two keys";
    EXPECT_EQ(app->text_of("userconfig"), "") << "a block has no text";
    EXPECT_EQ(app->text_of("missing"), "");
    // "Library" is only the start of "LibraryFolders", so null shows that a lookup compares whole
    // keys.
    EXPECT_EQ(parsed->find("Library"), nullptr) << "the whole key, not a part of it";
}

}  // namespace
}  // namespace vandralis::gamefind
