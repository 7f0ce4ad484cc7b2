#include <harness.h>

TEST(EndToEnd, Starts)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
}
