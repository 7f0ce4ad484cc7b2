#pragma once
// The running program as the layers below it see it: forms, controls, surfaces, timers and
// the OLE container raise their events, hold input back, hand in what they drew and tell
// that a form is gone through this interface, and never reach the program itself. The frame
// (Program) implements it and owns the forms.

#include "trace.h"

#include <QString>

#include <functional>

namespace shell {

class Surface;

class EventFrame {
public:
    EventFrame(const EventFrame&) = delete;
    EventFrame& operator=(const EventFrame&) = delete;

    // The frame of the running program, where there must be one (an event from a form's
    // window or a control's widget, which exist only while their program runs).
    static EventFrame& current();
    // The same, or nullptr where none runs (a surface on its own in a test, a form object that
    // outlives its program).
    static EventFrame* currentOrNull();

    // The program's title, shown by message boxes and naming its own data files.
    virtual const QString& title() const = 0;

    // The handler boundary for events that come from outside the program's own code:
    // `procedure` names the program's handler in the message of an error that comes out of it.
    virtual void dispatch(const std::function<void()>& handler, const QString& procedure = {}) = 0;
    // The same for the handler of an event at the site, traced when it runs (a held-back
    // event runs later).
    virtual void dispatchEvent(const trace::Site& site, const std::function<void()>& handler, const QString& procedure,
                               const trace::Args& args = {}) = 0;
    // A timer's tick through the handler boundary; while input is held back a later tick of
    // the same source finds the first one waiting and is dropped.
    virtual void dispatchTick(const void* source, const std::function<void()>& handler,
                              const QString& procedure = {}) = 0;
    // True while a handler runs.
    virtual bool inHandler() const = 0;
    // True once End was called or an error was reported: no handler runs any more.
    virtual bool ending() const = 0;

    // Direct drawing: the surface has drawn what is not on the screen yet; it is flushed with
    // the others at the next flush.
    virtual void noteDirty(Surface* surface) = 0;
    // The surface is going away: it is no longer flushed.
    virtual void forgetSurface(Surface* surface) = 0;
    // Hands every surface's drawing to the screen now.
    virtual void flush() = 0;

    // Code unloaded a form: where no handler runs and it was the last, the program ends.
    virtual void formUnloaded() = 0;
    // The user or another client closed a form: where it was the last the program ends now,
    // also inside a handler that is waiting.
    virtual void formClosed() = 0;

    // While held, the handlers of events that come from outside wait in a queue, in order,
    // and run once the hold ends and no handler is running (or at the next DoEvents).
    class InputHold {
    public:
        explicit InputHold(EventFrame& frame) : frame_(frame) { frame_.holdInput(); }
        ~InputHold() { frame_.releaseInput(); }
        InputHold(const InputHold&) = delete;
        InputHold& operator=(const InputHold&) = delete;

    private:
        EventFrame& frame_;
    };

protected:
    // A frame is the running one from its construction to its destruction; the one it
    // replaced runs again after it.
    EventFrame();
    virtual ~EventFrame();

    virtual void holdInput() = 0;
    virtual void releaseInput() = 0;
    // True for a frame that replaced none (the program's own, not one a test nests in it).
    bool outermost() const { return previous_ == nullptr; }

private:
    EventFrame* previous_ = nullptr;
};

} // namespace shell
