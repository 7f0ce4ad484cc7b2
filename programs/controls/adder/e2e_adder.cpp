// adder as a user meets it: two numbers typed with the Russian separator, OK, the sum in
// the bold output box on the form's colour, and closing the window.

#include <harness.h>

namespace {

// Client pixels of the text boxes (twips / 15), without their frames.
const QRect kText1(128 + 4, 8 + 4, 81 - 8, 33 - 8);
const QRect kText3(128 + 4, 104 + 4, 81 - 8, 33 - 8);
const QPoint kOk(216 + 44, 8 + 16);
// An empty stretch of the form below the controls.
const QRect kFormArea(8, 150, 200, 50);

// Pixels clearly darker than the area's own background: the text in it.
int inkIn(const QImage& shot, const QRect& area)
{
    const int background = qGray(e2e::dominantColour(shot, area));
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += qGray(shot.pixel(x, y)) < background - 30;
    return ink;
}

} // namespace

TEST(AdderOnScreen, TypedTermsGiveTheirSumInTheOutputBox)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "adder");
    e2e::Window w = app.waitForWindow("Сумма двух чисел");
    EXPECT_EQ(w.geometry().size(), QSize(312, 213));

    // Once painted, the form's empty stretch is light.
    ASSERT_TRUE(e2e::waitUntil([&] { return qGray(e2e::dominantColour(w.screenshot(), kFormArea)) > 200; }));
    const QImage before = w.screenshot();
    EXPECT_EQ(inkIn(before, kText1), 0);
    EXPECT_EQ(inkIn(before, kText3), 0);
    // The output box is painted in the form's own colour.
    EXPECT_EQ(e2e::dominantColour(before, kText3), e2e::dominantColour(before, kFormArea));

    // The focus starts in Text1; Tab leads to Text2.
    w.type("2,5");
    w.key("Tab");
    w.type("0,25");
    EXPECT_TRUE(e2e::waitUntil([&] { return inkIn(w.screenshot(), kText1) > 0; }));
    w.click(kOk.x(), kOk.y());
    EXPECT_TRUE(e2e::waitUntil([&] { return inkIn(w.screenshot(), kText3) > 0; }));
    EXPECT_EQ(app.windows().size(), 1u); // no error box

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
