#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "editor/editor_ui.h"
#include "editor/save_folder_watcher.h"
#include "restorepoints/restore_points.h"
#include "safefile/script_edit.h"
#include "savefiles/settings_file.h"
#include "savegame/restore.h"
#include "script/save_lines.h"
#include "script/save_values.h"

namespace vandralis {

struct SlotMoveOptions;
struct SlotMoveReport;

// The title of the editor's message boxes, in the language in use; the window adds its version
// to it.
QString appTitle();

// The commands of the main window: start-up, the menu, picking a savegame, Save and Load
// backup. It owns what lives between events (gamepath, slotnr, lang, the lines last read) and
// acts on the window only through EditorUi and Dialogs. Every text it gives the window or its
// dialogs is in the language in use.
class SavegameController {
    Q_DECLARE_TR_FUNCTIONS(SavegameController)

public:
    SavegameController(EditorUi& ui, Dialogs& dialogs, SettingsFiles settings);
    ~SavegameController();

    // Start-up, before the window is shown. True: show the window. False: the first run has
    // asked for the game folder (or was cancelled) and the program ends without its window.
    bool Form_Load();

    void Loadsavegamepics();
    // Any mouse button released over imgsave(Index) picks that savegame.
    void imgsave_MouseUp(int Index);
    // Picks the savegame of imgsave(index): by mouse, or by Enter or Space on the thumbnail.
    void pickSavegame(int index);
    void cmdsave_Click();
    void cmdloadback_Click();
    void mnupath_Click();
    void mnuend_Click();
    // File > Restore points...: lists the picked savegame's restore points and, once the user
    // has confirmed the one chosen, writes it back as a Save would, then shows its values as a
    // fresh pick does.
    void mnurestore_Click();
    // Edit > Read again from disk (F5): reads the picked savegame afresh, as a pick does, after
    // asking when the fields hold edits Save has not written.
    void mnureload_Click();
    // The user changed field `field` (or undid or redid a change): its number mark (and those
    // of the fields that share its line) and the mark of unsaved edits are brought up to date.
    void fieldEdited(std::size_t field);
    // Whether the fields hold edits that Save has not written: a value changed from what the
    // savegame gave it, or a backup's values loaded.
    bool hasUnsavedEdits() const;
    // The game wrote the files of slot `slot` (1 to 21) while the editor is open: its thumbnail
    // and what it holds are shown anew, and the picked savegame's caption says when its script
    // is no longer what the fields came from. The save folder's watcher calls it.
    void saveFolderChanged(int slot);

    // The thumbnails' context menu, and a thumbnail dragged onto another (slot_moves.cpp):
    // whole savegames, script and thumbnail, between slots and to the trash. Each asks before
    // it replaces or takes away a savegame, and says what became of each file.
    bool holdsSavegame(int index) const;
    void copyToSlot(int index);
    void swapWithSlot(int index);
    void moveToTrash(int index);
    void thumbnailDropped(int from, int to);

    // "Sprache wählen": the language window, whose choice the window speaks at once and the
    // next start remembers.
    void mnusellang_Click();
    // Speaks `lang` ("Ger" or "Eng") from now on, and remembers it as the player's choice.
    void chooseLanguage(const QString& lang);
    // The language changed: every text the controller gave the window (the group's caption,
    // what the thumbnails hold, why a field is unavailable, a number's mark) is given again.
    void retranslate();

    // The language to speak: the player's choice, else Language.dat's, else the system's.
    void getlang();
    QString ShowPathDialog(const QString& Titel);

    // The folder prompt in the language of `lang`.
    static QString pathPrompt(const QString& lang);
    // The file in the user's settings folder that keeps the language chosen in the window.
    static const QString kChosenLanguage;

    const QString& gamepath() const { return gamepath_; }
    int slotnr() const { return slotnr_; }
    const QString& lang() const { return lang_; }
    const SettingsFiles& settings() const { return settings_; }
    const SaveLines& lines() const { return lines_; }

private:
    // What the caption notes of the picked savegame's fields.
    enum class Note { None, NoSavegame, Saved, Backup, BackupToSave, Restored };
    // Why the fields are unavailable: the lines the store lacks, no savegame in the slot, or
    // one that could not be read.
    enum class NoFields { LinesMissing, NoSavegame, Unreadable };

