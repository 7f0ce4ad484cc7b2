// mosaic under Xvfb and openbox: 2 x 2 copies at start, 4 x 4 after a click on the scroll
// bar's lower arrow.
#include "harness.h"

TEST(MosaicE2E, TheLowerArrowMakesFourByFourCells)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "mosaic");
    e2e::Window w = app.waitForWindow("Мозаика");

    // The box's client area starts at (18, 10). Each copy shows the red dancer in the left
    // third of its cell: at n = 4 the second cell starts 56 pixels in, so its dancer lies in
    // columns 57 to 75, where at n = 2 the first cell shows only its blue letters.
    const QRgb red = qRgb(200, 0, 0);
    const QRect secondDancer(18 + 57, 10, 19, 44);
    QImage shot;
    ASSERT_TRUE(e2e::waitUntil([&] {
        shot = w.screenshot();
        return e2e::pixelCount(shot, red, QRect(18, 10, 40, 86)) > 100;
    })) << "no mosaic at start";
    EXPECT_EQ(e2e::pixelCount(shot, red, secondDancer), 0);
    EXPECT_GT(e2e::pixelCount(shot, red, QRect(18 + 112, 90, 40, 86)), 100) << "no bottom-right copy";

    w.click(264 + 12, 8 + 57 - 6); // the scroll bar's lower arrow: 2 -> 4
    const bool four = e2e::waitUntil([&] {
        shot = w.screenshot();
        return e2e::pixelCount(shot, red, secondDancer) > 30;
    });
    EXPECT_TRUE(four) << "no 4 x 4 mosaic after the arrow";

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
