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
#include <QTest>

namespace vandralis {
namespace {

using test::ScriptedDialogs;
using test::TestFolders;

// Joins the object name and the "index" property, for example "txt(3)". A widget with no index
// property keeps its bare name, such as "cmdsave".
QString nameOf(const QWidget* w)
{
    const QVariant index = w->property("index");
    return w->objectName() + (index.isValid() ? QString("(%1)").arg(index.toInt()) : QString());
}

// The casts are tried in order, and the first match gives the text. Frames and pflabels report
// Caption(); line edits, check boxes, buttons and labels report their text. Any other widget, such
// as the combo box or an image, gives an empty string.
QString captionOf(QWidget* w)
{
    if (auto* f = qobject_cast<Powerframe*>(w))
        return f->Caption();
    if (auto* l = qobject_cast<pflabel*>(w))
        return l->Caption();
    if (auto* t = qobject_cast<QLineEdit*>(w))
        return t->text();
    if (auto* c = qobject_cast<QCheckBox*>(w))
        return c->text();
    if (auto* b = qobject_cast<QPushButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return {};
}

// The group a control is shown in: the caption of the nearest frame around it.
QString groupOf(QWidget* w)
{
    // Walks up the parents and returns the caption of the first Powerframe it finds. A control
    // with no frame above it, such as the outer frames pfsaves and pfsavegame, gets an empty
    // group.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* frame = qobject_cast<Powerframe*>(p))
            return frame->Caption();
    return {};
}

// Each test gets a fresh frmmain that is constructed but not started, so it sees the design's
// state right after construction. f and dialogs are declared before window, so they are
// constructed first and are ready when window takes them.
class Window : public ::testing::Test {
protected:
    TestFolders f;
    ScriptedDialogs dialogs;
    frmmain window{dialogs, f.settings()};

    // Every control the layout creates, by name and index.
    std::vector<QWidget*> controls() const
    {
        // One entry for each layout spec, in the table's order. A control that is missing is
        // pushed as nullptr, which the tests then assert against.
        std::vector<QWidget*> all;
        for (const ControlSpec& spec : mainWindowLayout())
            all.push_back(window.control(spec.name, spec.index));
        return all;
    }
};

// What the user reads, where: each caption and starting text in its group, as designed.
TEST_F(Window, CaptionsAndStartingTextsStandInTheirGroups)
{
    // Index -1 marks a control that has no index.
    const struct {
        const char* name;
        int index;
        QString caption;
        QString group;
    } texts[] = {
        {"pfsaves", -1, "Savegames", ""},
        {"pfsavegame", -1, "Savegame - Nothing", ""},
        {"pfalg", -1, "Main", "Savegame - Nothing"},
        {"pfchar", -1, "Char", "Savegame - Nothing"},
        {"pfisland", -1, "Island", "Savegame - Nothing"},
        {"lbl", 0, "Time of day:", "Main"},
        {"txt", 0, "", "Main"},
        {"lbl", 1, "Objective:", "Main"},
        {"txt", 1, "", "Main"},
        {"lbl", 3, "Max energy:", "Char"},
        {"txt", 3, "0", "Char"},
        {"lbl", 2, "Energy:", "Char"},
        {"txt", 2, "0", "Char"},
        {"lbl", 4, "Position:", "Char"},
        {"lbl", 5, "X:", "Char"},
        {"txt", 4, "000", "Char"},
        {"lbl", 6, "Y:", "Char"},
        {"txt", 5, "000", "Char"},
        {"lbl", 7, "Z:", "Char"},
        {"txt", 6, "000", "Char"},
        {"lbl", 10, "Direction:", "Char"},
        {"txt", 8, "000", "Char"},
        {"chk", -1, "Can fly", "Char"},
        {"lbl", 8, "Max artefacts(1-12):", "Char"},
        {"txt", 7, "", "Char"},
        {"lbl", 9, "Backpack:", "Char"},
        {"lbl", 17, "Position:", "Island"},
        {"lbl", 16, "X:", "Island"},
        {"txt", 13, "000", "Island"},
        {"lbl", 15, "Y:", "Island"},
        {"txt", 12, "000", "Island"},
        {"lbl", 14, "Z:", "Island"},
        {"txt", 11, "000", "Island"},
        {"lbl", 11, "Direction:", "Island"},
        {"txt", 9, "000", "Island"},
        {"chkback", -1, "Create backup", "Savegame - Nothing"},
        {"cmdloadback", -1, "Load backup", "Savegame - Nothing"},
        {"cmdsave", -1, "Save", "Savegame - Nothing"},
        {"Label1", -1, "Quicksave ^", "Savegames"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.caption.toStdString());
        QWidget* w = window.control(t.name, t.index);
        // A missing control ends the test here, before captionOf reaches a null pointer.
        ASSERT_NE(w, nullptr) << t.name << t.index;
        EXPECT_EQ(captionOf(w), t.caption);
        EXPECT_EQ(groupOf(w), t.group);
    }
    // The 21 thumbnails, indexes 0 to 20, all sit in the Savegames frame.
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(groupOf(window.control("imgsave", i)), "Savegames");
    // The design's starting states.
    EXPECT_FALSE(window.control("cmdsave")->isEnabled());
    EXPECT_FALSE(window.control("cmdloadback")->isEnabled());
    EXPECT_TRUE(qobject_cast<QCheckBox*>(window.control("chkback"))->isChecked());
    EXPECT_FALSE(qobject_cast<QCheckBox*>(window.control("chk"))->isChecked());
}

TEST_F(Window, EveryControlLiesWhollyInsideItsContainer)
{
    for (QWidget* w : controls()) {
        SCOPED_TRACE(nameOf(w).toStdString());
        ASSERT_NE(w, nullptr);
        // isHidden is true only for a widget that was hidden explicitly. Before show(), this
        // checks that no design control was hidden on purpose.
        EXPECT_FALSE(w->isHidden());
        EXPECT_GT(w->width(), 0);
        EXPECT_GT(w->height(), 0);
        // Both rectangles are in the parent's coordinates, so containment means that no edge
        // leaves the parent.
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
            << "at " << w->x() << "," << w->y() << " " << w->width() << "x" << w->height() << " in "
            << nameOf(w->parentWidget()).toStdString() << " of " << w->parentWidget()->width()
            << "x" << w->parentWidget()->height();
    }
    // Nothing beyond the design: every named widget below the client area is one of them.
    int named = 0;
    // A widget counts only when looking it up by its own name and index returns that same widget.
    // The count must equal the table's size, so that no named widget exists apart from the
    // design's controls.
    for (QWidget* w : window.centralWidget()->findChildren<QWidget*>())
        named +=
            window.control(w->objectName(),
                           w->property("index").isValid() ? w->property("index").toInt() : -1) == w;
    EXPECT_EQ(named, int(controls().size()));
}

// A caption that runs into the field beside it is cut off or unreadable: in the fallback fonts
// too, every caption ends at least a pixel before whatever stands to its right.
TEST_F(Window, NoCaptionTouchesTheControlBesideIt)
{
    // Counts the pairs that were compared, so the test cannot pass without checking anything.
    int checked = 0;
    for (QWidget* caption : controls()) {
        // Only pflabel and QLabel captions are checked. Any other control is only ever the
        // neighbour on the right.
        if (!qobject_cast<pflabel*>(caption) && !qobject_cast<QLabel*>(caption))
            continue;
        const QRect c = caption->geometry();
        for (QObject* o : caption->parentWidget()->children()) {
            auto* other = qobject_cast<QWidget*>(o);
            // Unnamed children, such as a frame's internal parts, are not neighbours.
            if (!other || other == caption || other->objectName().isEmpty())
                continue;
            const QRect r = other->geometry();
            // The two rectangles overlap vertically, inclusive of their edges. For example, a
            // caption spanning y 10 to 22 and a field spanning y 20 to 40 share rows 20 to 22.
            const bool sameRow = r.top() <= c.bottom() && c.top() <= r.bottom();
            // Only controls that begin to the right of the caption's left edge count as beside it.
            if (!sameRow || r.left() <= c.left())
                continue;
            ++checked;
            // c.right()+1 is the first column after the caption. Requiring it to be strictly less
            // than r.left() leaves at least one free pixel: if the caption ends at 49, the
            // neighbour must begin at 51 or later.
            EXPECT_LT(c.right() + 1, r.left())
                << nameOf(caption).toStdString() << " (" << captionOf(caption).toStdString()
                << ") ends at " << c.right() << ", " << nameOf(other).toStdString() << " begins at "
                << r.left();
        }
    }
    // At least ten caption and neighbour pairs are needed, so a layout in which nothing is
    // compared fails.
    EXPECT_GE(checked, 10);
}

// "Quicksave ^" lies under the bottom edge of the quick-save's image: its letters must show
// below that edge and above the bottom of the picture box.
TEST_F(Window, TheQuicksaveLabelIsReadableBelowItsImage)
{
    window.show();
    // grab() only draws what it should once the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget* label = window.control("Label1");
    QWidget* image = window.control("imgsave", 20);
    const QImage drawn = label->grab().toImage();
    // top starts at the height, so std::min can lower it. bottom and right start at -1, which
    // means no letter pixel was found.
    int top = drawn.height(), bottom = -1, right = -1;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixelColor(x, y).blue() > 150 && drawn.pixelColor(x, y).red() < 150) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                right = std::max(right, x);
            }
    ASSERT_GE(bottom, 0) << "no blue letters drawn";
    // label->y() moves the row into the picture box's coordinates. The image shares that parent,
    // as a later test asserts, so the two values compare directly.
    EXPECT_GT(label->y() + top, image->geometry().bottom()) << "letters under the image";
    EXPECT_LT(label->y() + bottom, label->parentWidget()->height()) << "letters cut off below";
    // The rightmost column must stay free; a letter there would be cut off.
    EXPECT_LT(right, label->width() - 1) << "letters cut off on the right";
}

// The design font where it is installed; elsewhere a font at most as large, in which every
// caption fits the room the design gives it.
TEST_F(Window, TheFontKeepsEveryCaptionInItsDesignedRoom)
{
    const QFont font = designFont();
    // Only where the design family itself is used is the exact 8.25-point size required.
    if (font.family() == "MS Sans Serif") {
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
    }
    EXPECT_LE(font.pointSizeF(), 8.25);
    // Any fallback font must be between 7 and 8.25 points.
    EXPECT_GE(font.pointSizeF(), 7.0) << "a fallback font this small is no longer readable";
    EXPECT_TRUE(captionsFit(font));
    // QFontInfo reports the family actually resolved, so a substituted font fails this check.
    EXPECT_TRUE(QFontInfo(font).family().startsWith(font.family()))
        << "the chosen family is installed: " << QFontInfo(font).family().toStdString();
    EXPECT_EQ(window.font(), font);
}

// The top-left thumbnail is slot 1, the top-right slot 7, the first of the second row slot 8,
// the bottom-right the quick-save.
TEST_F(Window, TheThumbnailsLieInRowsOfSevenFromTheTopLeft)
{
    // Maps each image's origin into the central widget's coordinates, so images in different
    // picture boxes can be compared.
    auto at = [&](int i) {
        QWidget* image = window.control("imgsave", i);
        return image->mapTo(window.centralWidget(), QPoint(0, 0));
    };
    for (int i = 0; i < 21; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(window.control("imgsave", i)->size(), QSize(64, 64));
        // Within a row (i % 7 != 0), the image is level with the one before it and starts more
        // than 64 pixels to its right, so the two do not touch. For example, index 3 is compared
        // with index 2.
        if (i % 7 != 0) {
            EXPECT_EQ(at(i).y(), at(i - 1).y());
            EXPECT_GT(at(i).x(), at(i - 1).x() + 64);
        } else if (i > 0) {
            // Indexes 7 and 14 start a new row: they lie more than 64 pixels below the image seven
            // places before them, with the same x as index 0.
            EXPECT_GT(at(i).y(), at(i - 7).y() + 64);
            EXPECT_EQ(at(i).x(), at(0).x());
        }
    }
    // The label and the quick-save image share picsave(20), which is why their y values can be
    // compared directly.
    EXPECT_EQ(window.control("Label1")->parentWidget(),
              window.control("imgsave", 20)->parentWidget());
}

TEST_F(Window, ControlsAreCreatedInTheDesignedOrder)
{
    // Siblings created later lie above earlier ones: the order of the children is the design's.
    auto order = [](QWidget* parent) {
        // Named widget children only, in Qt's children order, which is their creation order.
        QStringList names;
        for (QObject* child : parent->children())
            if (auto* w = qobject_cast<QWidget*>(child); w && !w->objectName().isEmpty())
                names << nameOf(w);
        return names;
    };
    // Keeps only the wanted names, in their order. The comparison therefore checks the relative
    // order of these controls and ignores any other children.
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
    // The picture boxes are expected in reverse index order, from picsave(20) down to picsave(0).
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
        EXPECT_EQ(frame->Font(), designFont());
        EXPECT_FALSE(frame->Font().bold());
    }
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17}) {
        auto* label = qobject_cast<pflabel*>(window.control("lbl", i));
        ASSERT_NE(label, nullptr) << i;
        EXPECT_TRUE(label->Enabled()) << i;
        EXPECT_EQ(label->Font(), designFont()) << i;
    }
    // These indexes are absent from the design: txt(10), lbl(12) and lbl(13) must not exist.
    for (int i : {10, 12, 13})
        EXPECT_EQ(window.control(i == 10 ? "txt" : "lbl", i), nullptr) << "no element " << i;
    // On failure, the message lists every error recorded by the window's host.
    EXPECT_TRUE(window.host().errors().isEmpty())
        << window.host().errors().join('\n').toStdString();
    EXPECT_EQ(
        qobject_cast<QLabel*>(window.control("Label1"))->palette().color(QPalette::WindowText),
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
    // Index -1 means that no owner is selected at start.
    EXPECT_EQ(cbo->currentIndex(), -1);
}

