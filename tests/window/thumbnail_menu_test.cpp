// A thumbnail's context menu as a keyboard user meets it: the focus on a thumbnail, the Menu
// key or Shift+F10, "Copy to slot…" chosen from the menu, the slot chosen in the real slot
// chooser with the arrow keys, the question answered; then the files on disk and the
// thumbnails. And the right mouse button, which still picks the thumbnail first.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

#include "controls/powerframe.h"
#include "qt_support.h"
#include "support.h"
#include "window/frmmain.h"
#include "window/image_control.h"
#include "window/slot_chooser.h"

namespace vandralis {
namespace {

using test::ScriptSpec;
using test::scriptText;
using test::TestFolders;

ScriptSpec withObjective(const std::string& objective)
{
    ScriptSpec s;
    s.objective = objective;
    return s;
}

// The real slot chooser, worked by `keys` once it is up; every other dialog answered by the
// test.
class KeyedDialogs : public test::ScriptedDialogs {
public:
    std::function<void(SlotChooser&)> keys;

    int chooseSlot(const QString& title, const QString& prompt,
                   const std::vector<SlotChoice>& choices) override
    {
        shown.push_back({"slot chooser", title, prompt});
        SlotChooser chooser(title, prompt, choices);
        QTimer::singleShot(0, &chooser, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&chooser));
            if (keys)
                keys(chooser);
            else
                chooser.reject();
        });
        return chooser.exec() == QDialog::Accepted ? chooser.chosen() : 0;
    }
};

struct MenuKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class Thumbnails : public ::testing::Test {
protected:
    TestFolders f;
    KeyedDialogs dialogs;
    std::unique_ptr<frmmain> window;
    QByteArray two = scriptText(withObjective("Two"));
    QByteArray five = scriptText(withObjective("Five"));

