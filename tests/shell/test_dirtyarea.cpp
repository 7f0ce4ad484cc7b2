// The area a surface has drawn since its last flush, on its own.

#include <dirtyarea.h>

#include <gtest/gtest.h>

#include <vector>

using shell::DirtyArea;

namespace {

// The rectangles of a QRegion do not overlap, so their areas can be summed. Gaps are left out,
// which the bounding box would count. The product is widened to 64 bits before multiplying.
qint64 areaOf(const QRegion& region)
{
    qint64 area = 0;
    for (const QRect& r : region)
        area += qint64(r.width()) * r.height();
    return area;
}

// alongSegment only hands out boxes through the callback; they are gathered here in a fresh area.
QRegion segmentArea(QPointF a, QPointF b, int penWidth)
{
    DirtyArea dirty;
    DirtyArea::alongSegment(a, b, penWidth, [&](const QRect& box) { dirty.add(box); });
    return dirty.region();
}

} // namespace

TEST(DirtyArea, ColumnsSideBySideMergeIntoOneBox)
{
    // A gradient's columns: thousands of calls, one box.
    DirtyArea dirty;
    for (int x = 0; x < 1000; ++x)
        dirty.add(QRect(x, 0, 1, 700));
    const QRegion region = dirty.take();
    EXPECT_EQ(region.rectCount(), 1);
    EXPECT_EQ(region.boundingRect(), QRect(0, 0, 1000, 700));
    EXPECT_TRUE(dirty.isEmpty());
    // take() hands the area over and empties it, so a second call has nothing to give.
    EXPECT_TRUE(dirty.take().isEmpty());
}

TEST(DirtyArea, BoxesApartStayApart)
{
    DirtyArea dirty;
    dirty.add(QRect(0, 0, 10, 10));
    dirty.add(QRect(500, 500, 10, 10));
    dirty.add(QRect(0, 0, 0, 0)); // nothing drawn
    const QRegion region = dirty.region();
    // Two boxes of 100 pixels; merged into their bounding box they would make 510 x 510.
    EXPECT_EQ(areaOf(region), 200);
    EXPECT_TRUE(region.contains(QPoint(505, 505)));
    EXPECT_FALSE(region.contains(QPoint(250, 250)));
}

TEST(DirtyArea, ALongDiagonalIsANarrowBandThatCoversEveryPixelOfIt)
{
    const QPointF a(0, 0), b(1000, 700);
    const QRegion band = segmentArea(a, b, 1);
    // The bounding box would be 700,000 pixels; the band must stay under a tenth of that.
    EXPECT_LT(areaOf(band), 1000 * 700 / 10);
    for (int x = 0; x <= 1000; ++x) {
        // The slope is below 1, so one pixel per column follows the whole line: x = 10 gives y =
        // 7.
        const QPoint p(x, int(std::lround(x * 0.7)));
        ASSERT_TRUE(band.contains(p)) << p.x() << "," << p.y();
    }
    // Along an axis it is one box, padded for the pen's width.
    const QRegion across = segmentArea(QPointF(10, 50), QPointF(300, 50), 5);
    EXPECT_EQ(across.rectCount(), 1);
    // Both corners are inclusive: 4 pixels of padding on every side, more than half the pen's 5.
    EXPECT_EQ(across.boundingRect(), QRect(QPoint(6, 46), QPoint(304, 54)));
}

TEST(DirtyArea, WhatTheWindowSystemRepaintedNoLongerWaits)
{
    DirtyArea dirty;
    dirty.add(QRect(0, 0, 100, 100));
    dirty.subtract(QRegion(0, 0, 100, 50));
    EXPECT_EQ(dirty.region(), QRegion(0, 50, 100, 50));
    // Reaches beyond what is left, which is allowed.
    dirty.subtract(QRegion(0, 0, 200, 200));
    EXPECT_TRUE(dirty.isEmpty());
    dirty.add(QRect(1, 1, 2, 2));
    dirty.clear();
    EXPECT_TRUE(dirty.isEmpty());
}
