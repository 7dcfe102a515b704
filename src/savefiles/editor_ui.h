#pragma once

#include <QImage>
#include <QString>

namespace vandralis {

// What the savegame handlers need of the main window. The window implements it; tests can
// implement it without any widgets.
class EditorUi {
public:
    virtual ~EditorUi() = default;

    // The caption of the group pfsavegame ("Savegame - 7").
    virtual void setSavegameCaption(const QString& caption) = 0;
    virtual void setSaveEnabled(bool enabled) = 0;         // cmdsave
    virtual void setLoadBackupEnabled(bool enabled) = 0;   // cmdloadback
    virtual bool createBackupTicked() const = 0;           // chkback

    // The value fields: txt(index) for the indexes of kFieldViews, chk and cbo.
    virtual QString fieldText(int txtIndex) const = 0;
    virtual void setFieldText(int txtIndex, const QString& text) = 0;
    virtual bool canFly() const = 0;
    virtual void setCanFly(bool ticked) = 0;
    virtual int backpack() const = 0;                      // -1 none, 0 to 2 the items
    virtual void setBackpack(int listIndex) = 0;

    // Makes `picture` the picture of imgsave(index), stretched to the image control.
    virtual void setThumbnail(int index, const QImage& picture) = 0;

    // Closes the window; the program ends with it.
    virtual void closeWindow() = 0;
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
    // The folder chooser with `title` as its instruction; the chosen folder's full path, or
    // the empty string when the user cancels.
    virtual QString chooseFolder(const QString& title) = 0;
};

}  // namespace vandralis
