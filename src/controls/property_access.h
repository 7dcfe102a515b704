#pragma once

#include <QObject>
#include <QVariant>

// Sets a property of an object by its name at run time. The name matches the object's Qt
// properties without regard to case, an exact match first. Throws NoSuchProperty when there is no
// writable property of that name, TypeMismatch when the value does not convert, and lets any
// error of the setter itself pass.
void setPropertyByName(QObject& object, const QString& name, const QVariant& value);
QVariant getPropertyByName(const QObject& object, const QString& name);
