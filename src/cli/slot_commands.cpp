// vandralis-save copy, swap and delete: whole savegames, script and thumbnail, between slots
// and to the trash.
#include <ostream>
#include <string>

#include "cli/commands.h"
#include "restorepoints/restore_points.h"
#include "safefile/file_io.h"
#include "safefile/native_file.h"
#include "savegame/savegame_moves.h"

namespace vandralis::cli {

namespace {

// The path as every output line shows it: its text passed through printable.
std::string shown(const std::filesystem::path& file) { return printable(path_text(file)); }

// The one line of a failure: what failed, and what became of the files changed before it.
int report_move_failure(std::ostream& err, ScriptResult result, const SlotMoveReport& report,
                        const std::filesystem::path& fallback)
{
    // A failure that names no file is charged to `fallback`: the destination for copy, the first
    // file for swap and delete. This has to come first, because the backup sentence below derives
    // its path from result.file.
    if (result.file.empty())
        result.file = fallback;
    // The sentences are added in a fixed order: the note for the failure's code, then the backup
    // note, then each file put back, then each file that could not be put back.
    if (result.code == ScriptResult::Code::NoRestorePoint)
        result.reason += " Nothing was changed.";
    if (result.code == ScriptResult::Code::NoTrash)
        result.reason += " Nothing was changed; --permanently deletes it for good instead.";
    if (result.backupReplaced)
        result.reason += " It is unchanged; its backup " + path_text(backup_path(result.file)) +
                         " now holds it as it was read.";
    for (const std::filesystem::path& file : report.putBack)
        result.reason.append(" ").append(path_text(file)).append(" was put back as it was.");
    // For each file left changed, the loop looks through report.changed for the entry with the
    // same script and a nonzero point. That way the user is told which restore point holds its
    // earlier state; a point of 0 means none was kept.
    for (const ScriptResult& failed : report.notPutBack) {
        result.reason.append(" ")
            .append(path_text(failed.file))
            .append(" could not be put back: ")
            .append(failed.reason);
        for (const SlotMoveReport::Changed& changed : report.changed)
            if (changed.script == failed.file && changed.point)
                result.reason +=
                    " Its earlier state is restore point " + std::to_string(changed.point) + ".";
    }
    // Everything gathered above goes out as the single line that message() builds.
    report_failure(err, result.message());
    return kExitFailure;
}

// "its earlier state is restore point 7", or that it held none.
std::string earlier_state(const SlotMoveReport::Changed& changed)
{
    // Whether the slot held anything is checked before the point, so an empty slot reads "held no
    // savegame" whatever its point is. For example, held with point 7 gives "its earlier state is
    // restore point 7".
    if (!changed.held)
        return "it held no savegame before";
    if (!changed.point)
        return "no restore point was kept of its earlier state";
    return "its earlier state is restore point " + std::to_string(changed.point);
}

// The warning goes to err after the success line is already in out, and finish_output still
// decides the exit status.
int finish(std::ostream& out, std::ostream& err, const SlotMoveReport& report)
{
    if (!report.warning.empty())
        report_failure(err, "warning: " + report.warning);
    return finish_output(out, err);
}

// The options keep only the address of `points`, so the RestorePoints must outlive the move; each
// run_ function keeps it as a local for the whole call.
SlotMoveOptions options_for(const Invocation& invocation, const RestorePoints& points)
{
    SlotMoveOptions options;
    options.points = &points;
    options.backup = !invocation.noBackup;
    return options;
}

}  // namespace

int run_copy(const Invocation& invocation, std::ostream& out, std::ostream& err)
{
    const RestorePoints points = RestorePoints::for_user();
    SlotMoveReport report;
    const ScriptResult copied =
        copy_savegame(invocation.file, invocation.other, options_for(invocation, points), report);
    if (!copied)
        return report_move_failure(err, copied, report, invocation.other);
    // The first entry of report.changed is taken as the destination; at() throws if the report
    // lists none.
    const SlotMoveReport::Changed& dest = report.changed.at(0);
    std::string line =
        shown(invocation.other) + " now holds what " + shown(invocation.file) + " holds, " +
        (report.thumbnailCopied ? "with its thumbnail" : "with no thumbnail (it has none)") + "; " +
        earlier_state(dest);
    // The backup is mentioned only when the destination held a savegame whose script could be
    // backed up, and backups were not turned off.
    if (dest.held && !invocation.noBackup)
        line += " (its script also in its backup " + shown(backup_path(invocation.other)) + ")";
    out << line << ".\n";
    return finish(out, err, report);
}

int run_swap(const Invocation& invocation, std::ostream& out, std::ostream& err)
{
    const RestorePoints points = RestorePoints::for_user();
    SlotMoveReport report;
    const ScriptResult swapped =
        swap_savegames(invocation.file, invocation.other, options_for(invocation, points), report);
    if (!swapped)
        return report_move_failure(err, swapped, report, invocation.file);
    // One line is printed per changed slot. `self` is whichever argument that entry's script
    // matches, and `partner` is the other one.
    for (const SlotMoveReport::Changed& changed : report.changed) {
        const bool first = changed.script == invocation.file;
        const std::filesystem::path& self = first ? invocation.file : invocation.other;
        const std::filesystem::path& partner = first ? invocation.other : invocation.file;
        bool partnerHeld = false;
        // partnerHeld takes `held` from the entry that is not this one; with two entries that is
        // the other slot's, and with only one it stays false.
        for (const SlotMoveReport::Changed& other : report.changed)
            if (&other != &changed)
                partnerHeld = other.held;
        // If the partner held a savegame, the two were exchanged; otherwise this one moved into a
        // slot that was empty.
        if (partnerHeld)
            out << shown(self) << " now holds what " << shown(partner) << " held; "
                << earlier_state(changed) << ".\n";
        else
            out << shown(self) << " moved to " << shown(partner) << ", which held no savegame; "
                << earlier_state(changed) << ".\n";
    }
    return finish(out, err, report);
}

int run_delete(const Invocation& invocation, std::ostream& out, std::ostream& err)
{
    const RestorePoints points = RestorePoints::for_user();
    SlotMoveReport report;
    const ScriptResult deleted = delete_savegame(
        invocation.file, invocation.permanently ? Disposal::Permanently : Disposal::Trash,
        options_for(invocation, points), report);
    if (!deleted)
        return report_move_failure(err, deleted, report, invocation.file);
    // The first changed entry is the script whose restore point is offered below.
    const SlotMoveReport::Changed& script = report.changed.at(0);
    std::string line = shown(invocation.file);
    // An empty trashed path means the trash gave no new name, and the text then names the Recycle
    // Bin.
    if (invocation.permanently)
        line += " was deleted for good";
    else if (report.trashed.at(0).file.empty())
        line += " was moved to the Recycle Bin";
    else
        line += " was moved to the trash, as " + shown(report.trashed.at(0).file);
    if (!report.thumbnails.empty())
        line += ", with its thumbnail";
    // The restore hint appears only when a restore point was kept, that is, when the point is
    // nonzero.
    if (script.point)
        line += "; vandralis-save restore " + shown(invocation.file) + " " +
                std::to_string(script.point) + " brings it back";
    out << line << ".\n";
    return finish(out, err, report);
}

}  // namespace vandralis::cli
