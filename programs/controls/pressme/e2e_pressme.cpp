// pressme as a user meets it: the window, a click, the message box, closing.

#include <harness.h>

TEST(PressMeOnScreen, ClickShowsTheMessageAndClosingEndsWithStatusZero)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "pressme");
    e2e::Window w = app.waitForWindow("Form1");
    // 4680 x 3195 twips of client area at 15 twips a pixel.
    EXPECT_EQ(w.geometry().size(), QSize(312, 213));

    // The button has the focus from the start: Space presses it.
    w.key("space");
    e2e::Window box = app.waitForWindow("pressme");
    box.key("Return");
    EXPECT_TRUE(e2e::waitUntil([&] { return !box.visible(); }));

    // And a real click on it, at 240, 360 twips with 1695 x 735.
    w.click(16 + 56, 24 + 24);
    e2e::Window again = app.waitForWindow("pressme");
    const QImage shot = again.screenshot();
    EXPECT_GT(shot.width(), 50);
    again.key("Return");
    EXPECT_TRUE(e2e::waitUntil([&] { return !again.visible(); }));

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
