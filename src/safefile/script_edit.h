#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "safefile/native_file.h"
#include "safefile/point_keeper.h"
#include "safefile/script_lock.h"
#include "script/result.h"

namespace vandralis {

class TemporaryFile;

// One edit of one savegame script, in the spirit of git's lockfile and Qt's QSaveFile: it is
// read whole, and later replaced with new content, with or without a backup of what was read.
// Every path of this program that writes a savegame goes through replace(): the editor's Save,
// Load backup, restore and its line-form rewrite, and vandralis-save set and restore. What it
// guarantees:
//
//  - A script another program (the game) is writing is never taken for a savegame: before it
//    is read the system is asked whether anyone has it open for writing (a read lease on
//    Linux, a share mode that keeps writers out on Windows, else the processes' open files),
//    such a writer is waited for a few seconds, and the answer holds until the replace. Only
//    where the system cannot say is the clock asked instead (changed moments ago and not
//    ending with a line break: still being written).
//  - The script is replaced only if it is still exactly what was read (its identity, size,
//    time and every byte): a game save made in between is never overwritten. Where the
//    system can swap two files in one step, the script swapped out is checked once more and
//    swapped back if the game saved, or began to, in the last instant.
//  - The script is always either its old or its new content, never a mixture: the new content
//    is complete on disk under a temporary name before a rename puts it in place.
//  - With a backup, the backup is at every instant either the earlier backup or the script as
//    it was read: the backup's new content is on disk before it is renamed into place, and the
//    folder is flushed after that rename and before the script is replaced.
//  - Every reason the script could not be replaced (write protection, append-only or
//    immutable flags, the folder's rights, an owner that could not be kept) is found before
//    the backup is touched.
//  - A new file keeps the script's owner, group, permissions and extended attributes (POSIX
//    ACLs included).
//  - Before anything moves, the script as read is kept as a restore point; a save that then
//    fails before the script changed removes it again.
//  - Nothing that might hold a savegame is deleted unchecked: what an interrupted save left
//    beside the script is found by the next open, and removed only where the script, its
//    backup or a restore point holds the same bytes; otherwise it becomes a restore point.
//  - Two edits by this program never interleave (ScriptLock), whatever is read is read under
//    the lock on that very file, and the lock is never held while a person is asked something.
class ScriptEdit {
public:
    // How long to wait for what. The defaults are the program's; tests may shorten them.
    struct Timing {
        // How long to wait for another program's lock on the script.
        std::chrono::milliseconds lockPatience = ScriptLock::kPatience;
        // How long to wait for another program to finish writing the script.
        std::chrono::milliseconds writerPatience{5000};
        // Only where the system cannot tell who writes the script: one changed less than this
        // long ago may still be being written ...
        std::chrono::milliseconds recent{2000};
        // ... so it is read once it has kept its size and time this long.
        std::chrono::milliseconds settle{500};
    };

    // How the last open or replace knew whether another program was writing the script.
    enum class Watch {
        None,       // nothing was asked yet
        Lease,      // the system's read lease (Linux)
        ShareMode,  // the script held open with writers kept out (Windows)
        Processes,  // the open files of the processes this user may see
        Clock,      // nothing the system knows: the clock and the script's last line
    };

    // Told while the edit waits for another program to finish writing the script, about ten
    // times a second, with who it is where known ("process 4242 (Vandralis.exe)"). Returning
    // false stops the wait: the edit then fails with BeingWritten.
    using Waiting = std::function<bool(const std::string& who)>;

    explicit ScriptEdit(std::filesystem::path script);
    ScriptEdit(std::filesystem::path script, Timing timing);

    // What the file holds. A savegame script ends every line with CR LF, so where only the
    // clock can tell, a fresh one that does not end with a line break is half written; a
    // picture (the thumbnail beside it) has no lines, and only its time tells.
    enum class Content { Script, Picture };
    ~ScriptEdit();
    ScriptEdit(const ScriptEdit&) = delete;
    ScriptEdit& operator=(const ScriptEdit&) = delete;

    enum class Lock { Release, Keep };

    // Reads the script under its lock, once no other program writes it. With Lock::Keep the
    // lock (and the watch over writers) stays until the next replace (or release()), for a
    // caller that replaces the script right away; with Lock::Release it is let go at once. On
    // failure what an earlier open read is kept. The result's warning tells of leftovers of an
    // interrupted save that were kept as restore points.
    ScriptResult open(Lock lock = Lock::Release);
    // For a savegame that does not exist (one deleted, about to be restored): the edit holds
    // it as no bytes, and replace() creates it, failing should another program create it
    // first. Fails where the script exists.
    ScriptResult open_absent();
    bool isOpen() const { return open_; }
    void release();

