// The screensavers' inner loops at 1920 x 1080, through the shell and in raw Qt doing the
// same work in the same run: QPainter into an RGB32 image, then the changed area flushed
// to the window and a yield to the event loop, after each pass (linesaver: four lines from
// the corners) or step (ringsaver: an exclusive-or ellipse and circle with a 5-pixel pen).
// The raw side flushes the same area as the shell (a chain of small boxes along each
// figure), so the ratio is the cost of the shell's own layers.
//
// Run on a real display (Xvfb) and offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_screensavers
//   xvfb-run -s "-screen 0 1920x1080x24 -dpi 96" build/bench/bench_screensavers
// It prints Google Benchmark's table, then the rate of the shell as a share of raw Qt's
// (medians of the repetitions), and ringsaver's traced step against its step with the trace
// off (medians and fastest). Google Benchmark's own flags apply.

#include <shell.h>
#include <units.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "rawqt.h"
#include "timings.h"
#include "tracereader.h"
#include <vector>

#include <unistd.h>

namespace {

constexpr int W = 1920;
constexpr int H = 1080;

// A borderless form whose client area is W x H pixels.
class Screen : public shell::Form {
public:
    Screen() : Form("Form1")
    {
        design(int(std::lround(shell::pixelsToTwips(W))), int(std::lround(shell::pixelsToTwips(H))))
            .caption("Form1")
            .borderStyle(0);
    }
};

// The area a figure covers, as a chain of boxes at most 48 pixels long along its outline.
void addOutline(QRegion& region, const QPolygonF& points, int penWidth)
{
    const int pad = penWidth / 2 + 2;
    for (int i = 0; i + 1 < points.size(); ++i) {
        const QPointF a = points[i], b = points[i + 1];
        const double length = std::max(std::fabs(b.x() - a.x()), std::fabs(b.y() - a.y()));
        const int pieces = std::max(1, int(std::ceil(length / 48.0)));
        for (int k = 0; k < pieces; ++k) {
            const QPointF p = a + (b - a) * (double(k) / pieces);
            const QPointF q = a + (b - a) * (double(k + 1) / pieces);
            region += QRectF(p, q).normalized().toAlignedRect().adjusted(-pad, -pad, pad, pad);
        }
    }
}

QPolygonF ellipseOutline(QPointF c, double rx, double ry)
{
    QPolygonF outline;
    const int steps = std::clamp(int((rx + ry) / 8), 8, 128);
    for (int i = 0; i <= steps; ++i) {
        const double t = 2 * M_PI * i / steps;
        outline << QPointF(c.x() + rx * std::cos(t), c.y() + ry * std::sin(t));
    }
    return outline;
}

// The random points and colours of linesaver, the same sequence for both sides.
struct Pass {
    float x, y;
    int c;
};
Pass nextPass(std::mt19937& g)
{
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const float x = u(g), y = u(g);
    return {x, y, int(std::floor(u(g) * 15))};
}

// ringsaver's sizes: 0 up to 0.499 and 0.5 down to 0.001, over and over.
double stepSize(long step)
{
    const long k = step % 1000;
    return k < 500 ? k * 0.001 : (1000 - k) * 0.001;
}

void linesaverShell(benchmark::State& state)
{
    shell::Program program("bench");
    Screen* form = nullptr;
    program.start([&] {
        form = &program.form<Screen>();
        form->show();
    });
    form->scale(0, 0, 1, 1);
    form->setBackColor(0);
    shell::DoEvents();
    std::mt19937 g(7);
    for (auto _ : state) {
        const Pass p = nextPass(g);
        form->line(0, 0, p.x, p.y, shell::QBColor(p.c));
        form->line(1, 0, p.x, p.y, shell::QBColor(p.c));
        form->line(0, 1, p.x, p.y, shell::QBColor(p.c));
        form->line(1, 1, p.x, p.y, shell::QBColor(p.c));
        shell::DoEvents();
    }
}

void linesaverQt(benchmark::State& state)
{
    bench::RawWindow w(QSize(W, H), Qt::black, Qt::Window | Qt::FramelessWindowHint);
    bench::showAndWaitExposed(w);
    std::mt19937 g(7);
    const QPoint corners[] = {{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}};
    for (auto _ : state) {
        const Pass p = nextPass(g);
        const QPoint to(int(p.x * W), int(p.y * H));
        QRegion dirty;
        {
            QPainter painter(&w.image);
            for (QPoint from : corners) {
                painter.setPen(QPen(shell::toQColor(shell::QBColor(p.c)), 1));
                painter.drawLine(from, to);
                addOutline(dirty, QPolygonF({QPointF(from), QPointF(to)}), 1);
            }
        }
        w.repaint(dirty);
        QCoreApplication::processEvents();
    }
}

void ringsaverShell(benchmark::State& state, bool traced)
{
    const bench::TraceReader trace(traced, state);
    shell::Program program("bench");
    Screen* form = nullptr;
    program.start([&] {
        form = &program.form<Screen>();
        form->show();
    });
    form->setBackColor(0);
    form->scale(-1, -1, 1, 1);
    form->setDrawWidth(5);
    form->setDrawMode(7);
    shell::DoEvents();
    long step = 0;
    for (auto _ : state) {
        const double s = stepSize(step++);
        form->circle(0, 0, 1, 0xFFFF, float(s));
        form->circle(0, 0, float(s), 0xFFFF);
        shell::DoEvents();
    }
}

void ringsaverQt(benchmark::State& state)
{
    bench::RawWindow w(QSize(W, H), Qt::black, Qt::Window | Qt::FramelessWindowHint);
    bench::showAndWaitExposed(w);
    QPen pen(QColor(255, 255, 0), 5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    const QPointF centre(W / 2, H / 2);
    long step = 0;
    for (auto _ : state) {
        const double s = stepSize(step++);
        const double rx = W / 2.0;
        const double r = s * W / 2.0;
        QRegion dirty;
        {
            QPainter painter(&w.image);
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, rx, rx * s);
            if (r < 0.5)
                painter.drawPoint(centre);
            else
                painter.drawEllipse(centre, r, r);
        }
        addOutline(dirty, ellipseOutline(centre, rx, rx * s), 7);
        addOutline(dirty, ellipseOutline(centre, r, r), 7);
        w.repaint(dirty);
        QCoreApplication::processEvents();
    }
}

// Keeps the real time per iteration of each benchmark (the median where repeated).
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    shell::setUpApplication(app);

