// The time from starting a program to its window's final look, on an X display with a
// window manager, against a minimal Qt Widgets program (bench/rawqt_window) measured the
// same way in the same run, and against a raw-Qt copy of the same form where one is among
// the programs (bench/rawqt_NAME for the program NAME; bench/rawqt_NAME_inorder, where there is
// one, is the copy that keeps the program's own order of showing the window and setting texts).
//
//   firstlook [--runs N] REFERENCE PROGRAM...    (DISPLAY set; see firstlook.sh)
//
// Each run starts one program after the other, in turns, and follows the screen until 2.5 s
// have passed. The final look is what the screen shows in the last second (a blinking text
// cursor gives two images); its time is the first moment the screen showed one of those
// images. A program whose screen keeps changing (an animation) has no final look; its first
// change is shown instead.
//
// The screen is read only where and when the server reports drawing (the damage extension on
// the root window, which covers every window on it): a copy of the whole screen is kept here
// and only the drawn area is read into it. Reading the whole screen as often as possible, as
// this tool did before, kept the server busy with 3 MB replies, and every request of the
// measured program waited behind one: a program that asks the server more often (each reply
// waited for) was slowed more than its copy, by the measurement.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>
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

class Screen {
public:
    bool open()
    {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_))
            return false;
        const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        root_ = s->root;
        width_ = s->width_in_pixels;
        height_ = s->height_in_pixels;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &xcb_damage_id);
        if (!damage || !damage->present)
            return false;
        damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
        xcb_damage_create(c_, xcb_generate_id(c_), root_, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        pixels_.assign(size_t(width_) * height_, 0);
        return read(0, 0, width_, height_);
    }
    ~Screen()
    {
        if (c_)
            xcb_disconnect(c_);
    }

    // Waits for drawing until `until`; reads what was drawn and gives the time it was
    // reported. False from `until` on, even where drawing goes on (an animation).
    bool next(Clock::time_point until, Clock::time_point& drawn)
    {
        int left = width_, top = height_, right = 0, bottom = 0;
        for (;;) {
            if (Clock::now() >= until)
                return false;
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                if ((e->response_type & 0x7f) == damageEvent_) {
                    const xcb_rectangle_t& r = reinterpret_cast<xcb_damage_notify_event_t*>(e)->area;
                    left = std::min<int>(left, r.x);
                    top = std::min<int>(top, r.y);
                    right = std::max<int>(right, r.x + r.width);
                    bottom = std::max<int>(bottom, r.y + r.height);
                    drawn = Clock::now();
                }
                std::free(e);
            }
            if (left < right && top < bottom)
                return read(left, top, right - left, bottom - top);
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (wait <= 0)
                return false;
            pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&p, 1, int(wait));
        }
    }

    uint64_t hash() const
    {
        uint64_t h = 1469598103934665603ull;
        for (const uint32_t v : pixels_)
            h = (h ^ v) * 1099511628211ull;
        return h;
    }

private:
    bool read(int x, int y, int w, int h)
    {
        x = std::clamp(x, 0, int(width_));
        y = std::clamp(y, 0, int(height_));
        w = std::min(w, int(width_) - x);
        h = std::min(h, int(height_) - y);
        if (w <= 0 || h <= 0)
            return true;
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), ~0u),
            nullptr);
        if (!r)
            return false;
        // 24-bit depth: four bytes a pixel, rows without padding.
        const bool whole = xcb_get_image_data_length(r) == w * h * 4;
        if (whole)
            for (int row = 0; row < h; ++row)
                std::memcpy(&pixels_[size_t(y + row) * width_ + x], xcb_get_image_data(r) + size_t(row) * w * 4,
                            size_t(w) * 4);
        std::free(r);
        return whole;
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    uint16_t width_ = 0, height_ = 0;
    uint8_t damageEvent_ = 0;
    std::vector<uint32_t> pixels_;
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
    Clock::time_point drawn;
    while (screen.next(start + std::chrono::milliseconds(2500), drawn)) {
        const uint64_t h = screen.hash();
        if (h != last) {
            seen.push_back({ms(start, drawn), h});
            last = h;
        }
    }
    kill(-pid, SIGTERM);
    usleep(100000);
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // Back to the empty desktop before the next program starts.
    const Clock::time_point gone = Clock::now();
    while (screen.hash() != desktop && screen.next(gone + std::chrono::seconds(2), drawn)) {
    }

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
    if (!screen.open()) {
        std::fprintf(stderr, "firstlook: no X display with the damage extension\n");
        return 1;
    }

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
    return 0;
}
