#pragma once

#include <QDialog>

#include <vector>

#include "editor/editor_ui.h"

class QListWidget;
class QPushButton;

namespace vandralis {

// The 21 slots in one short list, each with its picture and what it holds ("Slot 5 — Saved
// 13.12.26 05:10", "Slot 6 — No savegame"), to choose where a savegame goes. The slot it is
// chosen for is listed but cannot be chosen. Usable with the keyboard alone: the list has the
// focus, the arrow keys, Home and End move through it, Enter chooses, Escape cancels.
class SlotChooser : public QDialog {
    Q_OBJECT

public:
    SlotChooser(const QString& title, const QString& prompt, const std::vector<SlotChoice>& choices,
                QWidget* parent = nullptr);

    // The slot chosen (1 to 21), or 0.
    int chosen() const;

    QListWidget* list() const { return list_; }

private:
    QListWidget* list_ = nullptr;
    QPushButton* choose_ = nullptr;
};

}  // namespace vandralis
