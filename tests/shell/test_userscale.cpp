// The coordinate system of a drawing surface on its own, without a widget or a screen.

#include <userscale.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using shell::UserScale;

namespace {

// Checks the arithmetic between user units and pixels. scaleOf builds a scale from a surface size,
// the twips per pixel and a mode; toPixels then maps a point, and column or row turns the result
// into a pixel index, while toUser goes the other way. The geometry comes first, and setUser may
// afterwards replace the mode with an extent of the test's own.
UserScale scaleOf(QSize pixels, double twipsPerPixel, int mode = 1)
{
    UserScale s;
    s.setGeometry(pixels, twipsPerPixel);
    s.setMode(mode);
    return s;
}

} // namespace

TEST(UserScale, TwipsGoToTheNearestPixelAndTheFarEdgeToTheLastColumn)
{
    // At 15 twips per pixel, 7 is 0.47 of a pixel and goes to column 0, while 8 is 0.53 and goes
    // to 1. An exact half, 6 at 12, goes up. 4500 / 15 is 300, one past the end, and is drawn back
    // to 299; 4515 gives 301 and is left alone.
    struct Case {
        double twipsPerPixel; // 96 and 120 dots per inch
        double twips;
        int column;
    } cases[] = {
        {15, 0, 0},      {15, 7, 0},      {15, 8, 1},      {15, 22, 1},
        {15, 23, 2},     {15, 4485, 299}, {15, 4500, 299}, // the far edge of 300 pixels
        {15, 4515, 301},                                   // outside: clipped as usual
        {12, 5, 0},      {12, 6, 1},      {12, 3588, 299}, {12, 3600, 299},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.twips << " twips at " << c.twipsPerPixel << " twips per pixel");
        const UserScale s = scaleOf(QSize(300, 200), c.twipsPerPixel);
        EXPECT_EQ(s.column(s.toPixels(c.twips, 0).x), c.column);
    }
}

TEST(UserScale, InThePixelScaleTheFarEdgeIsTheFirstPixelOutside)
{
    const UserScale s = scaleOf(QSize(300, 200), 15, 3);
    // Unlike in twips, 300 is not drawn back to 299 here.
    EXPECT_EQ(s.column(s.toPixels(299, 0).x), 299);
    EXPECT_EQ(s.column(s.toPixels(300, 0).x), 300);
    EXPECT_EQ(s.row(s.toPixels(0, 200).y), 200);
    EXPECT_DOUBLE_EQ(s.width(), 300);
    EXPECT_DOUBLE_EQ(s.height(), 200);
}

TEST(UserScale, FixedModesSpanTheSurfaceInTheirUnits)
{
    // All widths are the same 4500 twips: at 1440 to the inch that is 3.125 inches, or 79.375
    // millimetres.
    struct Case {
        int mode;
        double width; // of 300 pixels at 96 dots per inch
    } cases[] = {
        {1, 4500}, {2, 225}, {3, 300}, {4, 37.5}, {5, 3.125}, {6, 79.375}, {7, 7.9375},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const UserScale s = scaleOf(QSize(300, 200), 15, c.mode);
        EXPECT_NEAR(s.width(), c.width, 1e-6);
        EXPECT_EQ(s.left(), 0);
    }
}

TEST(UserScale, AUserScaleMapsItsCornersAndRunsEitherWay)
{
    UserScale s = scaleOf(QSize(200, 100), 15);
    // y runs upwards, as in a graph: (-10, 5) is the top-left corner, (10, -5) the bottom-right.
    ASSERT_TRUE(s.setUser(-10, 5, 20, -10));
    // setUser itself switches the mode from 1 to 0.
    EXPECT_EQ(s.mode(), 0);
    const auto topLeft = s.toPixels(-10, 5);
    EXPECT_EQ(s.column(topLeft.x), 0);
    EXPECT_EQ(s.row(topLeft.y), 0);
    const auto centre = s.toPixels(0, 0);
    EXPECT_EQ(s.column(centre.x), 100);
    EXPECT_EQ(s.row(centre.y), 50);
    // The corner works out at 200 by 100 pixels and is drawn back to the last column and row, as
    // in twips.
    const auto bottomRight = s.toPixels(10, -5);
    EXPECT_EQ(s.column(bottomRight.x), 199);
    EXPECT_EQ(s.row(bottomRight.y), 99);
    // 50 pixels of 200 are a quarter of the width 20, so x is -10 + 5; y is 5 - 2.5.
    const QPointF back = s.toUser(QPointF(50, 25));
    EXPECT_DOUBLE_EQ(back.x(), -5);
    EXPECT_DOUBLE_EQ(back.y(), 2.5);
    // A new size keeps the user's extent: the same figure fills the new size.
    s.setGeometry(QSize(400, 200), 15);
    EXPECT_EQ(s.column(s.toPixels(0, 0).x), 200);
    EXPECT_DOUBLE_EQ(s.width(), 20);
}

TEST(UserScale, ModeZeroStartsAsTwipsOverTheWholeSurface)
{
    // Starting in pixels shows that the units change: 300 pixels of 12 twips become 3600.
    UserScale s = scaleOf(QSize(300, 200), 12, 3);
    s.setMode(0);
    EXPECT_DOUBLE_EQ(s.width(), 3600);
    EXPECT_DOUBLE_EQ(s.height(), 2400);
    EXPECT_DOUBLE_EQ(s.unitsPerPixelX(), 12);
}

TEST(UserScale, AScaleOfNoExtentOrNotFiniteIsRefusedAndChangesNothing)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each row is left, top, width and height. A negative extent is allowed, so just zero and
    // non-finite values appear.
    const double refused[][4] = {{0, 0, 0, 10}, {0, 0, 10, 0}, {inf, 0, 10, 10}, {0, 0, nan, 10}, {0, 0, 10, -inf}};
    for (const auto& r : refused) {
        // A fresh scale for each row keeps one wrongly accepted row from affecting the next.
        UserScale s = scaleOf(QSize(300, 200), 15);
        EXPECT_FALSE(s.setUser(r[0], r[1], r[2], r[3]));
        EXPECT_EQ(s.mode(), 1);
        EXPECT_DOUBLE_EQ(s.width(), 4500);
    }
}
