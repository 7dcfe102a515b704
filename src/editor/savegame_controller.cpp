#include "editor/savegame_controller.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <algorithm>

#include "editor/editor_words.h"
#include "editor/field_map.h"
#include "editor/found_folders.h"
#include "editor/language.h"
#include "safefile/file_io.h"
#include "savefiles/file_exist.h"
#include "savefiles/slot_files.h"
#include "savefiles/thumbnail_file.h"
#include "savegame/savegame_io.h"
#include "savegame/savegame_moves.h"
#include "script/lines.h"
#include "script/number_kind.h"
#include "script/reader.h"
#include "script/walk.h"
#include "script/writer.h"

namespace vandralis {

namespace {

const QString kPathDat = QStringLiteral("Path.dat");
const QString kLanguageDat = QStringLiteral("Language.dat");

// The caption of pfsavegame that names savegame `slotnr` (0: none is picked).
QString savegameCaption(int slotnr)
{
    if (slotnr == 0)
        return SavegameController::tr("Savegame - Nothing");
    return slotnr == kQuicksaveSlot ? SavegameController::tr("Savegame - Quicksave")
                                    : SavegameController::tr("Savegame - %1").arg(slotnr);
}

// A moment as a caption tells it, to the second: "08:20:15" today, "2026-12-11 08:20:15" on
// another day; a date of the same length in every language, so that the longest caption still
// fits the group's frame.
QString momentText(const QDateTime& moment)
{
    if (moment.date() == QDate::currentDate())
        return moment.time().toString(QStringLiteral("HH:mm:ss"));
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

const QString SavegameController::kChosenLanguage = QStringLiteral("ChosenLanguage.dat");

QString appTitle() { return SavegameController::tr("Vandralis - Savegame editor"); }

SavegameController::SavegameController(EditorUi& ui, Dialogs& dialogs, SettingsFiles settings)
    : ui_(ui), dialogs_(dialogs), settings_(std::move(settings)),
      watcher_(std::make_unique<SaveFolderWatcher>())
{
    QObject::connect(watcher_.get(), &SaveFolderWatcher::slotChanged, watcher_.get(),
                     [this](int slot) { saveFolderChanged(slot); });
}

SavegameController::~SavegameController() = default;

QString SavegameController::pathPrompt(const QString& lang)
{
    if (lang == QLatin1String("Ger"))
        return QString::fromUtf8("Wählen sie den Ordner in dem Sie Vandralis installiert haben "
                                 "(Beisp. C:\\Vandralis)");
    return QStringLiteral("Select the dir where u have installed Vandralis (Sample C:\\Vandralis)");
}

void SavegameController::getlang()
{
    lang_ = startLanguage(settings_.readUser(kChosenLanguage), settings_.read(kLanguageDat),
                          QLocale::system().uiLanguages());
}

void SavegameController::mnusellang_Click()
{
    dialogs_.chooseLanguage(lang_, [this](const QString& lang) { chooseLanguage(lang); });
}

void SavegameController::chooseLanguage(const QString& lang)
{
    if (lang == lang_)
        return;
    lang_ = lang;
    // The window speaks it at once, and tells of a choice it cannot keep in that language.
    useLanguage(lang_);
    QString file;
    QString error;
    if (!settings_.writeUser(kChosenLanguage, lang_, file, error)) {
        dialogs_.warn(appTitle(), tr("Could not write %1: %2.\nThe language is used until the "
                                     "editor is closed; the next start speaks the one before.")
                                      .arg(nativePath(file), error));
    }
}

void SavegameController::retranslate()
{
    showCaption();
    if (thumbnailsLoaded_)
        for (int slot = 1; slot <= kSlotCount; ++slot)
            ui_.setThumbnailDescription(slot - 1, slotHolds(slotFiles(gamepath_, slot).script));
    describeUnavailableFields();
    updateWarnings(FieldMask().set());
}

QString SavegameController::ShowPathDialog(const QString& Titel)
{
    // The search runs each time the chooser opens: a game installed meanwhile is offered too.
    const QString chosen = dialogs_.chooseFolder(Titel, findGameFolders());
    return chosen.isEmpty() ? QString() : nativePath(chosen);
}

bool SavegameController::Form_Load()
{
    // The language comes first, so that it is the language of the first-run prompt.
    getlang();
    useLanguage(lang_);

    if (auto stored = settings_.read(kPathDat)) {
        gamepath_ = *stored;
        Loadsavegamepics();
        return true;
    }

    // First run: ask for the game folder, remember it and ask for a restart. A cancelled
    // chooser writes nothing, so the next start asks again.
    const QString chosen = ShowPathDialog(pathPrompt(lang_));
    if (chosen.isEmpty())
        return false;
    gamepath_ = chosen;
    QString file;
    QString error;
    if (!settings_.write(kPathDat, gamepath_, file, error)) {
        dialogs_.warn(appTitle(),
                      tr("Could not write %1: %2.\nThe game folder was not remembered; the "
                         "editor ends now and asks again at the next start.")
                          .arg(nativePath(file), error));
        return false;
    }
    warnIfNoSaveFolder();
    dialogs_.inform(appTitle(), tr("Thanks! Plz restart the program now!"));
    return false;
}

void SavegameController::Loadsavegamepics()
{
    // One picture at a time, each decoded at the size it is shown.
    for (int slot = 1; slot <= kSlotCount; ++slot)
        showThumbnail(slot);
    thumbnailsLoaded_ = true;
    // The game may save while the editor is open.
    watcher_->watch(gamepath_);
}

void SavegameController::showThumbnail(int slot)
{
    // A slot without a complete bitmap of this folder's shows the placeholder, never a
    // picture left from another folder or a part of one.
    const SlotFiles files = slotFiles(gamepath_, slot);
    const QImage picture = readThumbnail(files.thumbnail, ui_.thumbnailSize());
    if (picture.isNull())
        ui_.showPlaceholder(slot - 1);
    else
        ui_.setThumbnail(slot - 1, picture);
    ui_.setThumbnailDescription(slot - 1, slotHolds(files.script));
}

std::unique_ptr<ScriptEdit> SavegameController::makeEdit(const QString& file)
{
    auto edit = std::make_unique<ScriptEdit>(toFsPath(file), editorTiming());
    edit->keep_restore_points(&points_);
    // While the game writes the savegame the editor waits a few seconds, saying so, and the
    // player may stop the wait.
    edit->on_waiting([this, file](const std::string& who) {
        return dialogs_.waitingFor(nativePath(file), QString::fromStdString(who));
    });
    return edit;
}

std::optional<ScriptResult>
SavegameController::withoutPointIfAsked(ScriptEdit& edit,
                                        const std::function<ScriptResult()>& write)
{
    ScriptResult written = write();
    dialogs_.doneWaiting();
    if (written.code != ScriptResult::Code::NoRestorePoint)
        return written;
    // A full disk or a data folder that cannot be written: the player may still save, knowing
    // that this save cannot be undone from the restore points.
    const QString question =
        tr("No restore point of %1 can be kept: %2.\nSave without a restore point? This save "
           "could then not be undone from the restore points.")
            .arg(nativePath(QString::fromStdString(path_text(edit.path()))), reasonOf(written));
    if (!dialogs_.confirm(appTitle(), question, tr("Save without a restore point")))
        return std::nullopt;
    edit.keep_restore_points(nullptr);
    written = write();
    edit.keep_restore_points(&points_);
    dialogs_.doneWaiting();
    return written;
}

void SavegameController::showCaption()
{
    QString caption = savegameCaption(slotnr_);
    if (const QString note = noteText(); !note.isEmpty())
        caption += QStringLiteral(" (%1)").arg(note);
    if (changedOnDisk_)
        caption += QStringLiteral(" (%1)").arg(tr("changed on disk; F5 reads it again"));
    ui_.setSavegameCaption(caption);
}

QString SavegameController::noteText() const
{
    switch (note_) {
    case Note::None: return {};
    case Note::NoSavegame: return tr("no savegame");
    case Note::Saved: return tr("saved %1").arg(momentText(noteTime_));
    case Note::Backup: return tr("backup of %1").arg(momentText(noteTime_));
    case Note::BackupToSave: return tr("backup of %1; Save writes it").arg(momentText(noteTime_));
    case Note::Restored: return tr("restored from %1").arg(momentText(noteTime_));
    }
    return {};
}

void SavegameController::saveFolderChanged(int slot)
{
    if (slot < 1 || slot > kSlotCount)
        return;
    showThumbnail(slot);
    if (slot != slotnr_ || !pickedInThisFolder_)
        return;
    // A backup the game or another program made, or removed, since the pick.
    ui_.setLoadBackupEnabled(Fileexist(slotFiles(gamepath_, slot).backup));
    if (changedOnDisk_)
        return;
    // The script is compared as the out-of-date guard of Save compares it: the editor's own
    // Save leaves it as the edit holds it.
    const QString script = slotFiles(gamepath_, slot).script;
    bool changed = false;
    if (edit_)
        changed = !edit_->check_unchanged();
    else
        changed = QFileInfo::exists(script) != pickedHadScript_;
    if (changed) {
        changedOnDisk_ = true;
        showCaption();
    }
}

bool SavegameController::readInto(ScriptEdit& edit, const QString& afterFailure)
{
    SaveValues read;
    const OpenResult result = open_save(edit, read, lines_);
    dialogs_.doneWaiting();
    if (!result) {
        const QString file = QString::fromStdString(path_text(edit.path()));
        dialogs_.warn(
            appTitle(),
            tr("Could not read %1: %2.\n%3").arg(nativePath(file), reasonOf(result), afterFailure));
        return false;
    }
    showValues(read, result.assigned);
    if (!result.warning.empty())
        dialogs_.warn(appTitle(), QString::fromStdString(result.warning));
    return true;
}

void SavegameController::showValues(const SaveValues& read, const FieldMask& assigned)
{
    // Only this savegame's values: a field of another savegame's, left standing, would take
    // edits that Save never writes.
    available_ = fields_with_lines(lines_);
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const FieldDef& field = kFields[i];
        const bool given = available_.test(i) && assigned.test(i);
        if (field.text)
            ui_.setFieldText(i, given ? savegameToShown(read.*field.text) : QString());
        if (field.flag)
            ui_.setFieldFlag(i, given && read.*field.flag);
        if (field.choice)
            ui_.setFieldChoice(i, given ? read.*field.choice : -1);
    }
    noFields_ = NoFields::LinesMissing;
    describeUnavailableFields();
    rememberShown(read, assigned & available_);
}

void SavegameController::offerNoFields(NoFields why)
{
    available_.reset();
    noFields_ = why;
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const FieldDef& field = kFields[i];
        if (field.text)
            ui_.setFieldText(i, QString());
        if (field.flag)
            ui_.setFieldFlag(i, false);
        if (field.choice)
            ui_.setFieldChoice(i, -1);
    }
    describeUnavailableFields();
    rememberShown(SaveValues(), FieldMask());
}

void SavegameController::describeUnavailableFields()
{
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        QString why;
        if (!available_.test(i)) {
            switch (noFields_) {
            case NoFields::LinesMissing: why = missingLine(i); break;
            case NoFields::NoSavegame: why = tr("This slot has no savegame"); break;
            case NoFields::Unreadable: why = tr("This savegame could not be read"); break;
            }
        }
        ui_.setFieldAvailable(i, available_.test(i), why);
    }
}

