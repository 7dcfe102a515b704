// vandralis-save history and restore: the restore points of a savegame, and putting one back.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "script/cp1252.h"
#include "safefile/file_io.h"
#include "script/reader.h"
#include "restorepoints/restore_points.h"
#include "savegame/savegame_moves.h"
#include "safefile/script_edit.h"
#include "script/walk.h"

namespace vandralis::cli {

namespace {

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
std::string changes_text(std::string_view nowBytes, const SaveValues& now,
                         std::string_view thenBytes)
{
    if (nowBytes == thenBytes)
        return "the same as now";
    const SaveValues then = values_in(thenBytes);
    const FieldMask changed = changed_fields(then, now);
    std::string out;
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        if (!changed.test(i))
            continue;
        const FieldDef& field = kFields[i];
        out += (out.empty() ? "" : "; ") + std::string(field.name) + " " + plain_value(field, now) +
               " " + std::string(arrow()) + " " + plain_value(field, then);
    }
    return out.empty() ? "no value differs; other lines do" : out;
}

std::string changes_json(const SaveValues& now, std::string_view thenBytes)
{
    const SaveValues then = values_in(thenBytes);
    const FieldMask changed = changed_fields(then, now);
    std::string out = "{";
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        if (!changed.test(i))
            continue;
        const FieldDef& field = kFields[i];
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
    auto fail = [&](const ScriptResult& result) {
        report_failure(err, result.message());
        return kExitFailure;
    };
    ScriptResult failure;
    const std::optional<RestorePoints> store = user_points(failure);
    if (!store)
        return fail(failure);
    // A savegame that is gone still has its points: restoring one brings it back.
    std::string nowBytes;
    const ScriptResult read = read_file(invocation.file, nowBytes);
    const bool exists = read.code != ScriptResult::Code::NotFound;
    if (exists && !read)
        return fail(read);
    const SaveValues now = values_in(nowBytes);
    std::vector<RestorePoint> points;
    if (ScriptResult r = store->list(invocation.file, points); !r)
        return fail(r);

    if (invocation.json)
        out << "[";
    else if (points.empty())
        out << "No restore points of " << printable(path_text(invocation.file)) << " yet.\n";
    bool first = true;
    for (const RestorePoint& point : points) {
        std::string then;
        if (point.whole())
            if (ScriptResult r = store->read(point, then); !r)
                return fail(r);
        if (invocation.json) {
            out << (first ? "\n" : ",\n") << "  {\"id\": " << point.id
                << ", \"time\": " << json_string(utc_time_text(point.time))
                << ", \"trigger\": " << json_string(trigger_name(point.trigger))
                << ", \"bytes\": " << point.bytes
                << ", \"whole\": " << (point.whole() ? "true" : "false")
                << ", \"damage\": " << json_string(point.damage)
                << ", \"changes\": " << (point.whole() && exists ? changes_json(now, then) : "null")
                << "}";
        } else {
            std::string trigger(trigger_name(point.trigger));
            trigger.resize(9, ' ');
            out << point.id << "  " << local_time_text(point.time) << "  " << trigger << "  ";
            if (!point.whole())
                out << "damaged, never restored: " << point.damage << "\n";
            else if (!exists)
                out << "brings back the deleted savegame\n";
            else
                out << changes_text(nowBytes, now, then) << "\n";
        }
        first = false;
    }
    if (invocation.json)
        out << (first ? "]\n" : "\n]\n");
    return finish_output(out, err);
}

int run_restore(const Invocation& invocation, std::ostream& out, std::ostream& err)
{
    auto fail = [&](const ScriptResult& result) {
        return report_file_failure(err, result, invocation);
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
        return fail(ScriptResult::failure(ScriptResult::Code::NotFound, invocation.file,
                                          "has no restore point " + std::to_string(invocation.id) +
                                              "; vandralis-save history lists the ones it has."));
    std::string then;
    std::string thumbnail;
    if (ScriptResult r = store->read(*point, then, &thumbnail); !r)
        return fail(r);

    std::string now;
    const ScriptResult read = read_file(invocation.file, now);
    const bool exists = read.code != ScriptResult::Code::NotFound;
    if (invocation.dryRun) {
        if (exists && !read)
            return fail(read);
        out << "restoring " << point->id << " would "
            << (exists ? "change: " + changes_text(now, values_in(now), then)
                       : std::string("bring back the deleted savegame"))
            << "\n";
        return finish_output(out, err);
    }
    if (ScriptResult own = check_not_its_own_backup(invocation); !own)
        return fail(own);

    // As set writes: under the script's lock, against what was read, after a backup; the
    // state replaced is kept as a restore point of its own, so this can be undone too.
    ScriptEdit edit(invocation.file);
    edit.keep_restore_points(invocation.noRestorePoint ? nullptr : &*store);
    if (!exists) {
        if (ScriptResult r = edit.open_absent(); !r)
            return fail(r);
    } else if (ScriptResult r = edit.open(ScriptEdit::Lock::Keep); !r) {
        return fail(r);
    } else if (!r.warning.empty()) {
        report_failure(err, "warning: " + r.warning);
    }
    if (exists && edit.bytes() == then)
        return kExitOk;  // already as the point keeps it: nothing to write, nothing to keep
    const ScriptResult saved = edit.replace(
        then,
        invocation.noBackup || !exists ? std::nullopt : std::optional(backup_path(invocation.file)),
        RestoreTrigger::Restore);
    // The savegame as it was is its script and its thumbnail: the picture of now is in the
    // restore point just kept.
    if (saved)
        if (ScriptResult r = restore_thumbnail(invocation.file, thumbnail, exists); !r) {
            r.reason.append(" ")
                .append(path_text(invocation.file))
                .append(" itself was restored; its thumbnail is as it was before.");
            return report_written(err, r, invocation);
        }
    return report_written(err, saved, invocation);
}

}  // namespace vandralis::cli
