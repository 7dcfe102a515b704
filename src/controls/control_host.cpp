/*
 * Runs each call into a control (loading, saving, setting a property, resizing) inside guarded.
 * Any exception a control throws becomes an entry in errors_, a warning and an errorReported
 * signal, and the call returns false instead of throwing. load hands the control its host and
 * ambient properties first, then reads the store, then applies the stored extent.
 */
#include "controls/control_host.h"

#include "controls/control_error.h"
#include "controls/property_access.h"
#include "controls/property_bag.h"
#include "controls/user_control.h"
#include "controls/vb_variant.h"

#include <QApplication>
#include <exception>

namespace vandralis {

ControlHost::ControlHost(QObject* parent) : QObject(parent) {}

QFont ControlHost::ambientFont() const
{
    // Until setAmbientFont is called, controls get the application's font.
    return hasAmbientFont_ ? ambientFont_ : QApplication::font();
}

void ControlHost::reportError(const QString& message)
{
    // The error is kept, logged and then signalled, so a slot connected to errorReported already
    // finds it in errors().
    errors_.append(message);
    qWarning("%s", qPrintable(message));
    emit errorReported(message);
}

template <typename F>
bool ControlHost::guarded(const QString& what, F&& f)
{
    return reportingFailures(std::forward<F>(f), [&](const QString& error) {
        // Messages read as "<control> <step>: <exception text>", for example "lbl ReadProperties:
        // Overflow: ...".
        reportError(QStringLiteral("%1: %2").arg(what, error));
    });
}

static QString nameOf(const QWidget& control)
{
    const QString name = control.objectName();
    // A control with no object name is named by its class name instead.
    return name.isEmpty() ? QString::fromLatin1(control.metaObject()->className()) : name;
}

bool ControlHost::load(UserControl& control, PropertyBag& stored)
{
    // Host and ambient properties are set before ReadProperties, because a control may use
    // Ambient().Font as its default while reading.
    control.setHost(this);
    control.setAmbient(AmbientProperties{ambientFont(), userMode_});
    const QString name = nameOf(control);
    bool ok = guarded(name + QStringLiteral(" ReadProperties"),
                      [&] { control.UserControl_ReadProperties(stored); });
    const QVariant x = stored.ReadProperty(QStringLiteral("_extentx"), QVariant());
    const QVariant y = stored.ReadProperty(QStringLiteral("_extenty"), QVariant());
    // The extent is applied only if at least one dimension was stored; a missing one keeps the
    // control's current size.
    if (x.isValid() || y.isValid()) {
        // guarded runs before `&& ok` is evaluated, so the extent is applied even when
        // ReadProperties failed, and the result is false if either step failed.
        ok = guarded(name + QStringLiteral(" extent"),
                     [&] {
                         const double w = x.isValid() ? vbToSingle(x) : control.widthTwips();
                         const double h = y.isValid() ? vbToSingle(y) : control.heightTwips();
                         control.setSizeTwips(w, h);
                     }) &&
             ok;
    }
    return ok;
}

bool ControlHost::save(UserControl& control, PropertyBag& store)
{
    const bool ok = guarded(nameOf(control) + QStringLiteral(" WriteProperties"),
                            [&] { control.UserControl_WriteProperties(store); });
    // The extent is written as float twips even when WriteProperties threw.
    store.setValue(QStringLiteral("_extentx"), float(control.widthTwips()));
    store.setValue(QStringLiteral("_extenty"), float(control.heightTwips()));
    return ok;
}

bool ControlHost::setProperty(QWidget& control, const char* name, const QVariant& value)
{
    return guarded(nameOf(control) + QLatin1Char('.') + QLatin1String(name),
                   [&] { setPropertyByName(control, QLatin1String(name), value); });
}

bool ControlHost::resize(UserControl& control, const QSize& pixels)
{
    return guarded(nameOf(control) + QStringLiteral(" Resize"),
                   [&] { control.setControlSize(pixels); });
}

}  // namespace vandralis
