// The time from starting a program to its window's final look, on an X display with a
// window manager, against a minimal Qt Widgets program (bench/rawqt_window) measured the
// same way in the same run, and against a raw-Qt copy of the same form where one is among
// the programs (bench/rawqt_NAME for the program NAME; bench/rawqt_NAME_inorder, where there is
// one, is the copy that keeps the program's own order of showing the window and setting texts).
//
//   firstlook [--runs N] REFERENCE PROGRAM...    (DISPLAY set; see firstlook.sh)
//
// Each run starts one program after the other, in turns, and reads the whole screen from the
// X server as often as it can until 2.5 s have passed. The final look is what the screen
// shows in the last second (a blinking text cursor gives two images); its time is the first
// moment the screen showed one of those images. A program whose screen keeps changing
// (an animation) has no final look; its first change is shown instead.

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Screen {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    uint16_t width = 0, height = 0;

    uint64_t hash()
    {
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, 0, 0, width, height, ~0u), nullptr);
        if (!r)
            return 0;
        const uint8_t* p = xcb_get_image_data(r);
        const int n = xcb_get_image_data_length(r);
        uint64_t h = 1469598103934665603ull;
        for (int i = 0; i + 8 <= n; i += 8) {
            uint64_t v;
            std::memcpy(&v, p + i, 8);
            h = (h ^ v) * 1099511628211ull;
        }
        std::free(r);
        return h;
    }
};

struct Sample {
    double firstChange = -1;
    double finalLook = -1; // -1: no final look (the screen kept changing)
};

Sample measure(Screen& screen, const std::string& program)
{
    const uint64_t desktop = screen.hash();
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::vector<std::pair<double, uint64_t>> seen; // each change of the screen
    uint64_t last = desktop;
    for (;;) {
        const uint64_t h = screen.hash();
        const double t = ms(start, Clock::now());
        if (h != last) {
            seen.push_back({t, h});
            last = h;
        }
        if (t > 2500)
            break;
    }
    kill(-pid, SIGTERM);
    usleep(100000);
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // Back to the empty desktop before the next program starts.
    for (int i = 0; i < 200 && screen.hash() != desktop; ++i)
        usleep(10000);

    Sample s;
    if (seen.empty())
        return s;
    s.firstChange = seen.front().first;
    std::set<uint64_t> steady;
    for (const auto& [t, h] : seen)
        if (t >= 1500)
            steady.insert(h);
    steady.insert(seen.back().second); // the screen as it stayed
    if (steady.size() > 2)
        return s;
    for (const auto& [t, h] : seen)
        if (steady.count(h)) {
            s.finalLook = t;
            break;
        }
    return s;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The program's name; with its build folder where programs of two builds are compared.
std::string name(const std::string& path, bool withBuild)
{
    const auto slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!withBuild || slash == std::string::npos)
        return base;
    std::string dir = path.substr(0, slash);
    if (const auto bin = dir.rfind('/'); bin != std::string::npos)
        dir = dir.substr(0, bin);
    const auto up = dir.rfind('/');
    return (up == std::string::npos ? dir : dir.substr(up + 1)) + "/" + base;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 9;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else
            programs.push_back(argv[i]);
    }
    if (programs.size() < 2) {
        std::fprintf(stderr, "usage: firstlook [--runs N] REFERENCE PROGRAM...\n");
        return 2;
    }
    Screen screen;
    screen.c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(screen.c)) {
        std::fprintf(stderr, "firstlook: no X display\n");
        return 1;
    }
    const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(screen.c)).data;
    screen.root = s->root;
    screen.width = s->width_in_pixels;
    screen.height = s->height_in_pixels;

    std::map<std::string, std::vector<double>> finals, firsts;
    std::map<std::string, int> animated;
    for (int r = 0; r < runs; ++r)
        for (size_t i = 0; i < programs.size(); ++i) {
            // Turns rotate, so that no program always comes right after the same one.
            const std::string& p = programs[(i + size_t(r)) % programs.size()];
            const Sample sample = measure(screen, p);
            firsts[p].push_back(sample.firstChange);
            if (sample.finalLook >= 0)
                finals[p].push_back(sample.finalLook);
            else
                ++animated[p];
        }

    const double reference = median(finals[programs[0]]);
    std::set<std::string> bases;
    bool twoBuilds = false;
    for (const std::string& p : programs)
        twoBuilds |= !bases.insert(name(p, false)).second;
    // The raw-Qt copy of each program's form, where there is one.
    std::map<std::string, double> copies;
    for (const std::string& p : programs)
        if (const std::string base = name(p, false); base.rfind("rawqt_", 0) == 0 && animated[p] <= runs / 2)
            copies[base.substr(6)] = median(finals[p]);
    std::printf("%-28s %12s %12s %8s %10s %10s\n", "program", "first paint", "final look", "share", "own copy",
                "its order");
    for (const std::string& p : programs) {
        const double fin = median(finals[p]);
        const double first = median(firsts[p]);
        if (animated[p] > runs / 2) {
            std::printf("%-28s %9.1f ms %12s %8s\n", name(p, twoBuilds).c_str(), first, "animates", "-");
            continue;
        }
        const auto copy = copies.find(name(p, false));
        // The copy that keeps the program's own order of showing and setting texts (_inorder).
        const auto inOrder = copies.find(name(p, false) + "_inorder");
        if (copy != copies.end() && inOrder != copies.end())
            std::printf("%-28s %9.1f ms %9.1f ms %8.2f %10.2f %10.2f\n", name(p, twoBuilds).c_str(), first, fin,
                        fin / reference, fin / copy->second, fin / inOrder->second);
        else if (copy != copies.end())
            std::printf("%-28s %9.1f ms %9.1f ms %8.2f %10.2f\n", name(p, twoBuilds).c_str(), first, fin,
                        fin / reference, fin / copy->second);
        else
            std::printf("%-28s %9.1f ms %9.1f ms %8.2f\n", name(p, twoBuilds).c_str(), first, fin, fin / reference);
    }
    xcb_disconnect(screen.c);
    return 0;
}
