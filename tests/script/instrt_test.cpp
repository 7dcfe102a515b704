/*
 * Checks Instrt, which gives the distance from a one-based start to the next match at or after it;
 * a match exactly at the start and no match both give 0. Also checks Mid, which takes characters
 * from a one-based position and clips a count that runs past the end. Cases cover case
 * sensitivity, NUL bytes, starts past the end and lines longer than a 16-bit count.
 */
#include "script/instrt.h"

#include <gtest/gtest.h>

#include <string>

using vandralis::Instrt;
using vandralis::Mid;

namespace {

struct InstrtCase {
    const char* name;
    std::string text;
    std::ptrdiff_t start;
    std::string find;
    std::ptrdiff_t expected;
};
void PrintTo(const InstrtCase& c, std::ostream* os) { *os << c.name; }

class InstrtTest : public testing::TestWithParam<InstrtCase> {};

TEST_P(InstrtTest, GivesTheDistanceToTheNextMatch)
{
    const auto& c = GetParam();
    EXPECT_EQ(Instrt(c.text, c.start, c.find), c.expected);
}

// Puts the first dot at one-based position dots_at by writing dots_at - 1 x's before it. For
// example, long_line(40001) has its dot at 40001, so from start 1 Instrt gives 40000.
std::string long_line(std::size_t dots_at)
{
    std::string s(dots_at - 1, 'x');
    s += ".000000";
    return s;
}

// Worked example: in ".setenergy 75.500000" the dot after 75 is at position 14, so from start 12
// the distance is 2. In the last row, a dot at 32770 seen from start 2 gives 32768, one past the
// largest signed 16-bit value.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstrtTest,
    testing::Values(InstrtCase{"DotAfterStart", "abc.def", 1, ".", 3},
                    InstrtCase{"MatchAtStartGivesZero", "abc.def", 4, ".", 0},
                    InstrtCase{"NoMatchGivesZero", "abcdef", 1, ".", 0},
                    InstrtCase{"StartInsideText", ".setenergy 75.500000", 12, ".", 2},
                    InstrtCase{"FirstOfSeveral", "1.2.3", 1, ".", 1},
                    InstrtCase{"MultiCharacterFind", "abcabc", 2, "abc", 2},
                    InstrtCase{"FindRunningPastTheEndDoesNotMatch", "xxab", 1, "abc", 0},
                    InstrtCase{"StartPastTheEnd", "abc", 10, "c", 0},
                    InstrtCase{"StartAtLastCharacter", "abc", 3, "c", 0},
                    InstrtCase{"CaseSensitive", "aBc", 1, "b", 0},
                    InstrtCase{"EmptyText", "", 1, ".", 0},
                    InstrtCase{"NulBytesAreOrdinary", std::string("a\0b.c", 5), 1, ".", 3},
                    // Lines longer than a 16-bit count can hold.
                    InstrtCase{"BeyondSixteenBits", long_line(40001), 1, ".", 40000},
                    InstrtCase{"StartBeyondSixteenBits", long_line(70001), 35000, ".", 35001},
                    InstrtCase{"DistanceOf32768", long_line(32770), 2, ".", 32768}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mid, TakesCharactersFromAOneBasedPosition)
{
    EXPECT_EQ(Mid("abcdef", 1, 3), "abc");
    EXPECT_EQ(Mid("abcdef", 4), "def");
    EXPECT_EQ(Mid("abcdef", 5, 10), "ef");
    EXPECT_EQ(Mid("abcdef", 7), "");
    EXPECT_EQ(Mid("abcdef", 3, 0), "");
    const std::string big(50000, 'y');
    EXPECT_EQ(Mid(big + "z", 50001).size(), 1u);
}

}  // namespace
