// vandralis-save history and restore: the restore points of a savegame, and putting one back.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "restorepoints/restore_points.h"
#include "safefile/file_io.h"
#include "safefile/script_edit.h"
#include "savegame/restore.h"
#include "script/cp1252.h"

namespace vandralis::cli {

namespace {

// A value as a person reads it on one line: text decoded and quoted where it would not stand
// on its own (empty, or with blanks), control characters escaped.
std::string plain_value(const FieldDef& field, const SaveValues& values)
{
    // Flags and backpack choices read the same as in JSON: true, false or a number.
    if (!field.text)
        return field_to_json(field, values);
    // Text is decoded from Windows-1252 with doubled backslashes, so the savegame's own escapes
    // cannot pass for the tool's.
    std::string text = printable(cp1252_to_utf8(values.*field.text), Backslash::Doubled);
    // Quoted when empty or when it holds a blank or ";", since changes_text joins fields with ";
    // ": a name "a b" shows as "a b" in quotes.
    if (text.empty() || text.find_first_of(" ;") != std::string::npos)
        return "\"" + text + "\"";
    return text;
}

// What restoring `point` changes: "charEnergy 100 → 90; charCanFly true → false".
std::string changes_text(const RestorePreview& preview, const PointPreview& point)
{
    // When the point equals the current state the field loop is skipped.
    if (point.sameAsNow)
        return "the same as now";
    std::string out;
    // Fields are listed in kFields order, whatever the order of the changes.
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        if (!point.changed.test(i))
            continue;
        const FieldDef& field = kFields[i];
        out += (out.empty() ? "" : "; ") + std::string(field.name) + " " +
               plain_value(field, preview.values) + " " + std::string(arrow()) + " " +
               plain_value(field, point.values);
    }
    // An empty result here means the point differs from now, but in no field, only in other lines
    // of the script.
    return out.empty() ? "no value differs; other lines do" : out;
}

// Builds a JSON object mapping each changed field's name to a two-element array of now and then,
// e.g. {"charCanFly": [true, false]}.
std::string changes_json(const RestorePreview& preview, const PointPreview& point)
{
    std::string out = "{";
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        if (!point.changed.test(i))
            continue;
        const FieldDef& field = kFields[i];
        // A size above 1 means something follows the opening "{", so a comma is needed.
        out += (out.size() > 1 ? ", " : "") + json_string(field.name) + ": [" +
               field_to_json(field, preview.values) + ", " + field_to_json(field, point.values) +
               "]";
    }
    return out + "}";
}

}  // namespace

// Reads all restore points through preview_restore, then prints each with its id, time, trigger
// and what restoring it would change, or an array of JSON objects with --json.
int run_history(const Invocation& invocation, std::ostream& out, std::ostream& err)
{
    RestorePreview preview;
    // Unlike restore, a failure here is reported with the result's message alone, without the
    // backup notes of report_file_failure.
    if (const ScriptResult r = preview_restore(RestorePoints::for_user(), invocation.file, preview);
        !r) {
        report_failure(err, r.message());
        return kExitFailure;
    }

    // The "no restore points" sentence is for the plain form only; JSON gives "[]".
    if (invocation.json)
        out << "[";
    else if (preview.points.empty())
        out << "No restore points of " << printable(path_text(invocation.file)) << " yet.\n";
    bool first = true;
    for (const PointPreview& p : preview.points) {
        const RestorePoint& point = p.point;
        if (invocation.json) {
            // "changes" is null for a damaged point and when the savegame no longer exists, since
            // there is then nothing to compare with.
            out << (first ? "\n" : ",\n") << "  {\"id\": " << point.id
                << ", \"time\": " << json_string(utc_time_text(point.time))
                << ", \"trigger\": " << json_string(trigger_name(point.trigger))
                << ", \"bytes\": " << point.bytes
                << ", \"whole\": " << (point.whole() ? "true" : "false")
                << ", \"damage\": " << json_string(point.damage) << ", \"changes\": "
                << (point.whole() && preview.exists ? changes_json(preview, p) : "null") << "}";
        } else {
            std::string trigger(trigger_name(point.trigger));
            // resize pads short trigger names with blanks and cuts longer ones to 9 characters,
            // keeping the columns aligned.
            trigger.resize(9, ' ');
            out << point.id << "  " << local_time_text(point.time) << "  " << trigger << "  ";
            if (!point.whole())
                out << "damaged, never restored: " << point.damage << "\n";
            else if (!preview.exists)
                out << "brings back the deleted savegame\n";
            else
                out << changes_text(preview, p) << "\n";
        }
        first = false;
    }
    if (invocation.json)
        out << (first ? "]\n" : "\n]\n");
    return finish_output(out, err);
}

// The order is preview, find the id, check it can be restored, and the dry run, all before
// anything is written; the own-backup check comes only for a real write.
int run_restore(const Invocation& invocation, std::ostream& out, std::ostream& err)
{
    auto fail = [&](const ScriptResult& result) {
        return report_file_failure(err, result, invocation);
    };
    const RestorePoints store = RestorePoints::for_user();
    RestorePreview preview;
    if (ScriptResult r = preview_restore(store, invocation.file, preview); !r)
        return fail(r);
    // find returns null for an id the preview does not hold.
    const PointPreview* point = preview.find(invocation.id);
    if (!point)
        return fail(ScriptResult::failure(ScriptResult::Code::NotFound, invocation.file,
                                          "has no restore point " + std::to_string(invocation.id) +
                                              "; vandralis-save history lists the ones it has."));
    if (ScriptResult r = check_restorable(invocation.file, invocation.id, point); !r)
        return fail(r);
    // A dry run stops here; check_not_its_own_backup would let it pass in any case.
    if (invocation.dryRun) {
        out << "restoring " << point->point.id << " would "
            << (preview.exists ? "change: " + changes_text(preview, *point)
                               : std::string("bring back the deleted savegame"))
            << "\n";
        return finish_output(out, err);
    }
    if (ScriptResult own = check_not_its_own_backup(invocation); !own)
        return fail(own);

    // As set writes, after a backup; the state replaced is kept as a restore point of its own,
    // so this can be undone too.
    ScriptEdit edit(invocation.file);
    // A null store means the replaced state is not kept as a restore point.
    edit.keep_restore_points(invocation.noRestorePoint ? nullptr : &store);
    // With --no-backup no backup path is passed, so restore_point makes no backup.
    const RestoreOutcome restored = restore_point(
        edit, *point,
        invocation.noBackup ? std::nullopt : std::optional(backup_path(invocation.file)));
    // Nothing needed writing: exit 0, with any warning still shown.
    if (restored.unchanged) {
        if (!restored.script.warning.empty())
            report_failure(err, "warning: " + restored.script.warning);
        return kExitOk;
    }
    // The script was written but the thumbnail was not: the thumbnail's failure is reported, with
    // a sentence saying the script itself was restored.
    if (restored.script && !restored.thumbnail) {
        ScriptResult r = restored.thumbnail;
        r.reason.append(" ")
            .append(path_text(invocation.file))
            .append(" itself was restored; its thumbnail is as it was before.");
        return report_written(err, r, invocation);
    }
    return report_written(err, restored.script, invocation);
}

}  // namespace vandralis::cli
