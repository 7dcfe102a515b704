#pragma once

#include <filesystem>
#include <string>

#include "script/result.h"

namespace vandralis {

// The one name of a savegame, whichever path reaches it: the full path of the file it is, every
// link resolved (for a savegame that no longer exists, its folder's full path and its name),
// with its letters in one case where the file system names files without regard to case. A
// savegame's restore points are kept under it, and on Windows its lock is named after it. A
// path that cannot be resolved (a folder that cannot be read, a failing disk) is refused rather
// than given a guessed key that another savegame could share.
// `full`, when given, receives the full path before its case is folded.
ScriptResult savegame_key(const std::filesystem::path& script, std::string& key,
                          std::filesystem::path* full = nullptr);

}  // namespace vandralis
