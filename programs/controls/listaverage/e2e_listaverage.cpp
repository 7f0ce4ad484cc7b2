// listaverage as a user meets it: a click adds the second number to the selection, the
// button writes the mean into the text box, and closing the window ends the program.

#include <harness.h>

namespace {

// Client pixels (twips / 15).
const QRect kList(16 + 2, 16 + 2, 49 - 4, 82 - 4);
const QRect kText1(184 + 4, 120 + 4, 73 - 8, 33 - 8);
const QPoint kCommand1(184 + 60, 8 + 20);

bool selectionColour(QRgb c)
{
    return qBlue(c) > qRed(c) + 60;
}

// The rows of the list whose middle column shows the selection colour.
std::vector<int> selectedRowsOfPixels(const QImage& shot)
{
    std::vector<int> rows;
    const int x = kList.left() + kList.width() / 2;
    for (int y = kList.top(); y <= kList.bottom(); ++y)
        if (selectionColour(shot.pixel(x, y)))
            rows.push_back(y);
    return rows;
}

} // namespace

TEST(ListAverageOnScreen, ClickingASecondItemAndTheButtonShowsTheMean)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "listaverage");
    e2e::Window w = app.waitForWindow("Form1");

    // The first item starts selected: one band of the selection colour at the top.
    std::vector<int> first;
    ASSERT_TRUE(e2e::waitUntil([&] { return !(first = selectedRowsOfPixels(w.screenshot())).empty(); }));
    const int rowHeight = first.back() - first.front() + 1;
    EXPECT_LT(rowHeight, 40);
    EXPECT_EQ(e2e::darkPixels(w.screenshot(), kText1), 0);

    // A click on the second item adds it to the selection instead of moving it.
    w.click(kList.left() + kList.width() / 2, first.back() + rowHeight / 2);
    EXPECT_TRUE(e2e::waitUntil([&] { return selectedRowsOfPixels(w.screenshot()).size() >= 2u * first.size() - 2; }));
    const std::vector<int> both = selectedRowsOfPixels(w.screenshot());
    EXPECT_EQ(both.front(), first.front());

    w.click(kCommand1.x(), kCommand1.y());
    EXPECT_TRUE(e2e::waitUntil([&] { return e2e::darkPixels(w.screenshot(), kText1) > 0; }));

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