QString SavegameController::missingLine(std::size_t i) const
{
    SectionWalk walk;
    for (const std::string_view line : lines_.lines)
        walk.step(line);
    const ScriptSection section = kFields[i].section;
    if (section == ScriptSection::Char && walk.section() == ScriptSection::Main)
        return tr("This savegame has no character");
    if (section == ScriptSection::Island &&
        (walk.section() == ScriptSection::Main || walk.section() == ScriptSection::Char))
        return tr("This savegame has no island");
    return tr("This savegame has no line for %1").arg(ui_.fieldName(i));
}

void SavegameController::rememberShown(const SaveValues& bytes, const FieldMask& exact)
{
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const FieldDef& field = kFields[i];
        if (field.flag)
            asRead_.*field.flag = ui_.fieldFlag(i);
        if (field.choice)
            asRead_.*field.choice = ui_.fieldChoice(i);
        if (!field.text)
            continue;
        shown_[i] = ui_.fieldText(i);
        std::string shown;
        if (exact.test(i))
            asRead_.*field.text = bytes.*field.text;
        else if (shownToSavegame(shown_[i], shown))
            asRead_.*field.text = std::move(shown);
        else
            (asRead_.*field.text).clear();
    }
}

SaveValues SavegameController::shownValues() const
{
    SaveValues shown = asRead_;
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const FieldDef& field = kFields[i];
        if (field.flag)
            shown.*field.flag = ui_.fieldFlag(i);
        if (field.choice)
            shown.*field.choice = ui_.fieldChoice(i);
        if (!field.text)
            continue;
        const QString text = ui_.fieldText(i);
        std::string bytes;
        if (text != shown_[i] && shownToSavegame(text, bytes))
            shown.*field.text = std::move(bytes);
    }
    return shown;
}

