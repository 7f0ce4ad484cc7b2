// The spreadsheet programs as whole processes against the office's own command-line conversion
// of the same workbook, measured in one run, the four taking turns:
//   sheetlink        started on a private X display (Xvfb and openbox, the end-to-end
//                    harness's) until its main window shows, both links rendered; then its
//                    window closed, until the program, its helper and its office have ended;
//   polarsheet       started until its window shows (office started, pi asked, office quit);
//                    then closed, until the program has ended;
//   convert, fresh   soffice --headless --convert-to png of the same CPP.ODS, with a private
//                    profile made afresh, from start to end: as the programs, which make theirs
//                    afresh each time;
//   convert, kept    the same with a private profile made by a run before: the office at its
//                    quickest.
// Run: build/bench/calcprocess [RUNS]   (FORMSUITE_BIN_DIR names the programs' folder; the
// build's own by default). It prints each measure's median and spread, then the ratios.

#include <harness.h>

#include "../tests/support/testing/officeprobe.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace office = shell::testing::office;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Times {
    std::vector<double> window; // start to the window shown
    std::vector<double> whole;  // start to the process ended
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// One start of a program to its window, then closed to its end.
bool runProgram(const e2e::Display& display, const std::string& program, const std::string& title, Times& times)
{
    const auto t0 = Clock::now();
    e2e::App app(display, program);
    try {
        // Looked for every 10 ms (each look is a run of xdotool): a small part of the seconds
        // measured.
        std::optional<e2e::Window> window;
        if (!e2e::waitUntil(
                [&] {
                    for (const e2e::Window& w : app.windows()) {
                        try {
                            if (w.title() == title)
                                window = w;
                        } catch (const e2e::Error&) {
                            // gone between the search and now (the splash)
                        }
                    }
                    return window.has_value() || !app.running();
                },
                60000, 10)
            || !window) {
            std::fprintf(stderr, "%s: no window \"%s\"\n%s\n", program.c_str(), title.c_str(), app.output().c_str());
            return false;
        }
        times.window.push_back(secondsSince(t0));
        // The end is the end of the program, its helper and its office alike.
        std::vector<pid_t> processes = office::childrenOf(app.pid(), "calcagent");
        for (pid_t helper : std::vector<pid_t>(processes))
            for (pid_t office : office::childrenOf(helper, "soffice.bin"))
                processes.push_back(office);
        window->close();
        if (app.waitForExit(30000) != 0) {
            std::fprintf(stderr, "%s ended with an error\n%s\n", program.c_str(), app.output().c_str());
            return false;
        }
        const auto anyAlive = [&] {
            return std::any_of(processes.begin(), processes.end(), [](pid_t p) { return office::alive(p); });
        };
        while (anyAlive() && secondsSince(t0) < 60)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        times.whole.push_back(secondsSince(t0));
        return true;
    } catch (const e2e::Error& e) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), e.what());
        return false;
    }
}

// One conversion of the workbook to PNG by the office's own command line.
bool convert(const fs::path& book, const fs::path& profile, const fs::path& out, Times& times)
{
    fs::remove_all(out);
    fs::create_directories(out);
    e2e::Environment env = e2e::currentEnvironment();
    env.erase("DISPLAY");
    env.erase("WAYLAND_DISPLAY");
    // The office's temporary files go with the output, as the programs' offices keep theirs in
    // their own folder: nothing is left in the system's temporary folder.
    fs::create_directories(out / "tmp");
    env["TMPDIR"] = (out / "tmp").string();
    const auto t0 = Clock::now();
    const e2e::CommandResult r = e2e::runCommand({"soffice", "-env:UserInstallation=file://" + profile.string(),
                                                  "--headless", "--convert-to", "png", "--outdir", out.string(),
                                                  book.string()},
                                                 env, 60000);
    const double took = secondsSince(t0);
    if (r.status != 0 || !fs::exists(out / "CPP.png")) {
        std::fprintf(stderr, "soffice --convert-to failed (%d): %s%s\n", r.status, r.out.c_str(), r.err.c_str());
        return false;
    }
    times.whole.push_back(took);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (!std::getenv("FORMSUITE_BIN_DIR"))
        setenv("FORMSUITE_BIN_DIR", FORMSUITE_BIN_DIR, 1);
    const fs::path bin = std::getenv("FORMSUITE_BIN_DIR");
    e2e::Display display;
    if (!display.ready()) {
        std::fprintf(stderr, "no display: %s\n", display.notReadyReason().c_str());
        return 1;
    }
    e2e::TempDir scratch("formsuite-bench-calc");
    const fs::path book = scratch.path() / "CPP.ODS";
    fs::copy_file(bin / "CPP.ODS", book);
    const fs::path kept = scratch.path() / "kept-profile";
    std::map<std::string, Times> times;
    // A run of each first, not counted: the kept profile is made, and the files are in the
    // page cache for all four.
    Times warm;
    if (!convert(book, kept, scratch.path() / "out", warm)
        || !runProgram(display, "sheetlink", "Элемент управления OLE", warm)
        || !runProgram(display, "polarsheet", "Полярные координаты", warm))
        return 1;
    for (int i = 0; i < runs; ++i) {
        const fs::path fresh = scratch.path() / ("fresh-" + std::to_string(i));
        if (!runProgram(display, "sheetlink", "Элемент управления OLE", times["sheetlink"])
            || !convert(book, fresh, scratch.path() / "out", times["convert, fresh profile"])
            || !runProgram(display, "polarsheet", "Полярные координаты", times["polarsheet"])
            || !convert(book, kept, scratch.path() / "out", times["convert, kept profile"]))
            return 1;
        fs::remove_all(fresh);
    }
    std::printf("%d runs each, medians (fastest-slowest), seconds\n", runs);
    for (const auto& [name, t] : times) {
        const auto show = [](const std::vector<double>& v) {
            if (v.empty())
                return std::string("-");
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.2f (%.2f-%.2f)", median(v), *std::min_element(v.begin(), v.end()),
                          *std::max_element(v.begin(), v.end()));
            return std::string(buf);
        };
        std::printf("  %-24s to window %-20s start to end %s\n", name.c_str(), show(t.window).c_str(),
                    show(t.whole).c_str());
    }
    const double fresh = median(times["convert, fresh profile"].whole);
    const double keptTime = median(times["convert, kept profile"].whole);
    for (const char* program : {"sheetlink", "polarsheet"}) {
        const Times& t = times[program];
        std::printf("%s, start to end: %.2f x the conversion with a fresh profile, %.2f x with a kept one; "
                    "start to window: %.2f x and %.2f x\n",
                    program, median(t.whole) / fresh, median(t.whole) / keptTime, median(t.window) / fresh,
                    median(t.window) / keptTime);
    }
    return 0;
}
