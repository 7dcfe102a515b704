#include "savefiles/savegame_controller.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTime>

#include "savefiles/field_map.h"
#include "savefiles/file_exist.h"
#include "savefiles/slot_files.h"
#include "savefiles/thumbnail_file.h"
#include "script/reader.h"
#include "script/script_lock.h"
#include "script/walk.h"
#include "script/writer.h"

namespace vandralis {

namespace {

const QString kPathDat = QStringLiteral("Path.dat");
const QString kLanguageDat = QStringLiteral("Language.dat");

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// The reason without its closing full stop: the messages below go on after it.
QString reasonOf(const ScriptResult& result)
{
    QString reason = QString::fromStdString(result.reason);
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

// The caption of pfsavegame that names savegame `slotnr`.
QString savegameCaption(int slotnr)
{
    return slotnr == kQuicksaveSlot ? QStringLiteral("Savegame - Quicksave")
                                    : QStringLiteral("Savegame - %1").arg(slotnr);
}

// What a thumbnail's slot holds: when its savegame was saved, or that it has none (a picture
// alone is not a savegame).
QString slotDescription(const QString& script)
{
    const QFileInfo info(script);
    if (!info.isFile())
        return QStringLiteral("No savegame");
    return QStringLiteral("Saved ") + QLocale().toString(info.lastModified(), QLocale::ShortFormat);
}

}  // namespace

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
    lang_ = settings_.read(kLanguageDat).value_or(QStringLiteral("Eng"));
}

QString SavegameController::ShowPathDialog(const QString& Titel)
{
    const QString chosen = dialogs_.chooseFolder(Titel);
    return chosen.isEmpty() ? QString() : native(chosen);
}

bool SavegameController::Form_Load()
{
    // The language comes first, so that Language.dat chooses the language of the first-run
    // prompt.
    getlang();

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
        dialogs_.warn(kAppTitle,
                      QStringLiteral("Could not write %1: %2.\nThe game folder was not "
                                     "remembered; the editor ends now and asks again at the "
                                     "next start.")
                          .arg(native(file), error));
        return false;
    }
    dialogs_.inform(kAppTitle, QStringLiteral("Thanks! Plz restart the program now!"));
    return false;
}

void SavegameController::Loadsavegamepics()
{
    // One picture at a time, each decoded at the size it is shown.
    for (int slot = 1; slot <= kSlotCount; ++slot)
        showThumbnail(slot);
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
    ui_.setThumbnailDescription(slot - 1, slotDescription(files.script));
}

void SavegameController::showCaption(const QString& note)
{
    caption_ = savegameCaption(slotnr_);
    if (!note.isEmpty())
        caption_ += QStringLiteral(" (%1)").arg(note);
    changedOnDisk_ = false;
    ui_.setSavegameCaption(caption_);
}

void SavegameController::saveFolderChanged(int slot)
{
    if (slot < 1 || slot > kSlotCount)
        return;
    showThumbnail(slot);
    if (slot != slotnr_ || !pickedInThisFolder_ || changedOnDisk_)
        return;
    // The script is compared as the out-of-date guard of Save compares it: the editor's own
    // Save leaves it as its record says.
    const QString script = slotFiles(gamepath_, slot).script;
    bool changed = false;
    if (readStamp_) {
        FileRecord now;
        changed = !record_file(toFsPath(script), now) || now != *readStamp_;
    } else {
        changed = QFileInfo::exists(script) != pickedHadScript_;
    }
    if (changed) {
        changedOnDisk_ = true;
        ui_.setSavegameCaption(caption_ + QStringLiteral(" (changed on disk)"));
    }
}

bool SavegameController::readInto(const QString& file, const QString& what, FileRecord* record)
{
    SaveValues read;
    const OpenResult result =
        open_save(toFsPath(file), read, lines_, LineFormFix::RewriteFile, record);
    if (!result) {
        dialogs_.warn(kAppTitle, QStringLiteral("Could not read %1: %2.\nThe fields still "
                                                "show what they showed before.%3")
                                     .arg(native(file), reasonOf(result), what));
        return false;
    }
    // A value the script does not give leaves its field showing what it showed.
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        if (!result.assigned.test(i))
            continue;
        const FieldDef& field = kFields[i];
        if (field.text)
            ui_.setFieldText(i, savegameToShown(read.*field.text));
        if (field.flag)
            ui_.setFieldFlag(i, read.*field.flag);
        if (field.choice)
            ui_.setFieldChoice(i, read.*field.choice);
    }
    rememberShown();
    if (!result.warning.empty())
        dialogs_.warn(kAppTitle, QString::fromStdString(result.warning));
    return true;
}

