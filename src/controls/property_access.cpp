#include "controls/property_access.h"

#include "controls/control_error.h"

#include <QMetaProperty>

namespace vandralis {

namespace {

// The object's own properties first, then those of the classes it derives from, each without
// regard to case: "enabled" names a control's Enabled, never QWidget's enabled.
QMetaProperty findProperty(const QMetaObject* meta, const QString& name)
{
    for (const QMetaObject* m = meta; m; m = m->superClass()) {
        for (int i = m->propertyOffset(); i < m->propertyCount(); ++i) {
            const QMetaProperty p = m->property(i);
            if (QString::fromLatin1(p.name()).compare(name, Qt::CaseInsensitive) == 0)
                return p;
        }
    }
    return QMetaProperty();
}

}  // namespace

void setPropertyByName(QObject& object, const QString& name, const QVariant& value)
{
    const QMetaProperty p = findProperty(object.metaObject(), name);
    if (!p.isValid() || !p.isWritable())
        throw NoSuchProperty(QStringLiteral("%1 of %2")
                                 .arg(name, QString::fromLatin1(object.metaObject()->className())));
    QVariant converted = value.isValid() ? value : QVariant(p.metaType());
    if (converted.metaType() != p.metaType() && !converted.convert(p.metaType()))
        throw TypeMismatch(
            QStringLiteral("%1 for %2").arg(QString::fromLatin1(value.metaType().name()), name));
    if (!p.write(&object, converted))
        throw TypeMismatch(QStringLiteral("value for %1").arg(name));
}

}  // namespace vandralis
