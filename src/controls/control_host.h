#pragma once

#include <QFont>
#include <QObject>
#include <QStringList>
#include <QVariant>

class QWidget;

namespace vandralis {

class PropertyBag;
class UserControl;

// The container side of the custom controls: hands each stored instance its properties and
// extent, gives ambient properties, sets properties by name, and catches and reports whatever a
// control throws, so that no control error ends the program.
class ControlHost : public QObject {
    Q_OBJECT

public:
    explicit ControlHost(QObject* parent = nullptr);

    // For one stored instance: ambient properties and this host are given to the control,
    // UserControl_ReadProperties runs with the store, then the stored extent ("_extentx",
    // "_extenty", twips) becomes its size, which sends UserControl_Resize. UserControl_Show comes
    // from the control's first showing. Returns false when something failed (see errors()).
    bool load(UserControl& control, PropertyBag& stored);

    // Saving in a designer: UserControl_WriteProperties, then the extent.
    bool save(UserControl& control, PropertyBag& store);

    // Sets a property by its name at run time, e.g. "Caption" of a frame. False on failure.
    bool setProperty(QWidget& control, const char* name, const QVariant& value);

    // Resizes a control (pixels) as a container does; sends UserControl_Resize.
    bool resize(UserControl& control, const QSize& pixels);

    QStringList errors() const { return errors_; }
    void reportError(const QString& message);

    void setAmbientFont(const QFont& font)
    {
        ambientFont_ = font;
        hasAmbientFont_ = true;
    }
    void setUserMode(bool userMode) { userMode_ = userMode; }
    QFont ambientFont() const;
    bool userMode() const { return userMode_; }

signals:
    void errorReported(const QString& message);

private:
    template <typename F>
    bool guarded(const QString& what, F&& f);

    QStringList errors_;
    QFont ambientFont_;
    bool hasAmbientFont_ = false;
    bool userMode_ = true;
};

}  // namespace vandralis
