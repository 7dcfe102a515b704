// The design font's size where "MS Sans Serif" is missing: the size known for a fallback family
// is the one the search would find.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include "window/layout_table.h"

namespace vandralis {
namespace {

TEST(DesignFont, TheSizeKnownForAnInstalledFamilyIsTheOneTheSearchFinds)
{
    int checked = 0;
    for (const char* name : {"Liberation Sans", "DejaVu Sans", "Arial", "Nimbus Sans"}) {
        const QString family = QString::fromLatin1(name);
        const std::optional<double> known = knownFittedPointSize(family);
        if (!known || !QFontDatabase::families().contains(family))
            continue;
        SCOPED_TRACE(name);
        ++checked;
        QFont font(family);
        font.setStyleHint(QFont::SansSerif);
        font.setHintingPreference(QFont::PreferVerticalHinting);
        EXPECT_DOUBLE_EQ(searchedPointSize(font), *known);
        EXPECT_DOUBLE_EQ(fittedPointSize(font), *known);
    }
    EXPECT_GE(checked, 1) << "the fallback fonts the build installs have known sizes";
}

}  // namespace
}  // namespace vandralis
