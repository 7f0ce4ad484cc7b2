#pragma once
// How a control shows a field of a data control's current record, seen from both sides: the
// bound control names its data control and field and holds the field's text; the data
// control is told when a binding changes. The data control and the controls bound to it know
// each other only through these two interfaces.

#include <QString>

namespace shell {

// A control that shows one field of the current record of the data control named by its
// DataSource (design time only).
class BoundControl {
public:
    virtual QString dataSource() const = 0;
    virtual QString dataField() const = 0;
    // The field's text as the control holds it; setting it is as code setting it.
    virtual QString text() = 0;
    virtual void setText(const QString& text) = 0;

protected:
    ~BoundControl() = default;
};

// A control that bound controls take their fields from.
class BindingSource {
public:
    // A bound control's DataField changed: it shows its field from now on.
    virtual void bindingChanged() = 0;

protected:
    ~BindingSource() = default;
};

} // namespace shell