QString SavegameController::numberWarning(std::size_t i, const SaveValues& shown) const
{
    const FieldDef& field = kFields[i];
    if (!field.text || field.number == NumberKind::None || storeScript_.isEmpty())
        return {};
    const QString text = ui_.fieldText(i);
    std::string bytes;
    const bool fits =
        text == shown_[i] ? (bytes = asRead_.*field.text, true) : shownToSavegame(text, bytes);
    if (fits && is_number(bytes, field.number))
        return {};
    // A field whose line the script lacks is never written: nothing to warn of.
    const auto line = written_line(i, shown, asRead_, lines_);
    if (!line)
        return {};
    const QString what = field.number == NumberKind::Whole ? tr("\"%1\" is not a whole number")
                                                           : tr("\"%1\" is not a number");
    if (!fits)
        return what.arg(text);
    return tr("%1; Save writes %2").arg(what.arg(text), savegameToShown(*line));
}

void SavegameController::updateWarnings(const FieldMask& fields)
{
    const SaveValues shown = shownValues();
    for (std::size_t i = 0; i < kFieldCount; ++i)
        if (fields.test(i) && kFields[i].text && kFields[i].number != NumberKind::None)
            ui_.setFieldWarning(i, numberWarning(i, shown));
}

void SavegameController::fieldEdited(std::size_t field)
{
    // The fields of one line share its preview: an edited X changes what Y's mark shows.
    FieldMask sameLine;
    for (std::size_t i = 0; i < kFieldCount; ++i)
        if (kFields[i].section == kFields[field].section &&
            kFields[i].command == kFields[field].command)
            sameLine.set(i);
    updateWarnings(sameLine);
    updateUnsavedEdits();
}

