// The folder chooser where the desktop has none that takes a prompt, the first run with the
// game folders found, and the editor's icon.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include "app_info.h"
#include "fake_home.h"
#include "qt_support.h"
#include "window/artwork.h"
#include "window/folder_chooser.h"
#include "window/frmmain.h"

namespace vandralis {
namespace {

// The folders the search found, as the chooser gets them: two games and the places to
// browse from, in a home of their own.
class Chooser : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString home = root.filePath("home");
    QString wineGame = home + "/.wine/drive_c/GOG Games/Vandralis";
    QString steamGame = home + "/.local/share/Steam/steamapps/common/Vandralis";
    FoundFolders found;

    void SetUp() override
    {
        for (const QString& dir :
             {wineGame + "/Run/save", steamGame + "/Run/save",
              home + "/.local/share/Steam/steamapps/compatdata", home + "/Documents"})
            ASSERT_TRUE(QDir().mkpath(dir));
        found.games = {{wineGame, "Wine prefix ~/.wine"},
                       {steamGame, "Steam library ~/.local/share/Steam"}};
        found.places =
            QStringList{home + "/.wine/drive_c", home + "/.local/share/Steam/steamapps/common",
                        home + "/.local/share/Steam/steamapps/compatdata"};
    }
    static QString real(const QString& path) { return QFileInfo(path).canonicalFilePath(); }
    static QStringList sidebarNames(const FolderChooser& chooser)
    {
        QStringList names;
        const QAbstractItemModel* model = chooser.sidebar()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    }
};

const QString kPrompt = "Select the dir where u have installed Vandralis (Sample C:\\Vandralis)";

TEST_F(Chooser, WithNoGameFoundOpensInTheHomeWithThePromptHiddenFoldersAndThePlaces)
{
    FolderChooser chooser(kPrompt, home, FoundFolders{{}, found.places});
    EXPECT_EQ(chooser.promptLabel()->text(), kPrompt);
    EXPECT_TRUE(chooser.promptLabel()->isVisibleTo(&chooser));
    QFileDialog* files = chooser.fileDialog();
    EXPECT_EQ(real(files->directory().absolutePath()), real(home));
    EXPECT_TRUE(files->filter() & QDir::Hidden) << "~/.wine is a hidden folder";
    EXPECT_TRUE(files->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_EQ(files->fileMode(), QFileDialog::Directory);
    QList<QUrl> expected = {QUrl::fromLocalFile(home)};
    for (const QString& place : found.places)
        expected << QUrl::fromLocalFile(place);
    EXPECT_EQ(files->sidebarUrls(), expected);
}

TEST_F(Chooser, OpensAtTheFirstGameFoundAndOffersEachNamedWithWhereItWasFound)
{
    FolderChooser chooser(kPrompt, home, found);
    EXPECT_EQ(real(chooser.fileDialog()->directory().absolutePath()), real(wineGame));
    EXPECT_EQ(
        chooser.fileDialog()->sidebarUrls(),
        (QList<QUrl>{QUrl::fromLocalFile(home), QUrl::fromLocalFile(wineGame),
                     QUrl::fromLocalFile(steamGame), QUrl::fromLocalFile(found.places[0]),
                     QUrl::fromLocalFile(found.places[1]), QUrl::fromLocalFile(found.places[2])}));
    ASSERT_NE(chooser.sidebar(), nullptr);
    const QStringList expected = {"home",
                                  "Vandralis (Wine prefix ~/.wine)",
                                  "Vandralis (Steam library ~/.local/share/Steam)",
                                  "drive_c",
                                  "common",
                                  "compatdata"};
    EXPECT_EQ(sidebarNames(chooser), expected);

    // Qt's file model names an entry after its folder again whenever it learns more about the
    // folder (the side bar's own model does so by setting the entry's URL anew); the name
    // where it was found comes back each time.
    chooser.show();
    QAbstractItemModel* model = chooser.sidebar()->model();
    model->setData(model->index(2, 0), QUrl::fromLocalFile(steamGame));
    QTest::qWait(50);
    EXPECT_EQ(sidebarNames(chooser), expected);
}

// "common" and "compatd…" were cut short in a side bar of Qt's own width.
TEST_F(Chooser, NamesInTheSideBarAreNotCutShort)
{
    found.games.push_back({root.filePath("Games/Vandralis"), "Lutris game vandralis-1612345678"});
    ASSERT_TRUE(QDir().mkpath(found.games.back().path));
    FolderChooser chooser(kPrompt, home, found);
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    QListView* sidebar = chooser.sidebar();
    ASSERT_NE(sidebar, nullptr);
    for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
        const QModelIndex index = sidebar->model()->index(row, 0);
        EXPECT_LE(sidebar->sizeHintForIndex(index).width(), sidebar->viewport()->width())
            << index.data().toString().toStdString();
    }
    EXPECT_LE(chooser.frameGeometry().width(), chooser.screen()->availableGeometry().width());
}

// The first run through the real window, on a home in which the search finds two games. The
// test's answer to the chooser is the real chooser, shown as the window would show it.
class RealChooser : public test::ScriptedDialogs {
public:
    QString home;
    QString openedAt;
    QList<QUrl> sidebar;
    QStringList names;

