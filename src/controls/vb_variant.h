#pragma once

#include <QFont>
#include <QPixmap>
#include <QVariant>

namespace vandralis {

// Conversions of stored values to the types of the controls' properties. An invalid QVariant is
// "no value (empty)", which converts to 0, "" or false. A value that does not convert throws
// TypeMismatch, a number that does not fit throws OverflowError. Fractions round half to even.
QString vbToString(const QVariant& value);
qint16 vbToInteger(const QVariant& value);
qint32 vbToLong(const QVariant& value);
float vbToSingle(const QVariant& value);
bool vbToBoolean(const QVariant& value);
// A colour accepts the whole unsigned 32-bit range as well as negative 32-bit numbers.
quint32 vbToColor(const QVariant& value);
QFont vbToFont(const QVariant& value);
// Empty gives a null pixmap, "no picture".
QPixmap vbToPicture(const QVariant& value);

// Rounds half to even and checks the 16-bit range; throws OverflowError outside it.
qint16 roundToInteger(double value);
// Rounds half to even and checks the 32-bit range; throws OverflowError outside it.
qint32 roundToLong(double value);

// Whether the store counts a value as equal to its default: empty equals 0, "" and false; numbers
// (booleans among them, true being -1) compare by value; a number never equals a string; font and
// picture objects are never equal to anything but themselves being both absent.
bool storedValueEquals(const QVariant& value, const QVariant& def);

}  // namespace vandralis
