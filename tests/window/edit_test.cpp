// Undo, Redo, the keys of the menus and of Save, the mark of unsaved edits and the fields a
// savegame does not have, as a player meets them in the window.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "controls/powerframe.h"
#include "controls/picture_box.h"
#include "controls/vb_label.h"
#include "window/frmmain.h"
#include "window_fixture.h"

namespace vandralis {
namespace {

using test::ScriptSpec;
using test::scriptText;
using test::TestFolders;

class Edit : public test::WindowTest {
protected:
    QWidget* focus() const { return QApplication::focusWidget(); }
    // Keys pressed where the focus is, as a player presses them.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focus(), key, modifiers);
    }
    void typeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void undo() { press(Qt::Key_Z, Qt::ControlModifier); }
    QAction* action(const char* name) const { return window->menuAction(name); }
    QByteArray script(const QString& name) const { return TestFolders::read(f.saveFile(name)); }
};

// Ctrl+Z undoes the last edit of the form wherever the focus is: in another text box (which
// would otherwise undo its own typing, or nothing), on a button or on the list. Ctrl+Shift+Z
// and Ctrl+Y redo it.
TEST_F(Edit, UndoAndRedoWorkWhereverTheFocusIs)
{
    f.writeSave("Slot1.n", scriptText({}));
    start();
    window->controller().pickSavegame(0);
    typeInto(txt(2), "90");
    press(Qt::Key_Tab);
    ASSERT_EQ(focus(), txt(3)) << "the focus left the field";
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(action("mnuundo")->text(), "Undo Energy");

    undo();
    EXPECT_EQ(txt(2)->text(), "75");
    EXPECT_EQ(txt(3)->text(), "100") << "not the focused box's own undo";
    EXPECT_FALSE(window->isWindowModified());
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(txt(2)->text(), "90");
    EXPECT_TRUE(window->isWindowModified());

    window->control("cbo")->setFocus(Qt::TabFocusReason);
    undo();
    EXPECT_EQ(txt(2)->text(), "75");
    window->control("chkback")->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(txt(2)->text(), "90");
    // The mark of the number follows what the field holds.
    typeInto(txt(2), "x");
    EXPECT_FALSE(txt(2)->toolTip().isEmpty());
    undo();
    EXPECT_EQ(txt(2)->text(), "90");
    EXPECT_TRUE(txt(2)->toolTip().isEmpty());
}

// The keys typed into one field in a row are one step; a field left and come back to starts
// a step of its own; a tick and a choice from the list are steps too.
TEST_F(Edit, EachFieldsEditIsOneStep)
{
    f.writeSave("Slot1.n", scriptText({}));
    start();
    window->controller().pickSavegame(0);
    typeInto(txt(1), "Sail");
    typeInto(txt(2), "9");
    QTest::keyClicks(txt(2), "1");
    typeInto(txt(1), "Sail west");
    auto* canFly = qobject_cast<QCheckBox*>(window->control("chk"));
    QTest::mouseClick(canFly, Qt::LeftButton, {}, QPoint(5, canFly->height() / 2));
    ASSERT_TRUE(canFly->isChecked());
    auto* backpack = qobject_cast<QComboBox*>(window->control("cbo"));
    backpack->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Down);
    ASSERT_EQ(backpack->currentIndex(), 1);

    const auto steps = [&] {
        return QStringList{txt(1)->text(), txt(2)->text(), canFly->isChecked() ? "yes" : "no",
                           backpack->currentText()};
    };
    EXPECT_EQ(steps(), (QStringList{"Sail west", "91", "yes", "John"}));
    undo();
    EXPECT_EQ(steps(), (QStringList{"Sail west", "91", "yes", "Goliath"}));
    undo();
    EXPECT_EQ(steps(), (QStringList{"Sail west", "91", "no", "Goliath"}));
    undo();
    EXPECT_EQ(steps(), (QStringList{"Sail", "91", "no", "Goliath"}));
    undo();
    EXPECT_EQ(steps(), (QStringList{"Sail", "75", "no", "Goliath"}));
    undo();
    EXPECT_EQ(steps(), (QStringList{"Find the crystal", "75", "no", "Goliath"}));
    EXPECT_FALSE(action("mnuundo")->isEnabled());
    EXPECT_FALSE(window->isWindowModified());
}

// Ctrl+S saves as the button does, and only when the button could; the title's mark of
// unsaved edits goes with the Save and with a new pick, which also forgets the steps.
TEST_F(Edit, CtrlSSavesAndSaveAndAPickStartClean)
{
    const QByteArray original = scriptText({});
    f.writeSave("Slot1.n", original);
    start();
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.shown.empty()) << "nothing picked: nothing to save";
    window->controller().pickSavegame(0);
    typeInto(txt(1), "Reach the lighthouse");
    EXPECT_TRUE(window->isWindowModified());
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.allText().toStdString();
    EXPECT_TRUE(script("Slot1.n").contains("\"__objective\" \"Reach the lighthouse\"\r\n"));
    EXPECT_FALSE(window->isWindowModified());
    // What was saved can still be undone, which is then an edit Save has not written.
    undo();
    EXPECT_EQ(txt(1)->text(), "Find the crystal");
    EXPECT_TRUE(window->isWindowModified());
    window->controller().pickSavegame(0);
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_FALSE(action("mnuundo")->isEnabled()) << "a pick starts a history of its own";
}

