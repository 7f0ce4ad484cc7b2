// checkstyles under a real window manager: the boxes show their states and icons, and a
// user's click on a cleared box ticks it.
#include <harness.h>

namespace {

// Client-area pixels of the form table's rows (15 twips to a pixel).
const QRect Check1(16, 16, 121, 41);
const QRect Check2(16, 72, 121, 41);
const QRect Check4(160, 0, 137, 57);
const QRect Check5(160, 64, 137, 57);

// The left end of a standard box, where its indicator stands, short of the caption and of the
// focus frame round it.
QRect indicator(const QRect& box)
{
    return QRect(box.x(), box.y(), 15, box.height());
}

QImage crop(const QImage& shot, const QRect& r)
{
    return shot.copy(r);
}

} // namespace

TEST(CheckStylesEndToEnd, ShowsTheStatesAndAClickTicksTheClearedBox)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "checkstyles");
    e2e::Window w = app.waitForWindow("Состояния и стили флажка");

    QImage shot;
    // The raised button shows the red stop sign, the pressed one the yellow warning sign.
    ASSERT_TRUE(e2e::waitUntil([&] {
        shot = w.screenshot();
        return e2e::pixelCount(shot, qRgb(255, 0, 0), Check4) > 100
               && e2e::pixelCount(shot, qRgb(255, 255, 0), Check5) > 100;
    }));
    EXPECT_EQ(e2e::pixelCount(shot, qRgb(255, 255, 0), Check4), 0);
    EXPECT_EQ(e2e::pixelCount(shot, qRgb(255, 0, 0), Check5), 0);
    // Cleared and set look different.
    ASSERT_NE(crop(shot, indicator(Check1)), crop(shot, indicator(Check2)));

    w.click(Check1.x() + 8, Check1.center().y());
    // Away from the boxes, so that no box is drawn under the pointer.
    w.click(250, 190);
    // Check1 now looks just like the set box below it.
    EXPECT_TRUE(e2e::waitUntil([&] {
        shot = w.screenshot();
        return crop(shot, indicator(Check1)) == crop(shot, indicator(Check2));
    })) << "the clicked box does not show a tick";
    EXPECT_TRUE(app.running());

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
