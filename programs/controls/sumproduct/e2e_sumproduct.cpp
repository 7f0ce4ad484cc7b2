// sumproduct as a user meets it: multiplication chosen with the mouse changes the sign, and
// a product beyond the double range ends the program with the error box and status 1.

#include <harness.h>

namespace {

// Client pixels (twips / 15).
const QRect kLabel4(72, 40, 33, 25);
const QPoint kOption2(200 + 10, 160 + 20);
const QPoint kOk(208 + 48, 8 + 16);

} // namespace

TEST(SumProductOnScreen, MultiplicationOverflowEndsWithTheErrorBox)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "sumproduct");
    e2e::Window w = app.waitForWindow("Сумма и произведение двух чисел");

    // Once painted, the sign shows dark on the light form.
    ASSERT_TRUE(e2e::waitUntil([&] {
        const QImage sign = w.screenshot().copy(kLabel4);
        return qGray(e2e::dominantColour(sign)) > 200 && e2e::pixelCount(sign, qRgb(0, 0, 0), {}, 80) > 0;
    }));
    w.type("1E200");
    w.key("Tab");
    w.type("1E200");
    const QImage plus = w.screenshot().copy(kLabel4);
    w.click(kOption2.x(), kOption2.y());
    // The sign between the numbers turns from "+" into "x".
    EXPECT_TRUE(e2e::waitUntil([&] { return w.screenshot().copy(kLabel4) != plus; }));

    w.click(kOk.x(), kOk.y());
    e2e::Window box = app.waitForWindow("sumproduct");
    box.key("Return");
    EXPECT_EQ(app.waitForExit(), 1);
    EXPECT_NE(app.output().find("Ошибка 6"), std::string::npos) << app.output();
}
