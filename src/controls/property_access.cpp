#include "controls/property_access.h"

#include "controls/control_error.h"

#include <QMetaProperty>

namespace {

QMetaProperty findProperty(const QMetaObject* meta, const QString& name)
{
    const int exact = meta->indexOfProperty(name.toLatin1().constData());
    if (exact >= 0)
        return meta->property(exact);
    // The most derived class's property first, so a control's "Enabled" wins over "enabled".
    for (int i = meta->propertyCount() - 1; i >= 0; --i) {
        const QMetaProperty p = meta->property(i);
        if (QString::fromLatin1(p.name()).compare(name, Qt::CaseInsensitive) == 0)
            return p;
    }
    return QMetaProperty();
}

}  // namespace

void setPropertyByName(QObject& object, const QString& name, const QVariant& value)
{
    const QMetaProperty p = findProperty(object.metaObject(), name);
    if (!p.isValid() || !p.isWritable())
        throw NoSuchProperty(QStringLiteral("%1 of %2").arg(name, QString::fromLatin1(object.metaObject()->className())));
    QVariant converted = value.isValid() ? value : QVariant(p.metaType());
    if (converted.metaType() != p.metaType() && !converted.convert(p.metaType()))
        throw TypeMismatch(QStringLiteral("%1 for %2").arg(QString::fromLatin1(value.metaType().name()), name));
    if (!p.write(&object, converted))
        throw TypeMismatch(QStringLiteral("value for %1").arg(name));
}

QVariant getPropertyByName(const QObject& object, const QString& name)
{
    const QMetaProperty p = findProperty(object.metaObject(), name);
    if (!p.isValid() || !p.isReadable())
        throw NoSuchProperty(QStringLiteral("%1 of %2").arg(name, QString::fromLatin1(object.metaObject()->className())));
    return p.read(&object);
}
