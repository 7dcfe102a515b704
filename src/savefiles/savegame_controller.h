#pragma once

#include <QString>

#include <optional>

#include "savefiles/editor_ui.h"
#include "script/file_io.h"
#include "script/save_lines.h"
#include "script/save_values.h"

namespace vandralis {

inline const QString kAppTitle = QStringLiteral("Vandralis - Savegame editor");

// The commands of the main window: start-up, the menu, picking a savegame, Save and Load
// backup. It owns what lives between events (gamepath, slotnr, the values and lines last read)
// and acts on the window only through EditorUi and Dialogs.
class SavegameController {
public:
    // `settingsDir` holds Path.dat and Language.dat: the program's folder in the application,
    // a temporary folder in tests.
    SavegameController(EditorUi& ui, Dialogs& dialogs, QString settingsDir);

    // Start-up, before the window is shown. True: show the window. False: the first run has
    // asked for the game folder (or was cancelled) and the program ends without its window.
    bool Form_Load();

    void Loadsavegamepics();
    // Any mouse button released over imgsave(Index) picks that savegame.
    void imgsave_MouseUp(int Index, int Button, int Shift, float X, float Y);
    void cmdsave_Click();
    void cmdloadback_Click();
    void mnupath_Click();
    void mnuend_Click();

    void getlang();
    QString ShowPathDialog(const QString& Titel);

    // The folder prompt in the language of `lang`.
    static QString pathPrompt(const QString& lang);

    const QString& gamepath() const { return gamepath_; }
    int slotnr() const { return slotnr_; }
    const QString& lang() const { return lang_; }
    QString pathFile() const;
    QString languageFile() const;
    const SaveLines& lines() const { return lines_; }

private:
    // Puts what the fields show into values_, so a field whose line the next script lacks
    // keeps what it showed. Fields the savegame cannot hold are marked and left alone.
    void gatherForRead();
    void showValues();
    // Reads `file` into the fields and the line store; false (with a message) on failure.
    // `record` receives the record of the file as the read left it.
    bool readInto(const QString& file, const QString& what, FileRecord* record = nullptr);
    // Builds the values to write from the fields; false (with a message naming the field).
    bool gatherForWrite(SaveValues& out, const QString& script);
    void forgetStore();

    EditorUi& ui_;
    Dialogs& dialogs_;
    QString settingsDir_;

    QString gamepath_;
    qint16 slotnr_ = 0;
    QString lang_;

    SaveValues values_;
    SaveLines lines_;
    // The script whose lines the store holds; Save writes nowhere else.
    QString storeScript_;
    // The script as it was on disk when last read (or when its backup was loaded): Save asks
    // before overwriting a script the game has written since.
    std::optional<FileRecord> readStamp_;
};

}  // namespace vandralis
