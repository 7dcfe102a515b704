// The window as a keyboard user and a screen reader meet it: names, roles, descriptions and
// states through Qt's accessibility interface, the focus at start, Tab and the arrow keys
// through the thumbnails, picking without a mouse, and nothing changed by a wheel the user did
// not mean.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QTest>
#include <QTime>
#include <QWheelEvent>

#include <functional>

#include "controls/powerframe.h"
#include "window/frmmain.h"
#include "window/image_control.h"
#include "window/thumbnail_grid.h"
#include "window_fixture.h"

namespace vandralis {
namespace {

using test::ScriptSpec;
using test::scriptText;

class Access : public test::WindowTest {
protected:
    // What a screen reader is told about a control.
    static QString nameOf(QWidget* w)
    {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        return a ? a->text(QAccessible::Name) : QString("<no interface>");
    }
    static QAccessible::Role roleOf(QWidget* w)
    {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        return a ? a->role() : QAccessible::NoRole;
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(focus(), k, m);
    }
};

TEST_F(Access, EveryFieldHasTheNameOfItsCaptionAndGroup)
{
    start();
    const struct {
        const char* name;
        int index;
        QString spoken;
    } fields[] = {
        {"txt", 0, "Time of day"},
        {"txt", 1, "Objective"},
        {"txt", 3, "Max energy"},
        {"txt", 2, "Energy"},
        {"txt", 4, "Character position X"},
        {"txt", 5, "Character position Y"},
        {"txt", 6, "Character position Z"},
        {"txt", 8, "Character direction"},
        {"chk", -1, "Can fly"},
        {"txt", 7, "Max artefacts"},
        {"cbo", -1, "Backpack"},
        {"txt", 13, "Island position X"},
        {"txt", 12, "Island position Y"},
        {"txt", 11, "Island position Z"},
        {"txt", 9, "Island direction"},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.spoken.toStdString());
        EXPECT_EQ(nameOf(window->control(field.name, field.index)), field.spoken);
    }
}

// A number field holding text that is no number is marked for the eye (its background
// tinted) and for the ear (its description says what Save will write); a number clears both.
TEST_F(Access, ANumberFieldThatHoldsNoNumberSaysWhatSaveWillWrite)
{
    f.writeSave("Slot1.n", scriptText({}));
    start();
    window->controller().pickSavegame(0);
    QLineEdit* energy = txt(2);
    const QColor plain = energy->palette().color(QPalette::Base);
    energy->setFocus();
    energy->selectAll();
    QTest::keyClicks(energy, "7x");
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(energy);
    ASSERT_TRUE(a);
    const QString said = "\"7x\" is not a number; Save writes .setenergy 7x.000000";
    EXPECT_EQ(a->text(QAccessible::Description), said);
    EXPECT_EQ(energy->toolTip(), said);
    EXPECT_NE(energy->palette().color(QPalette::Base), plain);

    QTest::keyClick(energy, Qt::Key_Backspace);
    EXPECT_EQ(a->text(QAccessible::Description), "");
    EXPECT_EQ(energy->toolTip(), "");
    EXPECT_EQ(energy->palette().color(QPalette::Base), plain);
}

TEST_F(Access, TheThumbnailsAreButtonsNamedAfterTheirSavegames)
{
    f.writeSave("Slot9.n", scriptText({}));
    start();
    for (int i = 0; i < kThumbnailCount; ++i) {
        QWidget* image = window->control("imgsave", i);
        const QString expected = i == 20 ? QString("Quicksave") : QString("Slot %1").arg(i + 1);
        EXPECT_EQ(nameOf(image), expected);
        EXPECT_EQ(roleOf(image), QAccessible::Button) << expected.toStdString();
    }
    // A screen reader's press picks the savegame, as a click does.
    QAccessibleActionInterface* actions =
        QAccessible::queryAccessibleInterface(window->control("imgsave", 8))->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(caption(), "Savegame - 9");
    EXPECT_EQ(txt(1)->text(), "Find the crystal");
}

// Each thumbnail tells what its slot holds, as its description and its tooltip: when its
// savegame was saved, or that it has none (a picture alone is not a savegame).
TEST_F(Access, EachThumbnailDescribesWhatItsSlotHolds)
{
    f.writeSave("Slot9.n", scriptText({}));
    const QDateTime saved(QDate(2024, 3, 5), QTime(4, 12));
    {
        QFile script(f.saveFile("Slot9.n"));
        ASSERT_TRUE(script.open(QIODevice::ReadWrite));
        ASSERT_TRUE(script.setFileTime(saved, QFileDevice::FileModificationTime));
    }
    f.writeThumbnail("Slot5.bmp", Qt::gray);
    start();
    const auto describe = [](QWidget* w) {
        return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description);
    };
    const QString whenSaved = "Saved " + QLocale().toString(saved, QLocale::ShortFormat);
    EXPECT_EQ(describe(window->control("imgsave", 8)), whenSaved);
    EXPECT_EQ(window->control("imgsave", 8)->toolTip(), whenSaved);
    for (int i : {4, 0, 20}) {
        EXPECT_EQ(describe(window->control("imgsave", i)), "No savegame") << i;
        EXPECT_EQ(window->control("imgsave", i)->toolTip(), "No savegame") << i;
    }
}

