#pragma once

#include <QWidget>

#include "savefiles/editor_ui.h"

namespace vandralis {

// The real message boxes and Qt's folder chooser, owned by `parent` (may be null: the first-run
// prompt comes before the window is shown).
class WidgetDialogs : public Dialogs {
public:
    explicit WidgetDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void inform(const QString& title, const QString& text) override;
    void warn(const QString& title, const QString& text) override;
    bool confirm(const QString& title, const QString& text, const QString& acceptText) override;
    QString chooseFolder(const QString& title) override;

private:
    QWidget* parent_;
};

}  // namespace vandralis