// Alt+F and F10 open the File menu with its first item chosen; its caption stays "File".
TEST_F(Edit, AltFAndF10OpenTheFileMenu)
{
    start();
    QMenu* file = action("mnufile")->menu();
    for (const QKeyCombination keys : {QKeyCombination(Qt::AltModifier, Qt::Key_F),
                                       QKeyCombination(Qt::NoModifier, Qt::Key_F10)}) {
        SCOPED_TRACE(QKeySequence(keys).toString().toStdString());
        press(keys.key(), keys.keyboardModifiers());
        EXPECT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, 2000));
        EXPECT_EQ(file->activeAction(), action("mnupath"));
        QTest::keyClick(file, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !file->isVisible(); }, 2000));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    EXPECT_EQ(action("mnufile")->text(), "File");
}

// F5 reads the picked savegame again: what the game wrote meanwhile shows.
TEST_F(Edit, F5ReadsThePickedSavegameAgain)
{
    ScriptSpec first;
    first.objective = "at the pick";
    f.writeSave("Slot1.n", scriptText(first));
    start();
    window->controller().pickSavegame(0);
    EXPECT_TRUE(action("mnureload")->isEnabled());
    ScriptSpec later;
    later.objective = "written by the game";
    f.writeSave("Slot1.n", scriptText(later));
    txt(3)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_F5);
    EXPECT_EQ(txt(1)->text(), "written by the game");
    EXPECT_TRUE(dialogs.shown.empty()) << "no edits: no question";
}

// A field the picked savegame has no line for is greyed, empty, out of the Tab order, and
// says why, to the eye and the ear; a slot without a savegame offers no field at all.
TEST_F(Edit, AFieldTheSavegameLacksIsUnavailableAndSaysWhy)
{
    ScriptSpec island;
    island.islandPos = "500.000000 600.000000 700.000000";
    f.writeSave("Slot1.n", scriptText(island));
    f.writeSave("Slot2.n",
                ".settimeofday 60.000000\r\n.createandselvehiclewithname \"char_0\"\r\n"
                ".setenergy 5.000000\r\n.setcanfly true\r\n");
    start();
    window->controller().pickSavegame(0);
    window->controller().pickSavegame(1);
    const auto description = [](QWidget* w) {
        return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description);
    };
    for (int i : {13, 12, 11, 9}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(txt(i)->isEnabled());
        EXPECT_EQ(txt(i)->text(), "") << "not slot 1's island";
        EXPECT_EQ(txt(i)->toolTip(), "This savegame has no island");
        EXPECT_EQ(description(txt(i)), "This savegame has no island");
    }
    EXPECT_FALSE(txt(1)->isEnabled());
    EXPECT_EQ(txt(1)->toolTip(), "This savegame has no line for Objective");
    EXPECT_FALSE(window->control("cbo")->isEnabled());
    EXPECT_EQ(window->control("cbo")->toolTip(), "This savegame has no line for Backpack");
    EXPECT_TRUE(window->control("chk")->isEnabled());
    EXPECT_TRUE(txt(2)->isEnabled());
    EXPECT_EQ(description(txt(2)), "");
    // Tab passes over what is unavailable.
    txt(0)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    EXPECT_EQ(focus(), txt(2));

    window->controller().pickSavegame(4);  // no savegame at all
    for (const char* name : {"txt", "chk", "cbo"}) {
        for (int i : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13}) {
            QWidget* w = window->control(name, i);
            if (!w)
                continue;
            EXPECT_FALSE(w->isEnabled()) << name << i;
            EXPECT_EQ(w->toolTip(), "This slot has no savegame") << name << i;
        }
    }
    // The next savegame with the lines offers them again.
    window->controller().pickSavegame(0);
    EXPECT_TRUE(txt(13)->isEnabled());
    EXPECT_EQ(txt(13)->text(), "500");
    EXPECT_EQ(txt(13)->toolTip(), "");
    EXPECT_EQ(description(txt(13)), "");
}

// The longest caption the group can get, the quick-save's backup of another day loaded and the
// game's save since, is read whole: its frame holds it.
TEST_F(Edit, TheLongestCaptionFitsItsFrame)
{
    f.writeSave("Quicksave.n", scriptText({}));
    f.writeSave("Quicksave.bak", scriptText({}));
    {
        QFile backup(f.saveFile("Quicksave.bak"));
        ASSERT_TRUE(backup.open(QIODevice::ReadWrite));
        ASSERT_TRUE(backup.setFileTime(QDateTime(QDate(2024, 11, 28), QTime(22, 58, 58)),
                                       QFileDevice::FileModificationTime));
    }
    start();
    window->controller().pickSavegame(20);
    button("cmdloadback")->click();
    ScriptSpec later;
    later.objective = "saved by the game";
    f.writeSave("Quicksave.n", scriptText(later));
    ASSERT_TRUE(QTest::qWaitFor([&] { return caption().contains("changed on disk"); }, 3000));
    EXPECT_EQ(caption(), "Savegame - Quicksave (backup of 2024-11-28 22:58:58; Save writes it) "
                         "(changed on disk; F5 reads it again)");
    auto* frame = qobject_cast<Powerframe*>(window->control("pfsavegame"));
    const QRect text = frame->lbl()->geometry().translated(frame->pct()->pos());
    // The frame's right line lies two pixels inside its edge.
    EXPECT_LT(text.right(), frame->width() - 2) << text.right() << " of " << frame->width();
}

}  // namespace
}  // namespace vandralis
