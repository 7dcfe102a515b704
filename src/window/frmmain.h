#pragma once

#include <QMainWindow>
#include <QMap>
#include <QPair>

#include <memory>

#include "controls/control_host.h"
#include "savefiles/editor_ui.h"
#include "savefiles/savegame_controller.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class Powerframe;

namespace vandralis {

class ImageControl;

// The one window of the editor. Its controls come from the layout table; its commands are the
// SavegameController's, wired to exactly the events that run them.
class frmmain : public QMainWindow, public EditorUi {
    Q_OBJECT

public:
    // `settingsDir` holds Path.dat and Language.dat (the program's folder in the application).
    frmmain(Dialogs& dialogs, const QString& settingsDir, QWidget* parent = nullptr);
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
    bool createBackupTicked() const override;
    QString fieldText(int txtIndex) const override;
    void setFieldText(int txtIndex, const QString& text) override;
    bool canFly() const override;
    void setCanFly(bool ticked) override;
    int backpack() const override;
    void setBackpack(int listIndex) override;
    void setThumbnail(int index, const QImage& picture) override;
    void closeWindow() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void createMenu();
    void wireEvents();

    ControlHost host_;
    std::unique_ptr<SavegameController> controller_;
    QMap<QPair<QString, int>, QWidget*> controls_;
    QMap<QString, QAction*> menu_;
    bool centred_ = false;
};

}  // namespace vandralis
