#include "window/folder_chooser.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QVBoxLayout>

namespace vandralis {

namespace {

// Steam keeps its libraries in steamapps/libraryfolders.vdf under its root: one "path" line
// each, the root's own library among them.
QStringList steamLibraries(const QString& home)
{
    QStringList libraries;
    static const QRegularExpression pathLine(QStringLiteral("^\\s*\"path\"\\s+\"([^\"]+)\""),
                                             QRegularExpression::MultilineOption);
    for (const char* root : {".steam/steam", ".local/share/Steam",
                             ".var/app/com.valvesoftware.Steam/.local/share/Steam"}) {
        const QString steam = QDir(home).filePath(QString::fromLatin1(root));
        if (!QFileInfo(steam).isDir())
            continue;
        libraries << steam;
        QFile vdf(steam + QStringLiteral("/steamapps/libraryfolders.vdf"));
        if (!vdf.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(vdf.readAll());
        for (auto match = pathLine.globalMatch(text); match.hasNext();)
            libraries << match.next().captured(1).replace(QStringLiteral("\\\\"),
                                                          QStringLiteral("\\"));
    }
    return libraries;
}

}  // namespace

QList<QUrl> gamePlaces(const QString& home)
{
    QStringList candidates;
    const QString prefix =
        qEnvironmentVariable("WINEPREFIX", QDir(home).filePath(QStringLiteral(".wine")));
    candidates << QDir(prefix).filePath(QStringLiteral("drive_c"));
    for (const QString& library : steamLibraries(home)) {
        candidates << QDir(library).filePath(QStringLiteral("steamapps/common"))
                   << QDir(library).filePath(QStringLiteral("steamapps/compatdata"));
    }
    // Each place once, however many ways lead to it (~/.steam/steam is a link to the root).
    QList<QUrl> places;
    QSet<QString> seen;
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (!info.isDir())
            continue;
        const QString real = info.canonicalFilePath();
        if (seen.contains(real))
            continue;
        seen.insert(real);
        places << QUrl::fromLocalFile(real);
    }
    return places;
}

FolderChooser::FolderChooser(const QString& prompt, const QString& home, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(prompt);
    prompt_ = new QLabel(prompt, this);
    prompt_->setWordWrap(true);

    files_ = new QFileDialog(this, prompt, home);
    files_->setWindowFlags(Qt::Widget);  // a part of this dialog, not a window of its own
    files_->setOption(QFileDialog::DontUseNativeDialog);
    files_->setOption(QFileDialog::ShowDirsOnly);
    files_->setFileMode(QFileDialog::Directory);
    files_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
    QList<QUrl> sidebar = {QUrl::fromLocalFile(home)};
    sidebar << gamePlaces(home);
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
}

}  // namespace vandralis
