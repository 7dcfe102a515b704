#pragma once

// The main window over a test game folder, shown and active, with its dialogs answered by the
// test: what the flow and the keyboard tests start from.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "controls/powerframe.h"
#include "qt_support.h"
#include "window/frmmain.h"

namespace vandralis::test {

class WindowTest : public ::testing::Test {
protected:
    TestFolders f;
    ScriptedDialogs dialogs;
    std::unique_ptr<frmmain> window;

    // Path.dat names the test's game folder; the window loads, shows and takes the keyboard.
    void start()
    {
        f.writePathDat(f.game());
        window = std::make_unique<frmmain>(dialogs, f.settings());
        ASSERT_TRUE(window->Form_Load());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QString caption() const
    {
        return qobject_cast<Powerframe*>(window->control("pfsavegame"))->Caption();
    }
    QLineEdit* txt(int i) const { return qobject_cast<QLineEdit*>(window->control("txt", i)); }
    QPushButton* button(const char* name) const
    {
        return qobject_cast<QPushButton*>(window->control(name));
    }
};

}  // namespace vandralis::test
