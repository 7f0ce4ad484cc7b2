// drunkshape under Xvfb and openbox: a filled figure that changes within a few ticks, always
// inside the window, which closes at any time.
#include "harness.h"

TEST(DrunkShapeE2E, TheFigureStaggersAndTheWindowCloses)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "drunkshape");
    e2e::Window w = app.waitForWindow("Пьяная фигура");

    // The figure is the only thing in the window: every pixel that is not the background.
    const QImage first = w.screenshot();
    const QRgb background = e2e::dominantColour(first);
    auto figure = [&](const QImage& shot) {
        QRect r;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if ((shot.pixel(x, y) | 0xFF000000u) != background)
                    r |= QRect(x, y, 1, 1);
        return r;
    };
    const QRect start = figure(first);
    EXPECT_FALSE(start.isEmpty()) << "no figure";
    QImage shot;
    const bool changed = e2e::waitUntil(
        [&] {
            shot = w.screenshot();
            return shot != first;
        },
        5000);
    EXPECT_TRUE(changed) << "the figure did not change within five seconds";
    const QRect now = figure(shot);
    EXPECT_TRUE(QRect(QPoint(0, 0), shot.size()).contains(now));
    EXPECT_LE(now.width(), 65);
    EXPECT_LE(now.height(), 49);

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
