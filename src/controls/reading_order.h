#pragma once

#include <QAccessibleWidget>
#include <QList>
#include <QWidget>

namespace vandralis {

// Where a screen reader meets `control` among the controls of its container: by its place, not
// by the order the controls were made in, which the design fixes for how they overlap.
void setReadingPlace(QWidget* control, int place);

// `controls` in reading order: those given a place by it, then the others as they were.
QList<QWidget*> inReadingOrder(QList<QWidget*> controls);

// What a screen reader meets of a container: the controls it holds, in reading order, and
// nothing of how it is drawn.
class ContainerAccessible : public QAccessibleWidget {
public:
    ContainerAccessible(QWidget* container, QAccessible::Role role);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

protected:
    // The controls the container holds, in any order.
    virtual QList<QWidget*> controls() const;
};

// A plain container (the window's client area, a picture box holding a thumbnail) whose
// controls a screen reader meets in reading order.
class Panel : public QWidget {
    Q_OBJECT

public:
    explicit Panel(QWidget* parent = nullptr);
};

}  // namespace vandralis