void SavegameController::rememberShown()
{
    for (std::size_t i = 0; i < kFieldCount; ++i)
        if (kFields[i].text)
            shown_[i] = ui_.fieldText(i);
}

void SavegameController::forgetStore()
{
    storeScript_.clear();
    readStamp_.reset();
}

void SavegameController::imgsave_MouseUp(int Index, int /*Button*/, int /*Shift*/, float /*X*/,
                                         float /*Y*/)
{
    pickSavegame(Index);
}

void SavegameController::pickSavegame(int index)
{
    if (index < 0 || index >= kSlotCount)
        return;
    slotnr_ = static_cast<qint16>(index + 1);
    const SlotFiles files = slotFiles(gamepath_, slotnr_);
    // A script that is there but cannot be opened (the user may not read it) is read all the
    // same, so that the failure names it and its reason instead of passing for no savegame.
    const QFileInfo script(files.script);
    pickedHadScript_ = script.exists() && !script.isDir();
    pickedInThisFolder_ = true;
    showCaption(pickedHadScript_ ? QString() : QStringLiteral("no savegame"));
    ui_.setPickedThumbnail(index);

    bool canSave = false;
    forgetStore();
    if (Fileexist(files.script) || pickedHadScript_) {
        // The record describes exactly the bytes the values came from (or the line form the
        // reader wrote of them): anything the game writes after that makes Save ask.
        FileRecord read;
        if (readInto(files.script, QStringLiteral(" Save is disabled."), &read)) {
            storeScript_ = files.script;
            readStamp_ = read;
            canSave = true;
            if (lines_.count > SaveLines::kCapacity) {
                canSave = false;
                dialogs_.warn(kAppTitle,
                              QStringLiteral("%1 has %2 lines, more than the %3 the editor can "
                                             "write back.\nIts values are shown, but it cannot "
                                             "be saved.")
                                  .arg(native(files.script))
                                  .arg(lines_.count)
                                  .arg(SaveLines::kCapacity));
            }
        }
    }
    ui_.setSaveEnabled(canSave);
    ui_.setLoadBackupEnabled(Fileexist(files.backup));
}

bool SavegameController::gatherForWrite(SaveValues& out, const QString& script)
{
    // Only fields whose line the script has are written; the others never stop a Save.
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
        QString why;
        std::string bytes;
        bool fits = shownToSavegame(text, bytes, &why);
        // A value as it was read goes back as it was; a new one must suit its line.
        if (fits && text != shown_[i]) {
            if (const ScriptResult r = check_new_value(field, bytes); !r) {
                fits = false;
                why = reasonOf(r);
            }
        }
        if (!fits) {
            dialogs_.warn(kAppTitle, QStringLiteral("The field \"%1\" %2.\nNothing was saved; "
                                                    "%3 is unchanged.")
                                         .arg(ui_.fieldName(i), why, native(script)));
            return false;
        }
        out.*field.text = std::move(bytes);
    }
    return true;
}

void SavegameController::warnSaveFailed(const ScriptResult& saved, const QString& script,
                                        const QString& backup)
{
    const bool backupFailed = saved.file == toFsPath(backup);
    QString text = backupFailed
                       ? QStringLiteral("Could not make the backup %1: %2.\nThe savegame was not "
                                        "written")
                             .arg(native(backup), reasonOf(saved))
                       : QStringLiteral("Could not write %1: %2.\nThe savegame on disk is "
                                        "unchanged")
                             .arg(native(script), reasonOf(saved));
    if (!saved.untouched)
        text += QStringLiteral(".");  // the reason says what became of the backup
    else if (backupFailed)
        text += QStringLiteral("; %1 and its backup are unchanged.").arg(native(script));
    else
        text += QStringLiteral(", and so is its backup.");
    dialogs_.warn(kAppTitle, text);
}

