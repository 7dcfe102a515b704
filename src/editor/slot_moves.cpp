// The editor's commands on whole savegames: copy to another slot, swap two, move to the trash,
// from a thumbnail's context menu or by dragging one thumbnail onto another.
#include <QFileInfo>

#include "editor/editor_words.h"
#include "editor/savegame_controller.h"
#include "safefile/file_io.h"
#include "savefiles/slot_files.h"
#include "savefiles/thumbnail_file.h"
#include "savegame/savegame_moves.h"

namespace vandralis {

namespace {

// How a savegame is named inside a sentence: "Slot 5", "the quick-save".
QString named(int slot)
{
    // Slot numbers here are the 1-based ones that slotFiles takes, so named(5) gives "Slot 5".
    return slot == kQuicksaveSlot ? SavegameController::tr("the quick-save")
                                  : SavegameController::tr("Slot %1").arg(slot);
}

// The same at the start of a sentence.
QString Named(int slot)
{
    QString name = named(slot);
    // Only the first character of the translated text is raised, so "the quick-save" becomes "The
    // quick-save".
    name[0] = name[0].toUpper();
    return name;
}

// Takes a zero-based index from 0 to kSlotCount-1; callers add one to get the slot number.
bool isSlot(int index) { return index >= 0 && index < kSlotCount; }

// What a failed move means for the files: what failed, and what became of those changed
// before it.
QString failureText(const QString& doing, const ScriptResult& failed, const SlotMoveReport& report)
{
    // Builds the first sentence from the failing file and its reason; the sentences that follow
    // say what became of each file touched earlier.
    QString text = SavegameController::tr("Could not %1: %2: %3.")
                       .arg(doing, nativePath(failed.file), reasonOf(failed));
    // The failing script itself is untouched, but its backup file was overwritten with the
    // script's contents as read.
    if (failed.backupReplaced)
        text +=
            SavegameController::tr(" It is unchanged; its backup %1 now holds it as it was read.")
                .arg(nativePath(backup_path(failed.file)));
    QStringList after;
    for (const std::filesystem::path& file : report.putBack)
        after << SavegameController::tr("%1 was put back as it was.").arg(nativePath(file));
    for (const ScriptResult& notBack : report.notPutBack) {
        QString line = SavegameController::tr("%1 could not be put back: %2.")
                           .arg(nativePath(notBack.file), reasonOf(notBack));
        // A restore point is named for a file that could not be put back only when its Changed
        // entry has a nonzero point.
        for (const SlotMoveReport::Changed& changed : report.changed)
            if (changed.script == notBack.file && changed.point)
                line += SavegameController::tr(" Its earlier state is restore point %1.")
                            .arg(changed.point);
        after << line;
    }
    // "Nothing was changed" is added only when no file was put back or left changed and no backup
    // was replaced.
    if (after.isEmpty() && !failed.backupReplaced)
        after << SavegameController::tr("Nothing was changed.");
    return text + QLatin1Char('\n') + after.join(QLatin1Char(' '));
}

// "its earlier state is restore point 7", or that it held no savegame.
QString earlierState(const SlotMoveReport::Changed& changed)
{
    // Three cases, in this order: the slot held nothing; it held something but point is zero;
    // otherwise the point number is quoted.
    if (!changed.held)
        return SavegameController::tr("it held no savegame before");
    if (!changed.point)
        return SavegameController::tr("no restore point was kept of its earlier state");
    return SavegameController::tr("its earlier state is restore point %1").arg(changed.point);
}

// Returns a pointer into report.changed, so it is valid only while that report lives and its
// vector is not changed.
const SlotMoveReport::Changed* changedOf(const SlotMoveReport& report, const QString& script)
{
    for (const SlotMoveReport::Changed& changed : report.changed)
        if (changed.script == toFsPath(script))
            return &changed;
    return nullptr;
}

}  // namespace

bool SavegameController::holdsSavegame(int index) const
{
    // Takes a zero-based index, and the slot's file is that of slot index + 1; it is true only
    // when the script is a regular file.
    return isSlot(index) && QFileInfo(slotFiles(gamepath_, index + 1).script).isFile();
}

std::vector<SlotChoice> SavegameController::slotChoices(int except) const
{
    std::vector<SlotChoice> choices;
    // Lists every slot from 1 to kSlotCount, and disables only the one whose number equals
    // `except`; an `except` outside that range disables none.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const SlotFiles files = slotFiles(gamepath_, slot);
        SlotChoice choice;
        choice.slot = slot;
        choice.name = slot == kQuicksaveSlot ? tr("Quicksave") : tr("Slot %1").arg(slot);
        choice.holds = slotHolds(files.script);
        choice.thumbnail = readThumbnail(files.thumbnail, QSize(48, 48));
        choice.enabled = slot != except;
        if (!choice.enabled)
            choice.holds += tr(" (this savegame)");
        choices.push_back(std::move(choice));
    }
    return choices;
}

