#include "script/writer.h"

#include "script/file_io.h"
#include "script/rules.h"

namespace vandralis {
namespace {

bool begins(std::string_view line, std::string_view prefix)
{
    return line.substr(0, prefix.size()) == prefix;
}

// The game writes numbers with six decimals; the editor holds integer parts only.
std::string position_line(const std::string& x, const std::string& y, const std::string& z)
{
    return std::string(rules::kPosition) + x + ".000000 " + y + ".000000 " + z + ".000000";
}

std::string direction_line(const std::string& direction)
{
    return std::string(rules::kDirection) + "0.000000 " + direction + " 0.000000";
}

// Rewrites one stored line by the rules of the current section. All tests look at the line as
// it was read; every matching line is rewritten, not only the first.
void rewrite(std::string& line, ScriptSection& section, const SaveValues& v)
{
    using namespace rules;
    const std::string read = line;
    switch (section) {
    case ScriptSection::Main:
        if (begins(read, kTimeOfDay))
            line = std::string(kTimeOfDay) + v.timeOfDay;
        if (begins(read, kObjective))
            line = std::string(kObjective) + "\" \"" + v.objective + "\"";
        if (begins(read, kCharVehicle))
            section = ScriptSection::Char;
        break;
    case ScriptSection::Char:
        if (begins(read, kPosition))
            line = position_line(v.charPosX, v.charPosY, v.charPosZ);
        if (begins(read, kDirection))
            line = direction_line(v.charDirection);
        if (begins(read, kMaxEnergy))
            line = std::string(kMaxEnergy) + v.charMaxEnergy + ".000000";
        if (begins(read, kEnergy))
            line = std::string(kEnergy) + v.charEnergy + ".000000";
        if (begins(read, kMaxArtefacts))
            line = std::string(kMaxArtefacts) + v.charMaxArtefacts;
        if (begins(read, kCanFly))
            line = std::string(kCanFly) + (v.charCanFly ? "true" : "false");
        if (begins(read, kBackpack) && v.charBackpack >= 0 && v.charBackpack <= 2)
            line = std::string(kBackpack) + kBackpackLetters[v.charBackpack] + "\"";
        if (begins(read, kIslandVehicle))
            section = ScriptSection::Island;
        break;
    case ScriptSection::Island:
        if (begins(read, kPosition))
            line = position_line(v.islandPosX, v.islandPosY, v.islandPosZ);
        if (begins(read, kDirection)) {
            line = direction_line(v.islandDirection);
            section = ScriptSection::Done;
        }
        break;
    case ScriptSection::Done:
        break;
    }
}

bool could_be_rewritten(std::string_view line)
{
    // Every recognised line begins with "."; most lines of a long script are not examined.
    return !line.empty() && line.front() == '.';
}

}  // namespace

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
    for (const auto& f : kTextFields) {
        if ((values.*f.member).find_first_of("\r\n") != std::string::npos)
            return ScriptResult::failure(Code::BadFieldValue, {},
                                         "holds a line break, which would split its line in two.",
                                         f.name);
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

    ScriptSection section = ScriptSection::Main;
    for (auto& line : lines.lines) {
        if (section != ScriptSection::Done && could_be_rewritten(line))
            rewrite(line, section, values);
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
