#include "savegame/savegame_moves.h"

#include <cerrno>
#include <memory>

#include "safefile/file_io.h"
#include "safefile/native_file.h"
#include "safefile/savegame_key.h"
#include "safefile/temporary_file.h"

namespace vandralis {
namespace fs = std::filesystem;
using Code = ScriptResult::Code;

namespace {

// One file of a savegame, and what it is to become.
struct Change {
    fs::path file;
    bool script = true;  // a script keeps restore points (with its thumbnail); a thumbnail none
    std::unique_ptr<ScriptEdit> edit;
    bool existed = false;
    std::string before;                // what it held, as read
    std::optional<std::string> after;  // what it is to hold; nullopt: taken away
    std::optional<fs::path> backup;
    RestoreTrigger trigger = RestoreTrigger::Copy;
    ScriptEdit::Disposal dispose;  // how it is taken away
    bool done = false;
    std::optional<TrashedFile> trashed;

    // Whether anything is to happen to it.
    bool changes() const { return after.has_value() || existed; }
};

// What a file is, following links: whether it exists.
bool present(const fs::path& file)
{
    native::Status status;
    return !native::status_of(file, status) && status.kind != native::Kind::Missing;
}

// Opens the edit of `c`'s file: reads it where it exists (waiting for a program that writes
// it, refusing one that keeps it locked), else holds it as missing.
ScriptResult open_change(Change& c, const SlotMoveOptions& options)
{
    c.edit = std::make_unique<ScriptEdit>(c.file, options.timing);
    if (options.waiting)
        c.edit->on_waiting(options.waiting);
    if (!c.script)
        c.edit->set_content(ScriptEdit::Content::Picture);
    c.edit->keep_restore_points(c.script ? options.points : nullptr);
    c.existed = present(c.file);
    if (!c.existed)
        return c.edit->open_absent();
    ScriptResult r = c.edit->open();
    if (r)
        c.before = c.edit->bytes();
    return r;
}

ScriptResult delete_file(const fs::path& file)
{
    if (const native::Error e = native::remove_file(file); e)
        return ScriptResult::failure(Code::WriteFailed, file,
                                     "cannot be deleted: " + e.text() + ".");
    if (const native::Error e = native::sync_folder(file.parent_path()); e) {
        ScriptResult done;
        done.warning = path_text(file) +
                       " was deleted, but its folder could not be flushed to "
                       "disk (" +
                       e.text() + ").";
        return done;
    }
    return ScriptResult::success();
}

ScriptResult apply(Change& c)
{
    ScriptResult r;
    if (c.after)
        r = c.edit->replace(*c.after, c.existed ? c.backup : std::nullopt, c.trigger);
    else if (c.existed)
        r = c.edit->remove(c.dispose, c.trigger);
    c.done = r.ok();
    return r;
}

// Puts `c`'s file back as it was before apply().
ScriptResult undo(Change& c)
{
    // Its state before is kept already: putting it back keeps no second point.
    c.edit->keep_restore_points(nullptr);
    if (c.after && c.existed)
        return c.edit->replace(c.before, std::nullopt, c.trigger);
    if (c.after)
        return c.edit->remove(delete_file, c.trigger);
    if (c.trashed)
        if (ScriptResult back = put_back_from_trash(*c.trashed); back)
            return back;
    bool existed = false;
    ScriptResult written = write_new_file(c.file, {c.before}, existed);
    if (written && existed)
        return ScriptResult::failure(Code::Changed, c.file,
                                     "was created again by another program meanwhile, so it was "
                                     "left as that program wrote it.");
    return written;
}

// Changes the files in their order, after every check that can be made before; on a failure
// puts back those already changed.
ScriptResult run(std::vector<Change>& changes, SlotMoveReport& report)
{
    for (const Change& c : changes)
        if (c.changes())
            if (ScriptResult r = c.edit->check_writable(c.existed ? c.backup : std::nullopt); !r)
                return r;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        Change& c = changes[i];
        if (!c.changes())
            continue;
        ScriptResult r = apply(c);
        if (!r) {
            for (std::size_t j = i; j-- > 0;) {
                if (!changes[j].done)
                    continue;
                if (ScriptResult back = undo(changes[j]); back)
                    report.putBack.push_back(changes[j].file);
                else
                    report.notPutBack.push_back(back);
            }
            report.trashed.clear();
            return r;
        }
        if (!r.warning.empty())
            report.warning.append(report.warning.empty() ? "" : " ").append(r.warning);
        if (c.script)
            report.changed.push_back({c.file, c.existed, c.edit->kept_point()});
        else
            report.thumbnails.push_back(c.file);
        if (c.trashed)
            report.trashed.push_back(*c.trashed);
    }
    return ScriptResult::success();
}

// Refuses two names of one savegame, and a savegame whose thumbnail is the other's script (or
// the other way round): one file would be written as two.
ScriptResult check_apart(const fs::path& one, const fs::path& other, const std::string& what)
{
    std::vector<std::string> keys;
    for (const fs::path& file : {one, thumbnail_of(one), other, thumbnail_of(other)}) {
        std::string key;
        if (ScriptResult r = savegame_key(file, key); !r)
            return r;
        keys.push_back(std::move(key));
    }
    if (keys[0] == keys[2] || (present(one) && same_file(one, other)))
        return ScriptResult::failure(Code::WriteFailed, other,
                                     "is the same savegame as " + path_text(one) +
                                         ", so nothing was " + what + ".");
    if (keys[0] == keys[3] || keys[1] == keys[2] || keys[1] == keys[3])
        return ScriptResult::failure(Code::WriteFailed, other,
                                     "shares a file with " + path_text(one) +
                                         " (one thumbnail for both, or one's script the other's "
                                         "thumbnail), so nothing was " +
                                         what + ".");
    return ScriptResult::success();
}

ScriptResult missing(const fs::path& script, const std::string& what)
{
    return ScriptResult::failure(Code::NotFound, script,
                                 "does not exist, so there is nothing to " + what + ".");
}

// The script and thumbnail of a savegame as changes, opened.
ScriptResult open_pair(const fs::path& script, RestoreTrigger trigger,
                       const SlotMoveOptions& options, Change& scriptChange,
                       Change& thumbnailChange)
{
    scriptChange.file = script;
    scriptChange.trigger = trigger;
    thumbnailChange.file = thumbnail_of(script);
    thumbnailChange.script = false;
    thumbnailChange.trigger = trigger;
    scriptChange.dispose = thumbnailChange.dispose = delete_file;
    if (ScriptResult r = open_change(scriptChange, options); !r)
        return r;
    return open_change(thumbnailChange, options);
}

}  // namespace

