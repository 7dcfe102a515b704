// Text between the fields and the savegame: Windows-1252 at the edge.
#include <gtest/gtest.h>

#include "editor/field_map.h"

namespace vandralis {
namespace {

TEST(FieldMap, EveryByteButALineBreakSurvivesTheFieldUnchanged)
{
    for (int b = 0; b < 256; ++b) {
        if (b == '\r' || b == '\n')
            continue;
        const std::string bytes{'a', static_cast<char>(b), 'z'};
        std::string back;
        ASSERT_TRUE(shownToSavegame(savegameToShown(bytes), back)) << b;
        EXPECT_EQ(back, bytes) << b;
    }
}

TEST(FieldMap, ShowsWindows1252AsTheCharactersItMeans)
{
    EXPECT_EQ(savegameToShown("Caf\xe9 \x80 \x9f"), QString::fromUtf8("Café € Ÿ"));
}

TEST(FieldMap, RefusesLineBreaksAndCharactersOutsideWindows1252)
{
    struct Case {
        QString text;
        const char* reasonHolds;
    };
    for (const Case& c : {Case{"a\nb", "line break"}, Case{"a\rb", "line break"},
                          Case{QString::fromUtf8("\u65e5"), "\u65e5"},
                          Case{QString::fromUtf8("\U0001F600"), "\U0001F600"}}) {
        std::string bytes = "untouched";
        QString why;
        EXPECT_FALSE(shownToSavegame(c.text, bytes, &why));
        EXPECT_EQ(bytes, "untouched");
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.reasonHolds))) << why.toStdString();
    }
}

}  // namespace
}  // namespace vandralis
