#pragma once

#include <QCoreApplication>
#include <QProgressDialog>
#include <QWidget>

#include <memory>

#include "editor/editor_ui.h"

namespace vandralis {

// The real message boxes and folder chooser (the shell's on Windows, FolderChooser elsewhere),
// owned by `parent` (may be null: the first-run prompt comes before the window is shown).
class WidgetDialogs : public Dialogs {
    Q_DECLARE_TR_FUNCTIONS(WidgetDialogs)

public:
    explicit WidgetDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void inform(const QString& title, const QString& text) override;
    void warn(const QString& title, const QString& text) override;
    bool confirm(const QString& title, const QString& text, const QString& acceptText) override;
    int ask(const QString& title, const QString& text, const QStringList& answers) override;
    int chooseSlot(const QString& title, const QString& prompt,
                   const std::vector<SlotChoice>& choices) override;
    bool waitingFor(const QString& file, const QString& who) override;
    void doneWaiting() override;
    QString chooseFolder(const QString& prompt, const FoundFolders& found) override;
    std::uint64_t chooseRestorePoint(const QString& savegame,
                                     const std::vector<RestoreChoice>& points) override;
    void chooseLanguage(const QString& current,
                        const std::function<void(const QString&)>& choose) override;

private:
    QWidget* parent_;
    // Shown while the editor waits for the game to finish writing a savegame.
    std::unique_ptr<QProgressDialog> waiting_;
};

}  // namespace vandralis
