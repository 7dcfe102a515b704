/*
 * Keeps one control instance's stored properties as a list of key/value pairs, searched front to
 * back with keys compared without regard to case. WriteProperty asks storedValueEquals whether the
 * value counts as its default and drops the entry if so. setValue and the initializer-list
 * constructor skip that rule.
 */
#include "controls/property_bag.h"

#include "controls/vb_variant.h"

namespace vandralis {

PropertyBag::PropertyBag(std::initializer_list<QPair<QString, QVariant>> entries)
{
    for (const auto& entry : entries)
        setValue(entry.first, entry.second);
}

qsizetype PropertyBag::indexOf(const QString& key) const
{
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (entries_[i].first.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant PropertyBag::ReadProperty(const QString& key, const QVariant& def) const
{
    const qsizetype i = indexOf(key);
    return i < 0 ? def : entries_[i].second;
}

void PropertyBag::WriteProperty(const QString& key, const QVariant& value, const QVariant& def)
{
    if (storedValueEquals(value, def)) {
        // Reading the key back must give the default, so an older entry goes.
        const qsizetype i = indexOf(key);
        if (i >= 0)
            entries_.removeAt(i);
        return;
    }
    setValue(key, value);
}

void PropertyBag::setValue(const QString& key, const QVariant& value)
{
    // Keys that differ only in case ("font" after "Font") find the same entry, so there is at most
    // one entry per key; it keeps its first spelling and place, and only its value is replaced.
    const qsizetype i = indexOf(key);
    if (i >= 0)
        entries_[i].second = value;
    else
        entries_.append({key, value});
}

bool PropertyBag::contains(const QString& key) const { return indexOf(key) >= 0; }

QStringList PropertyBag::keys() const
{
    QStringList result;
    result.reserve(entries_.size());
    for (const auto& entry : entries_)
        result.append(entry.first);
    return result;
}

}  // namespace vandralis
