// clock under Xvfb and openbox: the title turns into the time of day and follows it.
#include "harness.h"

#include <regex>

TEST(ClockE2E, TheTitleShowsTheTimeAndFollowsIt)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "clock");
    // The title is "Form1" for the first half second only: take the window by whatever it shows.
    std::vector<e2e::Window> windows;
    ASSERT_TRUE(e2e::waitUntil([&] { return !(windows = app.windows()).empty(); }, 30000)) << "no window";
    const e2e::Window w = windows.front();

    const std::regex time("Время:\\d\\d:\\d\\d:\\d\\d.*");
    std::string first;
    ASSERT_TRUE(e2e::waitUntil([&] {
        first = w.title();
        return std::regex_match(first, time);
    })) << "title: "
        << w.title();
    // Within a few seconds the seconds move on.
    EXPECT_TRUE(e2e::waitUntil([&] { return w.title() != first && std::regex_match(w.title(), time); }, 5000));

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
