// nestedsquares under Xvfb and openbox: the box is empty until "OK" is clicked, then shows
// the figure of the scroll bar's start value 10, the outline of the client area alone.
#include "harness.h"

TEST(NestedSquaresE2E, ClickOnOkDrawsTheOutlineIntoTheEmptyBox)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "nestedsquares");
    e2e::Window w = app.waitForWindow("Вложенные квадраты");

    // The box is 193 pixels square at the top-left corner; its client area starts two
    // pixels in and is 189 pixels square. The button sits at (88, 200), 81 x 33.
    const QRgb black = qRgb(0, 0, 0);
    const QRect top(2 + 20, 2, 150, 1), left(2, 2 + 20, 1, 150), inside(2 + 20, 2 + 20, 150, 150);
    QImage before = w.screenshot();
    ASSERT_EQ(e2e::pixelCount(before, black, top), 0) << "drawn before the click";
    ASSERT_EQ(e2e::pixelCount(before, black, inside), 0);

    w.click(88 + 40, 200 + 16);
    QImage after;
    const bool drawn = e2e::waitUntil([&] {
        after = w.screenshot();
        return e2e::pixelCount(after, black, top) == 150;
    });
    EXPECT_TRUE(drawn) << e2e::pixelCount(after, black, top) << " of the top edge's 150 pixels are black";
    EXPECT_EQ(e2e::pixelCount(after, black, left), 150);
    EXPECT_EQ(e2e::pixelCount(after, black, inside), 0) << "at value 10 the figure is the outline alone";

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