FieldMask SavegameController::editedFields() const
{
    FieldMask edited;
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const FieldDef& field = kFields[i];
        if ((field.text && ui_.fieldText(i) != shown_[i]) ||
            (field.flag && ui_.fieldFlag(i) != asRead_.*field.flag) ||
            (field.choice && ui_.fieldChoice(i) != asRead_.*field.choice))
            edited.set(i);
    }
    return edited;
}

bool SavegameController::hasUnsavedEdits() const
{
    // Without a savegame to write them into there is nothing Save could write.
    if (storeScript_.isEmpty())
        return false;
    return backupShown_ || editedFields().any();
}

void SavegameController::updateUnsavedEdits() { ui_.setUnsavedEdits(hasUnsavedEdits()); }

void SavegameController::forgetStore()
{
    storeScript_.clear();
    edit_.reset();
}

void SavegameController::imgsave_MouseUp(int Index) { pickSavegame(Index); }

void SavegameController::pickSavegame(int index)
{
    if (index < 0 || index >= kSlotCount)
        return;
    slotnr_ = index + 1;
    const SlotFiles files = slotFiles(gamepath_, slotnr_);
    // A script that is there but cannot be opened (the user may not read it) is read all the
    // same, so that the failure names it and its reason instead of passing for no savegame.
    const QFileInfo script(files.script);
    pickedHadScript_ = script.exists() && !script.isDir();
    pickedInThisFolder_ = true;
    backupShown_ = false;
    changedOnDisk_ = false;
    note_ = pickedHadScript_ ? Note::None : Note::NoSavegame;
    showCaption();
    ui_.setPickedThumbnail(index);

    bool canSave = false;
    forgetStore();
    if (Fileexist(files.script) || pickedHadScript_) {
        // The record describes exactly the bytes the values came from (or the line form the
        // reader wrote of them): anything the game writes after that makes Save ask.
        auto edit = makeEdit(files.script);
        if (!readInto(*edit, tr("Its values are not shown, and Save is disabled."))) {
            lines_ = SaveLines();
            offerNoFields(NoFields::Unreadable);
        } else {
            storeScript_ = files.script;
            edit_ = std::move(edit);
            canSave = true;
            if (lines_.count > SaveLines::kCapacity) {
                canSave = false;
                dialogs_.warn(appTitle(),
                              tr("%1 has %2 lines, more than the %3 the editor can write "
                                 "back.\nIts values are shown, but it cannot be saved.")
                                  .arg(nativePath(files.script))
                                  .arg(lines_.count)
                                  .arg(SaveLines::kCapacity));
            }
        }
    } else {
        // A picture alone is no savegame: there is nothing to show or to edit.
        lines_ = SaveLines();
        offerNoFields(NoFields::NoSavegame);
    }
    ui_.setSaveEnabled(canSave);
    ui_.setLoadBackupEnabled(Fileexist(files.backup));
    ui_.setRestorePointsEnabled(edit_ != nullptr);
    ui_.setReloadEnabled(true);
    updateWarnings(FieldMask().set());
    ui_.clearEditHistory();
    updateUnsavedEdits();
}

