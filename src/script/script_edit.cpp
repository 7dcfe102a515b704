#include "script/script_edit.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "script/file_io.h"
#include "script/temporary_file.h"

namespace vandralis {
namespace fs = std::filesystem;
using Code = ScriptResult::Code;
using namespace std::chrono;

namespace {

// What the file at `file` is now, against what was read: Ok, Changed or NotFound. Compares
// identity, size and time first, then every byte, since a rewrite of the same size can fall
// within the clock's resolution.
Code compare_with(const fs::path& file, std::string_view bytes, const native::Status& read,
                  native::Error& error)
{
    const native::ReadingFile opened(file);
    if (!opened) {
        error = opened.error();
        return error.code == ENOENT && !error.windows ? Code::NotFound : Code::ReadFailed;
    }
    native::Status now;
    if ((error = native::status_of(opened.fd(), now)))
        return Code::ReadFailed;
    if (now.kind != native::Kind::Regular || !native::same_identity(now, read) ||
        now.size != bytes.size() || now.modified != read.modified)
        return Code::Changed;
    // Pieces of up to a MiB: a savegame in one read, and its end seen with one more. The
    // buffer is not cleared first; every byte compared was read into it.
    const std::size_t size = std::min<std::size_t>(bytes.size() + 1, std::size_t(1) << 20);
    const auto piece = std::make_unique_for_overwrite<char[]>(size);
    std::size_t at = 0;
    for (;;) {
        const long long n = native::read_some(opened.fd(), piece.get(), size);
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

bool ends_with_line_break(std::string_view bytes)
{
    return !bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r');
}

std::int64_t now_nanoseconds()
{
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

ScriptResult write_protected(const fs::path& file, const std::string& reason)
{
    return ScriptResult::failure(Code::WriteProtected, file, reason);
}

// Whether a save may replace `file` (as named: `named`), whose status is `status`. A new
// script keeps the old one's owner; `keepsOwner` false for a backup, which takes the script's.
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
    if (auto e = native::may_write(file))
        return write_protected(named, "cannot be changed by this user: " + e.text() + ".");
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

ScriptEdit::ScriptEdit(fs::path script, Timing timing)
    : path_(std::move(script)), timing_(timing)
{}

ScriptEdit::~ScriptEdit() = default;

ScriptResult ScriptEdit::lock()
{
    if (lock_.held())
        return ScriptResult::success();
    ScriptResult r = lock_.acquire(path_, timing_.lockPatience);
    if (r.code == Code::NotFound && open_)
        return gone_since_read(path_);
    return r;
}

ScriptResult ScriptEdit::open(Lock keep)
{
    auto r = lock();
    std::string bytes;
    native::Status status;
    // Read through the descriptor the lock is on, where there is one.
    if (r)
        r = lock_.fd() >= 0 ? read_file(lock_.fd(), path_, bytes, &status)
                            : read_file(path_, bytes, &status);
    if (r)
        r = wait_while_written(bytes, status);
    if (keep == Lock::Release || !r)
        lock_.release();
    if (!r)
        return r;
    bytes_ = std::move(bytes);
    read_ = status;
    open_ = true;
    return r;
}

ScriptResult ScriptEdit::wait_while_written(std::string& bytes, native::Status& status) const
{
    const auto recent = duration_cast<nanoseconds>(timing_.recent).count();
    const auto age = now_nanoseconds() - status.modified;
    // An old file is as the game left it. (A time far in the future is a wrong clock.)
    if (age >= recent || age <= -recent)
        return ScriptResult::success();

    // The game writes a savegame in one go: it is done once the file keeps its size and time.
    const auto settle = duration_cast<nanoseconds>(timing_.settle).count();
    const auto giveUp = steady_clock::now() + timing_.giveUp;
    native::Status seen = status;
    for (;;) {
        const auto quiet = now_nanoseconds() - seen.modified;
        if (quiet < settle) {
            if (steady_clock::now() >= giveUp)
                break;
            std::this_thread::sleep_for(nanoseconds(settle - quiet));
        }
        native::Status now;
        if (auto e = native::status_of(path_, now); e || now.kind != native::Kind::Regular)
            break;  // the read that follows says what became of it
        if (now.size == seen.size && now.modified == seen.modified &&
            native::same_identity(now, seen) && now_nanoseconds() - now.modified >= settle)
            break;
        seen = now;
    }
    if (seen.size != status.size || seen.modified != status.modified ||
        !native::same_identity(seen, status)) {
        if (auto r = read_file(path_, bytes, &status); !r)
            return r;
    }
    // The game ends every line with CR LF: a fresh file that does not is only half written.
    if (!ends_with_line_break(bytes))
        return ScriptResult::failure(Code::BeingWritten, path_,
                                     "is still being written, probably by the game: it changed "
                                     "moments ago and does not end with a line break yet. Try "
                                     "again once the game has finished saving.");
    return ScriptResult::success();
}

ScriptResult ScriptEdit::check_unchanged() const
{
    native::Error error;
    switch (compare_with(path_, bytes_, read_, error)) {
    case Code::Ok: return ScriptResult::success();
    case Code::NotFound: return gone_since_read(path_);
    case Code::Changed: return changed_since_read(path_);
    default:
        return ScriptResult::failure(Code::ReadFailed, path_,
                                     "cannot be read again to see whether it changed: " +
                                         error.text() + ".");
    }
}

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
            return ScriptResult::failure(Code::WriteFailed, path_,
                                         "is a link to a file that cannot be found: " +
                                             ec.message() + ".");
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
    case native::Kind::Missing: return ScriptResult::success();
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
    if (const int injected = detail::save_step(SaveStep::ReplaceScript, path_, false))
        return step_failure(path_, "cannot be replaced with the new content",
                            native::Error::of(injected));
    bool swapped = false;
    if (auto e = staged.exchange_with(target, swapped); swapped) {
        if (e)
            return step_failure(path_, "cannot be replaced with the new content", e);
        detail::save_step(SaveStep::ReplaceScript, path_, true);
        // What was swapped out is the script as it was an instant ago. Should the game have
        // saved after the last check, its save goes back in place.
        native::Error error;
        if (compare_with(staged.path(), bytes_, read_, error) != Code::Ok) {
            bool again = false;
            if (auto back = staged.exchange_with(target, again); back || !again) {
                // The game's save stays under the temporary name rather than be lost.
                const fs::path kept = staged.path();
                staged.keep();
                ScriptResult r = changed_since_read(path_);
                r.reason += " The game's version could not be put back and is kept as " +
                            path_text(kept) + "; " + path_text(path_) +
                            " holds the values of this save.";
                return r;
            }
            std::vector<fs::path> leftovers;
            staged.remove(leftovers);
            ScriptResult r = changed_since_read(path_);
            r.reason += leftovers_text(leftovers);
            return r;
        }
        std::vector<fs::path> leftovers;
        if (!staged.remove(leftovers))
            warning += "The old version of " + path_text(path_) + " could not be removed." +
                       leftovers_text(leftovers);
        return ScriptResult::success();
    }
    if (auto e = staged.rename_over(target))
        return step_failure(path_, "cannot be replaced with the new content", e);
    detail::save_step(SaveStep::ReplaceScript, path_, true);
    return ScriptResult::success();
}

ScriptResult ScriptEdit::finish(std::string_view text, const TemporaryFile& staged,
                                const fs::path& folder, std::string warning)
{
    bytes_.assign(text);
    read_ = staged.status();
    open_ = true;
    lock_.release();
    // The rename is done and the save with it; should the folder not reach the disk, a power
    // cut could still bring back the earlier version, which the user should hear of.
    native::Error flushed;
    if (const int injected = detail::save_step(SaveStep::FlushFolder, path_, false))
        flushed = native::Error::of(injected);
    else
        flushed = native::sync_folder(folder);
    detail::save_step(SaveStep::FlushFolder, path_, true);
    if (flushed) {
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

ScriptResult ScriptEdit::keep_restore_point(RestoreTrigger trigger) const
{
    if (!points_)
        return ScriptResult::success();
    const ScriptResult kept = points_->take(path_, bytes_, trigger);
    if (kept)
        return kept;
    return ScriptResult::failure(Code::WriteFailed, path_,
                                 "was not saved: no restore point of it could be kept (" +
                                     (kept.file.empty() ? kept.reason
                                                        : path_text(kept.file) + " " + kept.reason) +
                                     ")");
}

ScriptResult ScriptEdit::replace(std::string_view text, RestoreTrigger trigger)
{
    if (auto r = lock(); !r)
        return r;
    fs::path target;
    native::Status status;
    auto fail = [&](ScriptResult r, TemporaryFile* staged = nullptr) {
        std::vector<fs::path> leftovers;
        if (staged)
            staged->remove(leftovers);
        r.reason += leftovers_text(leftovers);
        lock_.release();
        return r;
    };
    if (auto r = check_replaceable(target, status); !r)
        return fail(r);
    native::Attributes attributes;
    if (auto e = native::read_attributes(target, status, attributes))
        return fail(step_failure(path_, "cannot read its attributes", e));
    TemporaryFile staged;
    if (auto r = staged.write(target, text, &attributes, path_); !r)
        return fail(r);
    if (auto r = keep_restore_point(trigger); !r)
        return fail(r, &staged);
    if (auto r = check_unchanged(); !r)
        return fail(r, &staged);
    std::string warning;
    if (auto r = put_in_place(staged, target, warning); !r)
        return fail(r, &staged);
    return finish(text, staged, target.parent_path(), warning);
}

ScriptResult ScriptEdit::replace_with_backup(std::string_view text, const fs::path& backup,
                                             RestoreTrigger trigger)
{
    if (auto r = lock(); !r)
        return r;
    fs::path target;
    native::Status status;
    TemporaryFile backupStaged;
    TemporaryFile scriptStaged;
    auto fail = [&](ScriptResult r) {
        std::vector<fs::path> leftovers;
        backupStaged.remove(leftovers);
        scriptStaged.remove(leftovers);
        r.reason += leftovers_text(leftovers);
        lock_.release();
        return r;
    };
    if (auto r = check_replaceable(target, status); !r)
        return fail(r);
    if (auto r = check_backup(backup); !r)
        return fail(r);
    native::Attributes attributes;
    if (auto e = native::read_attributes(target, status, attributes))
        return fail(step_failure(path_, "cannot read its attributes", e));

    // 1. Both new files complete on disk, neither in place. The backup is the script as read,
    //    with the script's owner, permissions and attributes: it holds the same game.
    if (auto r = backupStaged.write(backup, bytes_, &attributes, backup); !r)
        return fail(r);
    if (auto r = scriptStaged.write(target, text, &attributes, path_); !r)
        return fail(r);
    // 2. The script as it is kept as a restore point; nothing moves without one.
    if (auto r = keep_restore_point(trigger); !r)
        return fail(r);
    // 3. Nothing moves unless the script is still what was read.
    if (auto r = check_unchanged(); !r)
        return fail(r);
    // 4. The backup, then the script. From here on the backup holds the script as read.
    if (const int injected = detail::save_step(SaveStep::RenameBackup, backup, false))
        return fail(step_failure(backup, "cannot be replaced with the new backup",
                                 native::Error::of(injected)));
    if (auto e = backupStaged.rename_over(backup))
        return fail(step_failure(backup, "cannot be replaced with the new backup", e));
    detail::save_step(SaveStep::RenameBackup, backup, true);
    std::string warning;
    if (auto r = put_in_place(scriptStaged, target, warning); !r) {
        r.backupReplaced = true;
        return fail(r);
    }
    if (backup.parent_path() != target.parent_path())
        if (auto e = native::sync_folder(backup.parent_path()))
            warning += path_text(backup) + " was written, but its folder could not be flushed "
                                           "to disk (" +
                       e.text() + ").";
    return finish(text, scriptStaged, target.parent_path(), warning);
}

}  // namespace vandralis