TEST_F(Window, IsAFixedWindowWithItsOwnCaptionIconAndClientArea)
{
    // "[*]" is where the title marks unsaved edits; it shows nothing without them.
    EXPECT_EQ(window.windowTitle(), "Vandralis - Savegame editor 0.1[*]");
    EXPECT_FALSE(window.isWindowModified());
    // The client area has the design's size; together with the equal minimum and maximum sizes,
    // the window cannot be resized.
    EXPECT_EQ(window.centralWidget()->size(), QSize(528, 534));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    // The outer height is the 534-pixel client area plus the menu bar.
    EXPECT_EQ(window.height(), 534 + window.menuBar()->sizeHint().height());
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window.windowIcon().isNull());
    // The icon must offer a 32x32 image.
    EXPECT_TRUE(window.windowIcon().availableSizes().contains(QSize(32, 32)));
}

TEST(Artwork, ThePlaceholderIsAQuestionMarkInAFrameAboveADashedLine)
{
    const QImage p = makePlaceholderThumbnail();
    // A 128-pixel square image with 24 bits per pixel.
    EXPECT_EQ(p.size(), QSize(128, 128));
    EXPECT_EQ(p.depth(), 24);
    // A pixel counts as dark when its grey value is below 128.
    auto dark = [&](int x, int y) { return qGray(p.pixel(x, y)) < 128; };
    // Four sample points, one on each side of the frame: left and right at y 50, top and bottom at
    // x 64.
    EXPECT_TRUE(dark(20, 50) && dark(107, 50) && dark(64, 10) && dark(64, 97)) << "the frame";
    int inside = 0;
    // Counts the dark pixels strictly inside the frame. More than 200 of them means something is
    // drawn there.
    for (int y = 15; y < 95; ++y)
        for (int x = 25; x < 103; ++x)
            inside += dark(x, y);
    EXPECT_GT(inside, 200) << "the question mark";
    int changes = 0;
    // Counts dark/light changes along row 114. A solid line crossing the row gives at most two, so
    // eight or more means dashes.
    for (int x = 12; x < 116; ++x)
        changes += dark(x, 114) != dark(x + 1, 114);
    EXPECT_GE(changes, 8) << "a dashed, not a solid, line";
    // (64, 105) lies between the frame's bottom at y 97 and the line at y 114, and it must be
    // light.
    EXPECT_FALSE(dark(64, 105)) << "the line lies below the frame";
}

