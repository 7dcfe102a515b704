// The values the search takes from Heroic's JSON files and Lutris's YAML files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamefind/search.h"
#include "support.h"

namespace vandralis::gamefind {
namespace {

// `values` lists the texts in the order they appear in the file; an empty list means the key
// yields nothing.
struct ValuesCase {
    const char* name;
    std::string text;
    std::vector<std::string> values;
};

class JsonValues : public ::testing::TestWithParam<ValuesCase> {};

TEST_P(JsonValues, AreTheDecodedTextsOfTheKeyAtAnyDepth)
{
    // json_values collects every text value of the key at any depth; a value that is not a text,
    // or that cannot be decoded, adds nothing.
    EXPECT_EQ(json_values(GetParam().text, "winePrefix"), GetParam().values);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonValues,
    ::testing::Values(
        ValuesCase{"heroic_games_config",
                   R"({"1234": {"winePrefix": "/home/u/Games/Heroic/Prefixes/default/Vandralis",
                      "wineVersion": {"bin": "/usr/bin/wine"}}, "version": "v0"})",
                   {"/home/u/Games/Heroic/Prefixes/default/Vandralis"}},
        ValuesCase{"escapes",
                   R"({"winePrefix":"C:\\Games\/V \"1\" \u00e9\ud83c\udfae"})",
                   {"C:\\Games/V \"1\" \xC3\xA9\xF0\x9F\x8E\xAE"}},
        ValuesCase{"several", R"([{"winePrefix" : "/a"}, {"winePrefix":"/b"}])", {"/a", "/b"}},
        ValuesCase{"the_key_as_a_value_is_no_key", R"({"name": "winePrefix", "x": "/a"})", {}},
        ValuesCase{"not_a_text", R"({"winePrefix": null, "other": {"winePrefix": 3}})", {}},
        ValuesCase{"empty_text", R"({"winePrefix": ""})", {}},
        ValuesCase{"cut_short", R"({"winePrefix": "/home/u/Ga)", {}},
        ValuesCase{"bad_escape", R"({"winePrefix": "/a\q"})", {}}),
    test::RowName());

class YamlValues : public ::testing::TestWithParam<ValuesCase> {};

TEST_P(YamlValues, AreTheLinesValuesWithoutQuotes)
{
    // yaml_values takes the value after "prefix:" on any line, at any indentation.
    EXPECT_EQ(yaml_values(GetParam().text, "prefix"), GetParam().values);
}

// A doubled '' in single quotes becomes one quote. \" in double quotes becomes ". A trailing \r is
// dropped. "#" starts a comment only after a blank, so "C#" stays whole. An empty value, "~" and
// "null" give nothing. The key must match whole, so "prefixes" and "wine_prefix" do not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, YamlValues,
    ::testing::Values(
        ValuesCase{"lutris_game",
                   "game:\n  exe: /home/u/Games/v/drive_c/V/V.exe\n  prefix: /home/u/Games/v\n"
                   "system: {}\nwine:\n  version: lutris-7.2\n",
                   {"/home/u/Games/v"}},
        ValuesCase{
            "single_quotes", "game:\n  prefix: '/home/u/It''s here'\n", {"/home/u/It's here"}},
        ValuesCase{
            "double_quotes", "game:\n  prefix: \"/home/u/a \\\"b\\\"\"\r\n", {"/home/u/a \"b\""}},
        ValuesCase{"comment_after_a_blank", "prefix: /home/u/p # the prefix\n", {"/home/u/p"}},
        ValuesCase{"hash_inside_a_name", "prefix: /home/u/C#\n", {"/home/u/C#"}},
        ValuesCase{"empty_and_null", "prefix:\nprefix: ~\nprefix: null\n", {}},
        ValuesCase{"another_key_that_starts_alike", "prefixes: /a\nwine_prefix: /b\n", {}}),
    test::RowName());

}  // namespace
}  // namespace vandralis::gamefind