fs::path thumbnail_of(const fs::path& script)
{
    fs::path bmp = script;
    bmp.replace_extension(".bmp");
    return bmp;
}

ScriptResult copy_savegame(const fs::path& src, const fs::path& dest,
                           const SlotMoveOptions& options, SlotMoveReport& report)
{
    report = {};
    if (!present(src))
        return missing(src, "copy");
    if (ScriptResult r = check_apart(src, dest, "copied"); !r)
        return r;
    // What is copied is read as any savegame is: whole, never while the game writes it.
    Change from;
    Change fromThumbnail;
    if (ScriptResult r = open_pair(src, RestoreTrigger::Copy, options, from, fromThumbnail); !r)
        return r;
    if (!from.existed)
        return missing(src, "copy");

    std::vector<Change> changes(2);
    if (ScriptResult r = open_pair(dest, RestoreTrigger::Copy, options, changes[0], changes[1]); !r)
        return r;
    changes[0].after = from.before;
    if (options.backup)
        changes[0].backup = backup_path(dest);
    // A thumbnail of its own would show another savegame's picture over this one.
    if (fromThumbnail.existed)
        changes[1].after = fromThumbnail.before;
    report.thumbnailCopied = fromThumbnail.existed;
    return run(changes, report);
}

ScriptResult swap_savegames(const fs::path& a, const fs::path& b, const SlotMoveOptions& options,
                            SlotMoveReport& report)
{
    report = {};
    if (ScriptResult r = check_apart(a, b, "swapped"); !r)
        return r;
    // Both scripts first, then both thumbnails: each script's restore point keeps its own
    // thumbnail as it was.
    std::vector<Change> changes(4);
    if (ScriptResult r = open_pair(a, RestoreTrigger::Swap, options, changes[0], changes[2]); !r)
        return r;
    if (ScriptResult r = open_pair(b, RestoreTrigger::Swap, options, changes[1], changes[3]); !r)
        return r;
    if (!changes[0].existed && !changes[1].existed)
        return ScriptResult::failure(Code::NotFound, a,
                                     "does not exist, and neither does " + path_text(b) +
                                         ", so there is nothing to swap.");
    for (const auto& [to, from] :
         {std::pair{0, 1}, std::pair{1, 0}, std::pair{2, 3}, std::pair{3, 2}})
        if (changes[from].existed)
            changes[to].after = changes[from].before;
    return run(changes, report);
}

ScriptResult delete_savegame(const fs::path& script, Disposal disposal,
                             const SlotMoveOptions& options, SlotMoveReport& report)
{
    report = {};
    // The savegame the name gives, a link followed: what is taken away is the savegame, and
    // its thumbnail is the one beside it.
    std::error_code ec;
    const fs::path file = fs::canonical(script, ec);
    if (ec || !present(file))
        return missing(script, "delete");
    TrashCan can;
    if (disposal == Disposal::Trash)
        if (ScriptResult r = find_trash(file.parent_path(), can); !r)
            return r;

    std::vector<Change> changes(2);
    if (ScriptResult r = open_pair(file, RestoreTrigger::Delete, options, changes[0], changes[1]);
        !r)
        return r;
    if (!changes[0].existed)
        return missing(script, "delete");
    if (disposal == Disposal::Trash)
        for (Change& c : changes)
            c.dispose = [&can, &c](const fs::path& f) {
                TrashedFile trashed;
                ScriptResult r = move_to_trash(f, can, trashed);
                if (r)
                    c.trashed = trashed;
                return r;
            };
    return run(changes, report);
}

ScriptResult restore_thumbnail(const fs::path& script, const std::string& thumbnail,
                               bool scriptExisted, const ScriptEdit::Timing& timing)
{
    if (thumbnail.empty())
        return ScriptResult::success();
    Change c;
    c.file = thumbnail_of(script);
    c.script = false;
    SlotMoveOptions options;
    options.timing = timing;
    if (ScriptResult r = open_change(c, options); !r)
        return r;
    if ((c.existed && !scriptExisted) || (c.existed && c.before == thumbnail))
        return ScriptResult::success();
    return c.edit->replace(thumbnail, std::nullopt, RestoreTrigger::Restore);
}

}  // namespace vandralis
