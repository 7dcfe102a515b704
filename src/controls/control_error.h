#pragma once

#include <QString>
#include <stdexcept>

namespace vandralis {

// Failures that a control raises to whoever called it: the host during loading, or the code that
// assigned a property. Each kind has its own type so callers can tell them apart; number() is the
// classic error number of the kind, what() a readable text.
class ControlError : public std::runtime_error {
public:
    ControlError(int number, const QString& message);
    int number() const { return number_; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int number_;
};

// A property was given a value outside its allowed set (a pen pattern outside 0 to 6).
class InvalidPropertyValue : public ControlError {
public:
    explicit InvalidPropertyValue(const QString& detail);
};

// A number does not fit in the integer type it is stored in (a style outside 16 bits).
class OverflowError : public ControlError {
public:
    explicit OverflowError(const QString& detail);
};

// A value, typically read from the property store, does not convert to the property's type.
class TypeMismatch : public ControlError {
public:
    explicit TypeMismatch(const QString& detail);
};

// A property was set by a name that the object does not have, or that cannot be written.
class NoSuchProperty : public ControlError {
public:
    explicit NoSuchProperty(const QString& detail);
};

// Runs `f`; an exception it throws is handed to `report` as its text instead of crossing into
// Qt's event loop or ending the program. True when `f` ran through.
template <typename F, typename Report>
bool reportingFailures(F&& f, Report&& report)
{
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        report(QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace vandralis
