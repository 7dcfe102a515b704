#pragma once

#include <QObject>
#include <QUndoStack>
#include <QVariant>

#include <array>
#include <cstddef>
#include <functional>

#include "script/save_values.h"

namespace vandralis {

// What the player did to the fields, for Undo and Redo across the whole form, wherever the
// focus is: one step per edit of a field, and the keys typed into one text field in a row one
// step together. A value is a field's text, its tick or its list index.
class FieldHistory : public QObject {
    Q_OBJECT

public:
    // `show` puts a value back into a field when a step is undone or redone.
    using Show = std::function<void(std::size_t field, const QVariant& value)>;
    explicit FieldHistory(Show show, QObject* parent = nullptr);

    QUndoStack& stack() { return stack_; }

    // Field `field` shows `value` as the program set it: where its next edit starts from.
    void setShown(std::size_t field, const QVariant& value);
    // The player changed field `field` to `value`; `name` names the step ("Energy").
    void edited(std::size_t field, const QVariant& value, const QString& name);
    // The keys typed from now on are a step of their own (the focus moved).
    void endTyping() { ++run_; }
    // Forgets every step: the fields show a savegame as read.
    void clear() { stack_.clear(); }
    // The field of the step Undo (Redo) would take back (bring back), or -1 when there is none:
    // the menu names it in the language in use.
    int undoField() const;
    int redoField() const;

private:
    friend class FieldStep;
    void show(std::size_t field, const QVariant& value);

    Show show_;
    QUndoStack stack_;
    std::array<QVariant, kFieldCount> shown_;
    int run_ = 0;
};

}  // namespace vandralis
