#include "control.h"
#include "form.h"
#include "inputcodes.h"
#include "pointer.h"
#include "eventframe.h"
#include "units.h"

#include <QApplication>
#include <QMouseEvent>

namespace shell {

// Turns the mouse events of a control's widget into the control's events. The widget goes
// later than the control may (a window is deleted once the event loop comes back to it), so
// the control detaches the hook when its widget is let go.
class Control::Hook : public QObject {
public:
    Hook(Control& control, QObject* parent) : QObject(parent), control_(&control) {}
    bool eventFilter(QObject*, QEvent* event) override { return control_ && control_->filterEvent(event); }
    void detach() { control_ = nullptr; }

private:
    Control* control_;
};

namespace {

using Handler = std::function<void()>;

} // namespace

Control::Control(Form& form, QString name, int index) : form_(form), name_(std::move(name)), index_(index)
{
    form_.registerControl(this, ControlPass());
}

Control::~Control()
{
    form_.unregisterControl(this, ControlPass());
}

DesignRow Control::design(int left, int top, int width, int height)
{
    design_.left = left;
    design_.top = top;
    design_.width = width;
    design_.height = height;
    return DesignRow(design_);
}

QWidget* Control::widget()
{
    if (!form_.ensureLoaded(ControlPass()))
        return nullptr;
    return widget_;
}

void Control::instantiate(QWidget* parent, FormPass)
{
    geometry_ = {float(design_.left), float(design_.top), float(design_.width), float(design_.height)};
    QWidget* w = create(parent);
    widget_ = w;
    if (!w)
        return;
    w->setObjectName(index_ >= 0 ? QStringLiteral("%1(%2)").arg(name_).arg(index_) : name_);
    applyGeometry();
    if (design_.enabled)
        w->setEnabled(*design_.enabled);
    if (design_.font)
        w->setFont(designedFont(*design_.font));
    // A control shows its own pointer, never its form's: a widget without a pointer of its
    // own would show its parent's. Kinds with a pointer of their own (a text box's text
    // cursor) keep it.
    ownCursor_ = w->testAttribute(Qt::WA_SetCursor) ? w->cursor() : QCursor(Qt::ArrowCursor);
    resetPointer();
    showPointer();
    // A control's mouse events are its own: the form sees the mouse only where no control is.
    w->setAttribute(Qt::WA_NoMousePropagation);
    auto* hook = new Hook(*this, w);
    hook_ = hook;
    QWidget* input = inputWidget();
    input->installEventFilter(hook);
    input->setAttribute(Qt::WA_NoMousePropagation);
    if (clickFromMouse())
        input->setMouseTracking(true);
    w->setVisible(design_.visible.value_or(true));
}

void Control::destroy(FormPass)
{
    release();
    if (hook_)
        static_cast<Hook*>(hook_.data())->detach();
    hook_ = nullptr;
    widget_ = nullptr;
}

void Control::formLoaded(FormPass)
{
    if (widget_)
        loaded();
}

void Control::applyGeometry()
{
    if (!widget_)
        return;
    widget_->setGeometry(twipsToPixels(geometry_.left), twipsToPixels(geometry_.top),
                         std::max(0, twipsToPixels(geometry_.width)), std::max(0, twipsToPixels(geometry_.height)));
}

// clang-format off
float Control::left() { widget(); return geometry_.left; }
float Control::top() { widget(); return geometry_.top; }
float Control::width() { widget(); return geometry_.width; }
float Control::height() { widget(); return geometry_.height; }
// clang-format on

void Control::move(float left, std::optional<float> top, std::optional<float> width, std::optional<float> height)
{
    if (!form_.ensureLoaded(ControlPass()))
        return;
    checkSize(width, height);
    geometry_.left = left;
    if (top)
        geometry_.top = *top;
    if (width)
        geometry_.width = *width;
    if (height)
        geometry_.height = *height;
    applyGeometry();
}

bool Control::enabled()
{
    QWidget* w = widget();
    return w ? w->isEnabled() : design_.enabled.value_or(true);
}

void Control::setEnabled(bool on)
{
    if (QWidget* w = widget())
        w->setEnabled(on);
}

bool Control::visible()
{
    QWidget* w = widget();
    return w ? !w->isHidden() : design_.visible.value_or(true);
}

void Control::setVisible(bool on)
{
    if (QWidget* w = widget())
        w->setVisible(on);
}

void Control::setFocus()
{
    QWidget* w = widget();
    if (!w)
        return;
    // Moving the focus to a control that cannot take it is an invalid call.
    if (!w->isEnabled() || w->isHidden() || inputWidget()->focusPolicy() == Qt::NoFocus)
        raise(ErrorCode::InvalidCall, name_);
    inputWidget()->setFocus(Qt::OtherFocusReason);
}

std::optional<QFont> Control::readFont()
{
    QWidget* w = widget();
    return w ? std::optional<QFont>(w->font()) : std::nullopt;
}

void Control::changeFont(const std::function<void(QFont&)>& change)
{
    if (QWidget* w = widget()) {
        QFont f = w->font();
        change(f);
        w->setFont(f);
    }
}

void Control::showPointer()
{
    if (widget_)
        widget_->setCursor(pointerCursor(pointerSetting(), pointerIcon(), ownCursor_));
}

void Control::fire(const char* event, const std::function<void()>& handler, const trace::Args& args)
{
    if (!handler)
        return trace::unanswered(site(event), args);
    if (!unansweredInArray(event))
        return EventFrame::current().dispatchEvent(site(event), handler, procedure(event), args);
    trace::unansweredLine(site(event), args);
    EventFrame::current().dispatch(handler, procedure(event));
}

void Control::fireNested(const char* event, const std::function<void()>& handler)
{
    if (!handler || !unansweredInArray(event))
        return callEvent(site(event), handler, procedure(event));
    trace::unansweredLine(site(event), {});
    callHandler(procedure(event), handler);
}

bool Control::unansweredInArray(const char* event) const
{
    return trace::on() && arrayAnswers && !arrayAnswers(event);
}

trace::Site Control::site(const char* event) const
{
    return {&form_.name(), &name_, index_, event};
}

void Control::respond(const std::function<void()>& response)
{
    EventFrame::current().dispatch(response);
}

QString Control::procedure(const char* event) const
{
    QString name = name_ + QLatin1Char('_') + QLatin1String(event);
    if (index_ >= 0)
        name += QStringLiteral(" (Index = %1)").arg(index_);
    return name;
}

bool Control::filterEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        // Measured from the control's top-left corner, in the scale of its form.
        const QPointF at = form().toUser(me->position()) - form().toUser(QPointF(0, 0));
        const float x = float(at.x());
        const float y = float(at.y());
        const int16_t shift = shiftState(me->modifiers());
        const int16_t button = mouseButton(me->button());
        // Qt delivers a second press within the double-click interval as a double-click
        // only. It is still a press: MouseDown now, Click on its release; DblClick after it.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            pressed_ = me->button() == Qt::LeftButton;
            const trace::Args args = trace::Args::mouse(button, shift, x, y);
            fire("MouseDown",
                 onMouseDown ? [this, button, shift, x, y] { onMouseDown(button, shift, x, y); } : Handler(), args);
            if (event->type() == QEvent::MouseButtonDblClick && clickFromMouse())
                fire("DblClick", onDblClick);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const trace::Args args = trace::Args::mouse(button, shift, x, y);
            fire("MouseUp", onMouseUp ? [this, button, shift, x, y] { onMouseUp(button, shift, x, y); } : Handler(),
                 args);
            const bool click = pressed_ && me->button() == Qt::LeftButton && inputWidget()
                               && inputWidget()->rect().contains(me->position().toPoint());
            pressed_ = false;
            if (click && clickFromMouse())
                fire("Click", onClick);
        } else {
            const int16_t buttons = mouseButtons(me->buttons());
            fire("MouseMove",
                 onMouseMove ? [this, buttons, shift, x, y] { onMouseMove(buttons, shift, x, y); } : Handler(),
                 trace::Args::mouse(buttons, shift, x, y));
        }
        return false;
    }
    default: return false;
    }
}

} // namespace shell
