#pragma once

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>

namespace vandralis {

// The stored properties of one custom-control instance: key/value pairs in the order they were
// written. Keys match without regard to case. Values are QString, numbers, bool, QFont, QPixmap,
// or an invalid QVariant for "no value (empty)".
class PropertyBag {
public:
    PropertyBag() = default;
    PropertyBag(std::initializer_list<QPair<QString, QVariant>> entries);

    // The stored value, or def when the key is absent.
    QVariant ReadProperty(const QString& key, const QVariant& def) const;
    // Stores value under key only when it differs from def; a value equal to its default leaves
    // no entry (and removes an older one).
    void WriteProperty(const QString& key, const QVariant& value, const QVariant& def);

    // Stores a value without the default rule, replacing any entry of the same key in its place.
    // Used to build the stored instances of a fixed layout.
    void setValue(const QString& key, const QVariant& value);

    bool contains(const QString& key) const;
    QStringList keys() const;  // in write order, as spelt when written
    int size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    qsizetype indexOf(const QString& key) const;
    QList<QPair<QString, QVariant>> entries_;
};

}  // namespace vandralis