    QString chooseFolder(const QString& title, const FoundFolders& found) override
    {
        ScriptedDialogs::chooseFolder(title, found);
        FolderChooser chooser(title, home, found);
        chooser.show();
        openedAt = chooser.fileDialog()->directory().absolutePath();
        sidebar = chooser.fileDialog()->sidebarUrls();
        const QAbstractItemModel* model = chooser.sidebar()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        // The player confirms the folder it opened at.
        auto* buttons = chooser.fileDialog()->findChild<QDialogButtonBox*>();
        if (!buttons || !buttons->button(QDialogButtonBox::Open))
            return {};
        QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        return chooser.chosenFolder();
    }
};

TEST(FirstRun, TheChooserOpensAtTheGameSavedLastOffersEachFoundAndAConfirmationKeepsIt)
{
    namespace fs = std::filesystem;
    test::TestFolders folders;
    test::FakeHome fake;
    const QString wine = QString::fromStdString(
        fs::canonical(fake.game(fake.home() / ".wine/drive_c/GOG Games/Vandralis",
                                {"Run/save/Slot1.n"}, std::chrono::hours(1)))
            .string());
    const QString steam = QString::fromStdString(
        fs::canonical(fake.game(fake.home() / ".local/share/Steam/steamapps/common/Vandralis",
                                {"Run/save/Quicksave.n"}, std::chrono::hours(3)))
            .string());
    test::HomeForProcess useHome(fake.home());
    RealChooser dialogs;
    dialogs.home = QString::fromStdString(fake.home().string());

    frmmain first(dialogs, folders.settings());
    EXPECT_FALSE(first.Form_Load());
    ASSERT_EQ(dialogs.count("chooser"), 1);
    EXPECT_EQ(QFileInfo(dialogs.openedAt).canonicalFilePath(), wine);
    EXPECT_TRUE(dialogs.sidebar.contains(QUrl::fromLocalFile(wine)));
    EXPECT_TRUE(dialogs.sidebar.contains(QUrl::fromLocalFile(steam)));
    EXPECT_TRUE(dialogs.names.contains("Vandralis (Wine prefix ~/.wine)"))
        << dialogs.names.join(", ").toStdString();
    EXPECT_TRUE(dialogs.names.contains("Vandralis (Steam library ~/.local/share/Steam)"));
    EXPECT_EQ(test::TestFolders::read(folders.program() + "/Path.dat"),
              QFile::encodeName(wine) + "\r\n");
    EXPECT_EQ(dialogs.count("warn"), 0) << dialogs.allText().toStdString();
    EXPECT_EQ(dialogs.count("inform"), 1);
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
