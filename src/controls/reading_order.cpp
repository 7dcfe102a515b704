/*
 * Orders a container's child widgets for screen readers by an integer dynamic property, and
 * exposes that order through an accessibility interface that a factory installs for Panel.
 * ContainerAccessible rebuilds the child list and sorts it again on every query. Because of this,
 * child() and indexOfChild() agree on indices as long as nothing changes between the calls.
 */
#include "controls/reading_order.h"

#include <QAccessible>

#include <algorithm>
#include <limits>

namespace vandralis {

namespace {

constexpr const char* kReadingPlace = "readingPlace";

int placeOf(const QWidget* control)
{
    bool ok = false;
    const int place = control->property(kReadingPlace).toInt(&ok);
    // A missing or non-integer property gives INT_MAX, so unplaced controls sort after every
    // placed one; the stable sort then keeps them in the order they were given.
    return ok ? place : std::numeric_limits<int>::max();
}

QAccessibleInterface* panelAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("vandralis::Panel") && object && object->isWidgetType())
        return new ContainerAccessible(static_cast<QWidget*>(object), QAccessible::Pane);
    return nullptr;
}

}  // namespace

void setReadingPlace(QWidget* control, int place) { control->setProperty(kReadingPlace, place); }

QList<QWidget*> inReadingOrder(QList<QWidget*> controls)
{
    std::stable_sort(controls.begin(), controls.end(),
                     [](const QWidget* a, const QWidget* b) { return placeOf(a) < placeOf(b); });
    return controls;
}

ContainerAccessible::ContainerAccessible(QWidget* container, QAccessible::Role role)
    : QAccessibleWidget(container, role)
{}

QList<QWidget*> ContainerAccessible::controls() const
{
    QList<QWidget*> children;
    for (QObject* child : widget()->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Children that are windows in their own right are left out, so they are neither counted
        // nor indexed as controls of the pane.
        if (w && !w->isWindow())
            children << w;
    }
    return children;
}

// Counts the same unsorted list that child() sorts, so the count matches the indices child()
// accepts.
int ContainerAccessible::childCount() const { return int(controls().size()); }

QAccessibleInterface* ContainerAccessible::child(int index) const
{
    const QList<QWidget*> ordered = inReadingOrder(controls());
    if (index < 0 || index >= ordered.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(ordered.at(index));
}

int ContainerAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || !child->object() || !child->object()->isWidgetType())
        return -1;
    return int(inReadingOrder(controls()).indexOf(static_cast<QWidget*>(child->object())));
}

Panel::Panel(QWidget* parent) : QWidget(parent)
{
    // A function-local static is initialised once, so the factory is installed only on the first
    // Panel's construction, however many Panels are made.
    static const bool registered = [] {
        QAccessible::installFactory(panelAccessible);
        return true;
    }();
    (void)registered;
}

}  // namespace vandralis
