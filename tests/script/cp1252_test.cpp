/*
 * Checks the conversion between Windows-1252 bytes and UTF-8 in both directions. A round trip over
 * all 256 byte values shows nothing is lost, and a table pins the exact character of single bytes.
 * A mixed text covers whole strings and empty input. A second table checks that utf8_to_cp1252
 * refuses with nullopt and names the offending character or broken sequence through an optional
 * out-parameter.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "script/cp1252.h"

namespace vandralis {
namespace {

using namespace std::string_literals;

// The string holds every value 0 through 255 once, NUL and the five undefined bytes included. The
// round trip therefore passes only if each byte comes back as itself after passing through UTF-8.
TEST(Cp1252, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = cp1252_to_utf8(all);
    const auto back = utf8_to_cp1252(utf8);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

struct ByteCase {
    unsigned char byte;
    std::string utf8;
};

// Gives gtest a readable label for a failing row instead of a raw dump of the struct.
void PrintTo(const ByteCase& c, std::ostream* os) { *os << "byte " << int(c.byte); }

class Cp1252Byte : public ::testing::TestWithParam<ByteCase> {};

TEST_P(Cp1252Byte, MapsToItsCharacterBothWays)
{
    const std::string byte(1, static_cast<char>(GetParam().byte));
    EXPECT_EQ(cp1252_to_utf8(byte), GetParam().utf8);
    const auto back = utf8_to_cp1252(GetParam().utf8);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, byte);
}

// Row 0x00 needs the s suffix because a plain "\0" literal would build an empty std::string. The
// rows cover the ASCII ends, the euro and all five undefined bytes, each mapped to the C1 control
// of the same value. They also cover other 0x80 to 0x9F bytes that map outside Latin-1, and bytes
// from 0xA0 up whose code point equals the byte.
INSTANTIATE_TEST_SUITE_P(
    Table, Cp1252Byte,
    ::testing::Values(ByteCase{0x00, "\0"s}, ByteCase{0x41, "A"}, ByteCase{0x7F, "\x7F"},
                      ByteCase{0x80, "\u20AC"},  // euro sign
                      ByteCase{0x81, "\xC2\x81"}, ByteCase{0x8D, "\xC2\x8D"},
                      ByteCase{0x8F, "\xC2\x8F"}, ByteCase{0x90, "\xC2\x90"},
                      ByteCase{0x9D, "\xC2\x9D"},  // the five undefined bytes: C1 controls
                      ByteCase{0x82, "\u201A"}, ByteCase{0x83, "\u0192"}, ByteCase{0x8A, "\u0160"},
                      ByteCase{0x8C, "\u0152"}, ByteCase{0x8E, "\u017D"}, ByteCase{0x92, "\u2019"},
                      ByteCase{0x96, "\u2013"}, ByteCase{0x98, "\u02DC"}, ByteCase{0x99, "\u2122"},
                      ByteCase{0x9F, "\u0178"}, ByteCase{0xA0, "\u00A0"}, ByteCase{0xC4, "\u00C4"},
                      ByteCase{0xF6, "\u00F6"}, ByteCase{0xFF, "\u00FF"}),
    [](const auto& info) {
        // Names each row by its byte in two uppercase hex digits. For 0xC4, 0xC4 >> 4 is 12,
        // giving 'C', and 0xC4 & 15 is 4, giving '4', so the row is named byte_C4.
        static const char* const kHex = "0123456789ABCDEF";
        return std::string("byte_") + kHex[info.param.byte >> 4] + kHex[info.param.byte & 15];
    });

TEST(Cp1252, ConvertsWholeTextsBothWays)
{
    // The literal is split after \xBB because the following a is a hex digit and would otherwise
    // join the escape. The s suffix on the joined literal keeps the NUL between a and b.
    const std::string bytes = "G\xF6ran\x92s hut \x96 5 \x80, \xBB"
                              "a\0b\xAB"s;
    const std::string utf8 = "G\u00F6ran\u2019s hut \u2013 5 \u20AC, \u00BB"
                             "a\0b\u00AB"s;
    EXPECT_EQ(cp1252_to_utf8(bytes), utf8);
    EXPECT_EQ(utf8_to_cp1252(utf8), bytes);
    EXPECT_EQ(cp1252_to_utf8(""), "");
    EXPECT_EQ(utf8_to_cp1252(""), "");
}

struct Refused {
    const char* label;
    std::string utf8;
    std::string bad;  // the character the refusal names, or the first byte of a broken sequence
    bool character;   // a whole character (named exactly) rather than broken UTF-8
};

void PrintTo(const Refused& r, std::ostream* os) { *os << r.label; }

class Cp1252Refuses : public ::testing::TestWithParam<Refused> {};

TEST_P(Cp1252Refuses, WithoutReplacingAnything)
{
    // Starts with text that matches no expected result, so a refusal that never writes the
    // out-parameter fails the checks below.
    std::string bad = "unchanged";
    EXPECT_EQ(utf8_to_cp1252(GetParam().utf8, &bad), std::nullopt);
    // A whole character must be named exactly. For broken UTF-8 only the start is fixed, so the
    // reported text may run past the first bad bytes.
    if (GetParam().character) {
        EXPECT_EQ(bad, GetParam().bad);
    } else {
        ASSERT_FALSE(bad.empty());
        EXPECT_TRUE(bad.starts_with(GetParam().bad)) << bad;
    }
    EXPECT_EQ(utf8_to_cp1252(GetParam().utf8), std::nullopt);  // no out-parameter needed
}

// The first five rows are valid UTF-8 with no Windows-1252 byte, among them U+0080 and U+0092,
// whose byte values the encoding gives to other characters. The rest are malformed: stray
// continuation bytes, a truncated sequence, overlong forms, a surrogate, a value above U+10FFFF
// and a five-byte lead.
INSTANTIATE_TEST_SUITE_P(
    Table, Cp1252Refuses,
    ::testing::Values(Refused{"greek_omega", "ok \u03A9 ok", "\u03A9", true},
                      Refused{"c1_control_whose_byte_is_the_euro", "\xC2\x80", "\xC2\x80", true},
                      Refused{"c1_control_whose_byte_is_a_quote", "\xC2\x92", "\xC2\x92", true},
                      Refused{"cjk", "\u6C34", "\u6C34", true},
                      Refused{"outside_the_bmp", "x\U0001F600", "\U0001F600", true},
                      Refused{"lone_continuation_byte", "a\x80z", "\x80", false},
                      Refused{"raw_windows_1252_byte", "G\xF6ran", "\xF6", false},
                      Refused{"truncated_sequence_at_end", "a\xE2\x82", "\xE2\x82", false},
                      Refused{"overlong_slash", "\xC0\xAF", "\xC0\xAF", false},
                      Refused{"overlong_three_bytes", "\xE0\x80\xAF", "\xE0\x80\xAF", false},
                      Refused{"surrogate", "\xED\xA0\x80", "\xED\xA0\x80", false},
                      Refused{"above_unicode", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80", false},
                      Refused{"five_byte_lead", "\xF8\x88\x80\x80\x80", "\xF8", false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace vandralis
