/*
 * Converts stored QVariant values to the controls' property types and decides whether a stored
 * value counts as equal to its default. toNumber is the shared path: empty becomes 0, booleans
 * become -1 or 0, and strings are parsed in the C locale. The integer conversions round through
 * roundChecked, while the colour and single conversions check their own ranges.
 * PropertyBag::WriteProperty uses storedValueEquals to decide whether to drop an entry.
 */
#include "controls/vb_variant.h"

#include "controls/control_error.h"

#include <QImage>
#include <QLocale>
#include <cmath>
#include <limits>

namespace vandralis {

namespace {

bool isNumber(const QVariant& v)
{
    // Bool is left out of this list: callers test for it separately, because true converts to -1
    // rather than 1.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return true;
    default: return false;
    }
}

bool isString(const QVariant& v)
{
    // Byte arrays count as text as well as QString.
    return v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QByteArray;
}

QString describe(const QVariant& v)
{
    // Uses the registered type name, giving messages like "QFont value is not a number".
    return QStringLiteral("%1 value").arg(QString::fromLatin1(v.metaType().name()));
}

// The value as a number: empty is 0, true is -1, a string must hold a number ("True"/"False" too).
double toNumber(const QVariant& v)
{
    if (!v.isValid())
        return 0.0;
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    if (isNumber(v))
        return v.toDouble();
    if (isString(v)) {
        // Surrounding spaces are trimmed, so " 3 " reads as 3.
        const QString text = v.toString().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return -1.0;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return 0.0;
        bool ok = false;
        // The C locale is used whatever the user's locale is, so "1.5" parses and "1,5" throws
        // TypeMismatch.
        const double d = QLocale::c().toDouble(text, &ok);
        if (ok)
            return d;
        throw TypeMismatch(QStringLiteral("\"%1\" is not a number").arg(v.toString()));
    }
    throw TypeMismatch(describe(v) + QStringLiteral(" is not a number"));
}

qint64 roundChecked(double value, double low, double high, const char* type)
{
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and 32767.5 gives 32768, which then
    // overflows 16 bits.
    const double r = std::nearbyint(value);  // the default rounding mode: half to even
    // The negated test also rejects NaN and infinities, which fail both comparisons; passing it
    // keeps the cast to qint64 defined.
    if (!(r >= low && r <= high))
        throw OverflowError(
            QStringLiteral("%1 does not fit in %2").arg(value).arg(QLatin1String(type)));
    return static_cast<qint64>(r);
}

}  // namespace

qint16 roundToInteger(double value)
{
    return static_cast<qint16>(roundChecked(value, -32768.0, 32767.0, "16 bits"));
}

qint32 roundToLong(double value)
{
    return static_cast<qint32>(roundChecked(value, -2147483648.0, 2147483647.0, "32 bits"));
}

QString vbToString(const QVariant& value)
{
    if (!value.isValid())
        return QString();
    if (isString(value))
        return value.toString();
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Fifteen significant digits in 'g' form: 0.1 gives "0.1" and 1e20 gives "1e+20".
    if (isNumber(value))
        return QLocale::c().toString(value.toDouble(), 'g', 15);
    throw TypeMismatch(describe(value) + QStringLiteral(" is not text"));
}

qint16 vbToInteger(const QVariant& value) { return roundToInteger(toNumber(value)); }

qint32 vbToLong(const QVariant& value) { return roundToLong(toNumber(value)); }

float vbToSingle(const QVariant& value)
{
    const double d = toNumber(value);
    // Only finite values beyond the float range throw, for example 1e39; infinities and NaN pass
    // through unchanged.
    if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max()))
        throw OverflowError(QStringLiteral("%1 does not fit in a single").arg(d));
    return static_cast<float>(d);
}

bool vbToBoolean(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    return toNumber(value) != 0.0;
}

quint32 vbToColor(const QVariant& value)
{
    // The range covers both signed and unsigned 32-bit values; masking keeps the low 32 bits. For
    // example, -1 gives 0xFFFFFFFF and -2147483648 gives 0x80000000, which has the system-colour
    // bit set.
    const double d = std::nearbyint(toNumber(value));
    if (!(d >= -2147483648.0 && d <= 4294967295.0))
        throw OverflowError(QStringLiteral("%1 is not a 32-bit colour").arg(d));
    return static_cast<quint32>(static_cast<qint64>(d) & 0xFFFFFFFF);
}

QFont vbToFont(const QVariant& value)
{
    // Only a font converts, and an empty value throws here, unlike in the text and number
    // conversions.
    if (value.metaType().id() == QMetaType::QFont)
        return value.value<QFont>();
    throw TypeMismatch(describe(value) + QStringLiteral(" is not a font"));
}

QPixmap vbToPicture(const QVariant& value)
{
    if (!value.isValid())
        return QPixmap();
    if (value.metaType().id() == QMetaType::QPixmap)
        return value.value<QPixmap>();
    if (value.metaType().id() == QMetaType::QImage)
        return QPixmap::fromImage(value.value<QImage>());
    throw TypeMismatch(describe(value) + QStringLiteral(" is not a picture"));
}

bool storedValueEquals(const QVariant& value, const QVariant& def)
{
    const auto isPicture = [](const QVariant& v) {
        return v.metaType().id() == QMetaType::QPixmap || v.metaType().id() == QMetaType::QImage;
    };
    const auto noPicture = [&](const QVariant& v) {
        if (!v.isValid())
            return true;
        if (v.metaType().id() == QMetaType::QPixmap)
            return v.value<QPixmap>().isNull();
        if (v.metaType().id() == QMetaType::QImage)
            return v.value<QImage>().isNull();
        return false;
    };
    // Objects: two absent pictures are equal; an object is never equal to another object.
    if (isPicture(value) || isPicture(def))
        return noPicture(value) && noPicture(def);
    // A font is never equal to its default, so WriteProperty always stores fonts.
    if (value.metaType().id() == QMetaType::QFont || def.metaType().id() == QMetaType::QFont)
        return false;

    if (!value.isValid() && !def.isValid())
        return true;
    const bool valueText = isString(value);
    const bool defText = isString(def);
    // With one side empty, the other is compared with zero or "": empty equals "", 0 and false,
    // but not "0".
    if (!value.isValid() || !def.isValid()) {
        const QVariant& other = value.isValid() ? value : def;
        if (isString(other))
            return other.toString().isEmpty();
        if (isNumber(other) || other.metaType().id() == QMetaType::Bool)
            return toNumber(other) == 0.0;
        return false;
    }
    if (valueText && defText)
        return value.toString() == def.toString();
    if (valueText != defText)
        return false;  // a number never equals a string
    const bool valueNum = isNumber(value) || value.metaType().id() == QMetaType::Bool;
    const bool defNum = isNumber(def) || def.metaType().id() == QMetaType::Bool;
    if (valueNum && defNum)
        return toNumber(value) == toNumber(def);
    // Any remaining pair of types is left to QVariant's own equality.
    return value == def;
}

}  // namespace vandralis
