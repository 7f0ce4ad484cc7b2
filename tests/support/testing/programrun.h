#pragma once
// In-process program tests: start a program's forms on the offscreen platform, drive the
// controls by name as a user would, answer message boxes from a script, and look at the
// result.

#include "form.h"
#include "messageboxes.h"
#include "program.h"

#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace shell::testing {

// Answers message boxes from a script and remembers what they showed. With no answer
// scripted, a box is answered with its first button (OK or Yes).
class ScriptedMessageBoxes : public MessageBoxes {
public:
    struct Shown {
        QString prompt;
        int buttons;
        QString title;
    };
    int ask(const QString& prompt, int buttons, const QString& title) override;
    void answer(int reply) { answers_.push_back(reply); }
    // Runs while the box is "open", before it is answered.
    std::function<void(const Shown&)> whileOpen;
    std::vector<Shown> shown;

private:
    std::deque<int> answers_;
};

class ProgramRun {
public:
    // Starts the program with a start-up procedure (Main, unless named otherwise; empty for
    // a start-up form, as startForm does).
    ProgramRun(const QString& title, const std::function<void()>& startup,
               const QString& procedure = QString::fromLatin1(startupProcedure));
    ~ProgramRun();

    template <class F>
    static std::unique_ptr<ProgramRun> startForm(const QString& title)
    {
        return std::make_unique<ProgramRun>(
            title, [] { Program::current().form<F>().show(); }, QString());
    }

    Program& program() { return *program_; }
    template <class F>
    F& form()
    {
        return program_->form<F>();
    }
    ScriptedMessageBoxes& boxes() { return boxes_; }
    bool ended() const { return program_->ended(); }
    int exitCode() const { return program_->exitCode(); }

    // The control of that name (and index) on any loaded form; fails the test if none.
    Control& control(const QString& name, int index = -1);
    // The widget that takes the mouse and the keyboard for the control.
    QWidget* input(const QString& name, int index = -1);
    // The first loaded, visible form's window; fails the test if none is shown (the test
    // ends there, as with control(), rather than the whole executable on a null window).
    QWidget* window();
    // The same, or nullptr when no form is shown: for tests that expect none.
    QWidget* shownWindow();

    void click(const QString& name, int index = -1);
    void clickAt(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
    // Two left clicks as a user's mouse makes them, the second press `milliseconds` after the
    // first, at two points of the widget (the pointer moves from one to the other between
    // them). Unlike clickAt they go through the window system with their own time stamps, so
    // that Qt makes the second press a double-click wherever it would on screen: within the
    // double-click interval and a few pixels of the first.
    void clickTwice(QWidget* widget, QPoint first, QPoint second, int milliseconds);
    void type(const QString& name, const QString& text);
    void key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Lets waiting events run (paints, timers) for about the given time.
    void settle(int milliseconds = 0);

private:
    ScriptedMessageBoxes boxes_;
    std::unique_ptr<Program> program_;
};

} // namespace shell::testing
