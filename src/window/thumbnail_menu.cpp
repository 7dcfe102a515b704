/*
 * Builds and pops up one thumbnail's context menu: each of its three actions calls a
 * `SavegameController` member through a member-function pointer, passing the thumbnail index. The
 * menu opens without blocking and deletes itself once closed.
 */
#include "window/thumbnail_menu.h"

#include <QCoreApplication>
#include <QMenu>

#include "editor/savegame_controller.h"

namespace vandralis {

QMenu* popUpThumbnailMenu(QWidget* parent, SavegameController& controller, int index,
                          QPoint globalPos)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("thumbnailMenu"));
    // The menu frees itself on closing, so callers must not keep the returned pointer past that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A menu is a window of its own, which takes the application's font unless given the
    // window's.
    menu->setFont(parent->font());
    // Read once, when the menu opens; the enabled states do not follow later changes to the slot.
    const bool holds = controller.holdsSavegame(index);
    auto add = [&](const char* name, const QString& caption, bool enabled, auto command) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(enabled);
        // With the menu as context, the connection ends when the menu is deleted. `controller` is
        // captured by reference, so it must outlive the menu.
        QObject::connect(action, &QAction::triggered, menu,
                         [&controller, index, command] { (controller.*command)(index); });
    };
    add("mnucopyslot", QCoreApplication::translate("ThumbnailMenu", "Copy to slot\u2026"), holds,
        &SavegameController::copyToSlot);
    add("mnuswapslot", QCoreApplication::translate("ThumbnailMenu", "Swap with slot\u2026"), true,
        &SavegameController::swapWithSlot);
    add("mnutrash", QCoreApplication::translate("ThumbnailMenu", "Move to trash"), holds,
        &SavegameController::moveToTrash);
    menu->popup(globalPos);
    return menu;
}

}  // namespace vandralis
