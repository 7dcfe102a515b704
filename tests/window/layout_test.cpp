// The main window as designed: every control, its container, geometry, caption and state.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "controls/pflabel.h"
#include "controls/powerframe.h"
#include "controls/twips.h"
#include "qt_support.h"
#include "window/artwork.h"
#include "window/frmmain.h"
#include "window/image_control.h"
#include "window/layout_table.h"
#include "controls/property_bag.h"

namespace vandralis {
namespace {

using test::ScriptedDialogs;
using test::TestFolders;

enum State { On, Off, Ticked };

// Written from the window's design, independently of the layout table the window is built
// from. Twips; for caption labels the width and height are the stored extent.
struct Expected {
    const char* type;
    const char* name;
    int index;
    const char* container;
    int containerIndex;
    int left, top, width, height;
    const char* caption;
    State state;
};

std::vector<Expected> expectedControls()
{
    std::vector<Expected> e = {
        {"Powerframe", "pfsaves", -1, "frmmain", -1, 120, 120, 7695, 3615, "Savegames", On},
        {"Powerframe", "pfsavegame", -1, "frmmain", -1, 120, 3840, 7695, 4095, "Savegame - Nothing", On},
        {"Powerframe", "pfalg", -1, "pfsavegame", -1, 120, 240, 3855, 975, "Main", On},
        {"Powerframe", "pfchar", -1, "pfsavegame", -1, 120, 1200, 3855, 2775, "Char", On},
        {"Powerframe", "pfisland", -1, "pfsavegame", -1, 4080, 240, 3495, 975, "Island", On},
        {"pflabel", "lbl", 0, "pfalg", -1, 120, 240, 870, 195, "Time of day:", On},
        {"TextBox", "txt", 0, "pfalg", -1, 1080, 240, 2655, 285, "", On},
        {"pflabel", "lbl", 1, "pfalg", -1, 120, 600, 720, 195, "Objective:", On},
        {"TextBox", "txt", 1, "pfalg", -1, 960, 600, 2775, 285, "", On},
        {"pflabel", "lbl", 3, "pfchar", -1, 120, 240, 870, 195, "Max energy:", On},
        {"TextBox", "txt", 3, "pfchar", -1, 1080, 240, 2655, 285, "0", On},
        {"pflabel", "lbl", 2, "pfchar", -1, 120, 600, 540, 195, "Energy:", On},
        {"TextBox", "txt", 2, "pfchar", -1, 840, 600, 2895, 285, "0", On},
        {"pflabel", "lbl", 4, "pfchar", -1, 120, 960, 600, 195, "Position:", On},
        {"pflabel", "lbl", 5, "pfchar", -1, 840, 960, 150, 195, "X:", On},
        {"TextBox", "txt", 4, "pfchar", -1, 1080, 960, 495, 285, "000", On},
        {"pflabel", "lbl", 6, "pfchar", -1, 1680, 960, 150, 195, "Y:", On},
        {"TextBox", "txt", 5, "pfchar", -1, 1920, 960, 495, 285, "000", On},
        {"pflabel", "lbl", 7, "pfchar", -1, 2520, 960, 150, 195, "Z:", On},
        {"TextBox", "txt", 6, "pfchar", -1, 2760, 960, 495, 285, "000", On},
        {"pflabel", "lbl", 10, "pfchar", -1, 120, 1320, 675, 195, "Direction:", On},
        {"TextBox", "txt", 8, "pfchar", -1, 960, 1320, 2775, 285, "000", On},
        {"CheckBox", "chk", -1, "pfchar", -1, 120, 1560, 855, 255, "Can fly", On},
        {"pflabel", "lbl", 8, "pfchar", -1, 120, 1920, 1410, 195, "Max artefacts(1-12):", On},
        {"TextBox", "txt", 7, "pfchar", -1, 1680, 1920, 2055, 285, "", On},
        {"pflabel", "lbl", 9, "pfchar", -1, 120, 2280, 780, 195, "Backpack:", On},
        {"ComboBox", "cbo", -1, "pfchar", -1, 1080, 2280, 2655, 315, "", On},
        {"pflabel", "lbl", 17, "pfisland", -1, 120, 240, 600, 195, "Position:", On},
        {"pflabel", "lbl", 16, "pfisland", -1, 840, 240, 150, 195, "X:", On},
        {"TextBox", "txt", 13, "pfisland", -1, 1080, 240, 495, 285, "000", On},
        {"pflabel", "lbl", 15, "pfisland", -1, 1680, 240, 150, 195, "Y:", On},
        {"TextBox", "txt", 12, "pfisland", -1, 1920, 240, 495, 285, "000", On},
        {"pflabel", "lbl", 14, "pfisland", -1, 2520, 240, 150, 195, "Z:", On},
        {"TextBox", "txt", 11, "pfisland", -1, 2760, 240, 495, 285, "000", On},
        {"pflabel", "lbl", 11, "pfisland", -1, 120, 600, 675, 195, "Direction:", On},
        {"TextBox", "txt", 9, "pfisland", -1, 840, 600, 2535, 285, "000", On},
        {"CheckBox", "chkback", -1, "pfsavegame", -1, 6120, 3240, 1455, 255, "Create backup", Ticked},
        {"CommandButton", "cmdloadback", -1, "pfsavegame", -1, 4560, 3600, 1455, 375, "Load backup", Off},
        {"CommandButton", "cmdsave", -1, "pfsavegame", -1, 6120, 3600, 1455, 375, "Save", Off},
        {"Label", "Label1", -1, "picsave", 20, 0, 930, 900, 195, "Quicksave ^", On},
    };
    for (int i = 0; i <= 20; ++i) {
        e.push_back({"PictureBox", "picsave", i, "pfsaves", -1, 120 + 1080 * (i % 7),
                     240 + 1080 * (i / 7), 975, 1095, "", On});
        e.push_back({"Image", "imgsave", i, "picsave", i, 0, 0, 960, 960, "", On});
    }
    return e;
}

QString nameOf(const QWidget* w)
{
    const QVariant index = w->property("index");
    return w->objectName() + (index.isValid() ? QString("(%1)").arg(index.toInt()) : QString());
}

QString captionOf(QWidget* w)
{
    if (auto* f = qobject_cast<Powerframe*>(w)) return f->Caption();
    if (auto* l = qobject_cast<pflabel*>(w)) return l->Caption();
    if (auto* t = qobject_cast<QLineEdit*>(w)) return t->text();
    if (auto* c = qobject_cast<QCheckBox*>(w)) return c->text();
    if (auto* b = qobject_cast<QPushButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    return {};
}

bool isType(QWidget* w, const std::string& type)
{
    if (type == "Powerframe") return qobject_cast<Powerframe*>(w);
    if (type == "pflabel") return qobject_cast<pflabel*>(w);
    if (type == "TextBox") return qobject_cast<QLineEdit*>(w);
    if (type == "ComboBox") return qobject_cast<QComboBox*>(w);
    if (type == "CheckBox") return qobject_cast<QCheckBox*>(w);
    if (type == "CommandButton") return qobject_cast<QPushButton*>(w);
    if (type == "Label") return qobject_cast<QLabel*>(w) && !qobject_cast<pflabel*>(w);
    if (type == "Image") return qobject_cast<ImageControl*>(w);
    if (type == "PictureBox") return w->metaObject() == &QWidget::staticMetaObject;
    return false;
}

class Window : public ::testing::Test {
protected:
    TestFolders f;
    ScriptedDialogs dialogs;
    frmmain window{dialogs, f.settings()};
};

TEST_F(Window, EveryControlHasItsDesignedPlaceCaptionAndState)
{
    int checked = 0;
    for (const Expected& e : expectedControls()) {
        const std::string id = e.name + (e.index >= 0 ? "(" + std::to_string(e.index) + ")" : "");
        SCOPED_TRACE(id);
        QWidget* w = window.control(e.name, e.index);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(isType(w, e.type)) << w->metaObject()->className();
        const QWidget* container = std::string(e.container) == "frmmain"
                                       ? window.centralWidget()
                                       : window.control(e.container, e.containerIndex);
        EXPECT_EQ(w->parentWidget(), container) << "in " << nameOf(w->parentWidget()).toStdString();
        EXPECT_EQ(w->pos(), QPoint(e.left / 15, e.top / 15));
        if (std::string(e.type) == "pflabel") {
            // A caption label takes the size of its caption; its stored extent is the design.
            EXPECT_GT(w->width(), 0);
        } else {
            EXPECT_EQ(w->size(), QSize(e.width / 15, e.height / 15));
        }
        EXPECT_EQ(captionOf(w), QString::fromUtf8(e.caption));
        EXPECT_EQ(w->isEnabled(), e.state != Off);
        if (auto* box = qobject_cast<QCheckBox*>(w)) {
            EXPECT_EQ(box->isChecked(), e.state == Ticked);
        }
        EXPECT_FALSE(w->isHidden());
        ++checked;
    }
    // No control beyond the design: every named widget below the client area is one of them.
    int named = 0;
    for (QWidget* w : window.centralWidget()->findChildren<QWidget*>())
        if (window.control(w->objectName(), w->property("index").isValid() ? w->property("index").toInt() : -1) == w)
            ++named;
    EXPECT_EQ(named, checked);
}

TEST(LayoutTable, CustomControlsAreStoredWithTheirDesignedExtentAndCaption)
{
    int custom = 0;
    for (const ControlSpec& spec : mainWindowLayout()) {
        if (spec.kind != ControlKind::Powerframe && spec.kind != ControlKind::PfLabel)
            continue;
        ++custom;
        const PropertyBag bag = storedProperties(spec);
        for (const Expected& e : expectedControls()) {
            if (e.name == std::string(spec.name) && e.index == spec.index) {
                SCOPED_TRACE(e.name + std::to_string(e.index));
                EXPECT_EQ(bag.ReadProperty("_extentx", -1).toInt(), e.width);
                EXPECT_EQ(bag.ReadProperty("_extenty", -1).toInt(), e.height);
                EXPECT_EQ(bag.ReadProperty("caption", {}).toString(), QString::fromUtf8(e.caption));
                EXPECT_EQ(bag.ReadProperty("enabled", false).toBool(), true);
                for (const QString& key : bag.keys())
                    EXPECT_EQ(key, key.toLower());
            }
        }
    }
    EXPECT_EQ(custom, 5 + 16);
}

TEST_F(Window, ControlsAreCreatedInTheDesignedOrder)
{
    // Siblings created later lie above earlier ones: the order of the children is the design's.
    auto order = [](QWidget* parent) {
        QStringList names;
        for (QObject* child : parent->children())
            if (auto* w = qobject_cast<QWidget*>(child); w && !w->objectName().isEmpty())
                names << nameOf(w);
        return names;
    };
    auto only = [](QStringList names, const QStringList& wanted) {
        QStringList kept;
        for (const QString& n : names)
            if (wanted.contains(n))
                kept << n;
        return kept;
    };
    const QStringList island = {"txt(13)", "lbl(17)", "txt(12)", "txt(11)", "lbl(16)",
                                "lbl(15)", "lbl(14)", "txt(9)",  "lbl(11)"};
    EXPECT_EQ(only(order(window.control("pfisland")), island), island);
    const QStringList chr = {"lbl(10)", "txt(8)", "cbo",    "lbl(9)", "txt(7)", "lbl(8)",
                             "chk",     "lbl(7)", "lbl(6)", "lbl(5)", "txt(6)", "txt(5)",
                             "lbl(4)",  "txt(4)", "lbl(3)", "txt(3)", "lbl(2)", "txt(2)"};
    EXPECT_EQ(only(order(window.control("pfchar")), chr), chr);
    const QStringList sg = {"pfisland", "pfchar", "pfalg", "cmdloadback", "chkback", "cmdsave"};
    EXPECT_EQ(only(order(window.control("pfsavegame")), sg), sg);
    EXPECT_EQ(only(order(window.control("picsave", 20)), {"Label1", "imgsave(20)"}),
              (QStringList{"Label1", "imgsave(20)"}));
    QStringList pics;
    for (int i = 20; i >= 0; --i)
        pics << QString("picsave(%1)").arg(i);
    EXPECT_EQ(only(order(window.control("pfsaves")), pics), pics);
    EXPECT_EQ(only(order(window.centralWidget()), {"pfsavegame", "pfsaves"}),
              (QStringList{"pfsavegame", "pfsaves"}));
}

TEST_F(Window, TheGroupsAndCaptionsCarryTheirStoredProperties)
{
    for (const char* name : {"pfsaves", "pfsavegame", "pfalg", "pfchar", "pfisland"}) {
        SCOPED_TRACE(name);
        auto* frame = qobject_cast<Powerframe*>(window.control(name));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->setstyle(), 1);
        EXPECT_EQ(frame->ForeColor(), 0x00FF0000u);
        EXPECT_EQ(frame->Specialheight(), 0);
        EXPECT_EQ(frame->SCaption(), "");
        EXPECT_TRUE(frame->Enabled());
        // "MS Sans Serif", or the installed sans-serif font closest to it.
        EXPECT_EQ(frame->Font().family(), designFont().family());
        EXPECT_TRUE(QFontInfo(frame->Font()).family().startsWith(designFont().family()))
            << "the chosen family is installed: " << QFontInfo(frame->Font()).family().toStdString();
        EXPECT_DOUBLE_EQ(frame->Font().pointSizeF(), 8.25);
        EXPECT_FALSE(frame->Font().bold());
    }
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17}) {
        auto* label = qobject_cast<pflabel*>(window.control("lbl", i));
        ASSERT_NE(label, nullptr) << i;
        EXPECT_TRUE(label->Enabled()) << i;
        EXPECT_DOUBLE_EQ(label->Font().pointSizeF(), 8.25) << i;
    }
    for (int i : {10, 12, 13})
        EXPECT_EQ(window.control(i == 10 ? "txt" : "lbl", i), nullptr) << "no element " << i;
    EXPECT_TRUE(window.host().errors().isEmpty()) << window.host().errors().join('\n').toStdString();
    EXPECT_EQ(qobject_cast<QLabel*>(window.control("Label1"))->palette().color(QPalette::WindowText),
              QColor(0, 0, 255));
}

