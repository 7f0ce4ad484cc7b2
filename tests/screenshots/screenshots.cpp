// Makes a screenshot of each program's window, with its title bar, as it looks after start and,
// where the first look is empty, after one scripted step (a circle drawn, OK pressed, a dance
// begun), under Xvfb with the same window manager as the end-to-end tests, for the README and
// the launcher:
//
//   make_screenshots OUTPUT-FOLDER [PROGRAM...]
//
// The programs are those of the catalogue in FORMSUITE_BIN_DIR (all of them unless named). Each
// picture is OUTPUT-FOLDER/<program>.png, its longer side at most 640 pixels. Exits with 1 when
// a program shows no window.

#include <harness.h>

#include <QFile>
#include <QImage>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// The window to take where a program shows another one first (a splash window, say).
const std::map<std::string, std::string> mainWindowTitle = {
    {"sheetlink", "Элемент управления OLE"},
};

// The one step after which a program shows its lesson, where its first look is empty or says
// little: a circle drawn, OK pressed, a dance started. Coordinates in the client area, in pixels
// (the forms' twips / 15).
const std::map<std::string, std::function<void(const e2e::Window&)>> firstStep = {
    {"circledraw", [](const e2e::Window& w) { w.drag(150, 105, 205, 140); }},
    // A fraction of 0.3 (the scroll bar's upper arrow, from 1.0), then OK.
    {"nestedsquares",
     [](const e2e::Window& w) {
         for (int i = 0; i < 7; ++i)
             w.click(8 + 16, 200 + 5);
         w.click(88 + 40, 200 + 16);
     }},
    {"dancerloop", [](const e2e::Window& w) { w.click(260, 100); }},
    {"dancerloop2", [](const e2e::Window& w) { w.click(260, 100); }},
};

// The window as the desktop shows it, with its title bar and border (openbox's frame, from
// _NET_FRAME_EXTENTS: left, right, top, bottom).
QImage framed(const e2e::Display& display, const e2e::Window& w)
{
    int left = 0, right = 0, top = 0, bottom = 0;
    const std::string extents = display.run({"xprop", "-id", std::to_string(w.id()), "_NET_FRAME_EXTENTS"});
    if (const size_t eq = extents.find('='); eq != std::string::npos)
        std::sscanf(extents.c_str() + eq + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom);
    const QRect frame = w.geometry().adjusted(-left, -top, right, bottom).intersected(QRect(QPoint(), display.size()));
    return display.screenshot().copy(frame);
}

std::vector<std::string> catalogueNames()
{
    const char* bin = std::getenv("FORMSUITE_BIN_DIR");
    QFile file(QString::fromLocal8Bit(bin ? bin : ".") + "/catalogue.tsv");
    std::vector<std::string> names;
    if (!file.open(QIODevice::ReadOnly))
        return names;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            names.push_back(line.split('\t').first().toStdString());
    return names;
}

// The program's main window once it has drawn what it draws at start.
std::optional<e2e::Window> mainWindow(e2e::App& app, const std::string& name)
{
    if (auto t = mainWindowTitle.find(name); t != mainWindowTitle.end())
        return app.waitForWindow(t->second, 120000);
    std::optional<e2e::Window> found;
    e2e::waitUntil(
        [&] {
            const auto windows = app.windows();
            if (!windows.empty())
                found = windows.front();
            return found.has_value() || !app.running();
        },
        30000);
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_screenshots OUTPUT-FOLDER [PROGRAM...]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    std::vector<std::string> names(argv + 2, argv + argc);
    if (names.empty())
        names = catalogueNames();

    e2e::Display display(1024, 768);
    if (!display.ready()) {
        std::fprintf(stderr, "screenshots: no display: %s\n", display.notReadyReason().c_str());
        return 1;
    }
    int failed = 0;
    for (const std::string& name : names) {
        try {
            e2e::App app(display, name);
            const std::optional<e2e::Window> w = mainWindow(app, name);
            if (!w)
                throw e2e::Error("no window");
            // What Initialize and Load draw, and a first timer tick or two; then the step that
            // shows the lesson, and what it drew.
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            if (auto step = firstStep.find(name); step != firstStep.end()) {
                step->second(*w);
                std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            }
            QImage shot = framed(display, *w);
            if (shot.width() > 640 || shot.height() > 640)
                shot = shot.scaled(640, 640, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            const std::string file = (out / (name + ".png")).string();
            if (shot.isNull() || !shot.save(QString::fromStdString(file), "PNG"))
                throw e2e::Error("cannot write " + file);
            std::printf("%s\n", file.c_str());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "screenshots: %s: %s\n", name.c_str(), e.what());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
