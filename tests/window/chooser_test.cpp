// The folder chooser where the desktop has none that takes a prompt, and the editor's icon.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>

#include "app_info.h"
#include "qt_support.h"
#include "window/artwork.h"
#include "window/folder_chooser.h"

namespace vandralis {
namespace {

using test::TestFolders;

// A home folder as a player of the game under Wine or Steam has it.
class GamePlaces : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString home = root.filePath("home");
    QString library = root.filePath("games/SteamLibrary");

    void SetUp() override
    {
        qunsetenv("WINEPREFIX");
        for (const QString& dir :
             {home + "/.wine/drive_c", home + "/.local/share/Steam/steamapps/common",
              home + "/.local/share/Steam/steamapps/compatdata", library + "/steamapps/common",
              home + "/Documents"})
            ASSERT_TRUE(QDir().mkpath(dir));
        // ~/.steam/steam is a link to Steam's root, as Steam makes it.
        ASSERT_TRUE(QDir().mkpath(home + "/.steam"));
        ASSERT_TRUE(QFile::link(home + "/.local/share/Steam", home + "/.steam/steam"));
        TestFolders::write(home + "/.local/share/Steam/steamapps/libraryfolders.vdf",
                           "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" +
                               home.toUtf8() +
                               "/.local/share/Steam\"\n\t}\n\t\"1\"\n\t{\n\t\t"
                               "\"path\"\t\t\"" +
                               library.toUtf8() + "\"\n\t}\n}\n");
    }
    QString real(const QString& path) const { return QFileInfo(path).canonicalFilePath(); }
};

TEST_F(GamePlaces, AreWinesDriveCAndEverySteamLibrarysGamesAndPrefixes)
{
    const QList<QUrl> places = gamePlaces(home);
    QStringList paths;
    for (const QUrl& url : places)
        paths << url.toLocalFile();
    EXPECT_EQ(paths, (QStringList{real(home + "/.wine/drive_c"),
                                  real(home + "/.local/share/Steam/steamapps/common"),
                                  real(home + "/.local/share/Steam/steamapps/compatdata"),
                                  real(library + "/steamapps/common")}))
        << "each once, however many ways lead to it; only folders that exist";
}

TEST_F(GamePlaces, FollowWinePrefix)
{
    ASSERT_TRUE(QDir().mkpath(root.filePath("prefix/drive_c")));
    qputenv("WINEPREFIX", root.filePath("prefix").toUtf8());
    const QList<QUrl> places = gamePlaces(home);
    qunsetenv("WINEPREFIX");
    ASSERT_FALSE(places.isEmpty());
    EXPECT_EQ(places.front().toLocalFile(), real(root.filePath("prefix/drive_c")));
}

TEST_F(GamePlaces, TheChooserShowsThePromptHiddenFoldersAndThePlaces)
{
    const QString prompt = "Select the dir where u have installed Vandralis (Sample C:\\Vandralis)";
    FolderChooser chooser(prompt, home);
    EXPECT_EQ(chooser.promptLabel()->text(), prompt);
    EXPECT_TRUE(chooser.promptLabel()->isVisibleTo(&chooser));
    QFileDialog* files = chooser.fileDialog();
    EXPECT_EQ(QFileInfo(files->directory().absolutePath()).canonicalFilePath(), real(home));
    EXPECT_TRUE(files->filter() & QDir::Hidden) << "~/.wine is a hidden folder";
    EXPECT_TRUE(files->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_EQ(files->fileMode(), QFileDialog::Directory);
    const QList<QUrl> sidebar = files->sidebarUrls();
    EXPECT_TRUE(sidebar.contains(QUrl::fromLocalFile(home)));
    for (const QUrl& place : gamePlaces(home))
        EXPECT_TRUE(sidebar.contains(place)) << place.toLocalFile().toStdString();
}

// The installed icons are the pictures the window's icon is drawn from, at every size.
TEST(Icon, TheInstalledFilesAreWhatTheEditorDraws)
{
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage file(
            QStringLiteral(VANDRALIS_ICONS "/hicolor/%1x%1/apps/" VANDRALIS_APP_ID ".png")
                .arg(size));
        ASSERT_FALSE(file.isNull()) << "run scripts/make-icons.sh";
        EXPECT_EQ(file.convertToFormat(QImage::Format_ARGB32), makeWindowIcon(size))
            << "the drawing changed: run scripts/make-icons.sh and commit data/icons";
    }
}

}  // namespace
}  // namespace vandralis
