#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "script/native_file.h"
#include "script/restore_points.h"
#include "script/result.h"
#include "script/script_lock.h"

namespace vandralis {

class TemporaryFile;

// One edit of one savegame script: it is read whole, and later replaced with new content,
// with or without a backup of what was read. Every path of this program that writes a
// savegame goes through it: the editor's Save, Load backup and its line-form rewrite, and
// vandralis-save set. What it guarantees:
//
//  - The script is replaced only if it is still exactly what was read (its identity, size,
//    time and every byte): a game save made in between is never overwritten. Where the
//    system can swap two files in one step, the script swapped out is checked once more and
//    swapped back if the game saved in the last instant.
//  - The script is always either its old or its new content, never a mixture: the new content
//    is complete on disk under a temporary name before a rename puts it in place.
//  - With a backup, the backup is at every instant either the earlier backup or the script as
//    it was read: the backup's new content is on disk before it is renamed into place, and it
//    is renamed before the script is replaced.
//  - A new file keeps the script's owner, group, permissions and extended attributes (POSIX
//    ACLs included); a script whose owner this user could not keep is refused.
//  - A script the game may still be writing (changed moments ago and not ending with a line
//    break) is not taken for a savegame.
//  - Two edits by this program never interleave (ScriptLock), and the lock is never held
//    while a person is asked something.
class ScriptEdit {
public:
    // How long to wait for what. The defaults are the program's; tests may shorten them.
    struct Timing {
        // A script changed less than this long ago may still be being written ...
        std::chrono::milliseconds recent{2000};
        // ... so it is read once it has kept its size and time this long.
        std::chrono::milliseconds settle{500};
        // A script that keeps changing for this long is given up on.
        std::chrono::milliseconds giveUp{5000};
        // How long to wait for another program's lock on the script.
        std::chrono::milliseconds lockPatience = ScriptLock::kPatience;
    };

    explicit ScriptEdit(std::filesystem::path script);
    ScriptEdit(std::filesystem::path script, Timing timing);
    ~ScriptEdit();
    ScriptEdit(const ScriptEdit&) = delete;
    ScriptEdit& operator=(const ScriptEdit&) = delete;

    enum class Lock { Release, Keep };

    // Reads the script under its lock. With Lock::Keep the lock stays until the next replace
    // (or release()), for a caller that replaces the script right away; with Lock::Release it
    // is let go at once. On failure what an earlier open read is kept.
    ScriptResult open(Lock lock = Lock::Release);
    bool isOpen() const { return open_; }
    void release() { lock_.release(); }

    const std::filesystem::path& path() const { return path_; }
    // The bytes as read, or as last written by a replace.
    const std::string& bytes() const { return bytes_; }

    // Whether the script on disk is still what was read: Changed when something wrote it
    // since, NotFound when it is gone. Takes no lock.
    ScriptResult check_unchanged() const;

    // Before every replace, keep the script as it is as a restore point in `points` (which
    // must outlive the edit); a point that cannot be kept stops the replace.
    void keep_restore_points(const RestorePoints* points) { points_ = points; }

    // Replaces the script with `text`, if it is still what was read; `trigger` says why, for
    // the restore point. Afterwards `text` is what the edit holds as read, so a later replace
    // compares against it.
    ScriptResult replace(std::string_view text, RestoreTrigger trigger = RestoreTrigger::Save);
    // The same, after putting what was read in place of `backup`.
    ScriptResult replace_with_backup(std::string_view text, const std::filesystem::path& backup,
                                     RestoreTrigger trigger = RestoreTrigger::Save);

private:
    ScriptResult lock();
    ScriptResult wait_while_written(std::string& bytes, native::Status& status) const;
    // Whether the script may be replaced at all; fills the file a rename replaces (the target
    // of a link) and its status.
    ScriptResult check_replaceable(std::filesystem::path& target, native::Status& status) const;
    ScriptResult check_backup(const std::filesystem::path& backup) const;
    // Puts `staged` in place of `target`, by a swap where the system can, else by a rename.
    ScriptResult put_in_place(TemporaryFile& staged, const std::filesystem::path& target,
                              std::string& warning);
    ScriptResult finish(std::string_view text, const TemporaryFile& staged,
                        const std::filesystem::path& folder, std::string warning);
    ScriptResult keep_restore_point(RestoreTrigger trigger) const;

    std::filesystem::path path_;
    Timing timing_;
    ScriptLock lock_;
    const RestorePoints* points_ = nullptr;
    std::string bytes_;
    native::Status read_;  // the script as read: identity, size and time
    bool open_ = false;
};

// The failures of a file that is no longer what was read: written meanwhile, or gone.
ScriptResult changed_since_read(const std::filesystem::path& file);
ScriptResult gone_since_read(const std::filesystem::path& file);

}  // namespace vandralis
