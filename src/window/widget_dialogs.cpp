#include "window/widget_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>

#include "editor/savegame_controller.h"
#include "window/language_window.h"
#include "window/restore_dialog.h"
#include "window/slot_chooser.h"

#ifdef Q_OS_WIN
// windows.h first: the headers of the shell build on it.
#include <windows.h>

#include <shlobj.h>
#else
#include "window/folder_chooser.h"
#endif

namespace vandralis {

void WidgetDialogs::inform(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent_);
    box.exec();
}

void WidgetDialogs::warn(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent_);
    box.exec();
}

std::uint64_t WidgetDialogs::chooseRestorePoint(const QString& savegame,
                                                const std::vector<RestoreChoice>& points)
{
    RestoreDialog dialog(savegame, points, parent_);
    return dialog.exec() == QDialog::Accepted ? dialog.chosen() : 0;
}

void WidgetDialogs::chooseLanguage(const QString& current,
                                   const std::function<void(const QString&)>& choose)
{
    LanguageWindow window(current, parent_);
    QObject::connect(&window, &LanguageWindow::languageChosen, &window, choose);
    window.exec();
}

bool WidgetDialogs::waitingFor(const QString& file, const QString& who)
{
    if (!waiting_) {
        // A busy bar with Cancel; shown only should the wait last a moment, so a writer that
        // finishes at once makes nothing flash.
        waiting_ = std::make_unique<QProgressDialog>(parent_);
        waiting_->setWindowTitle(appTitle());
        waiting_->setRange(0, 0);
        waiting_->setMinimumDuration(300);
        waiting_->setWindowModality(Qt::WindowModal);
        waiting_->setLabelText(who.isEmpty()
                                   ? tr("Waiting for the game to finish writing %1...").arg(file)
                                   : tr("Waiting for %1 to finish writing %2...").arg(who, file));
        waiting_->setValue(0);
    }
    QCoreApplication::processEvents();
    return !waiting_->wasCanceled();
}

void WidgetDialogs::doneWaiting() { waiting_.reset(); }

bool WidgetDialogs::confirm(const QString& title, const QString& text, const QString& acceptText)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent_);
    QPushButton* accept = box.addButton(acceptText, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == accept;
}

int WidgetDialogs::ask(const QString& title, const QString& text, const QStringList& answers)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent_);
    QList<QPushButton*> buttons;
    for (const QString& answer : answers)
        buttons << box.addButton(answer, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return static_cast<int>(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
}

int WidgetDialogs::chooseSlot(const QString& title, const QString& prompt,
                              const std::vector<SlotChoice>& choices)
{
    SlotChooser chooser(title, prompt, choices, parent_);
    return chooser.exec() == QDialog::Accepted ? chooser.chosen() : 0;
}

#ifdef Q_OS_WIN

namespace {

// Opens the chooser at the folder `data` names, once the chooser is there to be told.
int CALLBACK selectStartFolder(HWND window, UINT message, LPARAM, LPARAM data)
{
    if (message == BFFM_INITIALIZED && data)
        SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

}  // namespace

// The shell's own folder chooser, which shows the prompt inside it. It has no owner window and
// offers only file-system folders; the wide call keeps names outside the ANSI code page. It
// opens at the game folder found with the newest savegame; the shell's chooser has no side bar
// for the others.
QString WidgetDialogs::chooseFolder(const QString& prompt, const FoundFolders& found)
{
    const std::wstring title = prompt.toStdWString();
    const std::wstring start =
        found.games.empty() ? std::wstring() : found.games.front().path.toStdWString();
    BROWSEINFOW info{};
    info.hwndOwner = nullptr;
    info.pidlRoot = nullptr;
    info.pszDisplayName = nullptr;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = selectStartFolder;
    info.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());
    PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info);
    if (!item)
        return {};
    std::wstring path(32768, L'\0');
    const BOOL havePath =
        SHGetPathFromIDListEx(item, path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT);
    CoTaskMemFree(item);
    return havePath ? QString::fromWCharArray(path.c_str()) : QString();
}

#else

QString WidgetDialogs::chooseFolder(const QString& prompt, const FoundFolders& found)
{
    FolderChooser chooser(prompt, QDir::homePath(), found, parent_);
    return chooser.exec() == QDialog::Accepted ? chooser.chosenFolder() : QString();
}

#endif

}  // namespace vandralis
