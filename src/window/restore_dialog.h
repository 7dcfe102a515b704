#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

#include "editor/editor_ui.h"

class QListWidget;
class QPushButton;

namespace vandralis {

// The restore points of one savegame, newest first: each with its time, what made it, its
// thumbnail when one was kept and what its values would be after restoring it (a long value
// cut, and whole in the item's tooltip); the first point kept is marked as the savegame as
// first found. "Restore" (the default button: Enter) accepts the point chosen, which the
// editor then asks to confirm; "Close" (Escape) changes nothing. Usable with the keyboard
// alone: the list has the focus, the arrow keys, Home and End move through it.
class RestoreDialog : public QDialog {
    Q_OBJECT

public:
    RestoreDialog(const QString& savegame, const std::vector<RestoreChoice>& points,
                  QWidget* parent = nullptr);

    // The id of the point chosen, or 0.
    std::uint64_t chosen() const;

    QListWidget* list() const { return list_; }
    QPushButton* restoreButton() const { return restore_; }

private:
    QListWidget* list_ = nullptr;
    QPushButton* restore_ = nullptr;
};

}  // namespace vandralis
