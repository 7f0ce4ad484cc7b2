// circledraw on a real X display: a press and a release of the mouse draw a circle around
// the press point through the release point.
#include <harness.h>

#include <cmath>

TEST(CircleDrawOnScreen, PressAndReleaseDrawACircle)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "circledraw");
    const e2e::Window w = app.waitForWindow("Form1");
    ASSERT_EQ(w.geometry().size(), QSize(312, 213));

    // Dark pixels of the client area on the circle of radius r around c, and off it.
    const auto dark = [](const QImage& img, QPointF c, double r, int& on, int& off) {
        on = off = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                if (qRed(p) > 80 || qGreen(p) > 80 || qBlue(p) > 80)
                    continue;
                (std::fabs(std::hypot(x - c.x(), y - c.y()) - r) <= 1.5 ? on : off)++;
            }
    };
    int on = 0, off = 0;
    dark(w.screenshot(), {100, 100}, 40, on, off);
    EXPECT_EQ(on + off, 0) << "the window starts empty";

    w.press(100, 100);
    w.release(124, 132); // 40 pixels away
    EXPECT_TRUE(e2e::waitUntil([&] {
        dark(w.screenshot(), {100, 100}, 40, on, off);
        return on > 150;
    })) << on << " pixels on the circle";
    EXPECT_EQ(off, 0);

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
