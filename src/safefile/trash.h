#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "script/result.h"

namespace vandralis {

// The desktop's trash, where a savegame taken away can be found again by the player's file
// manager: the freedesktop.org trash elsewhere than on Windows, the Recycle Bin on Windows.
// A file goes there by a rename, never by a copy: a trash on another file system than the
// file is no trash for it.
//
// freedesktop.org: a file on the file system of the user's data folder goes to the home trash,
// $XDG_DATA_HOME/Trash (~/.local/share/Trash); one on another file system to that file
// system's own, $topdir/.Trash/$uid where the administrator made $topdir/.Trash (a folder with
// the sticky bit, not a link), else $topdir/.Trash-$uid, made where missing. Each file lies in
// the trash's files/ folder beside a .trashinfo in info/ that says where it came from (Path,
// percent-encoded; relative to $topdir in a volume's trash) and when (DeletionDate, local
// time). The .trashinfo is created first, and only where no such name exists yet, so that two
// programs trashing files of the same name at once never take each other's.
struct TrashCan {
    // The trash's folder (holding files/ and info/); empty for the Recycle Bin.
    std::filesystem::path folder;
    // The folder the Path of a .trashinfo is relative to; empty for the home trash, whose
    // Paths are absolute.
    std::filesystem::path top;
};

// A file moved to the trash: where it came from and where it lies now.
struct TrashedFile {
    std::filesystem::path original;
    std::filesystem::path file;  // in the trash's files/ (empty for the Recycle Bin)
    std::filesystem::path info;  // its .trashinfo (empty for the Recycle Bin)
};

// The trash for the files of `folder`. Fails (NoTrash) saying why where there is none: a file
// system whose trash cannot be made, a network share or removable drive (Windows).
ScriptResult find_trash(const std::filesystem::path& folder, TrashCan& can);

// Moves `file` (a file of the folder `can` was found for) to the trash.
ScriptResult move_to_trash(const std::filesystem::path& file, const TrashCan& can,
                           TrashedFile& trashed);

// Puts a file moved to the trash back where it was, unless another file has taken its name
// meanwhile, and removes its .trashinfo. Fails for the Recycle Bin, which offers no way back
// to a program.
ScriptResult put_back_from_trash(const TrashedFile& trashed);

// A .trashinfo's content for a file from `path` (absolute, or relative to the trash's top)
// deleted at `time` (seconds since 1970, written as local time).
std::string trash_info_text(const std::filesystem::path& path, std::int64_t time);

// `bytes` with every byte but the letters, the digits, "-._~" and "/" written as %XX, as a
// URL's path is.
std::string percent_encoded(std::string_view bytes);

}  // namespace vandralis
