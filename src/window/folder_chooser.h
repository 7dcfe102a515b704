#pragma once

#include <QDialog>
#include <QHash>
#include <QString>
#include <QUrl>

#include "editor/editor_ui.h"

class QFileDialog;
class QLabel;
class QListView;

namespace vandralis {

// The folder chooser where the desktop has no chooser of its own to take a prompt (Linux): the
// prompt at the top where the user reads it, folders only, hidden ones too (~/.wine and
// Steam's compatdata are). It opens at the game folder found with the newest savegame, or in
// the home folder when none was found, and its side bar offers the home folder, every game
// folder found, each named with where it was found, and the places to browse from; the side
// bar is as wide as its longest name.
class FolderChooser : public QDialog {
    Q_OBJECT

public:
    FolderChooser(const QString& prompt, const QString& home, const FoundFolders& found,
                  QWidget* parent = nullptr);

    // The chosen folder, or the empty string.
    QString chosenFolder() const { return chosen_; }
    QFileDialog* fileDialog() const { return files_; }
    QLabel* promptLabel() const { return prompt_; }
    // The side bar's list, or null should Qt's dialog not have one by that name.
    QListView* sidebar() const { return sidebar_; }

    // The side bar's name of a found game: its folder's name and where it was found.
    static QString sidebarName(const FoundFolders::Game& game);

private:
    // Gives the found games their names in the side bar, again whenever Qt's file model has
    // named them after their folders (it does so as it learns about them).
    void nameSidebarEntries();
    // Makes the side bar wide enough for its longest name, and the dialog for the side bar.
    void widenSidebar();

    QLabel* prompt_;
    QFileDialog* files_;
    QListView* sidebar_ = nullptr;
    QHash<QUrl, QString> sidebarNames_;
    QString chosen_;
};

}  // namespace vandralis
