#include "window/layout_table.h"

#include <QFont>
#include <QFontDatabase>

#include "controls/property_bag.h"

namespace vandralis {

namespace {

using K = ControlKind;

// clang-format off
const ControlSpec kLayout[] = {
    // name, index, kind, container, container index, left, top, width, height, caption/text
    {"pfsavegame", -1, K::Powerframe, "frmmain", -1, 120, 3840, 7695, 4095, "Savegame - Nothing"},
    {"pfisland",   -1, K::Powerframe, "pfsavegame", -1, 4080, 240, 3495, 975, "Island"},
    {"txt", 13, K::TextBox, "pfisland", -1, 1080, 240,  495, 285, "000"},
    {"lbl", 17, K::PfLabel, "pfisland", -1,  120, 240,  600, 195, "Position:"},
    {"txt", 12, K::TextBox, "pfisland", -1, 1920, 240,  495, 285, "000"},
    {"txt", 11, K::TextBox, "pfisland", -1, 2760, 240,  495, 285, "000"},
    {"lbl", 16, K::PfLabel, "pfisland", -1,  840, 240,  150, 195, "X:"},
    {"lbl", 15, K::PfLabel, "pfisland", -1, 1680, 240,  150, 195, "Y:"},
    {"lbl", 14, K::PfLabel, "pfisland", -1, 2520, 240,  150, 195, "Z:"},
    {"txt",  9, K::TextBox, "pfisland", -1,  840, 600, 2535, 285, "000"},
    {"lbl", 11, K::PfLabel, "pfisland", -1,  120, 600,  675, 195, "Direction:"},
    {"pfchar", -1, K::Powerframe, "pfsavegame", -1, 120, 1200, 3855, 2775, "Char"},
    {"lbl", 10, K::PfLabel,  "pfchar", -1,  120, 1320,  675, 195, "Direction:"},
    {"txt",  8, K::TextBox,  "pfchar", -1,  960, 1320, 2775, 285, "000"},
    {"cbo", -1, K::ComboBox, "pfchar", -1, 1080, 2280, 2655, 315, ""},
    {"lbl",  9, K::PfLabel,  "pfchar", -1,  120, 2280,  780, 195, "Backpack:"},
    {"txt",  7, K::TextBox,  "pfchar", -1, 1680, 1920, 2055, 285, ""},
    {"lbl",  8, K::PfLabel,  "pfchar", -1,  120, 1920, 1410, 195, "Max artefacts(1-12):"},
    {"chk", -1, K::CheckBox, "pfchar", -1,  120, 1560,  855, 255, "Can fly"},
    {"lbl",  7, K::PfLabel,  "pfchar", -1, 2520,  960,  150, 195, "Z:"},
    {"lbl",  6, K::PfLabel,  "pfchar", -1, 1680,  960,  150, 195, "Y:"},
    {"lbl",  5, K::PfLabel,  "pfchar", -1,  840,  960,  150, 195, "X:"},
    {"txt",  6, K::TextBox,  "pfchar", -1, 2760,  960,  495, 285, "000"},
    {"txt",  5, K::TextBox,  "pfchar", -1, 1920,  960,  495, 285, "000"},
    {"lbl",  4, K::PfLabel,  "pfchar", -1,  120,  960,  600, 195, "Position:"},
    {"txt",  4, K::TextBox,  "pfchar", -1, 1080,  960,  495, 285, "000"},
    {"lbl",  3, K::PfLabel,  "pfchar", -1,  120,  240,  870, 195, "Max energy:"},
    {"txt",  3, K::TextBox,  "pfchar", -1, 1080,  240, 2655, 285, "0"},
    {"lbl",  2, K::PfLabel,  "pfchar", -1,  120,  600,  540, 195, "Energy:"},
    {"txt",  2, K::TextBox,  "pfchar", -1,  840,  600, 2895, 285, "0"},
    {"pfalg", -1, K::Powerframe, "pfsavegame", -1, 120, 240, 3855, 975, "Main"},
    {"txt",  1, K::TextBox, "pfalg", -1,  960, 600, 2775, 285, ""},
    {"lbl",  1, K::PfLabel, "pfalg", -1,  120, 600,  720, 195, "Objective:"},
    {"txt",  0, K::TextBox, "pfalg", -1, 1080, 240, 2655, 285, ""},
    {"lbl",  0, K::PfLabel, "pfalg", -1,  120, 240,  870, 195, "Time of day:"},
    {"cmdloadback", -1, K::CommandButton, "pfsavegame", -1, 4560, 3600, 1455, 375, "Load backup", false},
    {"chkback",     -1, K::CheckBox,      "pfsavegame", -1, 6120, 3240, 1455, 255, "Create backup", true, true},
    {"cmdsave",     -1, K::CommandButton, "pfsavegame", -1, 6120, 3600, 1455, 375, "Save", false},
    {"pfsaves", -1, K::Powerframe, "frmmain", -1, 120, 120, 7695, 3615, "Savegames"},
    // 3 rows of 7 thumbnails; picsave(20) also holds "Quicksave ^", below its image.
    {"picsave", 20, K::PictureBox, "pfsaves", -1, 6600, 2400, 975, 1095, ""},
    {"Label1", -1, K::Label, "picsave", 20, 0, 930, 900, 195, "Quicksave ^"},
    {"imgsave", 20, K::Image, "picsave", 20, 0, 0, 960, 960, ""},
    {"picsave", 19, K::PictureBox, "pfsaves", -1, 5520, 2400, 975, 1095, ""},
    {"imgsave", 19, K::Image, "picsave", 19, 0, 0, 960, 960, ""},
    {"picsave", 18, K::PictureBox, "pfsaves", -1, 4440, 2400, 975, 1095, ""},
    {"imgsave", 18, K::Image, "picsave", 18, 0, 0, 960, 960, ""},
    {"picsave", 17, K::PictureBox, "pfsaves", -1, 3360, 2400, 975, 1095, ""},
    {"imgsave", 17, K::Image, "picsave", 17, 0, 0, 960, 960, ""},
    {"picsave", 16, K::PictureBox, "pfsaves", -1, 2280, 2400, 975, 1095, ""},
    {"imgsave", 16, K::Image, "picsave", 16, 0, 0, 960, 960, ""},
    {"picsave", 15, K::PictureBox, "pfsaves", -1, 1200, 2400, 975, 1095, ""},
    {"imgsave", 15, K::Image, "picsave", 15, 0, 0, 960, 960, ""},
    {"picsave", 14, K::PictureBox, "pfsaves", -1,  120, 2400, 975, 1095, ""},
    {"imgsave", 14, K::Image, "picsave", 14, 0, 0, 960, 960, ""},
    {"picsave", 13, K::PictureBox, "pfsaves", -1, 6600, 1320, 975, 1095, ""},
    {"imgsave", 13, K::Image, "picsave", 13, 0, 0, 960, 960, ""},
    {"picsave", 12, K::PictureBox, "pfsaves", -1, 5520, 1320, 975, 1095, ""},
    {"imgsave", 12, K::Image, "picsave", 12, 0, 0, 960, 960, ""},
    {"picsave", 11, K::PictureBox, "pfsaves", -1, 4440, 1320, 975, 1095, ""},
    {"imgsave", 11, K::Image, "picsave", 11, 0, 0, 960, 960, ""},
    {"picsave", 10, K::PictureBox, "pfsaves", -1, 3360, 1320, 975, 1095, ""},
    {"imgsave", 10, K::Image, "picsave", 10, 0, 0, 960, 960, ""},
    {"picsave",  9, K::PictureBox, "pfsaves", -1, 2280, 1320, 975, 1095, ""},
    {"imgsave",  9, K::Image, "picsave",  9, 0, 0, 960, 960, ""},
    {"picsave",  8, K::PictureBox, "pfsaves", -1, 1200, 1320, 975, 1095, ""},
    {"imgsave",  8, K::Image, "picsave",  8, 0, 0, 960, 960, ""},
    {"picsave",  7, K::PictureBox, "pfsaves", -1,  120, 1320, 975, 1095, ""},
    {"imgsave",  7, K::Image, "picsave",  7, 0, 0, 960, 960, ""},
    {"picsave",  6, K::PictureBox, "pfsaves", -1, 6600,  240, 975, 1095, ""},
    {"imgsave",  6, K::Image, "picsave",  6, 0, 0, 960, 960, ""},
    {"picsave",  5, K::PictureBox, "pfsaves", -1, 5520,  240, 975, 1095, ""},
    {"imgsave",  5, K::Image, "picsave",  5, 0, 0, 960, 960, ""},
    {"picsave",  4, K::PictureBox, "pfsaves", -1, 4440,  240, 975, 1095, ""},
    {"imgsave",  4, K::Image, "picsave",  4, 0, 0, 960, 960, ""},
    {"picsave",  3, K::PictureBox, "pfsaves", -1, 3360,  240, 975, 1095, ""},
    {"imgsave",  3, K::Image, "picsave",  3, 0, 0, 960, 960, ""},
    {"picsave",  2, K::PictureBox, "pfsaves", -1, 2280,  240, 975, 1095, ""},
    {"imgsave",  2, K::Image, "picsave",  2, 0, 0, 960, 960, ""},
    {"picsave",  1, K::PictureBox, "pfsaves", -1, 1200,  240, 975, 1095, ""},
    {"imgsave",  1, K::Image, "picsave",  1, 0, 0, 960, 960, ""},
    {"picsave",  0, K::PictureBox, "pfsaves", -1,  120,  240, 975, 1095, ""},
    {"imgsave",  0, K::Image, "picsave",  0, 0, 0, 960, 960, ""},
};

const TabStop kTabOrder[] = {
    {"cmdsave", -1}, {"chkback", -1}, {"cmdloadback", -1},
    {"txt", 0}, {"txt", 1}, {"txt", 2}, {"txt", 3}, {"txt", 4}, {"txt", 5}, {"txt", 6},
    {"chk", -1}, {"txt", 7}, {"cbo", -1}, {"txt", 8},
    {"txt", 9}, {"txt", 11}, {"txt", 12}, {"txt", 13},
};
// clang-format on

}  // namespace

QFont designFont()
{
    // Where the Windows font is missing, the installed font closest in width: the captions
    // were laid out for it, and a wider font runs a caption into the field beside it. Picking
    // an installed family outright, rather than letting the font system search fallbacks for
    // each missing name, keeps that search out of the start-up.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* name : {"MS Sans Serif", "Microsoft Sans Serif", "Arial",
                                 "Liberation Sans", "Nimbus Sans", "Helvetica", "DejaVu Sans"}) {
            const QString wanted = QString::fromLatin1(name);
            // A family installed by more than one foundry is listed as "Name [foundry]".
            for (const QString& family : installed)
                if (family == wanted || family.startsWith(wanted + QLatin1String(" [")))
                    return wanted;
        }
        return QString();
    }();
    QFont font;
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

std::span<const ControlSpec> mainWindowLayout() { return kLayout; }

std::span<const TabStop> mainWindowTabOrder() { return kTabOrder; }

PropertyBag storedProperties(const ControlSpec& spec)
{
    PropertyBag bag;
    const QString caption = QString::fromUtf8(spec.caption);
    if (spec.kind == ControlKind::Powerframe) {
        bag.setValue("_extentx", spec.width);
        bag.setValue("_extenty", spec.height);
        bag.setValue("caption", caption);
        bag.setValue("font", designFont());
        bag.setValue("forecolor", kCaptionBlue);
        bag.setValue("setstyle", 1);
        bag.setValue("specialheight", 0);
        bag.setValue("scaption", QString());
        bag.setValue("enabled", true);
    } else if (spec.kind == ControlKind::PfLabel) {
        bag.setValue("_extentx", spec.width);
        bag.setValue("_extenty", spec.height);
        bag.setValue("enabled", true);
        bag.setValue("font", designFont());
        bag.setValue("caption", caption);
    }
    return bag;
}

}  // namespace vandralis
