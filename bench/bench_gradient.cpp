// gradient's 4681 lines, one per twip of the 312-pixel client area, through the shell and in
// raw Qt doing the same work in the same run: for each line a colour from its column, a pen,
// a vertical line into an RGB32 image, and the drawn area flushed to the window every 15 ms
// and at the end, as the shell flushes direct drawing while a handler draws. The shell side
// is the program's own DrawGradient, run as a handler; the ratio is the cost of the shell's
// layers (scale, conversions, pen, dirty area) over the bare painting.
//
// Run offscreen and on a real display (Xvfb):
//   QT_QPA_PLATFORM=offscreen build/bench/bench_gradient
//   xvfb-run -s "-screen 0 1024x768x24 -dpi 96" build/bench/bench_gradient
// It prints Google Benchmark's table, then the rate of the shell as a share of raw Qt's, from
// the medians and from the fastest repetitions. By default the two sides run 20 repetitions
// each in random interleaving, so that a busy machine slows both alike; the command line can
// set other values (--benchmark_repetitions=N, --benchmark_enable_random_interleaving=false).

#include "Form1.h"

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
#include <string>
#include <vector>

#include "rawqt.h"
#include "timings.h"

namespace {

constexpr int W = 312; // 4680 twips
constexpr int H = 213; // 3195 twips

void gradientShell(benchmark::State& state)
{
    shell::Program program("gradient");
    gradient::Form1* form = nullptr;
    // The program's start: Initialize centres the window and draws once.
    program.start([&] {
        form = &program.form<gradient::Form1>();
        form->show();
    });
    shell::DoEvents();
    for (auto _ : state) {
        program.dispatch([&] { form->DrawGradient(); });
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 4681);
}

void gradientQt(benchmark::State& state)
{
    bench::RawWindow w(QSize(W, H), QColor(240, 240, 240));
    bench::showAndWaitExposed(w);
    const int n = W * 15;
    for (auto _ : state) {
        QElapsedTimer sinceFlush;
        sinceFlush.start();
        QRect dirty;
        QPainter painter(&w.image);
        for (int i = 0; i <= n; ++i) {
            const int r = int(std::nearbyint(i * 255.0 / n));
            painter.setPen(QPen(QColor(r, r, 255), 1));
            const int x = std::min(W - 1, int(std::floor(i / 15.0 + 0.5)));
            painter.drawLine(x, 0, x, H - 1);
            dirty |= QRect(x, 0, 1, H);
            if (sinceFlush.elapsed() >= 15) {
                w.repaint(dirty);
                dirty = {};
                sinceFlush.restart();
            }
        }
        painter.end();
        if (!dirty.isEmpty())
            w.repaint(dirty);
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 4681);
}

// Keeps the real time per iteration of each benchmark: the median of its repetitions, and
// the fastest one, which on a busy machine is the one least disturbed by other work.
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    shell::setUpApplication(app);

    benchmark::RegisterBenchmark("gradient_lines/shell", gradientShell)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("gradient_lines/qt", gradientQt)->UseRealTime()->Unit(benchmark::kMicrosecond);
    bench::Timings timings;
    bench::runBenchmarks(argc, argv, timings,
                         {"--benchmark_repetitions=20", "--benchmark_enable_random_interleaving=true"});

    std::printf("\nplatform %s, %d x %d, 4681 lines\n", qPrintable(QGuiApplication::platformName()), W, H);
    for (const auto* kind : {&timings.median, &timings.fastest}) {
        double s, q;
        if (bench::Timings::pair(*kind, "gradient_lines/shell", "gradient_lines/qt", s, q))
            std::printf("gradient_lines %-8s shell %8.1f us, raw Qt %8.1f us: shell rate %.2f of raw Qt's\n",
                        kind == &timings.median ? "median" : "fastest", s, q, q / s);
    }
    return 0;
}