    void SetUp() override
    {
        f.writeSave("Slot2.n", two);
        f.writeThumbnail("Slot2.bmp", Qt::red);
        f.writeSave("Slot5.n", five);
        f.writeThumbnail("Slot5.bmp", Qt::green);
        f.writePathDat(f.game());
        window = std::make_unique<frmmain>(dialogs, f.settings());
        ASSERT_TRUE(window->Form_Load());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    ImageControl* imgsave(int i) const
    {
        return qobject_cast<ImageControl*>(window->control("imgsave", i));
    }
    QColor shown(int i) const
    {
        const QImage& picture = imgsave(i)->picture();
        return picture.pixelColor(picture.width() / 2, picture.height() / 2);
    }
    QMenu* openMenu() const { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    QString caption() const
    {
        return qobject_cast<Powerframe*>(window->control("pfsavegame"))->Caption();
    }
};

class ThumbnailMenu : public Thumbnails, public ::testing::WithParamInterface<MenuKey> {};

TEST_P(ThumbnailMenu, CopyToSlotWithTheKeyboardAlone)
{
    const MenuKey& k = GetParam();
    // Tab reaches the thumbnails as one stop; the arrow key moves to Slot 2.
    imgsave(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(imgsave(0), Qt::Key_Right);
    ASSERT_TRUE(imgsave(1)->hasFocus());
    QTest::keyClick(imgsave(1), k.key, k.modifiers);

    QMenu* menu = openMenu();
    ASSERT_TRUE(menu) << "no context menu opened";
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QString::fromUtf8("Copy to slot\u2026"));
    EXPECT_EQ(actions[1]->text(), QString::fromUtf8("Swap with slot\u2026"));
    EXPECT_EQ(actions[2]->text(), "Move to trash");
    EXPECT_TRUE(actions[0]->isEnabled() && actions[1]->isEnabled() && actions[2]->isEnabled());

    // In the chooser the list has the focus, Slot 1 first; the savegame itself (Slot 2) is
    // passed over; Enter chooses Slot 5.
    QString chosenText;
    dialogs.keys = [&](SlotChooser& chooser) {
        QListWidget* list = chooser.list();
        EXPECT_EQ(QApplication::focusWidget(), list);
        EXPECT_TRUE(list->currentItem()->text().startsWith("Slot 1 \u2014 No savegame"));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        chosenText = list->currentItem()->text();
        QTest::keyClick(list, Qt::Key_Return);
    };
    dialogs.confirmAnswers = {true};
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);

    EXPECT_TRUE(chosenText.startsWith("Slot 5 \u2014 Saved ")) << chosenText.toStdString();
    EXPECT_EQ(dialogs.count("slot chooser"), 1);
    ASSERT_EQ(dialogs.count("confirm"), 1) << dialogs.allText().toStdString();
    EXPECT_TRUE(dialogs.shown[1].text.startsWith("Slot 5 holds a savegame"));
    EXPECT_EQ(TestFolders::read(f.saveFile("Slot5.n")), two);
    EXPECT_EQ(TestFolders::read(f.saveFile("Slot5.bmp")),
              TestFolders::read(f.saveFile("Slot2.bmp")));
    EXPECT_EQ(TestFolders::read(f.saveFile("Slot5.bak")), five);
    EXPECT_EQ(shown(4), QColor(Qt::red)) << "Slot 5's thumbnail shows the copy at once";
    EXPECT_EQ(shown(1), QColor(Qt::red));
    EXPECT_TRUE(imgsave(4)->toolTip().startsWith("Saved ")) << imgsave(4)->toolTip().toStdString();
    EXPECT_TRUE(dialogs.shown.back().text.startsWith(
        "Slot 5 now holds what Slot 2 holds, with its thumbnail; its earlier state is restore "
        "point 1."))
        << dialogs.allText().toStdString();
    EXPECT_FALSE(openMenu());
}

INSTANTIATE_TEST_SUITE_P(Table, ThumbnailMenu,
                         ::testing::Values(MenuKey{"MenuKey", Qt::Key_Menu, Qt::NoModifier},
                                           MenuKey{"ShiftF10", Qt::Key_F10, Qt::ShiftModifier}),
                         test::RowName());

class ThumbnailMouse : public Thumbnails {};

// The right button still picks the thumbnail it is released over, and then opens its menu; for
// a slot without a savegame only "Swap with slot…" can be chosen.
TEST_F(ThumbnailMouse, ARightClickPicksTheThumbnailThenOpensItsMenu)
{
    // Through the window, as the system delivers a click: Qt makes the context menu event of it
    // as it does on this system, at the press or at the release.
    QWindow* handle = window->windowHandle();
    auto at = [&](int i) { return imgsave(i)->mapTo(window.get(), QPoint(20, 20)); };
    QTest::mousePress(handle, Qt::RightButton, {}, at(1));
    EXPECT_FALSE(openMenu()) << "the menu waits for the release, which picks";
    QTest::mouseRelease(handle, Qt::RightButton, {}, at(1));
    EXPECT_EQ(caption(), "Savegame - 2");
    QMenu* menu = openMenu();
    ASSERT_TRUE(menu);
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_FALSE(openMenu());
    EXPECT_EQ(TestFolders::read(f.saveFile("Slot2.n")), two);

    QTest::mousePress(handle, Qt::RightButton, {}, at(2));
    QTest::mouseRelease(handle, Qt::RightButton, {}, at(2));
    EXPECT_EQ(caption(), "Savegame - 3 (no savegame)");
    menu = openMenu();
    ASSERT_TRUE(menu);
    const QList<QAction*> actions = menu->actions();
    EXPECT_FALSE(actions[0]->isEnabled()) << "nothing to copy";
    EXPECT_TRUE(actions[1]->isEnabled());
    EXPECT_FALSE(actions[2]->isEnabled()) << "nothing to move to the trash";
    menu->close();
}

}  // namespace
}  // namespace vandralis
