// vandralis-save history and restore: the restore points of a savegame, and putting one back.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "script/cp1252.h"
#include "script/file_io.h"
#include "script/lines.h"
#include "script/reader.h"
#include "script/restore_points.h"
#include "script/script_edit.h"

namespace vandralis::cli {

namespace {

// The values a savegame's bytes give, from the window's starting values, as show reads them.
SaveValues values_of(std::string_view bytes)
{
    SaveValues values;
    SaveLines lines;
    if (is_line_form(bytes))
        read_script(bytes, values, lines);
    else
        read_script(to_line_form(bytes), values, lines);
    return values;
}

bool same_value(const FieldDef& field, const SaveValues& a, const SaveValues& b)
{
    if (field.text)
        return a.*field.text == b.*field.text;
    if (field.flag)
        return a.*field.flag == b.*field.flag;
    return a.*field.choice == b.*field.choice;
}

// A value as a person reads it on one line: text decoded and quoted where it would not stand
// on its own (empty, or with blanks), control characters escaped.
std::string plain_value(const FieldDef& field, const SaveValues& values)
{
    if (!field.text)
        return field_to_json(field, values);
    const std::string text = printable(cp1252_to_utf8(values.*field.text), Backslash::Doubled);
    if (text.empty() || text.find_first_of(" ;") != std::string::npos)
        return "\"" + text + "\"";
    return text;
}

// What restoring `then` over `now` changes: "charEnergy 100 → 90; charCanFly true → false".
std::string changes_text(std::string_view nowBytes, std::string_view thenBytes)
{
    if (nowBytes == thenBytes)
        return "the same as now";
    const SaveValues now = values_of(nowBytes);
    const SaveValues then = values_of(thenBytes);
    std::string out;
    for (const FieldDef& field : kFields) {
        if (same_value(field, now, then))
            continue;
        out += (out.empty() ? "" : "; ") + std::string(field.name) + " " +
               plain_value(field, now) + " \u2192 " + plain_value(field, then);
    }
    return out.empty() ? "no value differs; other lines do" : out;
}

std::string changes_json(std::string_view nowBytes, std::string_view thenBytes)
{
    const SaveValues now = values_of(nowBytes);
    const SaveValues then = values_of(thenBytes);
    std::string out = "{";
    for (const FieldDef& field : kFields) {
        if (same_value(field, now, then))
            continue;
        out += (out.size() > 1 ? ", " : "") + json_string(field.name) + ": [" +
               field_to_json(field, now) + ", " + field_to_json(field, then) + "]";
    }
    return out + "}";
}

// The user's restore points; nullopt with the reason in `failure` where there is no folder.
std::optional<RestorePoints> user_points(ScriptResult& failure)
{
    RestorePoints points = RestorePoints::for_user();
    if (!points.unavailable().empty()) {
        failure =
            ScriptResult::failure(ScriptResult::Code::ReadFailed, {}, points.unavailable() + ".");
        return std::nullopt;
    }
    return points;
}

}  // namespace

int run_history(const Invocation& invocation, std::ostream& out, std::ostream& err)
{
    auto fail = [&](ScriptResult result) {
        report_failure(err, result.message());
        return kExitFailure;
    };
    ScriptResult failure;
    const std::optional<RestorePoints> store = user_points(failure);
    if (!store)
        return fail(failure);
    std::string now;
    if (ScriptResult r = read_file(invocation.file, now); !r)
        return fail(r);
    std::vector<RestorePoint> points;
    if (ScriptResult r = store->list(invocation.file, points); !r)
        return fail(r);

    if (invocation.json) {
        out << "[";
        bool first = true;
        for (const RestorePoint& point : points) {
            std::string then;
            if (ScriptResult r = store->read(point, then); !r)
                return fail(r);
            out << (first ? "\n" : ",\n") << "  {\"id\": " << point.id
                << ", \"time\": " << json_string(utc_time_text(point.time))
                << ", \"trigger\": " << json_string(trigger_name(point.trigger))
                << ", \"bytes\": " << point.bytes << ", \"changes\": " << changes_json(now, then)
                << "}";
            first = false;
        }
        out << (first ? "]\n" : "\n]\n");
        return finish_output(out, err);
    }
    if (points.empty())
        out << "No restore points of " << printable(path_text(invocation.file)) << " yet.\n";
    for (const RestorePoint& point : points) {
        std::string then;
        if (ScriptResult r = store->read(point, then); !r)
            return fail(r);
        std::string trigger(trigger_name(point.trigger));
        trigger.resize(7, ' ');
        out << point.id << "  " << local_time_text(point.time) << "  " << trigger << "  "
            << changes_text(now, then) << "\n";
    }
    return finish_output(out, err);
}

int run_restore(const Invocation& invocation, std::ostream& out, std::ostream& err)
{
    const std::filesystem::path backup = backup_path(invocation.file);
    auto fail = [&](ScriptResult result) {
        if (result.file.empty())
            result.file = invocation.file;
        if (result.backupReplaced)
            result.reason += " It is unchanged; its backup " + path_text(backup) +
                             " now holds it as it was read.";
        report_failure(err, result.message());
        return kExitFailure;
    };
    ScriptResult failure;
    const std::optional<RestorePoints> store = user_points(failure);
    if (!store)
        return fail(failure);
    std::vector<RestorePoint> points;
    if (ScriptResult r = store->list(invocation.file, points); !r)
        return fail(r);
    const RestorePoint* point = nullptr;
    for (const RestorePoint& p : points)
        if (p.id == invocation.id)
            point = &p;
    if (!point)
        return fail(ScriptResult::failure(
            ScriptResult::Code::NotFound, invocation.file,
            "has no restore point " + std::to_string(invocation.id) +
                "; vandralis-save history lists the ones it has."));
    std::string then;
    if (ScriptResult r = store->read(*point, then); !r)
        return fail(r);

    if (invocation.dryRun) {
        std::string now;
        if (ScriptResult r = read_file(invocation.file, now); !r)
            return fail(r);
        out << "restoring " << point->id << " would change: " << changes_text(now, then) << "\n";
        return finish_output(out, err);
    }
    if (!invocation.noBackup && same_file(invocation.file, backup))
        return fail(ScriptResult::failure(
            ScriptResult::Code::WriteFailed, invocation.file,
            "is its own backup (" + path_text(backup.filename()) +
                "), so no copy of it could be kept; use --no-backup to write it anyway."));

    // As set writes: under the script's lock, against what was read, after a backup; the
    // state replaced is kept as a restore point of its own, so this can be undone too.
    ScriptEdit edit(invocation.file);
    edit.keep_restore_points(&*store);
    if (ScriptResult r = edit.open(ScriptEdit::Lock::Keep); !r)
        return fail(r);
    if (edit.bytes() == then)
        return kExitOk;  // already as the point keeps it: nothing to write, nothing to keep
    const ScriptResult saved =
        invocation.noBackup ? edit.replace(then, RestoreTrigger::Restore)
                            : edit.replace_with_backup(then, backup, RestoreTrigger::Restore);
    if (!saved)
        return fail(saved);
    if (!saved.warning.empty())
        report_failure(err, "warning: " + saved.warning);
    return kExitOk;
}

}  // namespace vandralis::cli
