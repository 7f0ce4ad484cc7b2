// The picture programs against raw Qt doing the same work in the same run:
//
//   picture_copy   picturescale's copy of a 1000 x 1000 picture pixel by pixel at factor 1:
//                  Point on the source box and PSet into the target box's persistent image
//                  (the program's own loop), against QImage::pixel and QImage::setPixel, and
//                  against the same loop over the images' scan lines, each followed by one
//                  repaint of the target.
//   mosaic_10      mosaic's DrawMosaic at n = 10: a hundred loads of Cpp.bmp, each stretched
//                  into its cell of the persistent image, then one repaint; raw Qt loads the
//                  file into a QImage and draws it scaled into the same cells.
//   dance_tick     dancertimer's Timer handler: one frame file loaded, stretched over the
//                  box and flushed to the screen, against the same load, draw and repaint of
//                  the box in raw Qt.
//   tick_event     the tick's event with a handler that does nothing: what the frame itself
//                  spends on an event, and with the trace on what its two lines add.
//   dance_frame    one frame of dancerloop's loop: a stretched frame painted straight onto the
//                  box and flushed at once, against raw Qt repainting just the box, and raw
//                  Qt repainting the whole window (what a frame must not cost).
//
// Run offscreen and on a real display (Xvfb):
//   QT_QPA_PLATFORM=offscreen build/bench/bench_pictures
//   xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" build/bench/bench_pictures
// It prints Google Benchmark's table, then each shell side's rate as a share of raw Qt's and
// each traced side's against the same side with the trace off, from the medians and from the
// fastest repetitions.

#include "../programs/pictures/dancerloop/Form1.h"
#include "../programs/pictures/dancertimer/Form1.h"
#include "../programs/pictures/mosaic/Form1.h"
#include "../programs/pictures/picturescale/Form1.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "rawqt.h"
#include "timings.h"
#include "tracereader.h"

