#include "safefile/script_edit.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "safefile/file_io.h"
#include "safefile/temporary_file.h"

namespace vandralis {
namespace fs = std::filesystem;
using Code = ScriptResult::Code;
using namespace std::chrono;

namespace {

// Compares what `fd` holds, from its beginning, with `bytes`: Ok or Changed. Compares
// identity, size and time first, then every byte, since a rewrite of the same size can fall
// within the clock's resolution.
Code compare_open(int fd, std::string_view bytes, const native::Status& read, native::Error& error)
{
    native::Status now;
    if ((error = native::status_of(fd, now)))
        return Code::ReadFailed;
    if (now.kind != native::Kind::Regular || !native::same_identity(now, read) ||
        now.size != bytes.size() || now.modified != read.modified)
        return Code::Changed;
    if ((error = native::rewind(fd)))
        return Code::ReadFailed;
    // Pieces of up to a MiB: a savegame in one read, and its end seen with one more. The
    // buffer is not cleared first; every byte compared was read into it.
    const std::size_t size = std::min<std::size_t>(bytes.size() + 1, std::size_t(1) << 20);
    const auto piece = std::make_unique_for_overwrite<char[]>(size);
    std::size_t at = 0;
    for (;;) {
        const long long n = native::read_some(fd, piece.get(), size);
        if (n < 0) {
            error = native::Error::last();
            return Code::ReadFailed;
        }
        if (n == 0)
            return at == bytes.size() ? Code::Ok : Code::Changed;
        const auto count = static_cast<std::size_t>(n);
        if (count > bytes.size() - at || std::memcmp(piece.get(), bytes.data() + at, count) != 0)
            return Code::Changed;
        at += count;
    }
}

// The same for the file at `file`: Ok, Changed or NotFound.
Code compare_with(const fs::path& file, std::string_view bytes, const native::Status& read,
                  native::Error& error)
{
    const native::ReadingFile opened(file);
    if (!opened) {
        error = opened.error();
        return error.code == ENOENT && !error.windows ? Code::NotFound : Code::ReadFailed;
    }
    return compare_open(opened.fd(), bytes, read, error);
}

ScriptResult compare_failure(Code code, const fs::path& file, const native::Error& error)
{
    switch (code) {
    case Code::Ok: return ScriptResult::success();
    case Code::NotFound: return gone_since_read(file);
    case Code::Changed: return changed_since_read(file);
    default:
        return ScriptResult::failure(
            Code::ReadFailed, file,
            "cannot be read again to see whether it changed: " + error.text() + ".");
    }
}

std::int64_t now_nanoseconds()
{
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

ScriptResult write_protected(const fs::path& file, const std::string& reason)
{
    return ScriptResult::failure(Code::WriteProtected, file, reason);
}

// Whether a save may replace `file` (as named: `named`), whose status is `status`, by a rename
// in its folder. A new script keeps the old one's owner; `keepsOwner` false for a backup,
// which takes the script's.
ScriptResult check_writable_file(const fs::path& named, const fs::path& file,
                                 const native::Status& status, bool keepsOwner = true)
{
    switch (status.kind) {
    case native::Kind::Missing: return gone_since_read(named);
    case native::Kind::Folder:
        return ScriptResult::failure(Code::WriteFailed, named, "is a folder, not a file.");
    case native::Kind::Link:
    case native::Kind::Other:
        return ScriptResult::failure(Code::WriteFailed, named,
                                     std::string("is ") + status.kindName +
                                         ", not a savegame file.");
    case native::Kind::Regular: break;
    }
    // A rename would replace a protected file as easily as any other; the player protected it
    // for a reason.
    if (status.writeProtected)
        return write_protected(named, "is write-protected.");
    if (const std::string protection = native::protection_of(file); !protection.empty())
        return write_protected(named, "is " + protection + ", so it cannot be replaced.");
    if (auto e = native::may_write(file))
        return write_protected(named, "cannot be changed by this user: " + e.text() + ".");
    if (std::string why; native::may_replace_in(file.parent_path(), status, why))
        return write_protected(named, "cannot be replaced: " + why + ".");
    if (std::string whose; keepsOwner && !native::can_keep_owner(status, whose))
        return write_protected(named, "belongs to " + whose +
                                          "; saved by this user it would become this user's "
                                          "file, so it is left as it is.");
    if (auto e = native::can_replace(file))
        return ScriptResult::failure(Code::WriteFailed, named,
                                     "cannot be replaced now: " + e.text() + ".");
    return ScriptResult::success();
}

ScriptResult step_failure(const fs::path& file, const std::string& what, const native::Error& e)
{
    return ScriptResult::failure(Code::WriteFailed, file, what + ": " + e.text() + ".");
}

ScriptResult no_restore_point(const fs::path& file, const std::string& what,
                              const ScriptResult& kept)
{
    return ScriptResult::failure(
        Code::NoRestorePoint, file,
        what + ": no restore point of it could be kept (" +
            (kept.file.empty() ? kept.reason : path_text(kept.file) + ": " + kept.reason) + ")");
}

// The folder a file's name is in, for a flush.
fs::path folder_of(const fs::path& file) { return file.parent_path(); }

}  // namespace

ScriptResult changed_since_read(const fs::path& file)
{
    return ScriptResult::failure(Code::Changed, file,
                                 "changed on disk while it was being edited, probably by the "
                                 "game.");
}

ScriptResult gone_since_read(const fs::path& file)
{
    return ScriptResult::failure(Code::NotFound, file,
                                 "no longer exists; it was deleted or moved after it was read.");
}

ScriptEdit::ScriptEdit(fs::path script) : ScriptEdit(std::move(script), Timing{}) {}

ScriptEdit::ScriptEdit(fs::path script, Timing timing) : path_(std::move(script)), timing_(timing)
{}

ScriptEdit::~ScriptEdit() = default;

void ScriptEdit::release()
{
    if (lock_.held() && watch_ == Watch::Lease)
        native::let_writers_in(lock_.fd());
    lock_.release();
    watchedSinceRead_ = false;
}

bool ScriptEdit::unbroken_since_read() const
{
    return watchedSinceRead_ && lock_.held() &&
           (watch_ == Watch::ShareMode || (watch_ == Watch::Lease && !writer_came()));
}

// --- Who writes the script. --------------------------------------------------------------------

native::Writers ScriptEdit::watch_writers([[maybe_unused]] std::string& who)
{
#ifdef _WIN32
    // The lock's descriptor keeps writers out; one that had the file open already made the
    // lock fail.
    watch_ = Watch::ShareMode;
    return native::Writers::None;
#else
    native::Status status;
    if (native::status_of(lock_.fd(), status))
        status = read_;
    // A lease is impossible where this program holds the script open for writing itself.
    const native::Writers leased =
        lock_.writable() ? native::Writers::Unknown : native::hold_off_writers(lock_.fd());
    if (leased == native::Writers::None) {
        watch_ = Watch::Lease;
        return leased;
    }
    const native::Writers seen = native::find_writer(status, who);
    if (leased == native::Writers::Present) {
        watch_ = Watch::Lease;
        return leased;
    }
    watch_ = seen == native::Writers::Unknown ? Watch::Clock : Watch::Processes;
    return seen;
#endif
}

bool ScriptEdit::writer_came() const
{
    if (watch_ == Watch::Lease)
        return native::writer_arrived(lock_.fd());
    if (watch_ == Watch::Processes) {
        native::Status status;
        std::string who;
        return !native::status_of(lock_.fd(), status) &&
               native::find_writer(status, who) == native::Writers::Present;
    }
    return false;
}

bool ScriptEdit::wait_for_writer(steady_clock::time_point deadline, const std::string& who,
                                 bool& cancelled)
{
    // Let the writer go on: a lease held while it waits in its open would keep it waiting.
    release();
    cancelled = false;
    const auto now = steady_clock::now();
    if (now >= deadline)
        return false;
    if (waiting_ && !waiting_(who)) {
        cancelled = true;
        return false;
    }
    std::this_thread::sleep_for(
        std::min<steady_clock::duration>(milliseconds(100), deadline - now));
    return true;
}

ScriptResult ScriptEdit::being_written(const std::string& who, bool cancelled) const
{
    std::string reason = "is being written by another program";
    reason += who.empty() ? ", probably the game saving it" : " (" + who + "), probably the game";
    reason += cancelled ? "; the wait for it was cancelled and nothing was done."
                        : "; nothing was done. Try again once the game has finished saving.";
    return ScriptResult::failure(Code::BeingWritten, path_, reason);
}

ScriptResult ScriptEdit::judge_by_clock(const std::string& bytes,
                                        const native::Status& status) const
{
    const auto recent = duration_cast<nanoseconds>(timing_.recent).count();
    const auto settle = duration_cast<nanoseconds>(timing_.settle).count();
    const auto age = now_nanoseconds() - status.modified;
    // An old file is as the game left it. (A time far in the future is a wrong clock.)
    if (age >= recent || age <= -recent)
        return ScriptResult::success();
    // The game writes a savegame in one go: it is done once the file has kept its time a
    // moment. Until then, wait.
    if (age < settle)
        return ScriptResult::failure(Code::BeingWritten, path_, {});
    // The game ends every line with CR LF: a fresh file that does not end with a line feed is
    // only half written (a CR alone may be the first half of a line break).
    if (content_ == Content::Script && (bytes.empty() || bytes.back() != '\n'))
        return ScriptResult::failure(Code::BeingWritten, path_,
                                     "is still being written, probably by the game: it changed "
                                     "moments ago and does not end with a line break yet. Try "
                                     "again once the game has finished saving.");
    return ScriptResult::success();
}

ScriptResult ScriptEdit::lock_and_watch(steady_clock::time_point deadline)
{
    for (;;) {
        std::string who;
        bool cancelled = false;
        if (!lock_.held()) {
            ScriptResult r = lock_.acquire(path_, timing_.lockPatience);
            if (r.code == Code::BeingWritten) {
                // Windows: the game has the file open for writing.
                if (wait_for_writer(deadline, who, cancelled))
                    continue;
                return being_written(who, cancelled);
            }
            if (r.code == Code::NotFound && open_)
                return gone_since_read(path_);
            if (!r)
                return r;
            if (watch_writers(who) == native::Writers::Present) {
                if (wait_for_writer(deadline, who, cancelled))
                    continue;
                return being_written(who, cancelled);
            }
        }
        return ScriptResult::success();
    }
}

// --- Reading. ----------------------------------------------------------------------------------

ScriptResult ScriptEdit::open(Lock keep)
{
    release();
    absent_ = false;
    const auto deadline = steady_clock::now() + timing_.writerPatience;
    std::string bytes;
    native::Status status;
    for (;;) {
        if (auto r = lock_and_watch(deadline); !r) {
            release();
            return r;
        }
        ScriptResult r = read_file(lock_.fd(), path_, bytes, &status);
        if (!r) {
            release();
            return r;
        }
        // A writer that came while the script was read: what was read may be half of it.
        std::string who;
        bool cancelled = false;
        if (writer_came()) {
            if (wait_for_writer(deadline, who, cancelled))
                continue;
            return being_written(who, cancelled);
        }
        if (watch_ == Watch::Clock) {
            r = judge_by_clock(bytes, status);
            if (r.code == Code::BeingWritten && r.reason.empty()) {
                if (wait_for_writer(deadline, who, cancelled))
                    continue;
                r = being_written(who, cancelled);
            }
            if (!r) {
                release();
                return r;
            }
        }
        break;
    }
    bytes_ = std::move(bytes);
    read_ = status;
    open_ = true;
    // Under the lock: no other run of this program is saving this savegame now, so what a save
    // left beside it is a leftover of one that was interrupted.
    std::string notice;
    recover_leftovers(notice);
    if (keep == Lock::Release)
        release();
    else
        watchedSinceRead_ = watch_ == Watch::Lease || watch_ == Watch::ShareMode;
    ScriptResult done;
    done.warning = notice;
    return done;
}

ScriptResult ScriptEdit::open_absent()
{
    release();
    native::Status status;
    if (auto e = native::status_of(path_, status, false))
        return ScriptResult::failure(Code::ReadFailed, path_,
                                     "cannot be examined: " + e.text() + ".");
    if (status.kind != native::Kind::Missing)
        return ScriptResult::failure(Code::Changed, path_,
                                     "exists; it was created after it was found missing.");
    bytes_.clear();
    read_ = status;
    open_ = true;
    absent_ = true;
    return ScriptResult::success();
}

ScriptResult ScriptEdit::check_unchanged() const
{
    if (absent_) {
        native::Status status;
        if (!native::status_of(path_, status, false) && status.kind == native::Kind::Missing)
            return ScriptResult::success();
        return changed_since_read(path_);
    }
    native::Error error;
    return compare_failure(compare_with(path_, bytes_, read_, error), path_, error);
}

ScriptResult ScriptEdit::check_locked_unchanged()
{
    native::Error error;
    if (unbroken_since_read()) {
        native::Status locked;
        if ((error = native::status_of(lock_.fd(), locked)))
            return compare_failure(Code::ReadFailed, path_, error);
        if (!native::same_identity(locked, read_) || locked.size != read_.size ||
            locked.modified != read_.modified)
            return changed_since_read(path_);
    } else if (const Code code = compare_open(lock_.fd(), bytes_, read_, error); code != Code::Ok) {
        return compare_failure(code, path_, error);
    }
    // The locked file is as read; the name must still give it.
    native::Status named;
    if (auto e = native::status_of(path_, named))
        return compare_failure(Code::ReadFailed, path_, e);
    if (named.kind == native::Kind::Missing)
        return gone_since_read(path_);
    if (!native::same_identity(named, read_))
        return changed_since_read(path_);
    return ScriptResult::success();
}

// --- Leftovers of interrupted saves. -----------------------------------------------------------

void ScriptEdit::recover_leftovers(std::string& notice)
{
    // Without a place for restore points nothing is removed that might be the only copy.
    if (!points_ || !points_->unavailable().empty())
        return;
    std::error_code ec;
    fs::path target = path_;
    if (native::Status named;
        !native::status_of(path_, named, false) && named.kind == native::Kind::Link)
        target = fs::canonical(path_, ec);
    if (ec)
        return;
    const fs::path backup = backup_path(path_);
    std::string backupBytes;
    bool backupRead = false;
    // The script's staged files lie beside the file it is, the backup's beside the backup:
    // one folder in all but a link's case.
    std::vector<fs::path> found;
    const fs::path folders[] = {folder_of(target), folder_of(backup)};
    for (const fs::path& folder : folders) {
        if (&folder != folders && folder == folders[0])
            break;
        for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
             !ec && it != end; it.increment(ec))
            if (is_temporary_of(it->path(), target) || is_temporary_of(it->path(), backup))
                found.push_back(folder / it->path().filename());
    }
    for (const fs::path& leftover : found) {
        native::Error error;
        const int fd = native::open_read_no_link(leftover, error);
        if (fd < 0)
            continue;
        std::string bytes;
        const native::ReadingFile opened(fd, {});
        if (!read_file(fd, leftover, bytes))
            continue;  // no regular file, or too large: not ours to judge
        if (!backupRead) {
            if (!read_file(backup, backupBytes))
                backupBytes.clear();
            backupRead = true;
        }
        const bool heldElsewhere = bytes == bytes_ ||
                                   (!backupBytes.empty() && bytes == backupBytes) ||
                                   points_->keeps(path_, bytes);
        std::uint64_t id = 0;
        if (!heldElsewhere) {
            const std::string noThumbnail;
            if (const ScriptResult kept =
                    points_->take(path_, bytes, RestoreTrigger::Recovered, &id, &noThumbnail);
                !kept) {
                notice += (notice.empty() ? "" : " ") + path_text(leftover) +
                          ", left by an interrupted save, holds a version of " + path_text(path_) +
                          " that could not be kept as a restore point (" + kept.message() +
                          "), so it was left where it is.";
                continue;
            }
        }
        if (auto e = native::remove_file(leftover); e && !(e.code == ENOENT && !e.windows))
            continue;  // tried again at the next open
        if (!heldElsewhere)
            notice += (notice.empty() ? "" : " ") + path_text(leftover) +
                      ", left by an interrupted save, held a version of " + path_text(path_) +
                      " kept nowhere else: it is now its restore point " + std::to_string(id) + ".";
    }
}

// --- Replacing. --------------------------------------------------------------------------------

ScriptResult ScriptEdit::check_replaceable(fs::path& target, native::Status& status) const
{
    // Replace what a link points to, not the link: the link stays and the file it names gets
    // the new content.
    target = path_;
    if (auto e = native::status_of(path_, status, false))
        return ScriptResult::failure(Code::WriteFailed, path_,
                                     "cannot be examined: " + e.text() + ".");
    if (status.kind == native::Kind::Link) {
        std::error_code ec;
        target = fs::canonical(path_, ec);
        if (ec)
            return ScriptResult::failure(
                Code::WriteFailed, path_,
                "is a link to a file that cannot be found: " + ec.message() + ".");
        if (auto e = native::status_of(target, status))
            return ScriptResult::failure(Code::WriteFailed, path_,
                                         "cannot be examined: " + e.text() + ".");
    }
    return check_writable_file(path_, target, status);
}

ScriptResult ScriptEdit::check_backup(const fs::path& backup) const
{
    native::Status status;
    if (auto e = native::status_of(backup, status, false))
        return ScriptResult::failure(Code::WriteFailed, backup,
                                     "cannot be examined: " + e.text() + ".");
    switch (status.kind) {
    case native::Kind::Missing: {
        // A new backup is created by a rename in its folder.
        std::string why;
        if (native::may_replace_in(folder_of(backup), status, why))
            return write_protected(backup, "cannot be created: " + why + ".");
        return ScriptResult::success();
    }
    case native::Kind::Link:
        // Written through, a link would let a backup overwrite whatever it points to.
        return ScriptResult::failure(Code::WriteFailed, backup,
                                     "is a link; a backup is never written through a link, so "
                                     "nothing was saved. Remove it or make it a file.");
    default: break;
    }
    if (same_file(backup, path_))
        return ScriptResult::failure(Code::WriteFailed, path_,
                                     "is its own backup (" + path_text(backup.filename()) +
                                         "), so no copy of it could be kept.");
    if (auto r = check_writable_file(backup, backup, status, false); !r)
        return r.code == Code::NotFound ? ScriptResult::success() : r;
    return ScriptResult::success();
}

ScriptResult ScriptEdit::put_in_place(TemporaryFile& staged, const fs::path& target,
                                      std::string& warning)
{
    bool swapped = false;
    if (auto e = staged.exchange_with(target, swapped); swapped) {
        if (e)
            return step_failure(path_, "cannot be replaced with the new content", e);
        // What was swapped out is the script as it was an instant ago. Should the game have
        // saved after the last check, or have begun to write it (its open waits for the lease
        // on that file), its save goes back in place.
        // Under a watch unbroken since the read, nobody wrote the file in place: a new file
        // there (a save by rename) is told by its identity alone.
        native::Error error;
        const bool writer = writer_came();
        bool same = false;
        if (!writer && unbroken_since_read()) {
            native::Status out;
            same = !native::status_of(staged.path(), out, false) &&
                   out.kind == native::Kind::Regular && native::same_identity(out, read_) &&
                   out.size == read_.size && out.modified == read_.modified;
        } else if (!writer) {
            same = compare_with(staged.path(), bytes_, read_, error) == Code::Ok;
        }
        if (!same) {
            bool again = false;
            if (auto back = staged.exchange_with(target, again); back || !again) {
                // The game's save stays under the temporary name rather than be lost; the next
                // open of this savegame keeps it as a restore point.
                const fs::path kept = staged.path();
                staged.keep();
                ScriptResult r = changed_since_read(path_);
                r.scriptReplaced = true;
                r.reason += " Its new version could not be put back in place of this save; it "
                            "is kept as " +
                            path_text(kept) + ", and " + path_text(path_) +
                            " holds the values of this save.";
                return r;
            }
            std::vector<fs::path> leftovers;
            staged.remove(leftovers);
            ScriptResult r = writer ? being_written({}, false) : changed_since_read(path_);
            r.reason += leftovers_text(leftovers);
            return r;
        }
        std::vector<fs::path> leftovers;
        if (!staged.remove(leftovers))
            warning += "The old version of " + path_text(path_) + " could not be removed." +
                       leftovers_text(leftovers);
        return ScriptResult::success();
    }
    // No swap here: the last moment a writer can be turned away is now. (Windows replaces no
    // file that is open: the script is closed here, its lock kept, and from this instant to
    // the rename a game could begin to write it.)
    if (writer_came())
        return being_written({}, false);
    lock_.close_before_replace();
    if (auto e = staged.rename_over(target))
        return step_failure(path_, "cannot be replaced with the new content", e);
    return ScriptResult::success();
}

ScriptResult ScriptEdit::finish(std::string_view text, const TemporaryFile& staged,
                                const fs::path& folder, std::string warning)
{
    bytes_.assign(text);
    read_ = staged.status();
    open_ = true;
    absent_ = false;
    release();
    // The rename is done and the save with it; should the folder not reach the disk, a power
    // cut could still bring back the earlier version, which the user should hear of.
    if (const native::Error flushed = native::sync_folder(folder)) {
        if (!warning.empty())
            warning += ' ';
        warning.append(path_text(path_))
            .append(" was saved, but its folder could not be flushed to disk (")
            .append(flushed.text())
            .append("); a power cut now could bring back the earlier version.");
    }
    ScriptResult done;
    done.warning = warning;
    return done;
}

ScriptResult ScriptEdit::create(std::string_view text)
{
    // Nothing to keep and nothing to back up: the savegame is not there. The new one is
    // renamed into place only where no other program created one meanwhile.
    std::string why;
    if (native::may_replace_in(folder_of(path_), read_, why))
        return write_protected(path_, "cannot be created: " + why + ".");
    TemporaryFile staged;
    if (auto r = staged.write(path_, text, nullptr, path_); !r)
        return r;
    bool existed = false;
    if (auto e = staged.rename_new(path_, existed))
        return step_failure(path_, "cannot be created", e);
    if (existed)
        return ScriptResult::failure(Code::Changed, path_,
                                     "was created by another program while this one was "
                                     "restoring it; it is left as that program wrote it.");
    return finish(text, staged, folder_of(path_), {});
}

ScriptResult ScriptEdit::replace(std::string_view text, const std::optional<fs::path>& backup,
                                 RestoreTrigger trigger)
{
    keptPoint_ = 0;
    if (absent_)
        return create(text);
    if (!open_)
        return ScriptResult::failure(Code::EmptyStore, path_,
                                     "was not read, so there is nothing to replace.");

    TemporaryFile backupStaged;
    TemporaryFile scriptStaged;
    std::uint64_t point = 0;
    auto fail = [&](ScriptResult r) {
        std::vector<fs::path> leftovers;
        backupStaged.remove(leftovers);
        scriptStaged.remove(leftovers);
        r.reason += leftovers_text(leftovers);
        // The point is removed where the script still holds what it keeps: nothing is lost.
        // Where the game saved meanwhile, the point is the only copy of the state before.
        if (point && !r.scriptReplaced && points_ && check_unchanged())
            if (const ScriptResult removed = points_->remove(path_, point); !removed)
                r.reason += " The restore point kept for it, " + path_text(removed.file) +
                            ", could not be removed.";
        release();
        return r;
    };

    // 1. The lock on the file as it is now, and the watch over its writers; the locked file
    //    must be the one read.
    if (auto r = lock_and_watch(steady_clock::now() + timing_.writerPatience); !r)
        return fail(r);
    native::Status locked;
    if (auto e = native::status_of(lock_.fd(), locked))
        return fail(compare_failure(Code::ReadFailed, path_, e));
    if (!native::same_identity(locked, read_))
        return fail(changed_since_read(path_));

    // 2. Every reason the files could not be replaced, before anything is written.
    fs::path target;
    native::Status status;
    if (auto r = check_replaceable(target, status); !r)
        return fail(r);
    if (backup)
        if (auto r = check_backup(*backup); !r)
            return fail(r);
    native::Attributes attributes;
    if (auto e = native::read_attributes(target, status, attributes))
        return fail(step_failure(path_, "cannot read its attributes", e));

    // 3. The new files complete on disk, neither in place. The backup is the script as read,
    //    with the script's owner, permissions and attributes: it holds the same game.
    if (backup)
        if (auto r = backupStaged.write(*backup, bytes_, &attributes, *backup); !r)
            return fail(r);
    if (auto r = scriptStaged.write(target, text, &attributes, path_); !r)
        return fail(r);

    // 4. The script as it is kept as a restore point; nothing moves without one.
    if (points_) {
        if (const ScriptResult kept =
                points_->take(path_, bytes_, trigger, &point, nullptr, &keptPoint_);
            !kept)
            return fail(no_restore_point(path_, "was not saved", kept));
    }

    // 5. Nothing moves unless the script is still what was read and nobody began writing it.
    if (auto r = check_locked_unchanged(); !r)
        return fail(r);
    if (writer_came())
        return fail(being_written({}, false));

    // 6. The backup, flushed into its folder; from here on it holds the script as read.
    std::string warning;
    if (backup) {
        if (auto e = backupStaged.rename_over(*backup))
            return fail(step_failure(*backup, "cannot be replaced with the new backup", e));
        if (auto e = native::sync_folder(folder_of(*backup))) {
            ScriptResult r = step_failure(*backup,
                                          "was written, but its folder cannot be flushed "
                                          "to disk, so the savegame was not replaced",
                                          e);
            r.backupReplaced = true;
            return fail(r);
        }
    }

    // 7. The script.
    if (auto r = put_in_place(scriptStaged, target, warning); !r) {
        r.backupReplaced = backup.has_value();
        return fail(r);
    }
    return finish(text, scriptStaged, folder_of(target), warning);
}

// --- Taking a file away. ---------------------------------------------------------------------

ScriptResult ScriptEdit::check_writable(const std::optional<fs::path>& backup) const
{
    if (absent_) {
        std::string why;
        if (native::may_replace_in(folder_of(path_), read_, why))
            return write_protected(path_, "cannot be created: " + why + ".");
        return ScriptResult::success();
    }
    fs::path target;
    native::Status status;
    if (auto r = check_replaceable(target, status); !r)
        return r;
    if (backup)
        return check_backup(*backup);
    return ScriptResult::success();
}

ScriptResult ScriptEdit::remove(const Disposal& dispose, RestoreTrigger trigger)
{
    keptPoint_ = 0;
    if (!open_ || absent_)
        return ScriptResult::failure(Code::EmptyStore, path_,
                                     "was not read, so there is nothing to take away.");
    std::uint64_t point = 0;
    auto fail = [&](ScriptResult r) {
        if (point && points_ && check_unchanged())
            if (const ScriptResult removed = points_->remove(path_, point); !removed)
                r.reason += " The restore point kept for it, " + path_text(removed.file) +
                            ", could not be removed.";
        keptPoint_ = 0;
        release();
        return r;
    };

    // As for a replace: the file read, under its lock, watched; nothing forbids taking it.
    if (auto r = lock_and_watch(steady_clock::now() + timing_.writerPatience); !r)
        return fail(r);
    native::Status locked;
    if (auto e = native::status_of(lock_.fd(), locked))
        return fail(compare_failure(Code::ReadFailed, path_, e));
    if (!native::same_identity(locked, read_))
        return fail(changed_since_read(path_));
    fs::path target;
    native::Status status;
    if (auto r = check_replaceable(target, status); !r)
        return fail(r);
    if (points_)
        if (const ScriptResult kept =
                points_->take(path_, bytes_, trigger, &point, nullptr, &keptPoint_);
            !kept)
            return fail(no_restore_point(path_, "was left where it is", kept));
    if (auto r = check_locked_unchanged(); !r)
        return fail(r);
    if (writer_came())
        return fail(being_written({}, false));

    // Windows takes away no file that is open: closed here, its lock kept.
    lock_.close_before_replace();
    ScriptResult done = dispose(target);
    if (!done)
        return fail(done);
    release();
    bytes_.clear();
    open_ = false;
    return done;
}

}  // namespace vandralis
