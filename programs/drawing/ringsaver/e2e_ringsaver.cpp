// ringsaver on a real X display: yellow rings around the centre of a borderless window
// over the whole screen; a key ends it.
#include <harness.h>

TEST(RingSaverOnScreen, ShowsYellowAroundTheCentreAndEndsOnAKey)
{
    e2e::Display display(1024, 768);
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "ringsaver");
    const e2e::Window w = app.waitForWindow("Form1");
    EXPECT_TRUE(e2e::waitUntil([&] { return w.geometry() == QRect(QPoint(0, 0), display.size()); }));
    const std::string state = display.run({"xprop", "-id", std::to_string(w.id()), "_NET_WM_STATE"});
    EXPECT_NE(state.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << state;

    // The middle half of the screen, where the circles grow and shrink.
    const QRect middle(display.size().width() / 4, display.size().height() / 4, display.size().width() / 2,
                       display.size().height() / 2);
    QImage shot;
    EXPECT_TRUE(e2e::waitUntil([&] {
        shot = display.screenshot();
        return e2e::pixelCount(shot, qRgb(255, 255, 0), middle) > 500;
    })) << "no yellow around the centre";
    // Only yellow and black: exclusive-or of yellow on black.
    EXPECT_EQ(e2e::pixelCount(shot, qRgb(255, 255, 0)) + e2e::pixelCount(shot, qRgb(0, 0, 0)),
              display.size().width() * display.size().height());

    w.key("Escape");
    EXPECT_EQ(app.waitForExit(3000), 0);
}

TEST(RingSaverOnScreen, ClosingTheWindowEndsTheProgram)
{
    // A close request from the window manager (its close command, a task switcher) while the
    // drawing loop runs: the program ends with status 0 and shows no window again.
    e2e::Display display(1024, 768);
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "ringsaver");
    const e2e::Window w = app.waitForWindow("Form1");
    EXPECT_TRUE(e2e::waitUntil([&] { return w.geometry() == QRect(QPoint(0, 0), display.size()); }));
    w.close();
    EXPECT_EQ(app.waitForExit(3000), 0);
}
