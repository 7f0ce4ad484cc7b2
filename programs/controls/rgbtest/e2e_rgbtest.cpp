// rgbtest under a real window manager: a click on a bar's arrow prints the title again in
// the new colour, and minimising and restoring the window wipes it.
#include <harness.h>

namespace {

// The form above the scroll bars (they start 2160 twips, 144 pixels, down): the title alone.
const QRect TitleBand(0, 0, 312, 144);
// The bottom arrow of VScroll1 (480, 2160, 375 x 975 twips).
const QPoint RedDownArrow(32 + 12, 144 + 65 - 6);

} // namespace

TEST(RgbTestEndToEnd, AnArrowClickReprintsTheTitleInTheNewColour)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "rgbtest");
    e2e::Window w = app.waitForWindow("Тест функции RGB");

    QImage shot;
    // The first print, in the default black.
    ASSERT_TRUE(e2e::waitUntil([&] {
        shot = w.screenshot();
        return e2e::pixelCount(shot, qRgb(0, 0, 0), TitleBand) > 100;
    }));
    const int glyphPixels = e2e::pixelCount(shot, qRgb(0, 0, 0), TitleBand);

    // One step down on the red bar: RGB(1, 0, 0) covers every black glyph pixel.
    w.click(RedDownArrow.x(), RedDownArrow.y());
    EXPECT_TRUE(e2e::waitUntil([&] {
        shot = w.screenshot();
        return e2e::pixelCount(shot, qRgb(1, 0, 0), TitleBand) == glyphPixels
               && e2e::pixelCount(shot, qRgb(0, 0, 0), TitleBand) == 0;
    })) << "red pixels: "
        << e2e::pixelCount(shot, qRgb(1, 0, 0), TitleBand) << " of " << glyphPixels;

    // Minimised and restored, the window is repainted: the bars and labels are back as they
    // were, and the title is gone.
    const QImage printed = shot;
    const QRect below(0, TitleBand.bottom() + 1, printed.width(), printed.height() - TitleBand.height());
    const QRgb background = e2e::dominantColour(printed, TitleBand);
    w.minimize();
    ASSERT_TRUE(e2e::waitUntil([&] { return !w.visible(); }));
    w.activate();
    EXPECT_TRUE(e2e::waitUntil([&] {
        if (!w.visible())
            return false;
        shot = w.screenshot();
        return shot.size() == printed.size() && shot.copy(below) == printed.copy(below)
               && e2e::pixelCount(shot, background, TitleBand) == TitleBand.width() * TitleBand.height();
    })) << "title pixels left: "
        << e2e::pixelCount(shot, qRgb(1, 0, 0), TitleBand);

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
