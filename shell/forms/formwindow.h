#pragma once
// The window of a form: its client area is the form's drawing surface, its children the
// controls. It turns the window's own events into the form's.

#include "form.h"
#include "surface.h"

namespace shell {

class Form::Window : public SurfaceWidget {
public:
    Window(Form& form, Qt::WindowFlags flags);
    // Hands Qt's exposures of the window to the form (where the X server does not tell them).
    void watchExposure();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // Raises the form's mouse or key event ("MouseDown", "KeyUp") through the handler boundary.
    void mouse(const MouseHandler& handler, const char* event, QMouseEvent* e, int16_t buttons);
    void key(const KeyHandler& handler, const char* event, QKeyEvent* e);

    Form& form_;
    bool pressed_ = false;
};

} // namespace shell
