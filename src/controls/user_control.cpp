/*
 * Turns Qt's widget events into the custom controls' notification hooks and tracks the widgets
 * placed inside a control. Resize and show events call the virtual hooks through guarded, which
 * reports an exception to the host or to qWarning instead of letting it leave the event handler.
 * notifiedSize_ holds the last size announced, so that each size is announced once, whether the
 * change comes from setControlSize or from a resize event. childEvent sorts the added child
 * widgets into the control's own elements and the controls contained in it.
 */
#include "controls/user_control.h"

#include "controls/control_error.h"
#include "controls/control_host.h"
#include "controls/twips.h"

#include <QApplication>
#include <QChildEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <exception>

namespace vandralis {

UserControl::UserControl(QWidget* parent) : QWidget(parent)
{
    // The ambient font is copied once here; later font changes of the parent reach the control
    // only through setAmbient.
    ambient_.Font = parent ? parent->font() : QApplication::font();
    ambient_.UserMode = true;
}

UserControl::~UserControl() = default;

void UserControl::UserControl_ReadProperties(PropertyBag&) {}
void UserControl::UserControl_WriteProperties(PropertyBag&) {}

void UserControl::PropertyChanged(const QString& key) { emit propertyChanged(key); }

void UserControl::setHost(ControlHost* host) { host_ = host; }

// host_ is a QPointer, so it reads as null once the host object is destroyed, and failures then go
// to qWarning.
ControlHost* UserControl::host() const { return static_cast<ControlHost*>(host_.data()); }

double UserControl::widthTwips() const { return pixelsToTwips(width()); }

double UserControl::heightTwips() const { return pixelsToTwips(height()); }

void UserControl::setSizeTwips(double width, double height)
{
    setControlSize(QSize(twipsToPixels(width), twipsToPixels(height)));
}

// Here notifyResize runs without guarded, so an exception from UserControl_Resize reaches the
// caller; the resize event that follows finds the size already announced and sends nothing.
void UserControl::setControlSize(const QSize& pixels)
{
    resize(pixels);
    // A visible widget has had its resize event by now; a hidden one gets it only when shown,
    // but the control must hear of its new size at once.
    if (size() != notifiedSize_)
        notifyResize();
}

int UserControl::containedCount() const
{
    int n = 0;
    // Entries turn null when their widget is destroyed and are skipped here and in
    // containedControl: with [a, null, b] the count is 2 and index 1 gives b.
    for (const auto& w : contained_)
        n += w ? 1 : 0;
    return n;
}

QWidget* UserControl::containedControl(int index) const
{
    int n = 0;
    for (const auto& w : contained_) {
        if (!w)
            continue;
        if (n == index)
            return w.data();
        ++n;
    }
    return nullptr;
}

void UserControl::addOwnElement(QWidget* element)
{
    ownElements_.insert(element);
    // The child-added event came before this call and has already listed the element as contained,
    // so it is taken out here.
    contained_.removeAll(QPointer<QWidget>(element));
}

void UserControl::notifyResize()
{
    // The size is recorded before the hook runs, so a hook that throws does not cause the same
    // size to be announced again.
    notifiedSize_ = size();
    UserControl_Resize();
}

void UserControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (size() != notifiedSize_)
        guarded("UserControl_Resize", [this] { notifyResize(); });
}

void UserControl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is
    // restored. Only shows made through Qt send the hook.
    if (!event->spontaneous())
        guarded("UserControl_Show", [this] { UserControl_Show(); });
}

void UserControl::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // Own elements are created in the constructor and registered right after they are added, so
    // they are taken out again by addOwnElement.
    if (event->added() && event->child()->isWidgetType() && !ownElements_.contains(event->child()))
        contained_.append(QPointer<QWidget>(static_cast<QWidget*>(event->child())));
    else if (event->removed()) {
        ownElements_.remove(event->child());
        // The loop walks backwards so that removeAt does not shift entries that are still to be
        // checked, and it drops null entries along the way.
        for (qsizetype i = contained_.size() - 1; i >= 0; --i) {
            if (!contained_[i] || contained_[i].data() == event->child())
                contained_.removeAt(i);
        }
    }
}

void UserControl::reportFailure(const QString& message)
{
    if (ControlHost* h = host())
        h->reportError(message);
    else
        qWarning("%s", qPrintable(message));
}

template <typename F>
void UserControl::guarded(const char* what, F&& f)
{
    // The report reads like "UserControl_Resize in vandralis::MyControl: <error>", with the class
    // name of the most-derived class that declares Q_OBJECT.
    reportingFailures(std::forward<F>(f), [&](const QString& error) {
        reportFailure(
            QStringLiteral("%1 in %2: %3")
                .arg(QLatin1String(what), QString::fromLatin1(metaObject()->className()), error));
    });
}

}  // namespace vandralis
