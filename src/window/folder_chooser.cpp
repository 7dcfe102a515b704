#include "window/folder_chooser.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vandralis {

namespace {

// The form the file dialog's side bar keeps its entries in, so that names look them up alike.
QUrl sidebarUrl(const QString& path) { return QUrl::fromLocalFile(QDir::cleanPath(path)); }

}  // namespace

QString FolderChooser::sidebarName(const FoundFolders::Game& game)
{
    return QStringLiteral("%1 (%2)").arg(QFileInfo(game.path).fileName(), game.source);
}

FolderChooser::FolderChooser(const QString& prompt, const QString& home, const FoundFolders& found,
                             QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(prompt);
    prompt_ = new QLabel(prompt, this);
    prompt_->setWordWrap(true);

    // Opened at the game folder, the chooser needs only a confirmation.
    const QString start = found.games.empty() ? home : found.games.front().path;
    files_ = new QFileDialog(this, prompt, start);
    files_->setWindowFlags(Qt::Widget);  // a part of this dialog, not a window of its own
    files_->setOption(QFileDialog::DontUseNativeDialog);
    files_->setOption(QFileDialog::ShowDirsOnly);
    files_->setFileMode(QFileDialog::Directory);
    files_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
    QList<QUrl> sidebar = {sidebarUrl(home)};
    for (const FoundFolders::Game& game : found.games) {
        const QUrl url = sidebarUrl(game.path);
        if (sidebar.contains(url))
            continue;
        sidebar << url;
        sidebarNames_.insert(url, sidebarName(game));
    }
    for (const QString& place : found.places)
        if (const QUrl url = sidebarUrl(place); !sidebar.contains(url))
            sidebar << url;
    files_->setSidebarUrls(sidebar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(files_);

    connect(files_, &QFileDialog::accepted, this, [this] {
        chosen_ = files_->selectedFiles().value(0);
        accept();
    });
    connect(files_, &QFileDialog::rejected, this, &QDialog::reject);
    resize(760, 480);

    // The side bar is the list Qt's dialog names "sidebar"; without it the folders are still
    // in the dialog's own list of places, under their folders' names.
    sidebar_ = files_->findChild<QListView*>(QStringLiteral("sidebar"));
    if (sidebar_) {
        nameSidebarEntries();
        connect(sidebar_->model(), &QAbstractItemModel::dataChanged, this,
                &FolderChooser::nameSidebarEntries);
        widenSidebar();
    }
}

void FolderChooser::nameSidebarEntries()
{
    // Row by row, the side bar holds the dialog's side bar places in their order.
    QAbstractItemModel* model = sidebar_->model();
    const QList<QUrl> urls = files_->sidebarUrls();
    for (int row = 0; row < urls.size() && row < model->rowCount(); ++row) {
        const auto name = sidebarNames_.constFind(urls.at(row));
        if (name == sidebarNames_.constEnd())
            continue;
        const QModelIndex index = model->index(row, 0);
        // Only a change is written, so the change it reports ends here.
        if (index.data(Qt::DisplayRole).toString() != *name)
            model->setData(index, *name, Qt::DisplayRole);
    }
}

void FolderChooser::widenSidebar()
{
    // What the longest entry needs: its own width as the list lays it out, and the list's
    // frame and scroll bar.
    int needed = 0;
    for (int row = 0; row < sidebar_->model()->rowCount(); ++row)
        needed =
            std::max(needed, sidebar_->sizeHintForIndex(sidebar_->model()->index(row, 0)).width());
    needed += 2 * sidebar_->frameWidth() + sidebar_->verticalScrollBar()->sizeHint().width();
    // Room is left for the window's frame, and for the list of folders beside the side bar.
    const QScreen* screen = this->screen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1600;
    needed = std::min(needed, screenWidth * 2 / 3);
    if (needed > sidebar_->minimumWidth())
        sidebar_->setMinimumWidth(needed);
    const int width = std::min(std::max(760, needed + 520), screenWidth * 9 / 10);
    resize(width, height());
}

}  // namespace vandralis
