#pragma once

#include <QMainWindow>
#include <QMap>
#include <QPair>

#include <array>
#include <memory>

#include "controls/control_host.h"
#include "editor/editor_ui.h"
#include "editor/savegame_controller.h"
#include "script/save_values.h"
#include "window/field_history.h"
#include "window/layout_table.h"
#include "window/thumbnail_grid.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace vandralis {

class ImageControl;
class Powerframe;

// The one window of the editor. Its controls come from the layout table; its commands are the
// SavegameController's, wired to exactly the events that run them.
class frmmain : public QMainWindow, public EditorUi {
    Q_OBJECT

public:
    // `settings` says where Path.dat and Language.dat live.
    frmmain(Dialogs& dialogs, SettingsFiles settings, QWidget* parent = nullptr);
    ~frmmain() override;

    // Start-up; false when the program is to end without showing the window (first run).
    bool Form_Load();

    // A control by its name and control-array index (-1 for a single control).
    QWidget* control(const QString& name, int index = -1) const;
    QAction* menuAction(const QString& name) const;
    SavegameController& controller() { return *controller_; }
    ControlHost& host() { return host_; }

    // EditorUi
    void setSavegameCaption(const QString& caption) override;
    void setSaveEnabled(bool enabled) override;
    void setLoadBackupEnabled(bool enabled) override;
    void setRestorePointsEnabled(bool enabled) override;
    void setReloadEnabled(bool enabled) override;
    bool createBackupTicked() const override;
    QString fieldText(std::size_t field) const override;
    void setFieldText(std::size_t field, const QString& text) override;
    bool fieldFlag(std::size_t field) const override;
    void setFieldFlag(std::size_t field, bool set) override;
    int fieldChoice(std::size_t field) const override;
    void setFieldChoice(std::size_t field, int index) override;
    QString fieldName(std::size_t field) const override;
    void setFieldWarning(std::size_t field, const QString& warning) override;
    void setFieldAvailable(std::size_t field, bool available, const QString& why) override;
    void setUnsavedEdits(bool unsaved) override;
    void clearEditHistory() override;
    QSize thumbnailSize() const override;
    void setThumbnail(int index, const QImage& picture) override;
    void showPlaceholder(int index) override;
    void setThumbnailDescription(int index, const QString& text) override;
    void setPickedThumbnail(int index) override;
    void closeWindow() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's own lookups of what it built from the layout table: a name that is missing
    // (or a control of another kind) is this program's fault, and stops it, naming the control.
    QWidget* requiredWidget(const QString& name, int index) const;
    template <class T = QWidget>
    T* required(const QString& name, int index = -1) const
    {
        T* w = qobject_cast<T*>(requiredWidget(name, index));
        if (!w)
            qFatal("frmmain: %s(%d) is not a %s", qPrintable(name), index,
                   T::staticMetaObject.className());
        return w;
    }
    QAction* requiredAction(const QString& name) const;

    // Creation, by kind of control; each returns the new widget, in its container.
    QWidget* createCustom(const ControlSpec& spec, QWidget* container);
    QLineEdit* createTextBox(const ControlSpec& spec, QWidget* container);
    QComboBox* createComboBox(const ControlSpec& spec, QWidget* container);
    QCheckBox* createCheckBox(const ControlSpec& spec, QWidget* container);
    QPushButton* createButton(const ControlSpec& spec, QWidget* container);
    ImageControl* createImage(const ControlSpec& spec, QWidget* container);
    QLabel* createLabel(const ControlSpec& spec, QWidget* container);
    void createControls();
    // The controls the window's code names, from those built; each one must be there.
    void findNamedControls();
    void createMenu();
    void setTabOrder();
    // The reading order and the captions' fields, as screen readers are told them.
    void describeForScreenReaders();
    void wireEvents();
    // Ctrl+S, and Alt+F and F10 for the File menu.
    void addShortcuts();
    // Opens the File menu from the keyboard, its first item chosen.
    void openFileMenu();
    // The player changed field `field`: a step of the history, and the controller told.
    void fieldEditedByPlayer(std::size_t field);
    // Puts `value` into field `field` as Undo or Redo gives it back.
    void showFieldValue(std::size_t field, const QVariant& value);
    // The tooltip and the description for screen readers of field `field`: why it is
    // unavailable, else what is wrong with its number.
    void describeField(std::size_t field);
    // Moves the focus within the thumbnails, which Tab reaches as one stop.
    void focusThumbnail(int index);
    void placeOnScreen();
    // Gives "Quicksave ^" its blue, readable on the palette's colours.
    void colourQuicksaveLabel();
    // Says in the tip of "Select Vandralis path" which game folder is in use.
    void showGameFolder();
    // Every text of the window in the language in use: the title, the menus, the captions, the
    // fields' names for screen readers, and what the controller gave the window.
    void retranslateUi();
    // The design's text of `spec`, translated, where its control shows it.
    void showDesignText(const ControlSpec& spec);
    // Undo and Redo name the field of their step.
    void nameUndoRedo();

    ControlHost host_;
    std::unique_ptr<SavegameController> controller_;

    // The widgets the commands act on, filled where they are created.
    Powerframe* pfsavegame_ = nullptr;
    Powerframe* pfsaves_ = nullptr;
    QLabel* quicksaveLabel_ = nullptr;
    QPushButton* cmdsave_ = nullptr;
    QPushButton* cmdloadback_ = nullptr;
    QCheckBox* chkback_ = nullptr;
    std::array<ImageControl*, kThumbnailCount> imgsave_{};
    // The value fields by their row in kFields: the control that shows each (a text box for a
    // text, the check box for a flag, the list for a choice) and what the user calls it.
    struct FieldControl {
        QLineEdit* text = nullptr;
        QCheckBox* flag = nullptr;
        QComboBox* choice = nullptr;
        const char* englishName = nullptr;  // the design's, translated into `name`
        QString name;
        QString unavailable;        // why the field is unavailable; empty while it is offered
        QString warning;            // what is wrong with its number
        QWidget* widget = nullptr;  // whichever of the three it is
    };
    std::array<FieldControl, kFieldCount> fields_{};
    QImage placeholder_;
    QMenu* fileMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    FieldHistory history_;

    QMap<QPair<QString, int>, QWidget*> controls_;  // every control by name, for look-ups
    QMap<QString, QAction*> menu_;
    bool shownBefore_ = false;
};

}  // namespace vandralis
