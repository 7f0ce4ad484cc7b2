// circledraw on a real X display: a press and a release of the mouse draw a circle around
// the press point through the release point; where another window covers the circle and goes
// away again, that part of the circle is gone, and the rest stays.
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
    })) << on
        << " pixels on the circle";
    EXPECT_EQ(off, 0);

    // Another window over the left part of the circle (the window client's x up to about
    // 90), then gone again.
    const auto inRange = [&](const QImage& img, int fromX, int toX) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = std::max(0, fromX); x < std::min(img.width(), toX); ++x)
                if (const QRgb p = img.pixel(x, y); qRed(p) <= 80 && qGreen(p) <= 80 && qBlue(p) <= 80)
                    ++n;
        return n;
    };
    const QImage drawn = w.screenshot();
    const int right = inRange(drawn, 115, drawn.width());
    ASSERT_GT(right, 30);
    ASSERT_GT(inRange(drawn, 0, 80), 30);
    const QRect g = w.geometry();
    const QRect left(0, 0, 80, drawn.height());
    {
        e2e::Process cover({{"xmessage", "-geometry",
                             "100x150+" + std::to_string(g.x() - 10) + "+" + std::to_string(g.y() + 20), "over"},
                            display.environment()});
        ASSERT_TRUE(e2e::waitUntil([&] { return w.screenshot().copy(left) != drawn.copy(left); })) << "not covered";
        cover.stop();
    }
    // Once the other window is gone, the left part shows the background alone.
    QImage uncovered;
    EXPECT_TRUE(e2e::waitUntil([&] {
        uncovered = w.screenshot();
        return inRange(uncovered, 0, 80) == 0;
    })) << inRange(uncovered, 0, 80)
        << " dark pixels left of x 80: the covered part of the circle came back";
    EXPECT_EQ(inRange(uncovered, 115, uncovered.width()), right) << "the part never covered changed";

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
