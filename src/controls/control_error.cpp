/*
 * Builds each kind of control error from its classic number and a message that puts the kind's
 * text before the given detail.
 */
#include "controls/control_error.h"

namespace vandralis {

// The message is stored as UTF-8 text, which message() in the header reads back with fromUtf8.
ControlError::ControlError(int number, const QString& message)
    : std::runtime_error(message.toStdString()), number_(number)
{}

// For example, detail "x" gives number 380 and the text "Invalid property value: x".
InvalidPropertyValue::InvalidPropertyValue(const QString& detail)
    : ControlError(380, QStringLiteral("Invalid property value: %1").arg(detail))
{}

OverflowError::OverflowError(const QString& detail)
    : ControlError(6, QStringLiteral("Overflow: %1").arg(detail))
{}

TypeMismatch::TypeMismatch(const QString& detail)
    : ControlError(13, QStringLiteral("Type mismatch: %1").arg(detail))
{}

NoSuchProperty::NoSuchProperty(const QString& detail)
    : ControlError(438, QStringLiteral("Object doesn't support this property: %1").arg(detail))
{}

}  // namespace vandralis
