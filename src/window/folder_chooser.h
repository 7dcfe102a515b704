#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QUrl>

class QFileDialog;
class QLabel;

namespace vandralis {

// The places where a game installed for Wine or Steam is found, as far as they exist below
// `home`: the default Wine prefix's drive_c (or $WINEPREFIX's), and each Steam library's
// steamapps/common and steamapps/compatdata (Proton's prefixes).
QList<QUrl> gamePlaces(const QString& home);

// The folder chooser where the desktop has no chooser of its own to take a prompt (Linux): the
// prompt at the top where the user reads it, folders only, hidden ones too (~/.wine and
// Steam's compatdata are), starting in the home folder, with the game places in its side bar.
class FolderChooser : public QDialog {
    Q_OBJECT

public:
    FolderChooser(const QString& prompt, const QString& home, QWidget* parent = nullptr);

    // The chosen folder, or the empty string.
    QString chosenFolder() const { return chosen_; }
    QFileDialog* fileDialog() const { return files_; }
    QLabel* promptLabel() const { return prompt_; }

private:
    QLabel* prompt_;
    QFileDialog* files_;
    QString chosen_;
};

}  // namespace vandralis