TEST_F(Window, TheFileMenuHoldsItsEntriesWithoutShortcuts)
{
    QMenu* file = window.menuAction("mnufile")->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(window.menuAction("mnufile")->text(), "File");
    const QList<QAction*> items = file->actions();
    // Exactly five entries, including the separator.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0]->objectName(), "mnupath");
    EXPECT_EQ(items[0]->text(), "Select Vandralis path");
    EXPECT_EQ(items[1]->objectName(), "mnusellang");
    EXPECT_EQ(items[1]->text(), QString::fromUtf8("Sprache wählen"));
    EXPECT_TRUE(items[1]->isEnabled()) << "it opens the language window";
    // Restore points are of a picked savegame: none is picked at start.
    EXPECT_EQ(items[2]->objectName(), "mnurestore");
    EXPECT_EQ(items[2]->text(), "Restore points...");
    EXPECT_FALSE(items[2]->isEnabled());
    EXPECT_TRUE(items[3]->isSeparator());
    EXPECT_EQ(items[4]->objectName(), "mnuend");
    EXPECT_EQ(items[4]->text(), "Close");
    // The File menu's own action is checked together with its entries: none has a shortcut, and
    // none has an '&' mnemonic.
    for (QAction* a : items + QList<QAction*>{window.menuAction("mnufile")}) {
        EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
        EXPECT_FALSE(a->text().contains('&')) << a->text().toStdString();
    }
    // Exactly two menus on the bar, File and then Edit.
    ASSERT_EQ(window.menuBar()->actions().size(), 2);
    EXPECT_EQ(window.menuBar()->actions()[0], window.menuAction("mnufile"));
    EXPECT_EQ(window.menuBar()->actions()[1], window.menuAction("mnuedit"));
}

