// The window's commands on fresh temporary game folders, through a window without widgets:
// the fixture and helpers the controller's tests share.
#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTime>

#include <string>

#include "editor/savegame_controller.h"
#include "qt_support.h"
#include "savegame/savegame_io.h"
#include "support.h"

namespace vandralis::test {

inline const QString kEnglishPrompt =
    "Select the dir where u have installed Vandralis (Sample C:\\Vandralis)";
inline const QString kGermanPrompt = QString::fromUtf8(
    "Wählen sie den Ordner in dem Sie Vandralis installiert haben (Beisp. C:\\Vandralis)");

inline ScriptSpec withObjective(const std::string& objective)
{
    ScriptSpec s;
    s.objective = objective;
    return s;
}

// Whether `caption` is `name` followed by " (saved HH:mm:ss)", the time one from `before` to
// now.
inline bool savedSince(const QString& caption, const QString& name, const QTime& before)
{
    const QString prefix = name + " (saved ";
    if (!caption.startsWith(prefix) || caption.size() != prefix.size() + 9 ||
        !caption.endsWith(')'))
        return false;
    const QTime at = QTime::fromString(caption.mid(prefix.size(), 8), "HH:mm:ss");
    return at.isValid() && at >= QTime(before.hour(), before.minute(), before.second()) &&
           at <= QTime::currentTime();
}

// Sets the modification time of `file`.
inline void setModified(const QString& file, const QDateTime& time)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
}

// The values a script file holds, read by the core without touching the file.
inline SaveValues valuesIn(const QString& file)
{
    SaveValues values;
    SaveLines lines;
    EXPECT_TRUE(open_save(file.toStdString(), values, lines)) << file.toStdString();
    return values;
}

// A started editor's commands on a fresh game folder, with a window and dialogs that record
// what they are told.
class Controller : public ::testing::Test {
protected:
    TestFolders f;
    FakeUi ui;
    ScriptedDialogs dialogs;
    SavegameController c{ui, dialogs, f.settings()};

    void start()
    {
        f.writePathDat(f.game());
        ASSERT_TRUE(c.Form_Load());
        ASSERT_EQ(dialogs.shown.size(), 0u) << dialogs.allText().toStdString();
    }
    QByteArray save(const QString& name) const { return TestFolders::read(f.saveFile(name)); }
    QString pathDat() const { return f.program() + "/Path.dat"; }
};

}  // namespace vandralis::test
