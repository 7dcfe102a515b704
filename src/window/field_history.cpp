#include "window/field_history.h"

#include <QUndoCommand>

#include <utility>

namespace vandralis {

// One edit of one field: its value before and after. Keys typed into one text field in a row
// merge into the step before them; a step whose typing came back to where it began is dropped.
class FieldStep : public QUndoCommand {
public:
    FieldStep(FieldHistory& history, std::size_t field, QVariant before, QVariant after, bool typed,
              int run, const QString& name)
        : QUndoCommand(name), history_(history), field_(field), before_(std::move(before)),
          after_(std::move(after)), typed_(typed), run_(run)
    {}

    int id() const override { return 1; }
    std::size_t field() const { return field_; }

    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const FieldStep*>(other);
        if (!typed_ || !next->typed_ || next->field_ != field_ || next->run_ != run_)
            return false;
        after_ = next->after_;
        setObsolete(after_ == before_);
        return true;
    }

    void undo() override { history_.show(field_, before_); }

    void redo() override
    {
        // Pushed after the player made the edit: the field shows it already.
        if (std::exchange(firstRedo_, false))
            return;
        history_.show(field_, after_);
    }

private:
    FieldHistory& history_;
    std::size_t field_;
    QVariant before_;
    QVariant after_;
    bool typed_;
    int run_;
    bool firstRedo_ = true;
};

FieldHistory::FieldHistory(Show show, QObject* parent)
    : QObject(parent), show_(std::move(show)), stack_(this)
{}

void FieldHistory::setShown(std::size_t field, const QVariant& value) { shown_.at(field) = value; }

void FieldHistory::edited(std::size_t field, const QVariant& value, const QString& name)
{
    QVariant before = std::exchange(shown_.at(field), value);
    if (before == value)
        return;  // the same item chosen again: nothing to undo
    const bool typed = kFields[field].text != nullptr;
    stack_.push(new FieldStep(*this, field, std::move(before), value, typed, run_, name));
}

void FieldHistory::show(std::size_t field, const QVariant& value)
{
    shown_.at(field) = value;
    // A step undone or redone is not typed on by the next key.
    ++run_;
    show_(field, value);
}

namespace {

int fieldOf(const QUndoCommand* command)
{
    const auto* step = dynamic_cast<const FieldStep*>(command);
    return step ? static_cast<int>(step->field()) : -1;
}

}  // namespace

int FieldHistory::undoField() const { return fieldOf(stack_.command(stack_.index() - 1)); }

int FieldHistory::redoField() const { return fieldOf(stack_.command(stack_.index())); }

}  // namespace vandralis
