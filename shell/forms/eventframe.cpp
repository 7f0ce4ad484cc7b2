/*
 * Links the live frames into a stack through previous_, newest in g_running, which the destructor
 * pops only when its frame is on top.
 */
#include "eventframe.h"

namespace shell {

namespace {
EventFrame* g_running = nullptr;
} // namespace

EventFrame::EventFrame() : previous_(g_running)
{
    g_running = this;
}

EventFrame::~EventFrame()
{
    if (g_running == this)
        g_running = previous_;
}

EventFrame* EventFrame::currentOrNull()
{
    return g_running;
}

EventFrame& EventFrame::current()
{
    Q_ASSERT(g_running);
    return *g_running;
}

} // namespace shell