// Returns false only when the player declined to go on without a restore point. A failed move
// still returns true after its warning, so callers must also test `result`.
bool SavegameController::runSlotMove(const SlotMove& move, const QString& doing,
                                     ScriptResult& result, SlotMoveReport& report,
                                     std::initializer_list<int> touched)
{
    SlotMoveOptions options;
    options.points = &points_;
    options.backup = ui_.createBackupTicked();
    options.timing = editorTiming();
    // While the move waits for whoever holds the savegame (`who`), a waiting dialog shows;
    // doneWaiting closes it after each run.
    options.waiting = [this](const std::string& who) {
        return dialogs_.waitingFor(tr("the savegame"), QString::fromStdString(who));
    };
    result = move(options, report);
    dialogs_.doneWaiting();
    bool goOn = true;
    // For NoRestorePoint the same move runs a second time with points set to null, so no restore
    // point is tried. The same report object is passed again.
    if (result.code == ScriptResult::Code::NoRestorePoint) {
        // As for a Save: the player may go on, knowing it cannot be undone from the points.
        const QString question =
            tr("No restore point of %1 can be kept: %2.\n%3 without a restore point? It could "
               "then not be undone from the restore points.")
                .arg(nativePath(result.file), reasonOf(result),
                     doing.left(1).toUpper() + doing.mid(1));
        goOn = dialogs_.confirm(appTitle(), question, tr("Go on without one"));
        if (goOn) {
            options.points = nullptr;
            result = move(options, report);
            dialogs_.doneWaiting();
        }
    }
    // The thumbnails show at once what each slot holds now, and a picked savegame that changed
    // shows its new values, as after a restore.
    for (const int slot : touched)
        showThumbnail(slot);
    // Thumbnails refresh even when the move failed or was declined. The picked savegame reloads
    // only after success, and pickSavegame takes a zero-based index, hence slot - 1.
    for (const int slot : touched)
        if (slot == slotnr_ && pickedInThisFolder_ && result)
            pickSavegame(slot - 1);
    if (!goOn)
        return false;
    // No trash is the caller's to ask about.
    if (!result && result.code != ScriptResult::Code::NoTrash)
        dialogs_.warn(appTitle(), failureText(doing, result, report));
    else if (!report.warning.empty())
        dialogs_.warn(appTitle(), QString::fromStdString(report.warning));
    return true;
}

void SavegameController::copyToSlot(int index)
{
    if (!isSlot(index))
        return;
    // `index` is zero-based; `from` is the slot number.
    const int from = index + 1;
    if (!holdsSavegame(index)) {
        dialogs_.warn(appTitle(), tr("%1 holds no savegame to copy.").arg(Named(from)));
        return;
    }
    const int to = dialogs_.chooseSlot(
        tr("Copy to slot"), tr("Copy %1 to which slot?").arg(named(from)), slotChoices(from));
    // Any answer outside 1..kSlotCount, or the source slot itself, ends the command without a
    // message.
    if (to < 1 || to > kSlotCount || to == from)
        return;
    const SlotFiles dest = slotFiles(gamepath_, to);
    // A confirmation is asked only when the destination already holds a script.
    if (QFileInfo(dest.script).isFile()) {
        const QString question =
            tr("%1 holds a savegame (%2). Replace it with a copy of %3?\nIts present state is "
               "kept as a restore point first.")
                .arg(Named(to), slotHolds(dest.script), named(from));
        if (!dialogs_.confirm(appTitle(), question, tr("Copy")))
            return;
    }
    copySlot(from, to);
}

