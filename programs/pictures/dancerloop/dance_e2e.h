// The end-to-end test of the dance in a loop, for each of the two programs built from it:
// the box is empty until a click on the form, which leaves it showing Cpp2.bmp stretched
// over the whole box.
#pragma once
#include "harness.h"

inline void danceAfterAClick(const std::string& program)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, program);
    e2e::Window w = app.waitForWindow("Танцующий C++");

    // The box's client area: 189 x 141 pixels from (10, 18).
    const QRect box(10, 18, 189, 141);
    const QRgb cpp2 = qRgb(192, 255, 255);
    EXPECT_EQ(e2e::pixelCount(w.screenshot(), cpp2, box), 0) << "drawn before the click";

    w.click(260, 100);
    QImage shot;
    const bool danced = e2e::waitUntil(
        [&] {
            shot = w.screenshot();
            return shot.pixel(box.left(), box.top()) == (cpp2 | 0xFF000000u)
                   && shot.pixel(box.right(), box.bottom()) == (cpp2 | 0xFF000000u);
        },
        15000);
    EXPECT_TRUE(danced) << "the box does not end on Cpp2.bmp filling it";
    EXPECT_GT(e2e::pixelCount(shot, cpp2, box), 189 * 141 / 2);

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