TEST_F(Window, TheBackpackListOffersThreeOwnersAndNothingSelected)
{
    auto* cbo = qobject_cast<QComboBox*>(window.control("cbo"));
    ASSERT_NE(cbo, nullptr);
    EXPECT_FALSE(cbo->isEditable());
    ASSERT_EQ(cbo->count(), 3);
    EXPECT_EQ(cbo->itemText(0), "Goliath");
    EXPECT_EQ(cbo->itemText(1), "John");
    EXPECT_EQ(cbo->itemText(2), "Susie");
    EXPECT_EQ(cbo->currentIndex(), -1);
}

TEST_F(Window, IsAFixedWindowWithItsOwnCaptionIconAndClientArea)
{
    EXPECT_EQ(window.windowTitle(), "Vandralis - Savegame editor 0.1");
    EXPECT_EQ(window.centralWidget()->size(), QSize(528, 534));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.height(), 534 + window.menuBar()->sizeHint().height());
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_TRUE(window.windowIcon().availableSizes().contains(QSize(32, 32)));
}

TEST(Artwork, ThePlaceholderIsAQuestionMarkInAFrameAboveADashedLine)
{
    const QImage p = makePlaceholderThumbnail();
    EXPECT_EQ(p.size(), QSize(128, 128));
    EXPECT_EQ(p.depth(), 24);
    auto dark = [&](int x, int y) { return qGray(p.pixel(x, y)) < 128; };
    EXPECT_TRUE(dark(20, 50) && dark(107, 50) && dark(64, 10) && dark(64, 97)) << "the frame";
    int inside = 0;
    for (int y = 15; y < 95; ++y)
        for (int x = 25; x < 103; ++x)
            inside += dark(x, y);
    EXPECT_GT(inside, 200) << "the question mark";
    int changes = 0;
    for (int x = 12; x < 116; ++x)
        changes += dark(x, 114) != dark(x + 1, 114);
    EXPECT_GE(changes, 8) << "a dashed, not a solid, line";
    EXPECT_FALSE(dark(64, 105)) << "the line lies below the frame";
}