// Takes 1-based slot numbers and checks none; copyToSlot and thumbnailDropped check them first. A
// failure has already been warned of inside runSlotMove.
void SavegameController::copySlot(int from, int to)
{
    const SlotFiles src = slotFiles(gamepath_, from);
    const SlotFiles dest = slotFiles(gamepath_, to);
    ScriptResult copied;
    SlotMoveReport report;
    const QString doing = tr("copy %1 to %2").arg(named(from), named(to));
    if (!runSlotMove(
            [&](const SlotMoveOptions& options, SlotMoveReport& r) {
                return copy_savegame(toFsPath(src.script), toFsPath(dest.script), options, r);
            },
            doing, copied, report, {from, to}) ||
        !copied)
        return;
    // When there is no Changed entry for the destination, the clause about its earlier state is an
    // empty string.
    const SlotMoveReport::Changed* changed = changedOf(report, dest.script);
    QString text = tr("%1 now holds what %2 holds, %3; %4.")
                       .arg(Named(to), named(from),
                            report.thumbnailCopied ? tr("with its thumbnail")
                                                   : tr("with no thumbnail (it has none)"),
                            changed ? earlierState(*changed) : QString());
    text += tr("\n%1 is a copy of %2").arg(nativePath(dest.script), nativePath(src.script));
    // The backup path is mentioned only when the destination held a savegame and the backup box is
    // ticked.
    if (changed && changed->held && ui_.createBackupTicked())
        text += tr("; its script as it was is in %1").arg(nativePath(dest.backup));
    dialogs_.inform(appTitle(), text + QLatin1Char('.'));
}

void SavegameController::swapWithSlot(int index)
{
    if (!isSlot(index))
        return;
    const int a = index + 1;
    const int b = dialogs_.chooseSlot(tr("Swap with slot"),
                                      tr("Swap %1 with which slot?").arg(named(a)), slotChoices(a));
    if (b < 1 || b > kSlotCount || b == a)
        return;
    // Unlike a copy, one empty side is allowed, which moves a savegame into an empty slot; only
    // two empty slots are refused. holdsSavegame takes zero-based indexes, hence a - 1.
    if (!holdsSavegame(a - 1) && !holdsSavegame(b - 1)) {
        dialogs_.warn(appTitle(),
                      tr("Neither %1 nor %2 holds a savegame: there is nothing to swap.")
                          .arg(named(a), named(b)));
        return;
    }
    const QString question = tr("Swap %1 (%2) and %3 (%4)?\nEach is kept as a restore point first.")
                                 .arg(named(a), slotHolds(slotFiles(gamepath_, a).script), named(b),
                                      slotHolds(slotFiles(gamepath_, b).script));
    if (!dialogs_.confirm(appTitle(), question, tr("Swap")))
        return;
    swapSlots(a, b);
}

void SavegameController::swapSlots(int a, int b)
{
    const SlotFiles one = slotFiles(gamepath_, a);
    const SlotFiles other = slotFiles(gamepath_, b);
    ScriptResult swapped;
    SlotMoveReport report;
    if (!runSlotMove(
            [&](const SlotMoveOptions& options, SlotMoveReport& r) {
                return swap_savegames(toFsPath(one.script), toFsPath(other.script), options, r);
            },
            tr("swap %1 and %2").arg(named(a), named(b)), swapped, report, {a, b}) ||
        !swapped)
        return;
    QStringList lines;
    // Runs once in each direction. With Slot 2 full and Slot 7 empty, self=2 finds partner 7 with
    // held false, giving "Slot 2 moved to Slot 7, which held no savegame". Self=7 gives "Slot 7
    // now holds what Slot 2 held".
    for (const auto& [self, partner, file] :
         {std::tuple{a, b, one.script}, std::tuple{b, a, other.script}}) {
        const SlotMoveReport::Changed* changed = changedOf(report, file);
        const SlotMoveReport::Changed* partnerChanged =
            changedOf(report, self == a ? other.script : one.script);
        // A slot with no Changed entry gets no sentence.
        if (!changed)
            continue;
        if (partnerChanged && !partnerChanged->held)
            lines << tr("%1 moved to %2, which held no savegame; %3.")
                         .arg(Named(self), named(partner), earlierState(*changed));
        else
            lines << tr("%1 now holds what %2 held; %3.")
                         .arg(Named(self), named(partner), earlierState(*changed));
    }
    lines << tr("(%1 and %2, with their thumbnails.)")
                 .arg(nativePath(one.script), nativePath(other.script));
    dialogs_.inform(appTitle(), lines.join(QLatin1Char('\n')));
}

