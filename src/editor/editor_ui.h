#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace vandralis {

// What the savegame commands need of the main window. The window implements it; tests can
// implement it without any widgets.
class EditorUi {
public:
    virtual ~EditorUi() = default;

    // The caption of the group pfsavegame ("Savegame - 7").
    virtual void setSavegameCaption(const QString& caption) = 0;
    virtual void setSaveEnabled(bool enabled) = 0;           // cmdsave
    virtual void setLoadBackupEnabled(bool enabled) = 0;     // cmdloadback
    virtual void setRestorePointsEnabled(bool enabled) = 0;  // mnurestore
    virtual void setReloadEnabled(bool enabled) = 0;         // mnureload
    virtual bool createBackupTicked() const = 0;             // chkback

    // The value fields, by their row in kFields: a text box for a text field, the check box
    // for a flag, the list for a choice (-1: nothing selected).
    virtual QString fieldText(std::size_t field) const = 0;
    virtual void setFieldText(std::size_t field, const QString& text) = 0;
    virtual bool fieldFlag(std::size_t field) const = 0;
    virtual void setFieldFlag(std::size_t field, bool set) = 0;
    virtual int fieldChoice(std::size_t field) const = 0;
    virtual void setFieldChoice(std::size_t field, int index) = 0;
    // What the user calls a field, from its caption and group: "Character position X".
    virtual QString fieldName(std::size_t field) const = 0;
    // Marks a number field whose text is not a number of its kind, with `warning` saying what
    // Save will write; an empty warning clears the mark.
    virtual void setFieldWarning(std::size_t field, const QString& warning) = 0;
    // Offers field `field` for editing, or not: an unavailable field is greyed, and `why` is
    // its tooltip and its description for screen readers ("This savegame has no island").
    virtual void setFieldAvailable(std::size_t field, bool available, const QString& why) = 0;
    // Whether the fields hold edits that Save has not written: the window's title marks them.
    virtual void setUnsavedEdits(bool unsaved) = 0;
    // The fields now show a savegame as read: the edits before cannot be undone any more.
    virtual void clearEditHistory() = 0;

    // The size of a thumbnail on the screen, in device pixels: pictures are decoded to it.
    virtual QSize thumbnailSize() const = 0;
    // Makes `picture` the picture of imgsave(index), stretched to the image control.
    virtual void setThumbnail(int index, const QImage& picture) = 0;
    // Shows the placeholder picture in imgsave(index): no bitmap of its savegame is loaded.
    virtual void showPlaceholder(int index) = 0;
    // What imgsave(index) holds, in words, for its tooltip and for screen readers.
    virtual void setThumbnailDescription(int index, const QString& text) = 0;
    // Marks imgsave(index) as the picked savegame's, and no other (-1: none).
    virtual void setPickedThumbnail(int index) = 0;

    // Closes the window; the program ends with it.
    virtual void closeWindow() = 0;
};

// A value that restoring a point would change: what the field shows after restoring it, and
// what it shows now.
struct RestoreChange {
    QString field;  // what the user calls it: "Energy"
    QString after;
    QString now;
    bool operator==(const RestoreChange&) const = default;
};

// One restore point of a savegame as the window lists it.
struct RestoreChoice {
    std::uint64_t id = 0;
    QString time;             // when it was kept, in the user's locale, with seconds
    QString trigger;          // what made it, in words: "Before a Save in the editor"
    bool sameAsNow = false;   // the savegame holds exactly this now
    bool firstFound = false;  // the first point kept: the savegame as the editor first found it
    std::vector<RestoreChange> changes;  // the values restoring it would change
    QImage thumbnail;                    // as it was then; null where none was kept
    QString damage;  // empty for a whole point; else what is wrong with it: never restored
};

// One slot as the slot chooser lists it.
struct SlotChoice {
    int slot = 0;         // 1 to 21
    QString name;         // "Slot 7", "Quicksave"
    QString holds;        // what it holds: "Saved 13.12.26 05:10", "No savegame"
    QImage thumbnail;     // its picture; null where it has none
    bool enabled = true;  // false for the savegame the choice is made for
};

// The game folders found on this machine, for the folder chooser to offer.
struct FoundFolders {
    struct Game {
        QString path;    // in the platform's separators
        QString source;  // where it was found: "Proton prefix 1234"
    };
    std::vector<Game> games;  // the one with the newest savegame first: the chooser opens there
    QStringList places;       // where to browse for a game not found (Wine's drive_c, ...)
};

// Message boxes and the folder chooser. The window shows real dialogs; tests answer them.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message with an OK button only and no icon.
    virtual void inform(const QString& title, const QString& text) = 0;
    // A failure: an OK button and a warning icon.
    virtual void warn(const QString& title, const QString& text) = 0;
    // A question whose answers are `acceptText` and Cancel, with Cancel the default.
    // True for `acceptText`.
    virtual bool confirm(const QString& title, const QString& text, const QString& acceptText) = 0;
    // A question whose answers are `answers` and Cancel, with Cancel the default: the index of
    // the answer chosen, or -1 for Cancel.
    virtual int ask(const QString& title, const QString& text, const QStringList& answers) = 0;
    // The 21 slots, each with what it holds, to choose one (`prompt` says what for): its
    // number, or 0 when the user cancels.
    virtual int chooseSlot(const QString& title, const QString& prompt,
                           const std::vector<SlotChoice>& choices) = 0;
    // The folder chooser with `prompt` as its instruction, open at the first of `found`'s
    // games and offering each of them and its places; the chosen folder's full path, or the
    // empty string when the user cancels.
    virtual QString chooseFolder(const QString& prompt, const FoundFolders& found) = 0;
    // Shown while the editor waits for another program (the game) to finish writing `file`:
    // called again and again, about ten times a second, while the wait lasts; false once the
    // user has cancelled it. doneWaiting() ends what it shows.
    virtual bool waitingFor(const QString& file, const QString& who) = 0;
    virtual void doneWaiting() = 0;
    // The restore points of `savegame` ("Slot 3"), newest first, to choose one to restore:
    // its id, or 0 when the user closes the list.
    virtual std::uint64_t chooseRestorePoint(const QString& savegame,
                                             const std::vector<RestoreChoice>& points) = 0;
    // The language window: the languages the editor speaks ("Ger", "Eng"), `current` marked.
    // Each language the player chooses goes to `choose` at once, while the window stays open,
    // so that the editor speaks it before the window is closed. Returns once it is closed.
    virtual void chooseLanguage(const QString& current,
                                const std::function<void(const QString&)>& choose) = 0;
};

}  // namespace vandralis
