#pragma once
// The event trace: one line for every event the frame raises, every handler's end and the
// frame's own steps, written to the channel that FORMSUITE_TRACE names (docs/trace.md has the
// format). With the variable unset every hook is one test of a flag.
//
// The channel never holds the program up: the lines are written by a thread of their own from
// a queue of bounded size, a line that does not fit is dropped and counted (a Dropped step
// follows once lines fit again, or at the end), and a reader that has gone ends the trace, not
// the program (no SIGPIPE).
//
// Everything here runs on the GUI thread, where the frame raises its events.

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace shell::trace {

namespace detail {
extern bool on;
} // namespace detail

// True while a channel is open.
inline bool on()
{
    return detail::on;
}

// Where an event is raised: the form, the control (nullptr for the form itself) with its index
// in a control array (-1 for none), and the event's name. It only points at names that live
// at least as long as the event is being written.
struct Site {
    const QString* form = nullptr;
    const QString* control = nullptr;
    int index = -1;
    const char* event = "";
};

// The arguments of an event, kept as numbers: they are written out only where the trace is on.
struct Args {
    enum class Kind : std::uint8_t { None, Mouse, Key };
    Kind kind = Kind::None;
    std::int16_t first = 0; // Button or KeyCode
    std::int16_t shift = 0;
    float x = 0;
    float y = 0;

    static Args mouse(std::int16_t button, std::int16_t shift, float x, float y)
    {
        return {Kind::Mouse, button, shift, x, y};
    }
    static Args key(std::int16_t keyCode, std::int16_t shift) { return {Kind::Key, keyCode, shift, 0, 0}; }
};

// Opens the channel that FORMSUITE_TRACE names (fd:N or unix:PATH) and writes the header;
// nothing where the variable is unset or empty, or the channel cannot be opened. The variable
// is cleared, so that processes the program starts do not write into the same trace.
void open(const QString& program);
// Closes the channel (the frame's program is gone), after the writer has written what is
// queued, waiting a moment at most for a slow reader.
void close();
// Waits, at most the given time, until the lines queued so far are written; false where they
// are not, or the reader has gone (which ends the trace). For a reader in the same process.
bool flush(int milliseconds);

// A handler runs for an event: the `event` line now, and when the scope ends, normally or by
// an exception, the `return` line with its duration. Code run meanwhile is one level deeper.
class Call {
public:
    Call(const Site& site, const Args& args = {});
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    // The args of the return line (an Unload's Cancel after its handler).
    void setResult(const QString& key, const QString& value);

private:
    bool active_ = false;
};

// An event that no handler answers.
void unansweredLine(const Site& site, const Args& args);
inline void unanswered(const Site& site, const Args& args = {})
{
    if (on())
        unansweredLine(site, args);
}

// Runs the handler of the event at the site, traced where the trace is on.
template <class Handler>
void run(const Site& site, const Args& args, const Handler& handler)
{
    if (!on()) {
        handler();
        return;
    }
    const Call call(site, args);
    handler();
}

using StepArgs = std::initializer_list<std::pair<const char*, QString>>;
// A step of the frame on the form named (nullptr: the form of the innermost running handler).
// Callers test on() first, so that the args are made only for a trace.
void step(const QString* form, const char* name, StepArgs args = {});
// The innermost running handler (Command1_Click), "-" where none runs.
QString runningHandler();

// How a handler is named in the source: Command1_Click, Form_Load.
QString handlerName(const QString* control, const char* event);

} // namespace shell::trace
