#pragma once
// The frame of a running program: start-up, the handler boundary, DoEvents and End, the
// end of the program when its last form is gone, and run-time error reporting.
//
// Events are raised one at a time on the GUI thread. An event that comes from the user
// (a click, a key, a timer tick, a close box) goes through dispatch(), the handler
// boundary, which catches End and run-time errors so that no exception crosses Qt's own
// frames. An event raised by a handler's own action (setting a scroll bar's Value, first
// touch of a form running Load) is called directly, nested, and whatever it throws
// unwinds the handler that caused it.

#include "errors.h"
#include "eventframe.h"
#include "messageboxes.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QApplication;

namespace shell {

class Surface;
class Form;

class Program final : public EventFrame {
public:
    explicit Program(QString title);
    ~Program() override;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The running program: the frame that is current (see EventFrame).
    static Program& current();

    // The program's title: its name, shown by message boxes that are given no title.
    const QString& title() const override { return title_; }

    // Runs the start-up object inside a handler boundary: for a start-up form, creating it
    // (Initialize) and showing it; otherwise the start-up procedure, named `procedure` (Main)
    // where an error comes out of it. If no form is loaded afterwards the program ends.
    void start(const std::function<void()>& startup, const QString& procedure = {});
    // Runs the event loop until the program ends; returns its exit status.
    int exec();
    bool ended() const { return ended_; }
    int exitCode() const { return exitCode_; }

    // The form of type F, created the first time code names it (its Initialize runs then).
    template <class F>
    F& form();
    Form* formNamed(const QString& name) const;
    std::vector<Form*> forms() const;

    // The handler boundary for events that come from outside the program's own code.
    // `procedure` names the program's handler (Command1_Click, Form_KeyDown) in the message
    // of an error that comes out of it; empty for the shell's own response to input, whose
    // nested events name themselves.
    void dispatch(const std::function<void()>& handler, const QString& procedure = {}) override;
    void dispatchEvent(const trace::Site& site, const std::function<void()>& handler, const QString& procedure,
                       const trace::Args& args = {}) override;
    // A timer's tick, through the handler boundary. While input is held back a tick waits
    // like any event, but only once: a later tick of the same source finds it waiting and is
    // dropped, as ticks missed while a handler runs are not made up.
    void dispatchTick(const void* source, const std::function<void()>& handler, const QString& procedure = {}) override;
    // True once End was called or an error was reported: no handler runs any more.
    bool ending() const override { return ending_; }
    [[noreturn]] void end(int exitCode = 0);
    // Lets waiting events run nested; throws EndProgram if one of them ended the program.
    void doEvents();
    // After a nested event loop (a message box, a wait): unwinds if the program ended.
    void checkEnded() const;
    bool inHandler() const override { return depth_ > 0; }

    MessageBoxes& messageBoxes() const { return *boxes_; }
    // Replaces the message boxes (tests answer them from a script); nullptr restores windows.
    void setMessageBoxes(MessageBoxes* boxes);

    // Direct drawing: surfaces note what they drew; it reaches the screen at the next flush,
    // which comes at DoEvents, at the end of a handler, before a message box, and at the
    // latest a few milliseconds after the drawing while a handler keeps drawing.
    void noteDirty(Surface* surface) override;
    void forgetSurface(Surface* surface) override;
    void flush() override;

    void formUnloaded() override;
    void formClosed() override;

private:
    void holdInput() override;
    void releaseInput() override;
    void adopt(std::unique_ptr<Form> form);
    void report(RuntimeError error, const QString& procedure);
    void finishIfNoFormLeft();
    void closeAllWindows();
    void runHeldBack();

    QString title_;
    std::vector<std::unique_ptr<Form>> forms_;
    int depth_ = 0;
    int holds_ = 0;
    struct HeldBack {
        const void* tickSource; // the timer of a held-back tick; nullptr for other events
        std::function<void()> handler;
        QString procedure;
    };
    std::vector<HeldBack> heldBack_;
    bool ending_ = false;
    bool ended_ = false;
    bool started_ = false;
    bool finishing_ = false;
    int exitCode_ = 0;
    WindowMessageBoxes windowBoxes_;
    MessageBoxes* boxes_ = &windowBoxes_;
    std::vector<Surface*> dirty_;
    QElapsedTimer sinceFlush_;
};

template <class F>
F& Program::form()
{
    for (auto& f : forms_)
        if (auto* found = dynamic_cast<F*>(f.get()))
            return *found;
    auto made = std::make_unique<F>();
    F& form = *made;
    adopt(std::move(made));
    return form;
}

// Sets up the application object the way every program expects it: style, default
// interface font, application icon, and no quitting behind the frame's back.
void setUpApplication(QApplication& app);

// The name of a start-up procedure, as its program's code module calls it.
inline constexpr const char* startupProcedure = "Main";

// Runs a program: its title and its start-up object, where `procedure` names a start-up
// procedure (empty for a start-up form, whose own events name themselves).
int runProgram(const QString& title, const std::function<void()>& startup, const QString& procedure, int argc,
               char** argv);

// The one line of the main() of a program that starts with its start-up procedure Main.
inline int run(const QString& title, const std::function<void()>& startup, int argc, char** argv)
{
    return runProgram(title, startup, QString::fromLatin1(startupProcedure), argc, argv);
}

// The one line of the main() of a program that starts with its form F.
template <class F>
int runForm(const QString& title, int argc, char** argv)
{
    return runProgram(
        title, [] { Program::current().form<F>().show(); }, {}, argc, argv);
}

} // namespace shell
