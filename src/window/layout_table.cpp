#include "window/layout_table.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/classic_font.h"
#include "controls/property_bag.h"
#include "controls/twips.h"
#include "window/thumbnail_grid.h"

namespace vandralis {

namespace {

using K = ControlKind;

// clang-format off
// The design, its texts in English: lupdate finds them here, and the window shows them
// translated in its own context.
struct Design {
    Q_DECLARE_TR_FUNCTIONS(vandralis::frmmain)

public:
    // name, index, kind, container, container index, left, top, width, height, caption or text,
    // enabled, checked, the value shown, what a screen reader calls it
    static constexpr ControlSpec kFieldsAndButtons[] = {
        // The commands caption this group (translated there).
        {"pfsavegame", -1, K::Powerframe, "frmmain", -1, 120, 3840, 7695, 4095, "Savegame - Nothing"},
        {"pfisland",   -1, K::Powerframe, "pfsavegame", -1, 4080, 240, 3495, 975, QT_TR_NOOP("Island")},
        {"txt", 13, K::TextBox, "pfisland", -1, 1080, 240,  495, 285, "000", true, false, "islandPosX", QT_TR_NOOP("Island position X")},
        {"lbl", 17, K::PfLabel, "pfisland", -1,  120, 240,  600, 195, QT_TR_NOOP("Position:")},
        {"txt", 12, K::TextBox, "pfisland", -1, 1920, 240,  495, 285, "000", true, false, "islandPosY", QT_TR_NOOP("Island position Y")},
        {"txt", 11, K::TextBox, "pfisland", -1, 2760, 240,  495, 285, "000", true, false, "islandPosZ", QT_TR_NOOP("Island position Z")},
        {"lbl", 16, K::PfLabel, "pfisland", -1,  840, 240,  150, 195, QT_TR_NOOP("X:")},
        {"lbl", 15, K::PfLabel, "pfisland", -1, 1680, 240,  150, 195, QT_TR_NOOP("Y:")},
        {"lbl", 14, K::PfLabel, "pfisland", -1, 2520, 240,  150, 195, QT_TR_NOOP("Z:")},
        {"txt",  9, K::TextBox, "pfisland", -1,  840, 600, 2535, 285, "000", true, false, "islandDirection", QT_TR_NOOP("Island direction")},
        {"lbl", 11, K::PfLabel, "pfisland", -1,  120, 600,  675, 195, QT_TR_NOOP("Direction:")},
        {"pfchar", -1, K::Powerframe, "pfsavegame", -1, 120, 1200, 3855, 2775, QT_TR_NOOP("Char")},
        {"lbl", 10, K::PfLabel,  "pfchar", -1,  120, 1320,  675, 195, QT_TR_NOOP("Direction:")},
        {"txt",  8, K::TextBox,  "pfchar", -1,  960, 1320, 2775, 285, "000", true, false, "charDirection", QT_TR_NOOP("Character direction")},
        {"cbo", -1, K::ComboBox, "pfchar", -1, 1080, 2280, 2655, 315, "", true, false, "charBackpack", QT_TR_NOOP("Backpack")},
        {"lbl",  9, K::PfLabel,  "pfchar", -1,  120, 2280,  780, 195, QT_TR_NOOP("Backpack:")},
        {"txt",  7, K::TextBox,  "pfchar", -1, 1680, 1920, 2055, 285, "", true, false, "charMaxArtefacts", QT_TR_NOOP("Max artefacts")},
        {"lbl",  8, K::PfLabel,  "pfchar", -1,  120, 1920, 1410, 195, QT_TR_NOOP("Max artefacts(1-12):")},
        {"chk", -1, K::CheckBox, "pfchar", -1,  120, 1560,  855, 255, QT_TR_NOOP("Can fly"), true, false, "charCanFly", QT_TR_NOOP("Can fly")},
        {"lbl",  7, K::PfLabel,  "pfchar", -1, 2520,  960,  150, 195, QT_TR_NOOP("Z:")},
        {"lbl",  6, K::PfLabel,  "pfchar", -1, 1680,  960,  150, 195, QT_TR_NOOP("Y:")},
        {"lbl",  5, K::PfLabel,  "pfchar", -1,  840,  960,  150, 195, QT_TR_NOOP("X:")},
        {"txt",  6, K::TextBox,  "pfchar", -1, 2760,  960,  495, 285, "000", true, false, "charPosZ", QT_TR_NOOP("Character position Z")},
        {"txt",  5, K::TextBox,  "pfchar", -1, 1920,  960,  495, 285, "000", true, false, "charPosY", QT_TR_NOOP("Character position Y")},
        {"lbl",  4, K::PfLabel,  "pfchar", -1,  120,  960,  600, 195, QT_TR_NOOP("Position:")},
        {"txt",  4, K::TextBox,  "pfchar", -1, 1080,  960,  495, 285, "000", true, false, "charPosX", QT_TR_NOOP("Character position X")},
        {"lbl",  3, K::PfLabel,  "pfchar", -1,  120,  240,  870, 195, QT_TR_NOOP("Max energy:")},
        {"txt",  3, K::TextBox,  "pfchar", -1, 1080,  240, 2655, 285, "0", true, false, "charMaxEnergy", QT_TR_NOOP("Max energy")},
        {"lbl",  2, K::PfLabel,  "pfchar", -1,  120,  600,  540, 195, QT_TR_NOOP("Energy:")},
        {"txt",  2, K::TextBox,  "pfchar", -1,  840,  600, 2895, 285, "0", true, false, "charEnergy", QT_TR_NOOP("Energy")},
        {"pfalg", -1, K::Powerframe, "pfsavegame", -1, 120, 240, 3855, 975, QT_TR_NOOP("Main")},
        {"txt",  1, K::TextBox, "pfalg", -1,  960, 600, 2775, 285, "", true, false, "objective", QT_TR_NOOP("Objective")},
        {"lbl",  1, K::PfLabel, "pfalg", -1,  120, 600,  720, 195, QT_TR_NOOP("Objective:")},
        {"txt",  0, K::TextBox, "pfalg", -1, 1080, 240, 2655, 285, "", true, false, "timeOfDay", QT_TR_NOOP("Time of day")},
        {"lbl",  0, K::PfLabel, "pfalg", -1,  120, 240,  870, 195, QT_TR_NOOP("Time of day:")},
        {"cmdloadback", -1, K::CommandButton, "pfsavegame", -1, 4560, 3600, 1455, 375, QT_TR_NOOP("Load backup"), false},
        {"chkback",     -1, K::CheckBox,      "pfsavegame", -1, 6120, 3240, 1455, 255, QT_TR_NOOP("Create backup"), true, true},
        {"cmdsave",     -1, K::CommandButton, "pfsavegame", -1, 6120, 3600, 1455, 375, QT_TR_NOOP("Save"), false},
        {"pfsaves", -1, K::Powerframe, "frmmain", -1, 120, 120, 7695, 3615, QT_TR_NOOP("Savegames")},
    };
    static constexpr const char* kQuicksaveCaption = QT_TR_NOOP("Quicksave ^");
};

const TabStop kTabOrder[] = {
    {"cmdsave", -1}, {"chkback", -1}, {"cmdloadback", -1},
    {"txt", 0}, {"txt", 1}, {"txt", 2}, {"txt", 3}, {"txt", 4}, {"txt", 5}, {"txt", 6},
    {"chk", -1}, {"txt", 7}, {"cbo", -1}, {"txt", 8},
    {"txt", 9}, {"txt", 11}, {"txt", 12}, {"txt", 13},
};
const TabStop kSavegameReadingOrder[] = {
    {"pfsavegame", -1},
    {"pfalg", -1}, {"lbl", 0}, {"txt", 0}, {"lbl", 1}, {"txt", 1},
    {"pfchar", -1}, {"lbl", 3}, {"txt", 3}, {"lbl", 2}, {"txt", 2},
    {"lbl", 4}, {"lbl", 5}, {"txt", 4}, {"lbl", 6}, {"txt", 5}, {"lbl", 7}, {"txt", 6},
    {"lbl", 10}, {"txt", 8}, {"chk", -1}, {"lbl", 8}, {"txt", 7}, {"lbl", 9}, {"cbo", -1},
    {"pfisland", -1}, {"lbl", 17}, {"lbl", 16}, {"txt", 13}, {"lbl", 15}, {"txt", 12},
    {"lbl", 14}, {"txt", 11}, {"lbl", 11}, {"txt", 9},
    {"chkback", -1}, {"cmdloadback", -1}, {"cmdsave", -1},
};

const CaptionOf kCaptions[] = {
    {{"lbl", 0}, {"txt", 0}}, {{"lbl", 1}, {"txt", 1}},
    {{"lbl", 3}, {"txt", 3}}, {{"lbl", 2}, {"txt", 2}},
    {{"lbl", 4}, {"txt", 4}}, {{"lbl", 4}, {"txt", 5}}, {{"lbl", 4}, {"txt", 6}},
    {{"lbl", 5}, {"txt", 4}}, {{"lbl", 6}, {"txt", 5}}, {{"lbl", 7}, {"txt", 6}},
    {{"lbl", 10}, {"txt", 8}}, {{"lbl", 8}, {"txt", 7}}, {{"lbl", 9}, {"cbo", -1}},
    {{"lbl", 17}, {"txt", 13}}, {{"lbl", 17}, {"txt", 12}}, {{"lbl", 17}, {"txt", 11}},
    {{"lbl", 16}, {"txt", 13}}, {{"lbl", 15}, {"txt", 12}}, {{"lbl", 14}, {"txt", 11}},
    {{"lbl", 11}, {"txt", 9}},
};
// clang-format on

// The thumbnails, Slot 1 first, each after its picture box, "Quicksave ^" after its image;
// then the savegame's groups.
std::vector<TabStop> buildReadingOrder()
{
    std::vector<TabStop> order = {{"pfsaves", -1}};
    for (int i = 0; i < kThumbnailCount; ++i) {
        order.push_back({"picsave", i});
        order.push_back({"imgsave", i});
    }
    order.push_back({"Label1", -1});
    order.insert(order.end(), std::begin(kSavegameReadingOrder), std::end(kSavegameReadingOrder));
    return order;
}

// The thumbnails: 3 rows of 7 picture boxes, each holding its image, created from the last to
// the first; picsave(20) also holds "Quicksave ^", below its image.
std::vector<ControlSpec> buildLayout()
{
    std::vector<ControlSpec> layout(std::begin(Design::kFieldsAndButtons),
                                    std::end(Design::kFieldsAndButtons));
    constexpr int kQuicksave = kThumbnailCount - 1;
    constexpr int kLabelTop = 930, kLabelHeight = 195;
    for (int i = kQuicksave; i >= 0; --i) {
        const ThumbnailPlace place = thumbnailPlace(i);
        // The quick-save's box reaches down to the bottom of "Quicksave ^", which would
        // otherwise lose the lower edge of its letters.
        const int height = i == kQuicksave ? kLabelTop + kLabelHeight : 1095;
        layout.push_back(
            {"picsave", i, K::PictureBox, "pfsaves", -1, place.left, place.top, 975, height, ""});
        if (i == kQuicksave)
            layout.push_back({"Label1", -1, K::Label, "picsave", i, 0, kLabelTop, 900, kLabelHeight,
                              Design::kQuicksaveCaption});
        layout.push_back(
            {"imgsave", i, K::Image, "picsave", i, 0, 0, kThumbnailTwips, kThumbnailTwips, ""});
    }
    return layout;
}

}  // namespace

QFont designFont()
{
    // Where the Windows font is missing, an installed sans-serif font takes its place, at the
    // largest size at which every caption still fits the room the design gives it: a wider
    // font runs a caption into the field beside it.
    static const QFont font = [] {
        const QString family = classicFontFamily();
        QFont f;
        if (!family.isEmpty())
            f.setFamily(family);
        f.setWeight(QFont::Normal);
        f.setStyleHint(QFont::SansSerif);
        // Fully hinted, Qt's Windows font engine draws some letters blank under Wine (the "I"
        // of Liberation Sans at 11 pixels: "Island" showed as "sland"); hinted only
        // vertically, as fontconfig hints on Linux anyway, it draws them all.
        f.setHintingPreference(QFont::PreferVerticalHinting);
        f.setPointSizeF(fittedPointSize(f));
        return f;
    }();
    return font;
}

namespace {

// The sizes searchedPointSize() finds for the fallback fonts of Linux at 96 dots per inch
// (a test checks them against the search): trying the size found before costs one
// measurement at the size the captions are then drawn in, and no font of another size.
struct KnownFit {
    const char* family;
    double points;
};
constexpr KnownFit kKnownFits[] = {{"Liberation Sans", 7.75}, {"DejaVu Sans", 7.0}};

bool at96Dpi()
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && qRound(screen->logicalDotsPerInchY()) == 96;
}

}  // namespace

