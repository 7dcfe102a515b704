#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "safefile/point_keeper.h"
#include "safefile/script_edit.h"
#include "safefile/trash.h"
#include "script/result.h"

namespace vandralis {

// A savegame is its script and its thumbnail (the picture of the same name with .bmp beside
// it): copied, swapped and taken away as one, so that a slot never shows one savegame's
// picture over another's values. Every file is replaced through ScriptEdit (lock, the check
// against what was read, a temporary file renamed into place); each script's state before is
// kept as a restore point with its thumbnail, and the thumbnails keep none of their own.
//
// Everything that can refuse is asked before the first file changes: a savegame missing, two
// names of one, a file another program holds locked or is writing, write protection. Should a
// later file still fail, the ones changed before it are put back as they were, and the report
// says which could not be.

// What a copy, swap or delete needs besides the files.
struct SlotMoveOptions {
    const PointKeeper* points = nullptr;  // where restore points are kept; nullptr: none
    bool backup = true;                   // copy: DEST's script goes to its .bak first
    ScriptEdit::Timing timing{};
    ScriptEdit::Waiting waiting;  // told while another program writes one of the files
};

// What became of the files.
struct SlotMoveReport {
    // Each savegame whose script changed, in the order they changed (after a failure: the
    // ones changed before it, put back or not).
    struct Changed {
        std::filesystem::path script;
        bool held = false;        // it held a savegame before
        std::uint64_t point = 0;  // the restore point that keeps it as it was; 0: none kept
    };
    std::vector<Changed> changed;
    // The thumbnails replaced, made or taken away.
    std::vector<std::filesystem::path> thumbnails;
    // Whether the savegame copied from (copy) had a thumbnail to copy.
    bool thumbnailCopied = false;
    // delete: where the files went in the trash (none where deleted permanently).
    std::vector<TrashedFile> trashed;
    // After a failure: the files put back as they were, and those that could not be, each
    // with why.
    std::vector<std::filesystem::path> putBack;
    std::vector<ScriptResult> notPutBack;
    // Things to tell that stopped nothing (a folder that could not be flushed).
    std::string warning;
};

// The thumbnail of a savegame script: Slot5.n -> Slot5.bmp.
std::filesystem::path thumbnail_of(const std::filesystem::path& script);

// Makes `dest`'s script and thumbnail copies of `src`'s (a `dest` with no thumbnail loses its
// own where `src` has none). `dest` need not exist.
ScriptResult copy_savegame(const std::filesystem::path& src, const std::filesystem::path& dest,
                           const SlotMoveOptions& options, SlotMoveReport& report);

// `a` and `b` exchange scripts and thumbnails; one of them may have none (the other's then
// moves).
ScriptResult swap_savegames(const std::filesystem::path& a, const std::filesystem::path& b,
                            const SlotMoveOptions& options, SlotMoveReport& report);

// Moves `script` and its thumbnail to the trash, or deletes them for good. A script that is a
// link is followed: the savegame it names is taken away.
enum class Disposal { Trash, Permanently };
ScriptResult delete_savegame(const std::filesystem::path& script, Disposal disposal,
                             const SlotMoveOptions& options, SlotMoveReport& report);

// Puts back the thumbnail a restore point of `script` kept, after the script itself was put
// back, through the save path: a savegame restored shows its own picture again. Nothing where
// the point kept none or the thumbnail holds it already; where the script was missing, only a
// missing thumbnail is made (a picture alone is in no restore point, so none is replaced).
ScriptResult restore_thumbnail(const std::filesystem::path& script, const std::string& thumbnail,
                               bool scriptExisted, const ScriptEdit::Timing& timing = {});

}  // namespace vandralis