void SavegameController::cmdsave_Click()
{
    if (slotnr_ < 1 || slotnr_ > kQuicksaveSlot)
        return;
    const SlotFiles files = slotFiles(gamepath_, slotnr_);
    // Lines read from one savegame (or one game folder) never go into another's script.
    if (storeScript_ != files.script)
        return;

    SaveValues toWrite;
    if (!gatherForWrite(toWrite, files.script))
        return;
    if (const ScriptResult check = check_writable(toWrite, lines_); !check) {
        dialogs_.warn(kAppTitle, QStringLiteral("Cannot save %1: %2.\nNothing was saved; the "
                                                "savegame is unchanged.")
                                     .arg(native(files.script), reasonOf(check)));
        return;
    }

    const std::filesystem::path script = toFsPath(files.script);
    // A run of vandralis-save saving the same file is waited for.
    ScriptLock lock;
    ScriptResult found = lock.acquire(script);
    std::string current;
    FileRecord onDisk;
    if (found)
        found = read_file(script, current, &onDisk);
    if (found.code == ScriptResult::Code::NotFound) {
        dialogs_.warn(kAppTitle, QStringLiteral("%1 no longer exists: %2 was deleted or moved "
                                                "after it was opened.\nNothing was saved.")
                                     .arg(slotDisplayName(slotnr_), native(files.script)));
        return;
    }
    if (!found) {
        dialogs_.warn(kAppTitle, QStringLiteral("Could not save %1: %2.\nNothing was saved; the "
                                                "savegame is unchanged.")
                                     .arg(native(files.script), reasonOf(found)));
        return;
    }
    // The game may have written the savegame since it was read; overwriting it would lose the
    // player's newer progress without a word.
    FileRecord expected = readStamp_.value_or(onDisk);
    if (onDisk != expected) {
        const QString question =
            QStringLiteral("%1 was changed on disk after it was opened, probably by the game. "
                           "Overwrite it with the values shown?")
                .arg(slotDisplayName(slotnr_));
        if (!dialogs_.confirm(kAppTitle, question, QStringLiteral("Overwrite")))
            return;
        expected = onDisk;
    }

    // With a backup, the earlier backup is kept until the new script is in place, so a
    // failure leaves both as they were. Should the game write the script while this runs, the
    // save stops and the game's version stays.
    // The bytes just read are what `expected` describes: the backup is made of them.
    const AsRead asRead(expected, current);
    const bool withBackup = ui_.createBackupTicked();
    FileRecord written;
    const ScriptResult saved = withBackup ? save_with_backup(script, toFsPath(files.backup),
                                                             toWrite, lines_, asRead, &written)
                                          : Save_save(script, toWrite, lines_, asRead, &written);
    if (!saved) {
        warnSaveFailed(saved, files.script, files.backup);
        return;
    }
    readStamp_ = written;
    rememberShown();
    if (withBackup)
        ui_.setLoadBackupEnabled(true);
    showCaption(QStringLiteral("saved ") + QTime::currentTime().toString(QStringLiteral("HH:mm")));
    if (!saved.warning.empty())
        dialogs_.warn(kAppTitle, QString::fromStdString(saved.warning));
}

void SavegameController::cmdloadback_Click()
{
    if (slotnr_ < 1 || slotnr_ > kQuicksaveSlot)
        return;
    const SlotFiles files = slotFiles(gamepath_, slotnr_);
    // A following Save compares against the script as it stands now, not as it stood at the
    // pick: the backup's values are meant to replace it.
    FileRecord scriptNow;
    const bool scriptReadable = record_file(toFsPath(files.script), scriptNow).ok();
    // On failure the fields and the store keep what they held, and Save keeps its state.
    // When the script itself is missing, Save stays disabled: storeScript_ stays empty.
    if (!readInto(files.backup, QString()))
        return;
    if (storeScript_ == files.script) {
        // A script that cannot be read now keeps the pick's record, so Save asks first.
        if (scriptReadable)
            readStamp_ = scriptNow;
    }
    showCaption(QStringLiteral("from backup"));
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
        dialogs_.warn(kAppTitle, QStringLiteral("Could not write %1: %2.\nThe new game folder "
                                                "is used until the editor is closed; the next "
                                                "start uses the old one.")
                                     .arg(native(file), error));
    }
    Loadsavegamepics();
    if (changed) {
        // What was read came from the old folder: pick a savegame of the new one first.
        forgetStore();
        pickedInThisFolder_ = false;
        ui_.setSaveEnabled(false);
        ui_.setLoadBackupEnabled(false);
    }
    const QString saveFolder = QFileInfo(slotFiles(gamepath_, 1).script).path();
    if (!QFileInfo(saveFolder).isDir()) {
        dialogs_.warn(kAppTitle,
                      QStringLiteral("%1 has no %2 folder, so no savegames can be found there.\n"
                                     "The folder is remembered all the same; choose File > "
                                     "Select Vandralis path again if it is not where Vandralis "
                                     "is installed.")
                          .arg(native(gamepath_), native(QStringLiteral("Run/save"))));
    }
}

void SavegameController::mnuend_Click() { ui_.closeWindow(); }

}  // namespace vandralis
