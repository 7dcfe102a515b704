#pragma once

#include <QString>

#include <optional>

namespace vandralis {

// The settings files "Path.dat", "Language.dat" and the language chosen in the window: one line
// of text in the platform's local 8-bit encoding, ended by CR LF.

// The first line without its line end and without leading spaces and tabs. A line ends at
// CR LF, at a lone CR, at a lone LF (editors on Linux write those) or at the end of the file;
// a blank first line gives the empty text. nullopt when the file is missing, cannot be read or
// has length 0.
std::optional<QString> readSettingLine(const QString& file);

// Creates or replaces `file` with `text` followed by CR LF. On failure the old file is left as
// it was and `error` receives the reason.
[[nodiscard]] bool writeSettingLine(const QString& file, const QString& text,
                                    QString* error = nullptr);

// Where the settings files live. A copy of the editor in a folder of its own keeps them beside
// the program, as it always has; an installed copy, or one in a folder the user cannot write
// (/usr/bin, Program Files), keeps them in the user's own configuration folder.
class SettingsFiles {
public:
    // `installed`: the program was installed with its desktop files beside it (share/), so
    // its folder is the system's and not the user's.
    SettingsFiles(QString programDir, QString userDir, bool installed = false);

    // For the running program: its folder, the per-user folder (~/.config/vandralis-editor,
    // %APPDATA%\vandralis-editor) and whether it is an installed copy.
    static SettingsFiles forThisProgram();

    // The file to read `name` from: beside the program when it is there, else the user's.
    QString fileToRead(const QString& name) const;
    std::optional<QString> read(const QString& name) const;

    // Writes `name` where the next start reads it: over the one beside the program, or beside
    // the program when that folder can be written and the copy is not an installed one, else
    // in the user's folder. `writtenTo` receives the file written, or on failure the file that
    // could not be written.
    [[nodiscard]] bool write(const QString& name, const QString& text, QString& writtenTo,
                             QString& error) const;

    // A setting of the player's own, kept in the user's folder whatever the copy: another user
    // of the same program folder keeps theirs.
    std::optional<QString> readUser(const QString& name) const;
    [[nodiscard]] bool writeUser(const QString& name, const QString& text, QString& writtenTo,
                                 QString& error) const;

    const QString& programDir() const { return programDir_; }
    const QString& userDir() const { return userDir_; }

private:
    QString programDir_;
    QString userDir_;
    bool installed_;
};

}  // namespace vandralis
