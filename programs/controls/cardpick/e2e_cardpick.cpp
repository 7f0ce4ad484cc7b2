// cardpick under a real window manager: the pointer over a card names it in the upper line,
// over the form outside the hand it clears that line, and a click writes the lower line.
#include <harness.h>

#include <algorithm>
#include <vector>

namespace {

// Client-area pixels of the form table (15 twips to a pixel).
const QRect Hand(32, 24, 118, 96); // the four cards
const QRect Label1(32, 144, 145, 25);
const QRect Label2(32, 176, 145, 33);
const QPoint Seven(40, 60), Ten(55, 60), Queen(70, 60), King(110, 60);

} // namespace

TEST(CardPickEndToEnd, HoverNamesACardAndAClickChoosesIt)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "cardpick");
    e2e::Window w = app.waitForWindow("Выбор игральной карты");

    // The hand is on screen: white cards, the king's red and yellow; both lines empty.
    QImage shot;
    ASSERT_TRUE(e2e::waitUntil([&] {
        shot = w.screenshot();
        return e2e::pixelCount(shot, qRgb(255, 255, 0), Hand) > 150
               && e2e::pixelCount(shot, qRgb(255, 0, 0), Hand) > 300;
    }));
    EXPECT_GT(e2e::pixelCount(shot, qRgb(255, 255, 255), Hand), 3000);
    EXPECT_EQ(e2e::darkPixels(shot, Label1), 0);
    EXPECT_EQ(e2e::darkPixels(shot, Label2), 0);

    const auto line = [&](const QRect& r) { return w.screenshot().copy(r); };
    // Waits until the upper line shows the name a card should have: `expected` where the test
    // has seen that card's name, else a name unlike every one in `others` (so that the last
    // card's name, still shown, is not taken for this one's).
    const auto hoverUntilNamed = [&](QPoint at, const QImage& expected, const std::vector<QImage>& others = {}) {
        w.hover(at.x(), at.y());
        QImage named;
        EXPECT_TRUE(e2e::waitUntil([&] {
            named = line(Label1);
            if (!expected.isNull())
                return named == expected;
            return e2e::darkPixels(named) > 20 && std::find(others.begin(), others.end(), named) == others.end();
        })) << "not the card's name at "
            << at.x() << ", " << at.y();
        return named;
    };
    const auto hoverUntilCleared = [&](QPoint at) {
        w.hover(at.x(), at.y());
        return e2e::waitUntil([&] { return e2e::darkPixels(line(Label1)) == 0; });
    };

    // Each card names itself; the names differ.
    const QImage king = hoverUntilNamed(King, {});
    EXPECT_TRUE(hoverUntilCleared(QPoint(220, 60))) << "the form right of the hand kept the name";
    const QImage seven = hoverUntilNamed(Seven, {}, {king});
    const QImage ten = hoverUntilNamed(Ten, {}, {king, seven});
    hoverUntilNamed(Queen, {}, {king, seven, ten});

    // On the form's own pixels inside the hand the name stays: the column right of the king
    // (X = 2250); one pixel further out (X = 2265) clears it.
    hoverUntilNamed(King, king);
    w.hover(150, 60);
    w.hover(150, 61);
    w.waitUntilHandled(Label1); // the program has seen both moves and painted what they did
    EXPECT_EQ(line(Label1), king) << "the column at X = 2250 cleared the name";
    EXPECT_TRUE(hoverUntilCleared(QPoint(151, 61))) << "X = 2265 kept the name";

    // Straight down from a card to the labels: the pointer crosses the form below the hand.
    hoverUntilNamed(King, king);
    for (int y = 100; y < 150; y += 10)
        w.hover(100, y);
    EXPECT_TRUE(hoverUntilCleared(QPoint(100, 150)));

    // A click writes the choice, which hovering another card does not change.
    EXPECT_EQ(e2e::darkPixels(line(Label2)), 0);
    w.click(King.x(), King.y());
    QImage chosen;
    ASSERT_TRUE(e2e::waitUntil([&] {
        chosen = line(Label2);
        return e2e::darkPixels(chosen) > 20;
    }));
    hoverUntilNamed(Seven, seven);
    EXPECT_EQ(line(Label2), chosen);
    w.click(Seven.x(), Seven.y());
    EXPECT_TRUE(e2e::waitUntil([&] { return line(Label2) != chosen && e2e::darkPixels(line(Label2)) > 20; }));

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}

TEST(CardPickEndToEnd, TheTenClickedRightAfterTheSevenIsChosen)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "cardpick");
    e2e::Window w = app.waitForWindow("Выбор игральной карты");
    ASSERT_TRUE(e2e::waitUntil([&] { return e2e::pixelCount(w.screenshot(), qRgb(255, 255, 0), Hand) > 150; }));
    const auto line = [&] { return w.screenshot().copy(Label2); };

    // What the lower line shows for the ten, and then for the king.
    w.click(Ten.x(), Ten.y());
    QImage ten;
    ASSERT_TRUE(e2e::waitUntil([&] {
        ten = line();
        return e2e::darkPixels(ten) > 20;
    }));
    w.click(King.x(), King.y());
    ASSERT_TRUE(e2e::waitUntil([&] { return line() != ten && e2e::darkPixels(line()) > 20; }));

    // The seven's right edge, then 150 ms later the ten's left edge four pixels further on:
    // the second press falls within the double-click interval, and is still a click.
    w.clickTwice(QPoint(45, 60), QPoint(49, 60), 150);
    EXPECT_TRUE(e2e::waitUntil([&] { return line() == ten; })) << "the ten's click was lost";

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