// The Edit menu, beside File: Undo and Redo of the fields' edits and reading the picked
// savegame again, each with the key players expect of it.
TEST_F(Window, TheEditMenuHoldsUndoRedoAndReadingAgain)
{
    EXPECT_EQ(window.menuAction("mnuedit")->text(), "Edit");
    QMenu* edit = window.menuAction("mnuedit")->menu();
    ASSERT_NE(edit, nullptr);
    // The menu uses the window's font, not the default.
    EXPECT_EQ(edit->font(), window.font());
    const QList<QAction*> items = edit->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->objectName(), "mnuundo");
    EXPECT_EQ(items[0]->text(), "Undo");
    EXPECT_EQ(items[0]->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+Z")});
    EXPECT_EQ(items[1]->objectName(), "mnuredo");
    EXPECT_EQ(items[1]->text(), "Redo");
    // Redo answers to both key sequences, in this order.
    EXPECT_EQ(items[1]->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->objectName(), "mnureload");
    EXPECT_EQ(items[3]->text(), "Read again from disk");
    EXPECT_EQ(items[3]->shortcuts(), QList<QKeySequence>{QKeySequence("F5")});
    // Undo, Redo and Read again all start disabled; the separator is skipped.
    for (QAction* a : {items[0], items[1], items[3]})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString() << ": nothing to do at start";
}