TEST_F(Window, TheMenuHoldsItsFourEntriesWithoutShortcuts)
{
    QMenu* file = window.menuAction("mnufile")->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(window.menuAction("mnufile")->text(), "File");
    const QList<QAction*> items = file->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->objectName(), "mnupath");
    EXPECT_EQ(items[0]->text(), "Select Vandralis path");
    EXPECT_EQ(items[1]->objectName(), "mnusellang");
    EXPECT_EQ(items[1]->text(), QString::fromUtf8("Sprache wählen"));
    EXPECT_FALSE(items[1]->isEnabled());
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->objectName(), "mnuend");
    EXPECT_EQ(items[3]->text(), "Close");
    for (QAction* a : items + QList<QAction*>{window.menuAction("mnufile")}) {
        EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
        EXPECT_FALSE(a->text().contains('&')) << a->text().toStdString();
    }
    EXPECT_EQ(window.menuBar()->actions().size(), 1);
}

TEST_F(Window, TabMovesThroughTheFieldsInTheDesignedOrder)
{
    const std::vector<std::pair<const char*, int>> order = {
        {"cmdsave", -1}, {"chkback", -1}, {"cmdloadback", -1}, {"txt", 0}, {"txt", 1},
        {"txt", 2},      {"txt", 3},      {"txt", 4},          {"txt", 5}, {"txt", 6},
        {"chk", -1},     {"txt", 7},      {"cbo", -1},         {"txt", 8}, {"txt", 9},
        {"txt", 11},     {"txt", 12},     {"txt", 13},         {"imgsave", 0}};
    // Walk the focus chain, keeping only the widgets that take focus by Tab.
    QStringList chain;
    QWidget* w = window.control("cmdsave");
    for (int guard = 0; guard < 500 && chain.size() < int(order.size()); ++guard) {
        if (w->focusPolicy() & Qt::TabFocus)
            chain << nameOf(w);
        w = w->nextInFocusChain();
    }
    QStringList expected;
    for (auto [name, index] : order)
        expected << nameOf(window.control(name, index));
    EXPECT_EQ(chain, expected);
    // Nothing else takes the focus by Tab.
    int tabbable = 0;
    for (QWidget* child : window.centralWidget()->findChildren<QWidget*>())
        tabbable += (child->focusPolicy() & Qt::TabFocus) && child->isEnabledTo(&window) &&
                    !child->objectName().isEmpty() && child->objectName() != "frmmain";
    EXPECT_EQ(tabbable, int(order.size()) - 2)
        << "Save and Load backup start disabled; the thumbnails are one stop";
}

}  // namespace
}  // namespace vandralis