// The picked thumbnail is a checked button until another is picked.
TEST_F(Access, ThePickedThumbnailIsCheckedUntilAnotherPick)
{
    f.writeSave("Slot9.n", scriptText({}));
    start();
    const auto state = [&](int i) {
        return QAccessible::queryAccessibleInterface(window->control("imgsave", i))->state();
    };
    for (int i = 0; i < kThumbnailCount; ++i) {
        EXPECT_TRUE(state(i).checkable) << i;
        EXPECT_FALSE(state(i).checked) << i;
    }
    QAccessible::queryAccessibleInterface(window->control("imgsave", 8))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    for (int i = 0; i < kThumbnailCount; ++i)
        EXPECT_EQ(state(i).checked, i == 8) << i;
    window->controller().pickSavegame(4);  // a slot without a savegame is picked all the same
    for (int i = 0; i < kThumbnailCount; ++i)
        EXPECT_EQ(state(i).checked, i == 4) << i;
}

// Each framed group is named by its caption, and the name changes with what just happened:
// a screen reader hears "Savegame - 3 (saved 04:12)".
TEST_F(Access, EachGroupIsNamedByItsCaptionAndTheNameFollowsIt)
{
    f.writeSave("Slot3.n", scriptText({}));
    f.writeSave("Slot3.bak", scriptText({}));
    start();
    const std::pair<const char*, QString> groups[] = {{"pfsaves", "Savegames"},
                                                      {"pfsavegame", "Savegame - Nothing"},
                                                      {"pfalg", "Main"},
                                                      {"pfchar", "Char"},
                                                      {"pfisland", "Island"}};
    for (const auto& [name, caption] : groups) {
        EXPECT_EQ(nameOf(window->control(name)), caption);
        EXPECT_EQ(roleOf(window->control(name)), QAccessible::Grouping) << name;
    }
    QWidget* group = window->control("pfsavegame");
    window->controller().pickSavegame(2);
    EXPECT_EQ(nameOf(group), "Savegame - 3");
    const QTime before = QTime::currentTime();
    button("cmdsave")->click();
    const QString saved = nameOf(group);
    const QTime at = QTime::fromString(saved.mid(20, 8), "HH:mm:ss");
    EXPECT_TRUE(saved.startsWith("Savegame - 3 (saved ") && saved.size() == 29 && at.isValid() &&
                at >= QTime(before.hour(), before.minute(), before.second()))
        << saved.toStdString();
    button("cmdloadback")->click();
    EXPECT_EQ(nameOf(group), "Savegame - 3 (backup of " + saved.mid(20, 8) +
                                 "; Save writes it)");
}

// The Backpack list keeps its name after a pick, with the owner as its value: a screen reader
// says "Backpack, combo box, John", not "John, combo box".
TEST_F(Access, TheBackpackListKeepsItsNameWithTheOwnerAsItsValue)
{
    ScriptSpec john;
    john.backpack = 'j';
    f.writeSave("Slot1.n", scriptText(john));
    start();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window->control("cbo"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::ComboBox);
    EXPECT_EQ(list->text(QAccessible::Name), "Backpack");
    window->controller().pickSavegame(0);
    EXPECT_EQ(list->text(QAccessible::Name), "Backpack");
    EXPECT_EQ(list->text(QAccessible::Value), "John");
    // Its items are the list that drops down, which its action opens.
    ASSERT_EQ(list->childCount(), 1);
    QAccessibleInterface* items = list->child(0);
    ASSERT_TRUE(items);
    EXPECT_EQ(items->childCount(), 3);
    EXPECT_EQ(list->indexOfChild(items), 0);
    ASSERT_TRUE(list->actionInterface());
    EXPECT_TRUE(list->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::showMenuAction()));
}