TEST_F(Window, TabMovesThroughTheFieldsInTheDesignedOrder)
{
    const std::vector<std::pair<const char*, int>> order = {
        {"cmdsave", -1}, {"chkback", -1}, {"cmdloadback", -1}, {"txt", 0},    {"txt", 1},
        {"txt", 2},      {"txt", 3},      {"txt", 4},          {"txt", 5},    {"txt", 6},
        {"chk", -1},     {"txt", 7},      {"cbo", -1},         {"txt", 8},    {"txt", 9},
        {"txt", 11},     {"txt", 12},     {"txt", 13},         {"imgsave", 0}};
    // Walk the focus chain, keeping only the widgets that take focus by Tab.
    QStringList chain;
    // The walk starts at the first stop of the designed order.
    QWidget* w = window.control("cmdsave");
    // The guard stops the walk after 500 steps if the chain loops without collecting all the
    // stops.
    for (int guard = 0; guard < 500 && chain.size() < int(order.size()); ++guard) {
        // Only widgets that accept Tab focus are recorded; the frames and labels in the chain are
        // passed over.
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
    // Counts the named widgets in the client area that accept Tab and are enabled relative to the
    // window.
    for (QWidget* child : window.centralWidget()->findChildren<QWidget*>())
        tabbable += (child->focusPolicy() & Qt::TabFocus) && child->isEnabledTo(&window) &&
                    !child->objectName().isEmpty() && child->objectName() != "frmmain";
    EXPECT_EQ(tabbable, int(order.size()) - 2)
        << "Save and Load backup start disabled; the thumbnails are one stop";
}

}  // namespace
}  // namespace vandralis
