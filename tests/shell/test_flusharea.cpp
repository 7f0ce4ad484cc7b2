// Direct drawing reaches the window at the flush: the repaint covers every pixel a figure set.

#include <shell.h>
#include <testing/programrun.h>
#include <testing/support.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>

using namespace shell;
using shell::testing::ProgramRun;
using shell::testing::RepaintLog;

namespace {

class Sheet : public Form {
public:
    Sheet() : Form("Form1") { design(4500, 3000).caption("Sheet"); }
};

} // namespace

TEST(FlushArea, TheRepaintAfterAHandlerCoversEveryPixelOfItsLines)
{
    auto run = ProgramRun::startForm<Sheet>("flusharea");
    Sheet& f = run->form<Sheet>();
    RepaintLog log;
    f.window()->installEventFilter(&log);
    struct Case {
        const char* what;
        QPointF from, to; // twips
    } cases[] = {
        {"vertical, edge to edge", {1500, 0}, {1500, 3000}},
        {"horizontal", {300, 450}, {4200, 450}},
        {"vertical, upwards", {15, 2985}, {15, 15}},
        {"diagonal", {0, 0}, {4500, 3000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.cls();
        run->settle();
        log.painted = {};
        run->program().dispatch(
            [&] { f.line(float(c.from.x()), float(c.from.y()), float(c.to.x()), float(c.to.y()), RGB(255, 0, 0)); });
        const QImage& image = f.pixels();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF0000u) {
                    ++inked;
                    ASSERT_TRUE(log.painted.contains(QPoint(x, y))) << "pixel " << x << "," << y << " not repainted";
                }
        EXPECT_GT(inked, 0);
    }
}

TEST(FlushArea, DrawingReachesTheScreenWhileAHandlerKeepsDrawing)
{
    auto run = ProgramRun::startForm<Sheet>("flusharea");
    Sheet& f = run->form<Sheet>();
    run->settle();
    const QPoint onLine(150, 100); // pixels: the middle of the line below
    ASSERT_NE(shell::testing::shown(f).pixel(onLine) & 0xFFFFFF, 0xFF0000u);
    bool seen = false;
    QElapsedTimer drawing;
    run->program().dispatch([&] {
        f.line(0, 1500, 4500, 1500, RGB(255, 0, 0));
        // The handler goes on drawing for a while and never yields; the screen is read as it
        // goes, as the user sees it.
        drawing.start();
        while (!seen && drawing.elapsed() < 500) {
            f.pset(15, 2900, RGB(0, 0, 255));
            seen = (shell::testing::shown(f).pixel(onLine) & 0xFFFFFF) == 0xFF0000u;
        }
    });
    EXPECT_TRUE(seen) << "the line reached the screen only when the handler ended";
}
