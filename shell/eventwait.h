#pragma once
// Waiting for something the event loop brings (a window mapped, input handled) without
// spinning: events are handled as they come, and the wait sleeps until the next one or the
// deadline.

#include <functional>

namespace shell {

// Handles events until done() holds (it is asked first, then after each batch of events) or
// timeoutMs have passed; returns done().
bool waitForEvents(const std::function<bool()>& done, int timeoutMs);

} // namespace shell
