#include "script/writer.h"

#include "script/file_io.h"
#include "script/staged_file.h"
#include "script/walk.h"

namespace vandralis {
namespace {

constexpr const char* kLineBreakReason = "holds a line break, which would split its line in two.";
constexpr const char* kQuoteReason =
    "holds a double quote, which would end its quoted text early for the game.";

}  // namespace

ScriptResult check_writable(const SaveValues& values, const SaveValues& asRead,
                            const SaveLines& lines)
{
    using Code = ScriptResult::Code;
    if (lines.count == 0)
        return ScriptResult::failure(
            Code::EmptyStore, {}, "no savegame has been read, so there is nothing to write back.");
    if (lines.count > SaveLines::kCapacity)
        return ScriptResult::failure(Code::TooManyLines, {},
                                     "the savegame has " + std::to_string(lines.count) +
                                         " lines; at most " + std::to_string(SaveLines::kCapacity) +
                                         " can be written back, so it is left as it is.");
    // Only new values that go into a line matter: a field whose line the script lacks is never
    // written, and one left as read goes back in the line it came from.
    const FieldMask checked = fields_with_lines(lines) & changed_fields(values, asRead);
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const FieldDef& f = kFields[i];
        if (checked.test(i) && f.text &&
            (values.*f.text).find_first_of("\r\n") != std::string::npos)
            return ScriptResult::failure(Code::BadFieldValue, {}, kLineBreakReason,
                                         std::string(f.name));
    }
    return ScriptResult::success();
}

ScriptResult check_new_value(const FieldDef& field, std::string_view bytes)
{
    const auto at = bytes.find_first_of(field.refused);
    if (at == std::string_view::npos)
        return ScriptResult::success();
    return ScriptResult::failure(ScriptResult::Code::BadFieldValue, {},
                                 bytes[at] == '"' ? kQuoteReason : kLineBreakReason,
                                 std::string(field.name));
}

std::string render_script(const SaveValues& values, const SaveValues& asRead, SaveLines& lines)
{
    const FieldMask changed = changed_fields(values, asRead);
    std::size_t size = 0;
    for (const auto& line : lines.lines)
        size += line.size() + 2;
    std::string out;
    out.reserve(size + 256);

    // Every matching line is rewritten, not only the first; each is tested as it was read.
    SectionWalk walk;
    for (auto& line : lines.lines) {
        if (const FieldGroup group = walk.step(line))
            if (auto built = build_line(line, group, values, changed))
                line = std::move(*built);
        out += line;
        out += "\r\n";
    }
    return out;
}

ScriptResult Save_save(const std::filesystem::path& Save, const SaveValues& values,
                       const SaveValues& asRead, SaveLines& lines, const AsRead& expected,
                       FileRecord* written)
{
    if (auto check = check_writable(values, asRead, lines); !check) {
        check.file = Save;
        return check;
    }
    // The store takes the rewritten lines only once they are on disk: a failed Save tried again
    // rebuilds the lines as read, not the lines it built the first time.
    SaveLines rewritten = lines;
    auto r = write_file_atomic(Save, render_script(values, asRead, rewritten), &expected, written);
    if (r)
        lines = std::move(rewritten);
    return r;
}

ScriptResult save_with_backup(const std::filesystem::path& Save,
                              const std::filesystem::path& backup, const SaveValues& values,
                              const SaveValues& asRead, SaveLines& lines, const AsRead& expected,
                              FileRecord* written)
{
    namespace fs = std::filesystem;
    if (auto check = check_writable(values, asRead, lines); !check) {
        check.file = Save;
        return check;
    }
    // The backup of a .bak file would be the file itself: no copy of it as it was would stay.
    if (same_file(backup, Save))
        return ScriptResult::failure(ScriptResult::Code::WriteFailed, Save,
                                     "is its own backup (" + path_text(backup.filename()) +
                                         "), so no copy of it could be kept.");

    // 1. The backup's content: the script as it is on disk now, which has to be what was read.
    //    A caller that holds the bytes it read has them checked against the disk at step 4.
    std::string readNow;
    AsRead onDisk = expected;
    if (expected.holdsBytes()) {
        if (auto r = check_unchanged_at_a_glance(Save, expected.record); !r)
            return r;
    } else {
        FileRecord record;
        if (auto r = read_file(Save, readNow, &record); !r)
            return r.code == ScriptResult::Code::NotFound ? gone_since_read(Save) : r;
        if (record != expected.record)
            return changed_since_read(Save);
        onDisk = AsRead(record, readNow);
    }
    const std::string_view current = onDisk.bytes;

    // 2. The new script and the new backup, each complete on disk but not yet in place. The
    //    backup takes the script's owner and permissions: it holds the same game.
    SaveLines rewritten = lines;
    const std::string text = render_script(values, asRead, rewritten);
    StagedFile script;
    if (auto r = script.stage(Save, text); !r)
        return r;
    StagedFile copy;
    if (auto r = copy.stage(backup, current, script.target()); !r)
        return r;

    // 3. Keep the earlier backup aside until the new script is in place. Should the run end
    //    meanwhile, the earlier backup goes back in its place.
    const fs::path old_backup = copy.target();
    fs::path kept;
    PendingFile keptBackup;
    if (copy.replacesAFile()) {
        kept = temporary_name(old_backup);
        keptBackup.watch(kept, old_backup);
        if (auto r = replace_by_rename(old_backup, kept); !r) {
            r.file = backup;
            return r;
        }
    }

    // 4. The new backup, then, if the script on disk is still what was read, the new script.
    //    A failure puts the earlier backup back, or takes away the new one where there was none.
    bool backupPlaced = false;
    PendingFile newBackup;
    auto undo = [&](ScriptResult failure) {
        std::error_code ec;
        if (!kept.empty()) {
            if (!replace_by_rename(kept, old_backup)) {
                failure.untouched = false;
                failure.reason += " The earlier backup could not be put back in its place and is "
                                  "kept as " +
                                  path_text(kept) + ".";
            }
        } else if (backupPlaced && !fs::remove(old_backup, ec)) {
            failure.untouched = false;
            failure.reason +=
                " The new backup " + path_text(old_backup) + " could not be removed again.";
        }
        return failure;
    };
    if (auto r = copy.commit(); !r)
        return undo(r);
    backupPlaced = true;
    if (kept.empty())
        newBackup.watch(old_backup);
    if (auto r = check_unchanged(Save, onDisk); !r)
        return undo(r);
    if (auto r = script.commit(written); !r)
        return undo(r);
    newBackup.forget();
    keptBackup.watch(kept);  // from now on the earlier backup is only removed

    // 5. Both are in place; the earlier backup can go, and the folders are flushed.
    std::string warnings;
    auto warn = [&](const std::string& warning) {
        if (!warning.empty())
            warnings += (warnings.empty() ? "" : " ") + warning;
    };
    if (std::error_code ec; !kept.empty() && !fs::remove(kept, ec))
        warn("The earlier backup could not be removed and is still there as " + path_text(kept) +
             ".");
    keptBackup.forget();
    warn(sync_folder_of(script.target()));
    if (old_backup.parent_path() != script.target().parent_path())
        warn(sync_folder_of(old_backup));
    lines = std::move(rewritten);
    ScriptResult done;
    done.warning = warnings;
    return done;
}

}  // namespace vandralis
