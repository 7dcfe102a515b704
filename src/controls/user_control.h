#pragma once

#include <QFont>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace vandralis {

class ControlHost;
class PropertyBag;

// What a control learns of its container: the font to use by default and whether it runs in the
// application (true) or in a designer (false).
struct AmbientProperties {
    QFont Font;
    bool UserMode = true;
};

// Base of the custom controls. The host sends the notifications below; the control reports every
// changed property by key. Sizes are available in twips. Resize is sent synchronously whenever the
// size changes, also while the control is hidden; Show is sent each time the control is shown
// (not for spontaneous shows of the window system).
class UserControl : public QWidget {
    Q_OBJECT

public:
    explicit UserControl(QWidget* parent = nullptr);
    ~UserControl() override;

    virtual void UserControl_InitProperties() {}
    virtual void UserControl_ReadProperties(PropertyBag& PropBag);
    virtual void UserControl_WriteProperties(PropertyBag& PropBag);
    virtual void UserControl_Resize() {}
    virtual void UserControl_Show() {}

    // The change report by key.
    void PropertyChanged(const QString& key);

    const AmbientProperties& Ambient() const { return ambient_; }
    void setAmbient(const AmbientProperties& ambient) { ambient_ = ambient; }

    // The control's own size in twips (read from its pixel size).
    double widthTwips() const;
    double heightTwips() const;
    // Resizes the control and sends UserControl_Resize when the size changed.
    void setSizeTwips(double width, double height);
    void setControlSize(const QSize& pixels);

    // Controls placed inside this one by its container (child widgets that are not the control's
    // own elements), in the order they were added, indexed from 0.
    int containedCount() const;
    QWidget* containedControl(int index) const;

    // Where failures inside Qt's event handlers (resize, show) are reported; may be null, then
    // they go to qWarning.
    void setHost(ControlHost* host);
    ControlHost* host() const;

signals:
    void propertyChanged(const QString& key);

protected:
    // Marks a child as one of the control's own elements, not a contained control.
    void addOwnElement(QWidget* element);

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void childEvent(QChildEvent* event) override;

    // Reports a failure to the host, or to qWarning when there is none.
    void reportFailure(const QString& message);

private:
    // Runs a notification, reporting an exception instead of letting it cross Qt's event loop.
    template <typename F>
    void guarded(const char* what, F&& f);
    void notifyResize();

    AmbientProperties ambient_;
    QSize notifiedSize_{-1, -1};
    QSet<QObject*> ownElements_;
    QList<QPointer<QWidget>> contained_;
    QPointer<QObject> host_;  // a ControlHost
};

}  // namespace vandralis
