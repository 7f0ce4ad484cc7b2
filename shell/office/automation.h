#pragma once
// Automation objects: CreateObject by class identifier, members called by name at run time.
// The one server known here is the spreadsheet office, "Calc.Application"; it answers
// Application (itself), Pi (the office's own PI function), Visible (False) and Quit.
// Failures are the run-time errors a program expects: 429 when the server cannot be
// created, 438 for a member the object lacks, 440 when a call fails.

#include "convert.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace shell {

class Object;

// What a member answers: nothing, a value, or an object.
class AutoValue {
public:
    AutoValue() = default;
    explicit AutoValue(QVariant value) : value_(std::move(value)) {}
    explicit AutoValue(std::shared_ptr<class Dispatch> object) : object_(std::move(object)) {}
    bool isObject() const { return object_ != nullptr; }
    const QVariant& value() const { return value_; }
    std::shared_ptr<Dispatch> object() const { return object_; }

private:
    QVariant value_;
    std::shared_ptr<Dispatch> object_;
};

// The server side of an object: members looked up by name, case-insensitively.
class Dispatch {
public:
    virtual ~Dispatch() = default;
    virtual AutoValue invoke(const QString& member) = 0;
};

// A reference to an automation object; Nothing by default. Copies share the object, which
// is released when the last reference goes.
class Object {
public:
    Object() = default;
    explicit Object(std::shared_ptr<Dispatch> d) : d_(std::move(d)) {}
    bool isNothing() const { return !d_; }
    // A member that answers an object (error 424 if it answers a value).
    Object get(const QString& member) const;
    // A member called for its value (or for its effect; the answer may be empty).
    AutoValue call(const QString& member) const;
    void release() { d_.reset(); }

private:
    std::shared_ptr<Dispatch> d_;
};

// Creates an object of the class registered under classId on this machine.
Object CreateObject(const QString& classId);

// A member's answer as a Double: a number as it is, text read in the user's locale, an
// empty answer as 0; an object is a type mismatch.
Double CDbl(const AutoValue& v);

} // namespace shell