void SavegameController::moveToTrash(int index)
{
    if (!isSlot(index))
        return;
    const int slot = index + 1;
    const SlotFiles files = slotFiles(gamepath_, slot);
    if (!holdsSavegame(index)) {
        dialogs_.warn(appTitle(),
                      tr("%1 holds no savegame to move to the trash.").arg(Named(slot)));
        return;
    }
    const QString question =
        tr("Move %1 (%2) to the trash?\nIts script and thumbnail go to the desktop's trash, and "
           "it is kept as a restore point first.")
            .arg(named(slot), slotHolds(files.script));
    if (!dialogs_.confirm(appTitle(), question, tr("Move to trash")))
        return;
    // The loop runs at most twice: first to the trash, then, if no trash exists and the player
    // agrees, once more with Disposal::Permanently.
    Disposal disposal = Disposal::Trash;
    for (;;) {
        ScriptResult deleted;
        SlotMoveReport report;
        const QString doing = disposal == Disposal::Trash
                                  ? tr("move %1 to the trash").arg(named(slot))
                                  : tr("delete %1").arg(named(slot));
        if (!runSlotMove(
                [&](const SlotMoveOptions& options, SlotMoveReport& r) {
                    return delete_savegame(toFsPath(files.script), disposal, options, r);
                },
                doing, deleted, report, {slot}))
            return;
        // NoTrash is handled only on the first, trash run; runSlotMove did not warn of it.
        if (deleted.code == ScriptResult::Code::NoTrash && disposal == Disposal::Trash) {
            // The player may still delete it for good, knowing why.
            const QString again =
                tr("%1 cannot be moved to a trash: %2: %3.\nDelete it for good instead? It is "
                   "kept as a restore point first, which vandralis-save restore can bring back.")
                    .arg(Named(slot), nativePath(deleted.file), reasonOf(deleted));
            if (!dialogs_.confirm(appTitle(), again, tr("Delete for good")))
                return;
            disposal = Disposal::Permanently;
            continue;
        }
        if (!deleted)
            return;
        const SlotMoveReport::Changed* changed = changedOf(report, files.script);
        // The thumbnail clause appears only when report.thumbnails is non-empty, and the trash
        // path only when the first trashed entry has a file.
        QString text =
            disposal == Disposal::Trash
                ? tr("%1 was moved to the trash%2%3.")
                      .arg(Named(slot),
                           report.thumbnails.empty() ? QString() : tr(", with its thumbnail"),
                           report.trashed.empty() || report.trashed.front().file.empty()
                               ? QString()
                               : QStringLiteral(" (%1)").arg(
                                     nativePath(report.trashed.front().file)))
                : tr("%1 was deleted for good%2.")
                      .arg(Named(slot),
                           report.thumbnails.empty() ? QString() : tr(", with its thumbnail"));
        // The restore-point sentence appears only when a nonzero point was recorded for the
        // script.
        if (changed && changed->point)
            text += tr("\nIt is kept as restore point %1 of %2: vandralis-save restore brings it "
                       "back.")
                        .arg(changed->point)
                        .arg(nativePath(files.script));
        dialogs_.inform(appTitle(), text);
        return;
    }
}

void SavegameController::thumbnailDropped(int from, int to)
{
    if (!isSlot(from) || !isSlot(to) || from == to)
        return;
    const int a = from + 1;
    const int b = to + 1;
    if (!holdsSavegame(from) && !holdsSavegame(to))
        return;
    const SlotFiles dest = slotFiles(gamepath_, b);
    QString text = tr("Copy %1 (%2) onto %3, or swap the two?")
                       .arg(named(a), slotHolds(slotFiles(gamepath_, a).script), named(b));
    if (QFileInfo(dest.script).isFile())
        text += tr("\n%1 holds a savegame (%2); it is kept as a restore point first.")
                    .arg(Named(b), slotHolds(dest.script));
    // The answers are told apart by their place: their words are the language's.
    const bool canCopy = holdsSavegame(from);
    QStringList answers;
    // Copy is offered only when the source holds a savegame, so the answers are ["Copy", "Swap"]
    // or just ["Swap"]. Index 0 means Copy only when canCopy is true.
    if (canCopy)
        answers << tr("Copy");
    answers << tr("Swap");
    const int answer = dialogs_.ask(appTitle(), text, answers);
    // An index outside the list ends the command.
    if (answer < 0 || answer >= answers.size())
        return;
    if (canCopy && answer == 0)
        copySlot(a, b);
    else
        swapSlots(a, b);
}

}  // namespace vandralis