// Every caption is a label with its text, labelling the field beside it; no part of how a
// caption or a frame is drawn is met as a nameless object of its own.
TEST_F(Access, EveryCaptionIsALabelOfItsField)
{
    start();
    const struct {
        int caption;
        const char* text;
        QList<QWidget*> fields;
    } captions[] = {
        {0, "Time of day:", {txt(0)}},
        {2, "Energy:", {txt(2)}},
        {4, "Position:", {txt(4), txt(5), txt(6)}},
        {5, "X:", {txt(4)}},
        {9, "Backpack:", {window->control("cbo")}},
        {16, "X:", {txt(13)}},
        {11, "Direction:", {txt(9)}},
    };
    for (const auto& c : captions) {
        SCOPED_TRACE(c.caption);
        QAccessibleInterface* label =
            QAccessible::queryAccessibleInterface(window->control("lbl", c.caption));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->role(), QAccessible::StaticText);
        EXPECT_EQ(label->text(QAccessible::Name), c.text);
        QList<QWidget*> labelled;
        for (const auto& [other, relation] : label->relations(QAccessible::Labelled)) {
            EXPECT_EQ(relation, QAccessible::Labelled);
            labelled << qobject_cast<QWidget*>(other->object());
        }
        EXPECT_EQ(labelled, c.fields);
        EXPECT_EQ(label->childCount(), 0);
    }
    // Whatever a screen reader can reach of the window's client area has a name.
    QStringList nameless;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* a) {
        for (int i = 0; i < a->childCount(); ++i) {
            QAccessibleInterface* child = a->child(i);
            ASSERT_TRUE(child);
            EXPECT_EQ(child->parent()->object(), a->object()) << "the tree is one way up and down";
            if (child->childCount() == 0 && child->text(QAccessible::Name).isEmpty() &&
                child->role() != QAccessible::ListItem)
                nameless << child->object()->objectName() + " of " +
                                child->object()->parent()->objectName();
            walk(child);
        }
    };
    walk(QAccessible::queryAccessibleInterface(window->centralWidget()));
    EXPECT_TRUE(nameless.isEmpty()) << nameless.join(", ").toStdString();
}

// What a screen reader meets follows the reading order: the thumbnails from Slot 1 to the
// quick-save, then the groups Main, Char and Island, each caption before its field.
TEST_F(Access, TheTreeFollowsTheReadingOrder)
{
    start();
    QStringList met;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* a) {
        for (int i = 0; i < a->childCount(); ++i) {
            QAccessibleInterface* child = a->child(i);
            if (child->role() != QAccessible::List)  // not the items of the list
                walk(child);
            const QString name = child->text(QAccessible::Name);
            if (!name.isEmpty() && child->role() != QAccessible::ListItem)
                met << name;
        }
    };
    // Depth first, each container after what it holds: pick out what the order is about.
    walk(QAccessible::queryAccessibleInterface(window->centralWidget()));
    QStringList thumbnails;
    for (const QString& name : met)
        if (name.startsWith("Slot ") || name == "Quicksave")
            thumbnails << name;
    QStringList expected;
    for (int i = 1; i <= 20; ++i)
        expected << QString("Slot %1").arg(i);
    expected << "Quicksave";
    EXPECT_EQ(thumbnails, expected);
    const auto at = [&](const QString& name) { return met.indexOf(name); };
    EXPECT_LT(at("Quicksave"), at("Time of day:")) << "the thumbnails come first";
    EXPECT_LT(at("Objective"), at("Max energy:")) << "Main before Char";
    EXPECT_LT(at("Backpack"), at("Island position X")) << "Char before Island";
    EXPECT_LT(at("Time of day:"), at("Time of day"));
    EXPECT_LT(at("Max energy:"), at("Max energy"));
    EXPECT_LT(at("Energy:"), at("Energy"));
    EXPECT_LT(at("Backpack:"), at("Backpack"));
    EXPECT_LT(at("Island direction"), at("Create backup"));
    EXPECT_LT(at("Create backup"), at("Load backup"));
    EXPECT_LT(at("Load backup"), at("Save"));
}

TEST_F(Access, TheFocusStartsOnTheFirstControlOfTheTabOrderThatCanTakeIt)
{
    start();
    // Save is the first of the order but greyed at start: Create backup comes next.
    EXPECT_EQ(focus(), window->control("chkback"));
}

