// dancertimer under Xvfb and openbox: the three frames follow one another in the box by
// themselves, and the window closes while they do.
#include "harness.h"

#include <set>

TEST(DancerTimerE2E, TheFramesDanceByThemselvesAndTheWindowClosesMeanwhile)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "dancertimer");
    e2e::Window w = app.waitForWindow("Танцуюший C++");

    // Each frame's background shows in the box's top-left client pixel, (10, 18).
    const std::map<QRgb, int> frames{{qRgb(255, 255, 192), 1}, {qRgb(192, 255, 255), 2}, {qRgb(255, 208, 224), 3}};
    std::set<int> seen;
    e2e::waitUntil(
        [&] {
            const auto f = frames.find(w.screenshot().pixel(10, 18) | 0xFF000000u);
            if (f != frames.end())
                seen.insert(f->second);
            return seen.size() == 3;
        },
        10000, 10);
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
