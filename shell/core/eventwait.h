#pragma once
// Waiting for something the event loop brings (a window mapped, input handled) without
// spinning: events are handled as they come, and the wait sleeps until the next one or the
// deadline.

#include <functional>

namespace shell {

// Handles events until done() holds (it is asked first, then after each batch of events) or
// timeoutMs have passed; returns done(). Where done() asks about something no event of this
// program reports (the X server's map state of a window, say), recheckMs > 0 asks it again
// that often also while no event comes.
bool waitForEvents(const std::function<bool()>& done, int timeoutMs, int recheckMs = 0);

} // namespace shell
