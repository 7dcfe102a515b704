#include "script/writer.h"

#include "script/file_io.h"
#include "script/walk.h"

namespace vandralis {

ScriptResult check_writable(const SaveValues& values, const SaveLines& lines)
{
    using Code = ScriptResult::Code;
    if (lines.count == 0)
        return ScriptResult::failure(Code::EmptyStore, {},
                                     "no savegame has been read, so there is nothing to write back.");
    if (lines.count > SaveLines::kCapacity)
        return ScriptResult::failure(
            Code::TooManyLines, {},
            "the savegame has " + std::to_string(lines.count) + " lines; at most " +
                std::to_string(SaveLines::kCapacity) + " can be written back, so it is left as it is.");
    for (const FieldDef& f : kFields) {
        if (f.text && (values.*f.text).find_first_of("\r\n") != std::string::npos)
            return ScriptResult::failure(Code::BadFieldValue, {},
                                         "holds a line break, which would split its line in two.",
                                         std::string(f.name));
    }
    return ScriptResult::success();
}

std::string render_script(const SaveValues& values, SaveLines& lines)
{
    std::size_t size = 0;
    for (const auto& line : lines.lines)
        size += line.size() + 2;
    std::string out;
    out.reserve(size + 256);

    // Every matching line is rewritten, not only the first; each is tested as it was read.
    SectionWalk walk;
    for (auto& line : lines.lines) {
        if (auto built = build_line(walk.step(line), values))
            line = std::move(*built);
        out += line;
        out += "\r\n";
    }
    return out;
}

ScriptResult Save_save(const std::filesystem::path& Save, const SaveValues& values, SaveLines& lines,
                       FileRecord* written)
{
    if (auto check = check_writable(values, lines); !check) {
        check.file = Save;
        return check;
    }
    return write_file_atomic(Save, render_script(values, lines), written);
}

ScriptResult save_with_backup(const std::filesystem::path& Save,
                              const std::filesystem::path& backup, const SaveValues& values,
                              SaveLines& lines, FileRecord* written)
{
    namespace fs = std::filesystem;
    using Code = ScriptResult::Code;
    if (auto check = check_writable(values, lines); !check) {
        check.file = Save;
        return check;
    }
    // 1. The new script, complete on disk but not yet in place.
    StagedFile script;
    if (auto r = script.stage(Save, render_script(values, lines)); !r)
        return r;

    // 2. The backup: the script as it is on disk now, also complete before anything moves.
    std::string current;
    if (auto r = read_file(Save, current); !r) {
        r.reason = "cannot be copied to its backup: " + r.reason;
        return r;
    }
    StagedFile copy;
    if (auto r = copy.stage(backup, current); !r)
        return r;

    // 3. Keep the earlier backup aside until the new script is in place.
    std::error_code ec;
    const fs::path old_backup = copy.target();
    fs::path kept;
    if (fs::exists(fs::symlink_status(old_backup, ec))) {
        if (fs::is_directory(old_backup, ec))
            return ScriptResult::failure(Code::WriteFailed, backup,
                                         "is a folder, so no backup can be made there; the "
                                         "savegame was not written.");
        kept = temporary_name(old_backup);
        if (auto r = replace_by_rename(old_backup, kept); !r) {
            r.file = backup;
            return r;
        }
    }
    auto restore_old_backup = [&](ScriptResult failure) {
        if (!kept.empty()) {
            if (auto r = replace_by_rename(kept, old_backup); !r)
                failure.reason += " The earlier backup could not be put back and is kept as " +
                                  path_text(kept.filename()) + ".";
        }
        return failure;
    };

    // 4. The new backup, then the new script.
    if (auto r = copy.commit(); !r)
        return restore_old_backup(r);
    if (auto r = script.commit(written); !r)
        return restore_old_backup(r);

    // 5. Both are in place; the earlier backup can go.
    ScriptResult done;
    if (!kept.empty() && !fs::remove(kept, ec))
        done.warning = "The earlier backup could not be removed and is still there as " +
                       path_text(kept.filename()) + ".";
    return done;
}

}  // namespace vandralis