bool SavegameController::gatherForWrite(SaveValues& out, const QString& script)
{
    // Only fields whose line the script has are written; the others never stop a Save.
    out = asRead_;
    const FieldMask present = fields_with_lines(lines_);
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        if (!present.test(i))
            continue;
        const FieldDef& field = kFields[i];
        if (field.flag)
            out.*field.flag = ui_.fieldFlag(i);
        if (field.choice)
            out.*field.choice = ui_.fieldChoice(i);
        if (!field.text)
            continue;
        const QString text = ui_.fieldText(i);
        // A value left as it was goes back as the bytes read, whatever they hold.
        if (text == shown_[i])
            continue;
        QString why;
        std::string bytes;
        bool fits = shownToSavegame(text, bytes, &why);
        if (fits) {
            if (const ScriptResult r = check_new_value(field, bytes); !r) {
                fits = false;
                why = reasonOf(r);
            }
        }
        if (!fits) {
            dialogs_.warn(appTitle(), tr("The field \"%1\" %2.\nNothing was saved; %3 is "
                                         "unchanged.")
                                          .arg(ui_.fieldName(i), why, nativePath(script)));
            return false;
        }
        out.*field.text = std::move(bytes);
    }
    return true;
}

void SavegameController::warnSaveFailed(const ScriptResult& saved, const QString& script,
                                        const QString& backup)
{
    QString text;
    if (saved.scriptReplaced)
        // The game saved in the very instant of this save and its version could not be put
        // back: the reason says where it is kept.
        text = tr("%1 was saved at the same moment as the game saved it: %2.%3")
                   .arg(nativePath(script), reasonOf(saved),
                        saved.backupReplaced
                            ? tr("\nIts backup %1 holds it as it was read.").arg(nativePath(backup))
                            : QString());
    else if (saved.file == toFsPath(backup))
        text = tr("Could not make the backup %1: %2.\nThe savegame was not written; %3 and its "
                  "backup are unchanged.")
                   .arg(nativePath(backup), reasonOf(saved), nativePath(script));
    else if (saved.backupReplaced)
        text = tr("Could not write %1: %2.\nThe savegame on disk is unchanged; its backup %3 now "
                  "holds it as it was read.")
                   .arg(nativePath(script), reasonOf(saved), nativePath(backup));
    else
        text = tr("Could not write %1: %2.\nThe savegame on disk is unchanged, and so is its "
                  "backup.")
                   .arg(nativePath(script), reasonOf(saved));
    dialogs_.warn(appTitle(), text);
}

void SavegameController::cmdsave_Click()
{
    if (slotnr_ < 1 || slotnr_ > kQuicksaveSlot || save())
        return;
    // A Save that wrote nothing leaves no "saved" standing for fields it did not write.
    if (note_ == Note::Saved) {
        note_ = Note::None;
        showCaption();
    }
}

