// picturescale under Xvfb and openbox: the picture and its full-size copy at start, the
// half-size copy once "50%" is clicked, and a start that reads no picture through Qt's image
// plugins.
#include "harness.h"

TEST(PictureScaleE2E, FiftyPercentShrinksTheCopyToHalfTheSize)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "picturescale");
    e2e::Window w = app.waitForWindow("Изменение размера картинки");

    // Picture1's client area starts at (10, 10), Picture2's at (10, 90); Cpp.bmp is 120 x 64
    // with blue letters from column 44 on. "50%" sits at (152, 24) in the frame.
    const QRgb blue = qRgb(0, 0, 192);
    QImage shot;
    ASSERT_TRUE(e2e::waitUntil([&] {
        shot = w.screenshot();
        return e2e::pixelCount(shot, blue, QRect(54, 90, 76, 64)) > 200;
    })) << "no full-size copy at start";
    EXPECT_GT(e2e::pixelCount(shot, blue, QRect(54, 10, 76, 64)), 200) << "no picture";

    w.click(152 + 20, 24 + 16);
    const bool halved = e2e::waitUntil([&] {
        shot = w.screenshot();
        return e2e::pixelCount(shot, blue, QRect(70, 90, 60, 64)) == 0
               && e2e::pixelCount(shot, blue, QRect(10, 90, 58, 30)) > 50;
    });
    EXPECT_TRUE(halved) << e2e::pixelCount(shot, blue, QRect(70, 90, 60, 64))
                        << " blue pixels beyond the half-size copy";

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}

// Qt's image reader looks through every installed image plugin before it reads anything, some
// 5 ms at a program's first picture: the bitmap and the frame round the option buttons are
// drawn without it, so picturescale's window reaches its first look without loading one.
TEST(PictureScaleE2E, TheFirstLookLoadsNoImagePlugin)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::AppOptions options;
    options.env = {{"QT_DEBUG_PLUGINS", "1"}};
    e2e::App app(display, "picturescale", options);
    e2e::Window w = app.waitForWindow("Изменение размера картинки");
    const QRgb blue = qRgb(0, 0, 192);
    ASSERT_TRUE(e2e::waitUntil([&] { return e2e::pixelCount(w.screenshot(), blue, QRect(54, 90, 76, 64)) > 200; }))
        << "no full-size copy at start";
    const std::string output = app.output();
    ASSERT_NE(output.find("plugins/platforms"), std::string::npos) << "Qt printed nothing of its plugins";
    EXPECT_EQ(output.find("/imageformats"), std::string::npos) << output;
    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
