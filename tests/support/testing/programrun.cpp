#include "programrun.h"
#include "control.h"
#include "eventwait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStyleHints>
#include <QWindow>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace shell::testing {

int ScriptedMessageBoxes::ask(const QString& prompt, int buttons, const QString& title)
{
    shown.push_back({prompt, buttons, title});
    if (whileOpen)
        whileOpen(shown.back());
    if (!answers_.empty()) {
        const int reply = answers_.front();
        answers_.pop_front();
        return reply;
    }
    return (buttons & 7) == 4 ? vbYes : vbOK;
}

ProgramRun::ProgramRun(const QString& title, const std::function<void()>& startup, const QString& procedure)
    : program_(std::make_unique<Program>(title))
{
    program_->setMessageBoxes(&boxes_);
    program_->start(startup, procedure);
    settle();
}

ProgramRun::~ProgramRun()
{
    program_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // A program that ended asked the application to quit; with no loop running that request
    // stays, and the next test's first nested loop (a message box's) would return at once. The
    // application's own loop, run once, clears it, so no test depends on the one before.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

Control& ProgramRun::control(const QString& name, int index)
{
    for (Form* f : program_->forms())
        if (Control* c = f->control(name, index))
            return *c;
    ADD_FAILURE() << "no control " << name.toStdString() << "(" << index << ")";
    throw std::runtime_error("no such control");
}

QWidget* ProgramRun::input(const QString& name, int index)
{
    Control& c = control(name, index);
    QWidget* w = c.widget();
    if (!w)
        throw std::runtime_error("control has no widget");
    // Containers such as a combo box take the keyboard in an inner widget.
    if (w->focusProxy())
        return w->focusProxy();
    return w;
}

QWidget* ProgramRun::window()
{
    if (QWidget* w = shownWindow())
        return w;
    ADD_FAILURE() << "no form is shown";
    throw std::runtime_error("no form is shown");
}

QWidget* ProgramRun::shownWindow()
{
    for (Form* f : program_->forms())
        if (f->isVisible())
            return f->window();
    return nullptr;
}

void ProgramRun::click(const QString& name, int index)
{
    QWidget* w = control(name, index).widget();
    clickAt(w, w->rect().center());
}

void ProgramRun::clickAt(QWidget* widget, QPoint at, Qt::MouseButton button)
{
    QTest::mouseClick(widget, button, Qt::NoModifier, at);
    settle();
}

void ProgramRun::clickTwice(QWidget* widget, QPoint first, QPoint second, int milliseconds)
{
    QWindow* window = widget->window()->windowHandle();
    if (!window) {
        ADD_FAILURE() << "the widget's window is not shown";
        return;
    }
    const int interval = std::max(QTest::mouseDoubleClickInterval,
                                  QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // QTest's own clock, so that these events and QTest's never go back in time; the first
    // press comes too late to pair with any earlier one.
    int now = QTest::lastMouseTimestamp + interval + 1;
    const int held = std::clamp(milliseconds / 2, 1, 50);
    const auto send = [&](QPoint at, Qt::MouseButtons buttons, QEvent::Type type, int time) {
        const QPointF global = widget->mapToGlobal(QPointF(at));
        qt_handleMouseEvent(window, window->mapFromGlobal(global), global, buttons,
                            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, type, Qt::NoModifier, time);
    };
    const auto clickAt = [&](QPoint at, int time) {
        send(at, Qt::NoButton, QEvent::MouseMove, time - 1);
        send(at, Qt::LeftButton, QEvent::MouseButtonPress, time);
        send(at, Qt::NoButton, QEvent::MouseButtonRelease, time + held);
    };
    clickAt(first, now);
    now += milliseconds;
    clickAt(second, now);
    QTest::lastMouseTimestamp = now + held + interval;
    settle();
}

void ProgramRun::type(const QString& name, const QString& text)
{
    QWidget* w = input(name);
    w->setFocus(Qt::OtherFocusReason);
    // QTest knows only the keys of a Latin keyboard; other letters (Cyrillic) come as a
    // keyboard layout sends them, as key events that carry their text.
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(w, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
    settle();
}

void ProgramRun::key(QWidget* target, int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(target, Qt::Key(key), modifiers);
    settle();
}

void ProgramRun::settle(int milliseconds)
{
    // What is pending now, then what comes within the time, as it comes.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    waitForEvents([] { return false; }, milliseconds);
}

} // namespace shell::testing