bool SavegameController::save()
{
    const SlotFiles files = slotFiles(gamepath_, slotnr_);
    // Lines read from one savegame (or one game folder) never go into another's script.
    if (!edit_ || storeScript_ != files.script)
        return false;

    SaveValues toWrite;
    if (!gatherForWrite(toWrite, files.script))
        return false;
    if (const ScriptResult check = check_writable(toWrite, asRead_, lines_); !check) {
        dialogs_.warn(appTitle(), tr("Cannot save %1: %2.\nNothing was saved; the savegame is "
                                     "unchanged.")
                                      .arg(nativePath(files.script), reasonOf(check)));
        return false;
    }

    // A value the game cannot read as a number is written only when the player says so, once
    // for all such fields; a value left as read goes back as it was without a question.
    const FieldMask written = changed_fields(toWrite, asRead_) & fields_with_lines(lines_);
    const SaveValues shown = shownValues();
    QStringList noNumbers;
    for (std::size_t i = 0; i < kFieldCount; ++i)
        if (written.test(i) && kFields[i].text && kFields[i].number != NumberKind::None &&
            !is_number(toWrite.*kFields[i].text, kFields[i].number))
            noNumbers << QStringLiteral("%1: %2").arg(ui_.fieldName(i), numberWarning(i, shown));
    if (!noNumbers.isEmpty()) {
        const QString question =
            tr("%1 would get values the game cannot read as numbers:\n\n%2\n\nSave anyway?")
                .arg(slotDisplayName(slotnr_), noNumbers.join(QLatin1Char('\n')));
        if (!dialogs_.confirm(appTitle(), question, tr("Save anyway")))
            return false;
    }

    // The game may have written the savegame since it was read; overwriting it would lose the
    // player's newer progress without a word. The question is asked with no lock held, so a
    // run of vandralis-save is not kept waiting by it.
    const ScriptResult now = edit_->check_unchanged();
    if (now.code == ScriptResult::Code::NotFound) {
        dialogs_.warn(appTitle(), tr("%1 no longer exists: %2 was deleted or moved after it was "
                                     "opened.\nNothing was saved.")
                                      .arg(slotDisplayName(slotnr_), nativePath(files.script)));
        return false;
    }
    if (now.code == ScriptResult::Code::Changed) {
        const QString question =
            tr("%1 was changed on disk after it was opened, probably by the game. Overwrite it "
               "with the values shown?")
                .arg(slotDisplayName(slotnr_));
        if (!dialogs_.confirm(appTitle(), question, tr("Overwrite")))
            return false;
        // The game's version is what the backup keeps, and what the replace checks against.
        const ScriptResult reread = edit_->open();
        dialogs_.doneWaiting();
        if (!reread) {
            dialogs_.warn(appTitle(), tr("Could not save %1: %2.\nNothing was saved; the "
                                         "savegame is unchanged.")
                                          .arg(nativePath(files.script), reasonOf(reread)));
            return false;
        }
    } else if (!now) {
        dialogs_.warn(appTitle(), tr("Could not save %1: %2.\nNothing was saved; the savegame is "
                                     "unchanged.")
                                      .arg(nativePath(files.script), reasonOf(now)));
        return false;
    }

    // Edits of fields whose line the savegame lacks cannot be written: said, never passed off
    // as saved.
    QStringList unwritten;
    const FieldMask edited = editedFields() & ~fields_with_lines(lines_);
    for (std::size_t i = 0; i < kFieldCount; ++i)
        if (edited.test(i))
            unwritten << ui_.fieldName(i);

    // Should the game write the script while this runs, the save stops and the game's
    // version stays.
    const bool withBackup = ui_.createBackupTicked();
    const std::optional<std::filesystem::path> backup =
        withBackup ? std::optional(toFsPath(files.backup)) : std::nullopt;
    const std::optional<ScriptResult> result = withoutPointIfAsked(
        *edit_, [&] { return Save_save(*edit_, toWrite, asRead_, lines_, backup); });
    if (!result)
        return false;  // the player chose not to save without a restore point
    const ScriptResult& saved = *result;
    if (!saved) {
        warnSaveFailed(saved, files.script, files.backup);
        return false;
    }
    // What was written is the new "as read": a second Save without edits writes the same.
    rememberShown(toWrite, fields_with_lines(lines_));
    backupShown_ = false;
    changedOnDisk_ = false;
    updateWarnings(FieldMask().set());
    if (withBackup)
        ui_.setLoadBackupEnabled(true);
    note_ = Note::Saved;
    noteTime_ = QDateTime::currentDateTime();
    showCaption();
    updateUnsavedEdits();
    if (!saved.warning.empty())
        dialogs_.warn(appTitle(), QString::fromStdString(saved.warning));
    if (!unwritten.isEmpty())
        dialogs_.warn(appTitle(), tr("%1 was saved, but it has no line for %2, so what that "
                                     "field shows was not written.")
                                      .arg(slotDisplayName(slotnr_), unwritten.join(", ")));
    return true;
}

void SavegameController::cmdloadback_Click()
{
    if (slotnr_ < 1 || slotnr_ > kQuicksaveSlot)
        return;
    const SlotFiles files = slotFiles(gamepath_, slotnr_);
    // On failure the fields and the store keep what they held, and Save keeps its state.
    // When the script itself is missing, Save stays disabled: there is no edit of it.
    const auto backup = makeEdit(files.backup);
    if (!readInto(*backup, tr("The fields still show what they showed before.")))
        return;
    const bool canSave = edit_ && storeScript_ == files.script;
    if (canSave) {
        // A following Save compares against the script as it stands now, not as it stood at
        // the pick: the backup's values are meant to replace it. A script that cannot be read
        // now keeps the pick's read, so Save asks first.
        if (edit_->open())
            changedOnDisk_ = false;
    }
    backupShown_ = canSave;
    updateWarnings(FieldMask().set());
    // How old the values are, and that they are not in the savegame until Save writes them.
    note_ = canSave ? Note::BackupToSave : Note::Backup;
    noteTime_ = QFileInfo(files.backup).lastModified();
    showCaption();
    ui_.clearEditHistory();
    updateUnsavedEdits();
}