namespace {

QString g_folder;    // the programs' own folder, with the data files
QString g_bigFolder; // a folder whose Cpp.bmp is 1000 x 1000

constexpr int Big = 1000;

QImage bigPicture()
{
    QImage image(Big, Big, QImage::Format_RGB32);
    for (int y = 0; y < Big; ++y)
        for (int x = 0; x < Big; ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
    return image;
}

// ---------------------------------------------------------------- picture_copy

void copyShell(benchmark::State& state)
{
    shell::App::setPath(g_bigFolder);
    shell::Program program("picturescale");
    picturescale::Form1* form = nullptr;
    program.start([&] {
        form = &program.form<picturescale::Form1>();
        form->show();
    });
    shell::DoEvents();
    for (auto _ : state) {
        program.dispatch([&] {
            // The copy loop of МасштабированнаяКартинка at k = 1, as the program runs it.
            const double k = 1.0;
            const int32_t W = shell::CLng(form->Picture1.scaleWidth());
            for (int32_t i = 0; i <= W - 1; ++i) {
                const int32_t H = shell::CLng(form->Picture1.scaleHeight());
                for (int32_t j = 0; j <= H - 1; ++j) {
                    const int32_t x = shell::CLng(i * k);
                    const int32_t y = shell::CLng(j * k);
                    const shell::Colour c = form->Picture1.point(float(i), float(j));
                    form->Picture2.pset(float(x), float(y), c);
                }
            }
        });
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * Big * Big);
    shell::App::setPath(g_folder);
}

void copyQt(benchmark::State& state)
{
    const QImage source = bigPicture();
    bench::RawWindow w(QSize(Big, Big), QColor(240, 240, 240));
    bench::showAndWaitExposed(w);
    for (auto _ : state) {
        const double k = 1.0;
        for (int i = 0; i < source.width(); ++i)
            for (int j = 0; j < source.height(); ++j) {
                const int x = int(std::nearbyint(i * k));
                const int y = int(std::nearbyint(j * k));
                w.image.setPixel(x, y, source.pixel(i, j));
            }
        w.update();
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * Big * Big);
}

// The same copy through the images' scan lines, the fastest a program written against Qt
// could make it while it keeps the program's order, column by column.
void copyScanLines(benchmark::State& state)
{
    const QImage source = bigPicture();
    bench::RawWindow w(QSize(Big, Big), QColor(240, 240, 240));
    bench::showAndWaitExposed(w);
    for (auto _ : state) {
        const double k = 1.0;
        const auto* from = source.constBits();
        const qsizetype fromLine = source.bytesPerLine();
        auto* to = w.image.bits();
        const qsizetype toLine = w.image.bytesPerLine();
        for (int i = 0; i < source.width(); ++i)
            for (int j = 0; j < source.height(); ++j) {
                const int x = int(std::nearbyint(i * k));
                const int y = int(std::nearbyint(j * k));
                reinterpret_cast<QRgb*>(to + y * toLine)[x] = reinterpret_cast<const QRgb*>(from + j * fromLine)[i];
            }
        w.update();
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * Big * Big);
}

// ---------------------------------------------------------------- mosaic_10

void mosaicShell(benchmark::State& state, bool traced)
{
    const bench::TraceReader trace(traced, state);
    shell::Program program("mosaic");
    mosaic::Form1* form = nullptr;
    program.start([&] {
        form = &program.form<mosaic::Form1>();
        form->show();
    });
    shell::DoEvents();
    // Each drawing is the scroll bar's Change, as the program's is.
    const shell::trace::Site change{&form->name(), &form->VScroll1.name(), -1, "Change"};
    for (auto _ : state) {
        program.dispatchEvent(
            change,
            [&] {
                shell::Integer n = 10;
                form->DrawMosaic(n);
            },
            QStringLiteral("VScroll1_Change"));
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

void mosaicQt(benchmark::State& state)
{
    // The box's client area, 221 x 173 pixels, and cells of 338 x 266 twips.
    bench::RawWindow w(QSize(221, 173), QColor(240, 240, 240));
    bench::showAndWaitExposed(w);
    const QString file = g_folder + "/Cpp.bmp";
    for (auto _ : state) {
        w.image.fill(QColor(240, 240, 240));
        QPainter p(&w.image);
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) {
                const QImage cell(file);
                const int x1 = int(std::floor(i * 338 / 15.0)), y1 = int(std::floor(j * 266 / 15.0));
                const int x2 = int(std::floor((i + 1) * 338 / 15.0)), y2 = int(std::floor((j + 1) * 266 / 15.0));
                p.drawImage(QRect(x1, y1, x2 - x1, y2 - y1), cell);
            }
        p.end();
        w.update();
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

// ---------------------------------------------------------------- dance_tick

void tickShell(benchmark::State& state, bool traced, bool draw = true)
{
    const bench::TraceReader trace(traced, state);
    shell::Program program("dancertimer");
    dancertimer::Form1* form = nullptr;
    program.start([&] {
        form = &program.form<dancertimer::Form1>();
        form->show();
    });
    form->Timer1.setEnabled(false); // the benchmark raises the ticks
    shell::DoEvents();
    const shell::trace::Site tick{&form->name(), &form->Timer1.name(), -1, "Timer"};
    for (auto _ : state) {
        program.dispatchEvent(
            tick,
            [&] {
                if (draw)
                    form->Timer1_Timer();
            },
            QStringLiteral("Timer1_Timer"));
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

void tickQt(benchmark::State& state)
{
    // The form's client area with the box's client area at (10, 18), 189 x 141; the frame is
    // stretched over the box's outer size, 193 x 145, and clipped.
    bench::RawWindow w(QSize(312, 213), QColor(240, 240, 240));
    bench::showAndWaitExposed(w);
    const QRect box(10, 18, 189, 141);
    int count = 0;
    for (auto _ : state) {
        const QImage frame(g_folder + QStringLiteral("/Cpp%1.bmp").arg(count % 3 + 1));
        QPainter p(&w.image);
        p.setClipRect(box);
        p.drawImage(QRect(box.topLeft(), QSize(193, 145)), frame);
        p.end();
        w.repaint(box);
        count = (count + 1) % 3;
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

// ---------------------------------------------------------------- dance_frame

void frameShell(benchmark::State& state, bool traced)
{
    const bench::TraceReader trace(traced, state);
    shell::Program program("dancerloop");
    dancerloop::Form1* form = nullptr;
    program.start([&] {
        form = &program.form<dancerloop::Form1>();
        form->show();
    });
    shell::DoEvents();
    int k = 0;
    // One handler, the form's Click, as the dance is: each frame is flushed by the painting
    // itself.
    const shell::trace::Site click{&form->name(), nullptr, -1, "Click"};
    program.dispatchEvent(
        click,
        [&] {
            for (auto _ : state) {
                form->Picture1.paintPicture(form->Frames[k], 0, 0, form->Picture1.width(), form->Picture1.height());
                k = (k + 1) % 3;
            }
        },
        QStringLiteral("Form_Click"));
    state.SetItemsProcessed(state.iterations());
}

void frameQt(benchmark::State& state, bool wholeWindow)
{
    bench::RawWindow w(QSize(312, 213), QColor(240, 240, 240));
    bench::showAndWaitExposed(w);
    const QRect box(10, 18, 189, 141);
    const QImage frames[3] = {QImage(g_folder + "/Cpp1.bmp").convertToFormat(QImage::Format_RGB32),
                              QImage(g_folder + "/Cpp2.bmp").convertToFormat(QImage::Format_RGB32),
                              QImage(g_folder + "/Cpp3.bmp").convertToFormat(QImage::Format_RGB32)};
    int k = 0;
    for (auto _ : state) {
        QPainter p(&w.image);
        p.setClipRect(box);
        p.drawImage(QRect(box.topLeft(), QSize(193, 145)), frames[k]);
        p.end();
        if (wholeWindow)
            w.repaint();
        else
            w.repaint(box);
        k = (k + 1) % 3;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    shell::setUpApplication(app);
    g_folder = QCoreApplication::applicationDirPath() + "/../bin";
    if (qEnvironmentVariableIsSet("FORMSUITE_BIN_DIR"))
        g_folder = qEnvironmentVariable("FORMSUITE_BIN_DIR");
    g_folder = QDir(g_folder).absolutePath();
    shell::App::setPath(g_folder);
    QTemporaryDir big;
    g_bigFolder = big.path();
    {
        QFile f(g_bigFolder + "/Cpp.bmp");
        if (!f.open(QIODevice::WriteOnly) || f.write(shell::encodeBmp24(bigPicture())) <= 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }

    const auto add = [](const char* name, auto fn) {
        return benchmark::RegisterBenchmark(name, fn)->UseRealTime()->Unit(benchmark::kMicrosecond);
    };
    add("picture_copy/shell", copyShell);
    add("picture_copy/qt", copyQt);
    add("picture_copy/qt_scanlines", copyScanLines);
    add("mosaic_10/shell", [](benchmark::State& s) { mosaicShell(s, false); });
    add("mosaic_10/shell_traced", [](benchmark::State& s) { mosaicShell(s, true); });
    add("mosaic_10/qt", mosaicQt);
    add("dance_tick/shell", [](benchmark::State& s) { tickShell(s, false); });
    add("dance_tick/shell_traced", [](benchmark::State& s) { tickShell(s, true); });
    add("dance_tick/qt", tickQt);
    add("tick_event/shell", [](benchmark::State& s) { tickShell(s, false, false); });
    add("tick_event/shell_traced", [](benchmark::State& s) { tickShell(s, true, false); });
    add("dance_frame/shell", [](benchmark::State& s) { frameShell(s, false); });
    add("dance_frame/shell_traced", [](benchmark::State& s) { frameShell(s, true); });
    add("dance_frame/qt_box", [](benchmark::State& s) { frameQt(s, false); });
    add("dance_frame/qt_window", [](benchmark::State& s) { frameQt(s, true); });
    bench::Timings timings;
    // Five repetitions, the runs of all sides interleaved, so that a busy machine slows each
    // pair alike (--benchmark_repetitions=N given to the program wins).
    bench::runBenchmarks(argc, argv, timings,
                         {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true"});

    std::printf("\nplatform %s\n", qPrintable(QGuiApplication::platformName()));
    const std::pair<const char*, const char*> pairs[] = {
        {"picture_copy/shell", "picture_copy/qt"},
        {"picture_copy/shell", "picture_copy/qt_scanlines"},
        {"mosaic_10/shell", "mosaic_10/qt"},
        {"dance_tick/shell", "dance_tick/qt"},
        {"dance_frame/shell", "dance_frame/qt_box"},
        {"dance_frame/shell", "dance_frame/qt_window"},
        // The event trace on (a live reader) against off.
        {"mosaic_10/shell_traced", "mosaic_10/shell"},
        {"dance_tick/shell_traced", "dance_tick/shell"},
        {"dance_frame/shell_traced", "dance_frame/shell"},
        {"tick_event/shell_traced", "tick_event/shell"},
    };
    for (const auto* kind : {&timings.median, &timings.fastest})
        for (const auto& [shellName, qtName] : pairs) {
            double s, q;
            if (bench::Timings::pair(*kind, shellName, qtName, s, q))
                std::printf("%-8s %-22s shell %10.2f us, %-22s %10.2f us: shell rate %.2f, time %.2fx\n",
                            kind == &timings.median ? "median" : "fastest", shellName, s, qtName, q, q / s, s / q);
        }
    return 0;
}