std::optional<double> knownFittedPointSize(const QString& family)
{
    if (!at96Dpi())
        return std::nullopt;
    for (const KnownFit& known : kKnownFits)
        if (family == QLatin1String(known.family))
            return known.points;
    return std::nullopt;
}

double searchedPointSize(QFont font)
{
    constexpr double kLargest = 8.25, kSmallest = 6.0, kStep = 0.25;
    const auto fitsAt = [&font](double points) {
        font.setPointSizeF(points);
        return captionsFit(font);
    };
    font.setPointSizeF(kLargest);
    // Text widths grow about in step with the size: one measurement tells the size to try
    // first. Hinting rounds each letter's width, so the answer may lie a step either way.
    double points = kLargest / std::max(1.0, captionOverflow(font));
    points = std::clamp(std::floor(points / kStep) * kStep, kSmallest, kLargest);
    if (fitsAt(points)) {
        while (points < kLargest && fitsAt(points + kStep))
            points += kStep;
    } else {
        do {
            points -= kStep;
        } while (points > kSmallest && !fitsAt(points));
        points = std::max(points, kSmallest);
    }
    return points;
}

double fittedPointSize(QFont font)
{
    if (const std::optional<double> known = knownFittedPointSize(font.family())) {
        font.setPointSizeF(*known);
        if (captionsFit(font))
            return *known;
    }
    return searchedPointSize(font);
}

double captionOverflow(const QFont& font)
{
    const QFontMetrics metrics(font);
    double overflow = 0;
    for (const ControlSpec& spec : Design::kFieldsAndButtons) {
        if (spec.kind != ControlKind::PfLabel)
            continue;
        const QString caption = QString::fromUtf8(spec.caption);
        overflow = std::max({overflow,
                             double(metrics.horizontalAdvance(caption)) / twipsToPixels(spec.width),
                             double(metrics.height()) / twipsToPixels(spec.height)});
    }
    return overflow;
}

bool captionsFit(const QFont& font) { return captionOverflow(font) <= 1.0; }

std::span<const ControlSpec> mainWindowLayout()
{
    static const std::vector<ControlSpec> layout = buildLayout();
    return layout;
}

std::span<const TabStop> mainWindowTabOrder() { return kTabOrder; }

std::span<const TabStop> mainWindowReadingOrder()
{
    static const std::vector<TabStop> order = buildReadingOrder();
    return order;
}

std::span<const CaptionOf> mainWindowCaptions() { return kCaptions; }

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