// Tab reaches the thumbnails as one stop after the designed order; the arrow keys move within
// them along the grid; Enter or Space picks; Tab leaves them again.
TEST_F(Access, TheThumbnailsArePickedWithTheKeyboardAlone)
{
    f.writeSave("Slot9.n", scriptText({}));
    f.writeSave("Slot16.n", scriptText({}));
    start();
    window->control("txt", 13)->setFocus(Qt::TabFocusReason);  // the last of the order
    key(Qt::Key_Tab);
    EXPECT_EQ(focus(), window->control("imgsave", 0));
    key(Qt::Key_Right);
    EXPECT_EQ(focus(), window->control("imgsave", 1));
    key(Qt::Key_Down);
    EXPECT_EQ(focus(), window->control("imgsave", 8));
    key(Qt::Key_Return);
    EXPECT_EQ(caption(), "Savegame - 9");
    key(Qt::Key_Down);
    key(Qt::Key_Left);
    EXPECT_EQ(focus(), window->control("imgsave", 14));
    key(Qt::Key_Left);  // the edge of the grid
    EXPECT_EQ(focus(), window->control("imgsave", 14));
    key(Qt::Key_Right);
    key(Qt::Key_Space);
    EXPECT_EQ(caption(), "Savegame - 16");
    // The bottom row ends with the quick-save; below it there is nothing.
    for (int i = 0; i < 7; ++i)
        key(Qt::Key_Right);
    key(Qt::Key_Down);
    EXPECT_EQ(focus(), window->control("imgsave", 20));

    // Tab leaves the group and comes back to the thumbnail last in focus.
    key(Qt::Key_Tab);
    EXPECT_FALSE(qobject_cast<ImageControl*>(focus())) << "Tab moves on, not to the next thumbnail";
    key(Qt::Key_Backtab);
    EXPECT_EQ(focus(), window->control("imgsave", 20));
}

TEST_F(Access, TheThumbnailInFocusShowsAFrame)
{
    start();
    auto* image = qobject_cast<ImageControl*>(window->control("imgsave", 3));
    const QImage before = image->grab().toImage();
    image->setFocus(Qt::TabFocusReason);
    const QImage focused = image->grab().toImage();
    const QColor highlight = image->palette().color(QPalette::Active, QPalette::Highlight);
    for (const QPoint at : {QPoint(1, 30), QPoint(30, 1), QPoint(image->width() - 2, 30),
                            QPoint(30, image->height() - 2)}) {
        EXPECT_EQ(focused.pixelColor(at), highlight) << at.x() << "," << at.y();
        EXPECT_NE(before.pixelColor(at), highlight);
    }
}

// One notch of the wheel while scrolling past the list must not change the owner Save writes.
TEST_F(Access, TheWheelTurnsTheBackpackListOnlyWhenItHasTheFocus)
{
    start();
    auto* list = qobject_cast<QComboBox*>(window->control("cbo"));
    list->setCurrentIndex(1);
    const auto wheel = [&] {
        const QPointF at(list->width() / 2.0, list->height() / 2.0);
        QWheelEvent event(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &event);
    };
    window->control("txt", 0)->setFocus();
    wheel();
    EXPECT_EQ(list->currentIndex(), 1) << "not in focus: unchanged";
    list->setFocus();
    wheel();
    EXPECT_EQ(list->currentIndex(), 2) << "in focus: the wheel chooses";
}

TEST_F(Access, TheMenuUsesTheWindowsFont)
{
    start();
    QMenu* file = window->menuAction("mnufile")->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->font(), window->font());
    EXPECT_EQ(window->menuBar()->font(), window->font());
}

// Run again with QT_SCALE_FACTOR=2 by CTest (window_on_a_small_screen), where the window is
// larger than the screen: its title and menu bars stay on the screen.
TEST_F(Access, TheWindowIsPlacedWithItsMenuBarOnTheScreen)
{
    start();
    const QRect available = window->screen()->availableGeometry();
    EXPECT_GE(window->frameGeometry().top(), available.top());
    EXPECT_GE(window->frameGeometry().left(), available.left());
    const QPoint menu = window->menuBar()->mapToGlobal(QPoint(0, 0));
    EXPECT_TRUE(available.contains(menu)) << menu.x() << "," << menu.y();
}

}  // namespace
}  // namespace vandralis
