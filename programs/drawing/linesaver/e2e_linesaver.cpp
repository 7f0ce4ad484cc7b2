// linesaver on a real X display: a borderless window over the whole screen, off the task
// bar, drawing lines from the corners; a key ends it at once.
#include <harness.h>

#include <chrono>

TEST(LineSaverOnScreen, CoversTheScreenWithoutATitleBarAndAKeyEndsIt)
{
    e2e::Display display(1024, 768);
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "linesaver");
    const e2e::Window w = app.waitForWindow("Form1");
    EXPECT_TRUE(e2e::waitUntil([&] { return w.geometry() == QRect(QPoint(0, 0), display.size()); }))
        << "the window is at " << w.geometry().x() << "," << w.geometry().y() << " " << w.geometry().width() << "x"
        << w.geometry().height();
    const std::string id = std::to_string(w.id());
    const std::string state = display.run({"xprop", "-id", id, "_NET_WM_STATE"});
    EXPECT_NE(state.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << state;
    // No frame and no title bar from the window manager.
    const std::string frame = display.run({"xprop", "-id", id, "_NET_FRAME_EXTENTS"});
    EXPECT_NE(frame.find("= 0, 0, 0, 0"), std::string::npos) << frame;

    // Black, with lines running into every corner.
    QImage shot;
    const auto cornersDrawn = [&] {
        shot = display.screenshot();
        const QSize s = display.size();
        for (QRect corner : {QRect(0, 0, 40, 40), QRect(s.width() - 40, 0, 40, 40), QRect(0, s.height() - 40, 40, 40),
                             QRect(s.width() - 40, s.height() - 40, 40, 40)})
            if (1600 - e2e::pixelCount(shot, qRgb(0, 0, 0), corner) < 40)
                return false;
        return true;
    };
    EXPECT_TRUE(e2e::waitUntil(cornersDrawn)) << "no lines in the corners";
    EXPECT_EQ(e2e::dominantColour(shot), qRgb(0, 0, 0));

    // The clock starts once the key is in the X server (xdotool returns after sending it), so
    // that what starting the tools and activating the window take is not counted against the
    // program.
    w.key("space");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(app.waitForExit(3000), 0);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(took.count(), 1500) << "from the key to the end of the program";
}

TEST(LineSaverOnScreen, ClosingTheWindowEndsTheProgram)
{
    // A close request from the window manager (its close command, a task switcher) while the
    // drawing loop runs: the program ends with status 0 and shows no window again.
    e2e::Display display(1024, 768);
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "linesaver");
    const e2e::Window w = app.waitForWindow("Form1");
    EXPECT_TRUE(e2e::waitUntil([&] { return w.geometry() == QRect(QPoint(0, 0), display.size()); }));
    w.close();
    EXPECT_EQ(app.waitForExit(3000), 0);
}
