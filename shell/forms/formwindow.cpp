/*
 * Turns what Qt reports about a form's window into the form's own events. Mouse and key input is
 * converted to the program's codes and coordinates and passed to form_.fire, which hands it to the
 * running EventFrame, where it may wait. Close requests and exposures go to the form, which
 * decides what follows, and window-state changes are written back to it.
 */
#include "formwindow.h"
#include "eventframe.h"
#include "inputcodes.h"

#include <QCloseEvent>
#include <QExposeEvent>
#include <QWindow>

namespace shell {

Form::Window::Window(Form& form, Qt::WindowFlags flags) : SurfaceWidget(form, nullptr), form_(form)
{
    setWindowFlags(flags);
    setFrameStyle(QFrame::NoFrame);
    setMouseTracking(true);
    setAttribute(Qt::WA_KeyCompression, false);
}

void Form::Window::watchExposure()
{
    // The native window must exist by now, so show() calls this after applying the window state. A
    // repeated show adds no second filter: Qt keeps one entry per filter object.
    if (QWindow* w = windowHandle())
        w->installEventFilter(this);
}

bool Form::Window::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle()) {
        auto* e = static_cast<QExposeEvent*>(event);
        if (windowHandle()->isExposed()) {
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            form_.exposed(e->region());
            QT_WARNING_POP
        }
    }
    // Qt must still receive the exposure, or the window would not be painted.
    return false;
}

void Form::Window::closeEvent(QCloseEvent* event)
{
    // The form decides: Unload may cancel, and the window goes away through unload().
    event->ignore();
    form_.closeRequested();
}

void Form::Window::mousePressEvent(QMouseEvent* e)
{
    pressed_ = e->button() == Qt::LeftButton;
    mouse(form_.onMouseDown, "MouseDown", e, mouseButton(e->button()));
}

void Form::Window::mouseReleaseEvent(QMouseEvent* e)
{
    mouse(form_.onMouseUp, "MouseUp", e, mouseButton(e->button()));
    if (pressed_ && e->button() == Qt::LeftButton)
        form_.fire("Click", form_.onClick);
    pressed_ = false;
}

// A second press within the double-click interval is still a press: MouseDown now, and
// Click on its release, as for the first one; DblClick follows the press.
void Form::Window::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A full double click thus gives MouseDown, MouseUp, Click, MouseDown, DblClick, MouseUp,
    // Click.
    mousePressEvent(e);
    form_.fire("DblClick", form_.onDblClick);
}

void Form::Window::mouseMoveEvent(QMouseEvent* e)
{
    mouse(form_.onMouseMove, "MouseMove", e, mouseButtons(e->buttons()));
}

// Keypad Enter carries KeypadModifier, so that flag is masked out; Shift+Enter skips the default
// button.
void Form::Window::keyPressEvent(QKeyEvent* e)
{
    // Enter that no control used clicks the form's default button.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && form_.clickDefault())
        return;
    // The form's own KeyDown and KeyUp come only where no control has the keyboard.
    QWidget* focus = focusWidget();
    if (focus == nullptr || focus == this)
        key(form_.onKeyDown, "KeyDown", e);
}

void Form::Window::keyReleaseEvent(QKeyEvent* e)
{
    QWidget* focus = focusWidget();
    if (focus == nullptr || focus == this)
        key(form_.onKeyUp, "KeyUp", e);
}

void Form::Window::changeEvent(QEvent* e)
{
    SurfaceWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates s = windowState();
        // Minimised is tested first because a minimised window can keep its maximised flag: both
        // together give 1. The field is set directly, since setWindowState() would apply the state
        // to the window again.
        form_.windowState_ = s & Qt::WindowMinimized ? 1 : (s & (Qt::WindowMaximized | Qt::WindowFullScreen) ? 2 : 0);
    }
}

void Form::Window::mouse(const MouseHandler& handler, const char* event, QMouseEvent* e, int16_t buttons)
{
    if (!handler && !trace::on())
        return;
    const QPointF at = form_.toUser(e->position());
    const float x = float(at.x());
    const float y = float(at.y());
    const int16_t shift = shiftState(e->modifiers());
    // The lambda copies the handler and values because a held-back event runs after Qt's event
    // object is gone. An empty function still reaches fire(), which traces the event as
    // unanswered.
    form_.fire(event,
               handler ? [handler, buttons, shift, x, y] { handler(buttons, shift, x, y); } : std::function<void()>(),
               trace::Args::mouse(buttons, shift, x, y));
}

void Form::Window::key(const KeyHandler& handler, const char* event, QKeyEvent* e)
{
    if (!handler && !trace::on())
        return;
    const int16_t code = keyCode(e);
    const int16_t shift = shiftState(e->modifiers());
    form_.fire(event, handler ? [handler, code, shift] { handler(code, shift); } : std::function<void()>(),
               trace::Args::key(code, shift));
}

} // namespace shell
