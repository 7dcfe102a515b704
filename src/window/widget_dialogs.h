#pragma once

#include <QWidget>

#include "savefiles/editor_ui.h"

namespace vandralis {

// The real message boxes and folder chooser (the shell's on Windows, FolderChooser elsewhere),
// owned by `parent` (may be null: the first-run prompt comes before the window is shown).
class WidgetDialogs : public Dialogs {
public:
    explicit WidgetDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void inform(const QString& title, const QString& text) override;
    void warn(const QString& title, const QString& text) override;
    bool confirm(const QString& title, const QString& text, const QString& acceptText) override;
    QString chooseFolder(const QString& prompt, const FoundFolders& found) override;
    std::uint64_t chooseRestorePoint(const QString& savegame,
                                     const std::vector<RestoreChoice>& points) override;

private:
    QWidget* parent_;
};

}  // namespace vandralis
