#pragma once

#include "editor/editor_ui.h"

namespace vandralis {

// Searches this machine for the game's folders (gamefind), as the folder chooser offers them.
// It takes well under a second, so it runs each time the chooser opens.
FoundFolders findGameFolders();

}  // namespace vandralis