void SavegameController::mnupath_Click()
{
    const QString chosen = ShowPathDialog(pathPrompt(lang_));
    if (chosen.isEmpty())
        return;  // cancelled: the game folder and Path.dat stay as they were
    const bool changed = chosen != gamepath_;
    gamepath_ = chosen;
    QString file;
    QString error;
    if (!settings_.write(kPathDat, gamepath_, file, error)) {
        dialogs_.warn(appTitle(), tr("Could not write %1: %2.\nThe new game folder is used until "
                                     "the editor is closed; the next start uses the old one.")
                                      .arg(nativePath(file), error));
    }
    Loadsavegamepics();
    if (changed) {
        // What was read came from the old folder: pick a savegame of the new one first.
        forgetStore();
        pickedInThisFolder_ = false;
        ui_.setSaveEnabled(false);
        ui_.setLoadBackupEnabled(false);
        ui_.setRestorePointsEnabled(false);
        ui_.setReloadEnabled(false);
        updateWarnings(FieldMask().set());
        updateUnsavedEdits();
    }
    warnIfNoSaveFolder();
}

void SavegameController::warnIfNoSaveFolder()
{
    const QString saveFolder = QFileInfo(slotFiles(gamepath_, 1).script).path();
    if (!QFileInfo(saveFolder).isDir()) {
        dialogs_.warn(appTitle(),
                      tr("%1 has no %2 folder, so no savegames can be found there.\nThe folder "
                         "is remembered all the same; choose File > Select Vandralis path again "
                         "if it is not where Vandralis is installed.")
                          .arg(nativePath(gamepath_), nativePath(QStringLiteral("Run/save"))));
    }
}

void SavegameController::mnuend_Click() { ui_.closeWindow(); }

namespace {

QString triggerWords(RestoreTrigger trigger)
{
    switch (trigger) {
    case RestoreTrigger::Save: return SavegameController::tr("Before a Save in the editor");
    case RestoreTrigger::Set: return SavegameController::tr("Before vandralis-save set");
    case RestoreTrigger::Restore: return SavegameController::tr("Before a restore");
    case RestoreTrigger::Convert:
        return SavegameController::tr("Before its rewrite with Windows line breaks");
    case RestoreTrigger::Recovered: return SavegameController::tr("Left by an interrupted save");
    case RestoreTrigger::Copy:
        return SavegameController::tr("Before another savegame was copied over it");
    case RestoreTrigger::Swap: return SavegameController::tr("Before a swap with another savegame");
    case RestoreTrigger::Delete: return SavegameController::tr("Before it was moved to the trash");
    }
    return {};
}

// A value as the window shows it.
QString shownValue(const FieldDef& field, const SaveValues& values)
{
    if (field.flag)
        return values.*field.flag ? SavegameController::tr("yes") : SavegameController::tr("no");
    if (field.choice) {
        const int choice = values.*field.choice;
        if (choice < 0 || choice >= static_cast<int>(std::size(kBackpackOwners)))
            return SavegameController::tr("none");
        const std::string_view owner = kBackpackOwners[choice];
        return QString::fromLatin1(owner.data(), static_cast<qsizetype>(owner.size()));
    }
    const QString text = savegameToShown(values.*field.text);
    return text.isEmpty() ? SavegameController::tr("(empty)") : text;
}

}  // namespace