    // Each run does the same work on both sides: 1000 passes of the same random points, or
    // one whole repetition of the rings (1000 steps, from black back to black). The runs of
    // the two sides are interleaved, so that a busy machine slows both alike.
    const std::pair<const char*, void (*)(benchmark::State&)> loops[] = {
        {"linesaver_pass/shell", linesaverShell},
        {"linesaver_pass/qt", linesaverQt},
        {"ringsaver_step/shell", [](benchmark::State& s) { ringsaverShell(s, false); }},
        {"ringsaver_step/shell_traced", [](benchmark::State& s) { ringsaverShell(s, true); }},
        {"ringsaver_step/qt", ringsaverQt},
    };
    for (const auto& [name, fn] : loops)
        benchmark::RegisterBenchmark(name, fn)->UseRealTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);
    bench::Timings timings;
    bench::runBenchmarks(argc, argv, timings,
                         {"--benchmark_repetitions=6", "--benchmark_enable_random_interleaving=true"});

    std::printf("\nplatform %s, %d x %d\n", qPrintable(QGuiApplication::platformName()), W, H);
    for (const char* loop : {"linesaver_pass", "ringsaver_step"}) {
        const std::string base(loop);
        double s, q;
        if (bench::Timings::pair(timings.median, base + "/shell", base + "/qt", s, q))
            std::printf("%-15s shell %8.1f us, raw Qt %8.1f us: shell rate %.2f of raw Qt's\n", loop, s, q, q / s);
    }
    // Each step's DoEvents written to the event trace, read live, against the trace off.
    for (const auto* kind : {&timings.median, &timings.fastest}) {
        double on, off;
        if (bench::Timings::pair(*kind, "ringsaver_step/shell_traced", "ringsaver_step/shell", on, off))
            std::printf("ringsaver_step  traced %8.1f us, off %8.1f us (%s): traced rate %.2f of off's, time %.2fx\n",
                        on, off, kind == &timings.median ? "medians" : "fastest", off / on, on / off);
    }
    return 0;
}
