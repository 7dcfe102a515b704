#pragma once

#include <QComboBox>

namespace vandralis {

// A drop-down list to pick an item from, never to type into. A screen reader meets it under
// its own name ("Backpack") with the item picked as its value; Qt's own list on Linux would
// give it the item's text as its name, and after a pick it would be announced as "John"
// alone.
class DropDownList : public QComboBox {
    Q_OBJECT

public:
    explicit DropDownList(QWidget* parent = nullptr);
};

}  // namespace vandralis