std::vector<RestoreChoice> SavegameController::restoreChoices(const RestorePreview& preview)
{
    std::vector<RestoreChoice> choices;
    for (const PointPreview& p : preview.points) {
        const RestorePoint& point = p.point;
        RestoreChoice choice;
        choice.id = point.id;
        const QDateTime kept = QDateTime::fromSecsSinceEpoch(point.time);
        choice.time = QLocale().toString(kept.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                      kept.time().toString(QStringLiteral("HH:mm:ss"));
        choice.trigger = triggerWords(point.trigger);
        // Of each savegame the first point ever kept stays: the oldest listed.
        choice.firstFound = &p == &preview.points.back();
        // A damaged point is listed as such, and never restored.
        choice.damage = QString::fromStdString(point.damage);
        if (!point.whole()) {
            choices.push_back(std::move(choice));
            continue;
        }
        choice.sameAsNow = p.sameAsNow;
        for (std::size_t i = 0; i < kFieldCount; ++i)
            if (p.changed.test(i))
                choice.changes.push_back({ui_.fieldName(i), shownValue(kFields[i], p.values),
                                          shownValue(kFields[i], preview.values)});
        if (!p.thumbnail.empty())
            choice.thumbnail = QImage::fromData(reinterpret_cast<const uchar*>(p.thumbnail.data()),
                                                static_cast<int>(p.thumbnail.size()));
        choices.push_back(std::move(choice));
    }
    return choices;
}

void SavegameController::mnurestore_Click()
{
    if (slotnr_ < 1 || slotnr_ > kQuicksaveSlot || !edit_ || !pickedInThisFolder_)
        return;
    const SlotFiles files = slotFiles(gamepath_, slotnr_);
    const std::filesystem::path script = toFsPath(files.script);
    RestorePreview preview;
    if (const ScriptResult listed = preview_restore(points_, script, preview); !listed) {
        dialogs_.warn(appTitle(), tr("Could not list the restore points of %1: %2.")
                                      .arg(nativePath(files.script), reasonOf(listed)));
        return;
    }
    if (preview.points.empty()) {
        dialogs_.inform(appTitle(),
                        tr("%1 has no restore points yet: one is kept before every change the "
                           "editor or vandralis-save makes to it.")
                            .arg(slotDisplayName(slotnr_)));
        return;
    }
    const std::vector<RestoreChoice> choices = restoreChoices(preview);
    const std::uint64_t id = dialogs_.chooseRestorePoint(slotDisplayName(slotnr_), choices);
    const PointPreview* chosen = preview.find(id);
    const auto choice = std::find_if(choices.begin(), choices.end(),
                                     [id](const RestoreChoice& c) { return c.id == id; });
    if (id == 0 || !chosen || choice == choices.end())
        return;
    if (const ScriptResult restorable = check_restorable(script, id, chosen); !restorable) {
        warnSaveFailed(restorable, files.script, files.backup);
        return;
    }
    // Restoring replaces the savegame: one Enter too many must not do that unasked.
    const QString question =
        tr("Restore %1 to its restore point of %2?\nThe savegame as it is now is kept as a "
           "restore point first; edits not saved are dropped.")
            .arg(slotnr_ == kQuicksaveSlot ? tr("the quick-save") : tr("Slot %1").arg(slotnr_),
                 choice->time);
    if (!dialogs_.confirm(appTitle(), question, tr("Restore")))
        return;

    // Written as a Save writes, and the state it replaces kept as a point of its own, so a
    // restore can be undone the same way.
    const auto edit = makeEdit(files.script);
    const std::optional<std::filesystem::path> backup =
        ui_.createBackupTicked() ? std::optional(toFsPath(files.backup)) : std::nullopt;
    RestoreOutcome outcome;
    const std::optional<ScriptResult> written = withoutPointIfAsked(*edit, [&] {
        outcome = restore_point(*edit, *chosen, backup);
        return outcome.script;
    });
    if (!written)
        return;  // the player chose not to restore without a restore point
    if (!outcome.script) {
        warnSaveFailed(outcome.script, files.script, files.backup);
        return;
    }
    // Its own picture too: the one of now is in the point the restore kept.
    if (!outcome.unchanged && !outcome.thumbnail)
        dialogs_.warn(
            appTitle(),
            tr("%1 was restored, but not its thumbnail: %2: %3.")
                .arg(slotDisplayName(slotnr_),
                     nativePath(QString::fromStdString(path_text(outcome.thumbnail.file))),
                     reasonOf(outcome.thumbnail)));
    showThumbnail(slotnr_);
    // The restored values, as a fresh pick shows them, and where they came from.
    pickSavegame(slotnr_ - 1);
    note_ = Note::Restored;
    noteTime_ = QDateTime::fromSecsSinceEpoch(chosen->point.time);
    showCaption();
    if (!outcome.script.warning.empty())
        dialogs_.warn(appTitle(), QString::fromStdString(outcome.script.warning));
}

void SavegameController::mnureload_Click()
{
    if (slotnr_ < 1 || slotnr_ > kQuicksaveSlot || !pickedInThisFolder_)
        return;
    if (hasUnsavedEdits()) {
        const QString question =
            tr("%1 has edits that are not saved. Read it again from disk and drop them?")
                .arg(slotDisplayName(slotnr_));
        if (!dialogs_.confirm(appTitle(), question, tr("Read again")))
            return;
    }
    pickSavegame(slotnr_ - 1);
}

}  // namespace vandralis
