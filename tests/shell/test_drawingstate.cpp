// Drawing keeps its painter's pen and mode, its units per pixel and its dirty area between
// calls: every change of colour, width, mode or scale still shows, and the flush still covers
// every pixel drawn while staying a narrow band along a slanted line.

#include <shell.h>
#include <testing/programrun.h>
#include <testing/support.h>

#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ProgramRun;
using shell::testing::RepaintLog;

namespace {

// 300 x 200 pixels.
class Sheet : public Form {
public:
    Sheet() : Form("Form1") { design(4500, 3000).caption("Sheet"); }
};

QRgb at(Surface& s, int x, int y)
{
    return s.pixels().pixel(x, y) & 0xFFFFFF;
}

} // namespace

TEST(DrawingState, EveryChangeOfPenModeAndScaleShows)
{
    auto run = ProgramRun::startForm<Sheet>("drawingstate");
    Sheet& f = run->form<Sheet>();
    f.setBackColor(RGB(0, 0, 0));

    // Same colour twice, then another: the second colour shows.
    f.line(150, 150, 1500, 150, RGB(255, 0, 0));
    f.line(150, 150, 1500, 150, RGB(255, 0, 0));
    f.line(150, 300, 1500, 300, RGB(0, 255, 0));
    EXPECT_EQ(at(f, 50, 10), 0xFF0000u);
    EXPECT_EQ(at(f, 50, 20), 0x00FF00u);

    // A wider pen, then text (drawn with a thin pen), then the wide pen again.
    f.setDrawWidth(5);
    f.line(150, 600, 1500, 600, RGB(0, 255, 0));
    f.setForeColor(RGB(0, 255, 0));
    f.setCurrentX(150);
    f.setCurrentY(1500);
    f.print("x");
    f.line(150, 900, 1500, 900, RGB(0, 255, 0));
    EXPECT_EQ(at(f, 50, 40 + 2), 0x00FF00u);
    EXPECT_EQ(at(f, 50, 60 + 2), 0x00FF00u) << "the pen stayed thin after the text";

    // Exclusive-or, a flush in between (the painter starts again), then copy again.
    f.setDrawWidth(1);
    f.setDrawMode(7);
    f.line(150, 1200, 1500, 1200, RGB(255, 255, 255));
    run->settle();
    f.line(150, 1200, 750, 1200, RGB(255, 255, 255));
    EXPECT_EQ(at(f, 30, 80), 0x000000u) << "drawn twice in exclusive-or";
    EXPECT_EQ(at(f, 70, 80), 0xFFFFFFu);
    f.setDrawMode(13);
    f.line(150, 1200, 750, 1200, RGB(0, 0, 255));
    f.line(150, 1200, 750, 1200, RGB(0, 0, 255));
    EXPECT_EQ(at(f, 30, 80), 0x0000FFu);

    // A new scale, and a new size, take effect at the next call.
    f.scale(0, 0, 1, 1);
    f.pset(0.5f, 0.5f, RGB(255, 255, 0));
    EXPECT_EQ(at(f, 150, 100), 0xFFFF00u);
    f.setScaleMode(3);
    f.pset(10, 190, RGB(255, 0, 255));
    EXPECT_EQ(at(f, 10, 190), 0xFF00FFu);
    f.setScaleMode(1);
    f.pset(15 * 20, 15 * 190, RGB(0, 255, 255));
    EXPECT_EQ(at(f, 20, 190), 0x00FFFFu);
}

TEST(DrawingState, TheFlushCoversEveryColumnOfAGradientAndOnlyABandAlongASlantedLine)
{
    auto run = ProgramRun::startForm<Sheet>("drawingstate");
    Sheet& f = run->form<Sheet>();
    RepaintLog log;
    f.window()->installEventFilter(&log);
    run->program().dispatch([&] { f.cls(); });
    run->settle();

    // One line per twip, as gradient draws, and one line apart from them.
    log.painted = {};
    run->program().dispatch([&] {
        for (int i = 0; i <= 1500; ++i)
            f.line(float(i), 0, float(i), 1500, RGB(i % 256, 0, 255));
        f.line(3000, 2700, 4200, 2700, RGB(255, 0, 0));
    });
    const QImage& image = f.pixels();
    const QRgb background = toPixel(f.backColor()) & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != background) {
                ASSERT_TRUE(log.painted.contains(QPoint(x, y))) << "pixel " << x << "," << y << " not repainted";
            }
    EXPECT_FALSE(log.painted.contains(QPoint(250, 50))) << "the two areas were merged into one box";

    // A diagonal across the form: the flushed area stays a band along it.
    run->program().dispatch([&] { f.cls(); });
    run->settle();
    log.painted = {};
    run->program().dispatch([&] { f.line(0, 0, 4500, 3000, RGB(255, 0, 0)); });
    qint64 area = 0;
    for (const QRect& r : log.painted)
        area += qint64(r.width()) * r.height();
    EXPECT_LT(area, 300 * 200 / 3);
    EXPECT_TRUE(log.painted.contains(QPoint(150, 100)));
}
