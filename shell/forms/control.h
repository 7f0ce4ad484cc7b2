#pragma once
// A control of a form: one row of the form table. The control object lives as long as its
// form object; its Qt widget exists while the form is loaded. Every property access and
// method call loads the form first (the first touch), so code may use a control of a form
// that is not loaded yet.
//
// A new kind of control is one small class: it makes its widget from the design-time
// properties in create() and offers its own properties, each starting with live<W>().

#include "design.h"
#include "errors.h"
#include "properties.h"
#include "trace.h"

#include <QCursor>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

namespace shell {

class Control;
class Form;

// A form and its controls work together through members that take one of these passes: a
// control joins its form and loads it at its first touch; the form makes, asks and lets go
// its controls' widgets. Each pass can be made by one class only, so neither the programs
// nor the kinds of control derived from Control can call those members.
class FormPass final {
    friend class Form;
    FormPass() = default;
};
class ControlPass final {
    friend class Control;
    ControlPass() = default;
};

using MouseHandler = std::function<void(int16_t button, int16_t shift, float x, float y)>;

class Control : public FontProperties, public Placement, public PointerProperties {
public:
    Control(Form& form, QString name, int index = -1);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const QString& name() const { return name_; }
    // The element's index in its control array, or -1 for a single control.
    int index() const { return index_; }
    Form& form() const { return form_; }
    virtual QString kind() const = 0;

    // The form-table row: position and outer size in twips, then design-time properties.
    DesignRow design(int left, int top, int width, int height);
    const Design& designed() const { return design_; }

    // Position and outer size in twips, relative to the container.
    float left() override;
    float top() override;
    float width() override;
    float height() override;
    void move(float left, std::optional<float> top = {}, std::optional<float> width = {},
              std::optional<float> height = {}) override;
    virtual bool enabled();
    virtual void setEnabled(bool on);
    bool visible();
    void setVisible(bool on);
    void setFocus();
    // The font is the widget's. The pointer over the control: 0 the control's own default
    // (the ordinary arrow, or the text cursor of a text box), never its form's; 99 its
    // MouseIcon; the others as a form's.

    // The live widget (loading the form if needed); nullptr for controls without one.
    QWidget* widget();

    std::function<void()> onClick;
    std::function<void()> onDblClick;
    MouseHandler onMouseDown;
    MouseHandler onMouseMove;
    MouseHandler onMouseUp;
    // For an element of a control array, whose own handlers pass its events on to the
    // array's: whether the array has a handler for the event (the trace tells the events no
    // handler answers).
    std::function<bool(const char* event)> arrayAnswers;

    // What the form does with its controls (FormPass): makes the widget inside parent while
    // it loads, lets it go when the window goes, tells that its Load handler has returned,
    // asks whether Enter clicks the control as the default button.
    void instantiate(QWidget* parent, FormPass);
    void destroy(FormPass);
    void formLoaded(FormPass);
    std::optional<bool> defaultClick(FormPass) { return clickAsDefault(); }
    // The widget as it is now, without loading the form; and the one that takes the focus
    // and the mouse (nullptr for both without a widget).
    QWidget* currentWidget(FormPass) const { return widget_; }
    QWidget* currentInputWidget(FormPass) const { return widget_ ? inputWidget() : nullptr; }

protected:
    // Makes the widget from design_ inside parent (the form's client area or a frame).
    // Controls without a window (a timer) return nullptr.
    virtual QWidget* create(QWidget* parent) = 0;
    // The widget is about to be destroyed with its form.
    virtual void release() {}
    // The form has loaded: its Load handler has returned (a data control opens its table).
    virtual void loaded() {}
    // True for kinds whose Click comes from the mouse over the widget (labels, images),
    // false for those with a click of their own (buttons, lists).
    virtual bool clickFromMouse() const { return false; }
    // The widget that takes the focus and the mouse, where it differs from the outer one.
    virtual QWidget* inputWidget() const { return widget_; }
    // Enter that no control of the form took: the form's default button clicks itself (true)
    // or cannot be clicked now (false); nothing for a control that is not the default.
    virtual std::optional<bool> clickAsDefault() { return std::nullopt; }

    // The live widget as its own type; nullptr where the form cannot load.
    template <class W>
    W* live()
    {
        return static_cast<W*>(widget());
    }
    // Changes the outer size in twips, as a picture's AutoSize does.
    void setOuterSize(float width, float height) { move(left(), top(), width, height); }
    // Raises the event ("Click", "Change") that came from the user, through the handler
    // boundary; the args are what the trace shows of the event's arguments.
    void fire(const char* event, const std::function<void()>& handler, const trace::Args& args = {});
    // Raises the event that code caused, nested, at once.
    void fireNested(const char* event, const std::function<void()>& handler);
    // The control's event as the trace names it.
    trace::Site site(const char* event) const;
    // True, where the trace is on, for an element of a control array whose array has no
    // handler for the event.
    bool unansweredInArray(const char* event) const;
    // Runs the control's own response to the user's input (a drive chosen, a folder opened)
    // through the handler boundary; the events it raises are fired nested and name themselves.
    static void respond(const std::function<void()>& response);
    // The name of the control's handler of the event as error messages give it: Command1_Click,
    // and for an element of a control array lblCell_Click with its index.
    QString procedure(const char* event) const;

    Design design_;
    QPointer<QWidget> widget_;

private:
    // Turns the widget's mouse events into the control's (control.cpp).
    class Hook;
    bool filterEvent(QEvent* event);
    void applyGeometry();
    std::optional<QFont> readFont() override;
    void changeFont(const std::function<void(QFont&)>& change) override;
    bool pointerOwnerLive() override { return widget() != nullptr; }
    void showPointer() override;

    struct Geometry {
        float left = 0, top = 0, width = 0, height = 0;
    };
    Geometry geometry_;

    Form& form_;
    QString name_;
    int index_;
    QPointer<QObject> hook_;
    bool pressed_ = false;
    // The widget's own pointer, shown for MousePointer 0.
    QCursor ownCursor_;
};

} // namespace shell