    const std::filesystem::path& path() const { return path_; }
    const Timing& timing() const { return timing_; }
    // The bytes as read, or as last written by a replace.
    const std::string& bytes() const { return bytes_; }
    Watch watched() const { return watch_; }

    void on_waiting(Waiting waiting) { waiting_ = std::move(waiting); }
    void set_content(Content content) { content_ = content; }

    // Whether the script on disk is still what was read: Changed when something wrote it
    // since, NotFound when it is gone. Takes no lock.
    ScriptResult check_unchanged() const;

    // Before every replace, keep the script as it is as a restore point in `points` (which
    // must outlive the edit); a point that cannot be kept stops the replace (NoRestorePoint).
    // nullptr: keep none.
    void keep_restore_points(const PointKeeper* points) { points_ = points; }

    // Replaces the script with `text`, if it is still what was read; with `backup`, after
    // putting what was read in place of that file. `trigger` says why, for the restore point.
    // Afterwards `text` is what the edit holds as read, so a later replace compares against it.
    ScriptResult replace(std::string_view text, const std::optional<std::filesystem::path>& backup,
                         RestoreTrigger trigger = RestoreTrigger::Save);

    // Takes the file away, if it is still what was read: `dispose` moves it to the trash or
    // deletes it, under the lock, once the file as read is kept as a restore point (with
    // `trigger`) and nobody began writing it. Refuses what replace() would refuse to replace
    // (write protection, the folder's rights). Afterwards the edit holds nothing.
    using Disposal = std::function<ScriptResult(const std::filesystem::path& file)>;
    ScriptResult remove(const Disposal& dispose, RestoreTrigger trigger = RestoreTrigger::Delete);

    // Every reason replace() or remove() would refuse that can be known without the lock and
    // without writing (write protection, flags, the folder's rights, a backup that is a link):
    // for a caller about to change several files together, before it changes the first.
    ScriptResult check_writable(const std::optional<std::filesystem::path>& backup) const;

    // The restore point that keeps what the last replace() or remove() replaced (new, or the
    // newest that held the same already); 0 where none was kept.
    std::uint64_t kept_point() const { return keptPoint_; }

private:
    // Takes the lock and the watch over writers, waiting for a writer up to `deadline`. Fails
    // with BeingWritten where one stays.
    ScriptResult lock_and_watch(std::chrono::steady_clock::time_point deadline);
    // Asks the system whether another program writes the locked script: fills watch_.
    native::Writers watch_writers(std::string& who);
    bool writer_came() const;
    // Waits a moment for a writer; false when the time is up or the wait was cancelled.
    bool wait_for_writer(std::chrono::steady_clock::time_point deadline, const std::string& who,
                         bool& cancelled);
    ScriptResult being_written(const std::string& who, bool cancelled) const;
    // Where only the clock can tell: Ok, or a wait (BeingWritten with an empty reason) for a
    // script changed moments ago, or a refusal of one that ends mid-line.
    ScriptResult judge_by_clock(const std::string& bytes, const native::Status& status) const;
    // Keeps or removes what interrupted saves of this savegame left; the notice says what.
    void recover_leftovers(std::string& notice);

    ScriptResult check_replaceable(std::filesystem::path& target, native::Status& status) const;
    ScriptResult check_backup(const std::filesystem::path& backup) const;
    // Whether the locked script is still what was read, compared through the lock's
    // descriptor (byte for byte unless the watch held since the read), and still the file the
    // script's name gives.
    ScriptResult check_locked_unchanged();
    // Whether the watch over writers has held since the read and still holds.
    bool unbroken_since_read() const;
    // Puts `staged` in place of `target`, by a swap where the system can, else by a rename.
    ScriptResult put_in_place(TemporaryFile& staged, const std::filesystem::path& target,
                              std::string& warning);
    ScriptResult create(std::string_view text);
    ScriptResult finish(std::string_view text, const TemporaryFile& staged,
                        const std::filesystem::path& folder, std::string warning);

    std::filesystem::path path_;
    Timing timing_;
    ScriptLock lock_;
    const PointKeeper* points_ = nullptr;
    Waiting waiting_;
    std::string bytes_;
    native::Status read_;  // the script as read: identity, size and time
    bool open_ = false;
    bool absent_ = false;  // open_absent: the script is to be created
    Watch watch_ = Watch::None;
    // Whether the watch over writers has held without a break since the script was read (the
    // lease or the share mode taken before the read and kept since): then nobody can have
    // written it in place, and its identity, size and time tell whether it is still the same.
    bool watchedSinceRead_ = false;
    Content content_ = Content::Script;
    std::uint64_t keptPoint_ = 0;
};

// The failures of a file that is no longer what was read: written meanwhile, or gone.
ScriptResult changed_since_read(const std::filesystem::path& file);
ScriptResult gone_since_read(const std::filesystem::path& file);

}  // namespace vandralis
