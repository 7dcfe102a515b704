/*
 * Gives each DropDownList its own screen-reader interface, which Qt asks for through a factory
 * that the first list made installs. The factory answers only for objects whose class name is
 * "vandralis::DropDownList", and returns an interface that reports the list's accessible name as
 * its name, the picked item as its value, the drop-down view as its one child, and opening the
 * list as its action.
 */
#include "window/drop_down_list.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>

namespace vandralis {

namespace {

// A list under its name, with the item picked as its value, the items as its one child (the
// list that drops down), and opening that list as its action.
class DropDownAccessible : public QAccessibleWidget {
public:
    explicit DropDownAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->accessibleName();
        if (t == QAccessible::Value)
            return list()->currentText();
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return list()->view() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        // Only index 0 is a child, and only while the list has a view.
        if (index != 0 || !list()->view())
            return nullptr;
        return QAccessible::queryAccessibleInterface(list()->view());
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && list()->view() && child->object() == list()->view() ? 0 : -1;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // Expanded just while the drop-down view is on screen.
        s.expanded = list()->view() && list()->view()->isVisible();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} << QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction())
            list()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* list() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* dropDownAccessible(const QString& className, QObject* object)
{
    // Every other class gets null here, so Qt falls back to its own interfaces for them.
    if (className == QLatin1String("vandralis::DropDownList") && object && object->isWidgetType())
        return new DropDownAccessible(static_cast<QComboBox*>(object));
    return nullptr;
}

}  // namespace

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent)
{
    // A static local starts once per process, so the factory is installed once however many lists
    // are made.
    static const bool registered = [] {
        QAccessible::installFactory(dropDownAccessible);
        return true;
    }();
    (void)registered;
    setEditable(false);
}

}  // namespace vandralis
