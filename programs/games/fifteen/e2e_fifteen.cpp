// fifteen as a user meets it: the ordered board, a move by a click, a window of fixed size.

#include <harness.h>

namespace {

// Cell i of the grid in client pixels: 120 + 600 x column, 120 + 480 x row twips, 615 x 495.
QPoint cellCentre(int i)
{
    return QPoint((120 + 600 * (i % 4)) / 15 + 20, (120 + 480 * (i / 4)) / 15 + 16);
}

// Dark pixels of the digits inside a cell, without its border.
int inkIn(const QImage& shot, int i)
{
    const QPoint c = cellCentre(i);
    return e2e::darkPixels(shot, QRect(c.x() - 16, c.y() - 12, 33, 25));
}

} // namespace

TEST(FifteenOnScreen, AClickOnTwelveMovesItDownAndTheWindowKeepsItsSize)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "fifteen");
    e2e::Window w = app.waitForWindow("Игра в пятнадцать");
    EXPECT_EQ(w.geometry().size(), QSize(259, 154));

    QImage before = w.screenshot();
    EXPECT_GT(inkIn(before, 11), 0); // "12"
    EXPECT_EQ(inkIn(before, 15), 0); // the empty cell

    const QPoint twelve = cellCentre(11);
    w.click(twelve.x(), twelve.y());
    EXPECT_TRUE(e2e::waitUntil([&] { return inkIn(w.screenshot(), 11) == 0; }));
    const QImage after = w.screenshot();
    EXPECT_GT(inkIn(after, 15), 0);

    EXPECT_FALSE(w.resize(600, 400));
    EXPECT_EQ(w.geometry().size(), QSize(259, 154));

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
