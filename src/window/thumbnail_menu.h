#pragma once

#include <QPoint>

class QMenu;
class QWidget;

namespace vandralis {

class SavegameController;

// The context menu of thumbnail `index`: "Copy to slot…", "Swap with slot…" and "Move to
// trash", each running its command of `controller` (the first and the last only where the slot
// holds a savegame). Shown at `globalPos` without waiting for it; it deletes itself when it
// closes.
QMenu* popUpThumbnailMenu(QWidget* parent, SavegameController& controller, int index,
                          QPoint globalPos);

}  // namespace vandralis
