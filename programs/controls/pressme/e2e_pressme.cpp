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

// On a Wayland desktop that offers XWayland, the program is an X11 client (window positions,
// full-screen windows kept off the task bar and exposure rest on X11): its window is on the X
// display, and Space on its button, typed on the compositor's keyboard, shows the box.
TEST(PressMeOnAWaylandDesktop, IsAnX11ClientOfXWaylandAndWorks)
{
    e2e::Display desktop(e2e::Display::Session::wayland);
    E2E_SKIP_UNLESS_READY(desktop);
    e2e::App app(desktop, "pressme");
    e2e::Window w = app.waitForWindow("Form1", 15000);
    EXPECT_EQ(w.geometry().size(), QSize(312, 213));
    w.key("space");
    e2e::Window box = app.waitForWindow("pressme");
    box.key("Return");
    EXPECT_TRUE(e2e::waitUntil([&] { return !box.visible(); }));
    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}

// Where Wayland alone is there (no DISPLAY), the program starts anyway, as a Wayland client:
// the compositor gets its window, titled as the form. (Wayland's own protocol log shows it.)
TEST(PressMeOnAWaylandDesktop, StartsOnWaylandAloneWithoutXWayland)
{
    e2e::Display desktop(e2e::Display::Session::wayland);
    E2E_SKIP_UNLESS_READY(desktop);
    e2e::AppOptions options;
    options.unset = {"DISPLAY", "XDG_SESSION_TYPE"};
    options.env = {{"WAYLAND_DEBUG", "client"}};
    e2e::App app(desktop, "pressme", options);
    EXPECT_TRUE(e2e::waitUntil(
        [&] { return app.output().find("xdg_toplevel@") != std::string::npos || !app.running(); }, 15000));
    ASSERT_TRUE(app.running()) << app.output().substr(0, 2000);
    EXPECT_TRUE(e2e::waitUntil([&] { return app.output().find("set_title(\"Form1\")") != std::string::npos; }))
        << app.output().substr(0, 2000);
}
