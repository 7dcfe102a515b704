#pragma once

#include <QObject>
#include <QVariant>

namespace vandralis {

// Sets a property of an object by its name at run time. The name matches the object's own Qt
// properties first, then its base classes', without regard to case, so a control's "Enabled" or
// "Font" is found before QWidget's. Throws NoSuchProperty when there is no writable property of
// that name, TypeMismatch when the value does not convert, and lets any error of the setter
// itself pass.
void setPropertyByName(QObject& object, const QString& name, const QVariant& value);

}  // namespace vandralis
