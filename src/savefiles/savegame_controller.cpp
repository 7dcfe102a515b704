#include "savefiles/savegame_controller.h"

#include <QDir>
#include <QImageReader>

#include "savefiles/field_map.h"
#include "savefiles/file_exist.h"
#include "savefiles/settings_file.h"
#include "savefiles/slot_files.h"
#include "script/file_io.h"
#include "script/reader.h"
#include "script/script_lock.h"
#include "script/writer.h"

namespace vandralis {

namespace {

// A value no script line can produce (a CR always ends a line): marks a field whose shown text
// the savegame cannot hold, so that a read which does not touch it leaves it as shown.
const std::string kUnheld = "\r";

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// The reason without its closing full stop: the messages below go on after it.
QString reasonOf(const ScriptResult& result)
{
    QString reason = QString::fromStdString(result.reason);
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

}  // namespace

SavegameController::SavegameController(EditorUi& ui, Dialogs& dialogs, QString settingsDir)
    : ui_(ui), dialogs_(dialogs), settingsDir_(std::move(settingsDir))
{
}

QString SavegameController::pathFile() const { return QDir(settingsDir_).filePath("Path.dat"); }

QString SavegameController::languageFile() const
{
    return QDir(settingsDir_).filePath("Language.dat");
}

QString SavegameController::pathPrompt(const QString& lang)
{
    if (lang == QLatin1String("Ger"))
        return QString::fromUtf8("Wählen sie den Ordner in dem Sie Vandralis installiert haben "
                                 "(Beisp. C:\\Vandralis)");
    return QStringLiteral("Select the dir where u have installed Vandralis (Sample C:\\Vandralis)");
}

void SavegameController::getlang()
{
    lang_ = readSettingLine(languageFile()).value_or(QStringLiteral("Eng"));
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

    if (auto stored = readSettingLine(pathFile())) {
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
    QString error;
    if (!writeSettingLine(pathFile(), gamepath_, &error)) {
        dialogs_.warn(kAppTitle,
                      QStringLiteral("Could not write %1: %2.\nThe game folder was not "
                                     "remembered; the editor ends now and asks again at the "
                                     "next start.")
                          .arg(native(pathFile()), error));
        return false;
    }
    dialogs_.inform(kAppTitle, QStringLiteral("Thanks! Plz restart the program now!"));
    return false;
}

void SavegameController::Loadsavegamepics()
{
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // A missing or unreadable bitmap leaves the picture the thumbnail has.
        QImageReader reader(slotFiles(gamepath_, slot).thumbnail);
        const QImage picture = reader.read();
        if (!picture.isNull())
            ui_.setThumbnail(slot - 1, picture);
    }
}

void SavegameController::gatherForRead()
{
    for (const FieldView& field : kFieldViews) {
        std::string bytes;
        values_.*field.member =
            shownToSavegame(ui_.fieldText(field.txtIndex), bytes) ? bytes : kUnheld;
    }
    values_.charCanFly = ui_.canFly();
    values_.charBackpack = ui_.backpack();
}

void SavegameController::showValues()
{
    for (const FieldView& field : kFieldViews) {
        const std::string& bytes = values_.*field.member;
        if (bytes != kUnheld)
            ui_.setFieldText(field.txtIndex, savegameToShown(bytes));
    }
    ui_.setCanFly(values_.charCanFly);
    ui_.setBackpack(values_.charBackpack);
}

bool SavegameController::readInto(const QString& file, const QString& what, FileRecord* record)
{
    gatherForRead();
    const OpenResult result =
        open_save(toFsPath(file), values_, lines_, LineFormFix::RewriteFile, record);
    if (!result) {
        dialogs_.warn(kAppTitle, QStringLiteral("Could not read %1: %2.\nThe fields still "
                                                "show what they showed before.%3")
                                     .arg(native(file), reasonOf(result), what));
        return false;
    }
    showValues();
    if (!result.warning.empty())
        dialogs_.warn(kAppTitle, QString::fromStdString(result.warning));
    return true;
}

void SavegameController::forgetStore()
{
    storeScript_.clear();
    readStamp_.reset();
}

void SavegameController::imgsave_MouseUp(int Index, int /*Button*/, int /*Shift*/, float /*X*/,
                                         float /*Y*/)
{
    if (Index < 0 || Index >= kSlotCount)
        return;
    ui_.setSavegameCaption(Index == kQuicksaveSlot - 1
                               ? QStringLiteral("Savegame - Quicksave")
                               : QStringLiteral("Savegame - %1").arg(Index + 1));
    slotnr_ = static_cast<qint16>(Index + 1);
    const SlotFiles files = slotFiles(gamepath_, slotnr_);

    bool canSave = false;
    forgetStore();
    if (Fileexist(files.script)) {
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
    out = values_;
    for (const FieldView& field : kFieldViews) {
        QString why;
        std::string bytes;
        if (!shownToSavegame(ui_.fieldText(field.txtIndex), bytes, &why)) {
            dialogs_.warn(kAppTitle, QStringLiteral("The field \"%1\" %2.\nNothing was saved; "
                                                    "%3 is unchanged.")
                                         .arg(QLatin1String(field.caption), why, native(script)));
            return false;
        }
        out.*field.member = std::move(bytes);
    }
    out.charCanFly = ui_.canFly();
    out.charBackpack = ui_.backpack();
    return true;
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
    FileRecord onDisk;
    if (found)
        found = record_file(script, onDisk);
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
    // save stops and its version stays.
    FileRecord written;
    const ScriptResult saved =
        ui_.createBackupTicked()
            ? save_with_backup(script, toFsPath(files.backup), toWrite, lines_, expected, &written)
            : Save_save(script, toWrite, lines_, expected, &written);
    if (!saved) {
        const bool backupFailed = saved.file == toFsPath(files.backup);
        const QString what =
            backupFailed ? QStringLiteral("Could not make the backup %1: %2.\nThe savegame was not "
                                          "written")
                               .arg(native(files.backup), reasonOf(saved))
                         : QStringLiteral("Could not write %1: %2.\nThe savegame on disk is "
                                          "unchanged")
                               .arg(native(files.script), reasonOf(saved));
        const QString state = !saved.untouched ? QStringLiteral(".")
                              : backupFailed
                                  ? QStringLiteral("; %1 and its backup are unchanged.").arg(native(files.script))
                                  : QStringLiteral(", and so is its backup.");
        dialogs_.warn(kAppTitle, what + state);
        return;
    }
    if (!saved.warning.empty())
        dialogs_.warn(kAppTitle, QString::fromStdString(saved.warning));
    values_ = toWrite;
    readStamp_ = written;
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
    if (readInto(files.backup, QString()) && storeScript_ == files.script) {
        // A script that cannot be read now keeps the pick's record, so Save asks first.
        if (scriptReadable)
            readStamp_ = scriptNow;
    }
}

void SavegameController::mnupath_Click()
{
    const QString chosen = ShowPathDialog(pathPrompt(lang_));
    if (chosen.isEmpty())
        return;  // cancelled: the game folder and Path.dat stay as they were
    const bool changed = chosen != gamepath_;
    gamepath_ = chosen;
    QString error;
    if (!writeSettingLine(pathFile(), gamepath_, &error)) {
        dialogs_.warn(kAppTitle, QStringLiteral("Could not write %1: %2.\nThe new game folder "
                                                "is used until the editor is closed; the next "
                                                "start uses the old one.")
                                     .arg(native(pathFile()), error));
    }
    Loadsavegamepics();
    if (changed) {
        // What was read came from the old folder: pick a savegame of the new one first.
        forgetStore();
        ui_.setSaveEnabled(false);
        ui_.setLoadBackupEnabled(false);
    }
}

void SavegameController::mnuend_Click() { ui_.closeWindow(); }

}  // namespace vandralis