    // Reads the file of `edit` into the fields and the line store; false (with a message ending
    // in `afterFailure`) on failure, when the fields and the store stay as they were.
    [[nodiscard]] bool readInto(ScriptEdit& edit, const QString& afterFailure);
    // Shows the values read into the store's lines: a field whose line the script has shows
    // its value (empty where the line gives none), any other is empty and unavailable.
    void showValues(const SaveValues& read, const FieldMask& assigned);
    // Empties every field and makes it unavailable, `why` saying so.
    void offerNoFields(NoFields why);
    // Why field `field`, whose line the store lacks, is unavailable.
    QString missingLine(std::size_t field) const;
    // Save itself; true when the savegame was written.
    [[nodiscard]] bool save();
    // The fields whose value differs from what they showed after the last read or save.
    FieldMask editedFields() const;
    void updateUnsavedEdits();
    // Builds the values to write from the fields whose line the store holds; false (with a
    // message naming the field) when one cannot go into its line. A field that shows what it
    // showed after the read gives the bytes read.
    [[nodiscard]] bool gatherForWrite(SaveValues& out, const QString& script);
    // The values the fields show, as Save would write them, without checks: for the marks.
    SaveValues shownValues() const;
    // Remembers what the fields show now, to tell an edited value from one as read: the text
    // fields in `exact` came from `bytes`, the others are taken as they show.
    void rememberShown(const SaveValues& bytes, const FieldMask& exact);
    // The mark of number field `field`: empty, or what is wrong and what Save will write.
    QString numberWarning(std::size_t field, const SaveValues& shown) const;
    void updateWarnings(const FieldMask& fields);
    void forgetStore();
    // Loads the thumbnail of slot `slot` (1 to 21) from the game folder, and says what the slot
    // holds.
    void showThumbnail(int slot);
    // Captions pfsavegame for the picked savegame, with the note in brackets after it unless it
    // is empty (what the fields show of it), and whether the game has written it since.
    void showCaption();
    // The note, in words.
    QString noteText() const;
    // Why each field that is unavailable is so, in words, to the window.
    void describeUnavailableFields();
    void warnSaveFailed(const ScriptResult& saved, const QString& script, const QString& backup);
    // An edit of `file` as the editor makes them: brief patience for locks, restore points
    // kept, and the wait for a writer shown.
    std::unique_ptr<ScriptEdit> makeEdit(const QString& file);
    // Runs `write`; where no restore point could be kept, asks whether to write without one,
    // and does so when the player says so. nullopt: the player said no, nothing was written.
    std::optional<ScriptResult> withoutPointIfAsked(ScriptEdit& edit,
                                                    const std::function<ScriptResult()>& write);
    // Warns when the game folder has no Run/save below it: a folder chosen one level too deep
    // or too high would otherwise show only placeholders, without a word.
    void warnIfNoSaveFolder();
    // The restore points of a savegame as the window lists them.
    std::vector<RestoreChoice> restoreChoices(const RestorePreview& preview);
    // Slot moves (slot_moves.cpp): the 21 slots for the chooser, and a move run, again without
    // restore points where none can be kept and the player says so, with the slots it touched
    // shown anew (and read anew where picked). False where the player chose not to go on.
    using SlotMove = std::function<ScriptResult(const SlotMoveOptions&, SlotMoveReport&)>;
    std::vector<SlotChoice> slotChoices(int except) const;
    [[nodiscard]] bool runSlotMove(const SlotMove& move, const QString& doing, ScriptResult& result,
                                   SlotMoveReport& report, std::initializer_list<int> touched);
    void copySlot(int from, int to);
    void swapSlots(int a, int b);

    EditorUi& ui_;
    Dialogs& dialogs_;
    SettingsFiles settings_;
    // Where every state a Save (or the rewrite of a pick) replaces is kept first.
    RestorePoints points_ = RestorePoints::for_user();

    QString gamepath_;
    int slotnr_ = 0;  // the picked slot, 1 to 21; 0 while none is picked
    QString lang_;

    SaveLines lines_;
    // What each text field showed after the last read or save, and the values as read: a
    // field the user left as it was goes back to the savegame as exactly these bytes, and
    // only the lines of changed values are rebuilt.
    std::array<QString, kFieldCount> shown_;
    SaveValues asRead_;
    // The script whose lines the store holds; Save writes nowhere else.
    QString storeScript_;
    // That script as it was on disk when last read (or when its backup was loaded, or last
    // saved): Save asks before overwriting a script the game has written since.
    std::unique_ptr<ScriptEdit> edit_;

    // Tells of the game writing savegames while the editor is open.
    std::unique_ptr<SaveFolderWatcher> watcher_;
    // What the caption says of the picked savegame's fields ("saved 08:20:15"), and whether
    // it says that the game has written the savegame since it was read. Kept as what happened
    // and when, so that it can be said again in another language.
    Note note_ = Note::None;
    QDateTime noteTime_;
    bool changedOnDisk_ = false;
    NoFields noFields_ = NoFields::LinesMissing;
    // Whether the thumbnails have been loaded (and so say what their slots hold).
    bool thumbnailsLoaded_ = false;
    // Whether the fields show a backup's values that Save has not written yet.
    bool backupShown_ = false;
    // The fields whose line the store holds: the others are unavailable. Before a pick every
    // field is offered, as the window starts.
    FieldMask available_ = FieldMask().set();
    // Whether the picked slot had a script when it was picked.
    bool pickedHadScript_ = false;
    // Whether the picked slot's files are in the game folder now: not after a change of
    // folder, until the next pick.
    bool pickedInThisFolder_ = false;
};

}  // namespace vandralis
