#include "dance_e2e.h"

TEST(DancerLoopE2E, AClickOnTheFormDancesInTheBox)
{
    danceAfterAClick("dancerloop");
}

// After a dance, another program's window over the whole window and moved away again: the
// box shows its empty client area at once, not the last frame. The other window keeps the
// focus throughout, so that no change of the active window repaints the box meanwhile.
TEST(DancerLoopE2E, AnotherProgramsWindowOverTheBoxTakesTheLastFrameAway)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "dancerloop");
    e2e::Window w = app.waitForWindow("Танцующий C++");
    const QRect box(10, 18, 189, 141);
    const QRgb cpp2 = qRgb(192, 255, 255);
    const QRgb empty = e2e::dominantColour(w.screenshot(), box);
    w.click(260, 100);
    ASSERT_TRUE(e2e::waitUntil([&] { return e2e::pixelCount(w.screenshot(), cpp2, box) > 189 * 141 / 2; }, 15000))
        << "the dance did not end on Cpp2.bmp";

    {
        // circledraw's window is as large as this one and shows no Cpp2.bmp.
        e2e::App other(display, "circledraw");
        const e2e::Window cover = other.waitForWindow("Form1");
        const QRect g = w.geometry();
        ASSERT_TRUE(cover.move(g.x(), g.y()));
        ASSERT_TRUE(e2e::waitUntil([&] { return e2e::pixelCount(w.screenshot(), cpp2, box) == 0; })) << "not covered";
        ASSERT_TRUE(cover.move(g.right() + 100, g.y()));
        QImage shot;
        EXPECT_TRUE(e2e::waitUntil([&] {
            shot = w.screenshot();
            return e2e::pixelCount(shot, empty, box) == box.width() * box.height();
        })) << e2e::pixelCount(shot, cpp2, box)
            << " pixels of the last frame are still shown in the box";
        cover.close();
        EXPECT_EQ(other.waitForExit(), 0);
    }

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
