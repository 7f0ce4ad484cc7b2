// sheetlink under Xvfb and openbox with the real spreadsheet office: the splash first, then
// the main window, then the splash gone, with never a moment without either on the screen;
// a double click on the linked workbook opens it in the office's own window; and no office,
// nothing in the temporary folder and nothing in the home folder left however the program
// ends.
#include "harness.h"

#include "../../../tests/support/testing/officeprobe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <QElapsedTimer>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

namespace office = shell::testing::office;

namespace {

// The pointer's shape where the mouse is, as the X server shows it: its name ("left_ptr" for
// the normal arrow) and a digest of its pixels.
struct Pointer {
    std::string name;
    unsigned long digest = 0;
};

Pointer pointerAt(const e2e::Display& display, int x, int y)
{
    display.run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    Pointer p;
    ::Display* dpy = XOpenDisplay(display.name().c_str());
    if (!dpy)
        return p;
    if (XFixesCursorImage* c = XFixesGetCursorImage(dpy)) {
        p.name = c->name ? c->name : "";
        for (int i = 0; i < c->width * c->height; ++i)
            p.digest = p.digest * 31 + c->pixels[i];
        XFree(c);
    }
    XCloseDisplay(dpy);
    return p;
}

bool hasWindow(e2e::App& app, const std::string& title)
{
    for (const e2e::Window& w : app.windows())
        if (w.title() == title)
            return true;
    return false;
}

const std::string kSplash = "Простейшая заставка";
const std::string kMain = "Элемент управления OLE";

// The program with a temporary folder of its own (its HOME is its own already), so that what
// the office leaves in either is seen.
struct OfficeRun {
    OfficeRun(const e2e::Display& display, e2e::AppOptions options = {})
    {
        options.env["TMPDIR"] = tmp.path().string();
        app.emplace(display, "sheetlink", options);
    }
    e2e::TempDir tmp{"formsuite-e2e-tmp"};
    std::optional<e2e::App> app;
};

void expectNothingLeftIn(const OfficeRun& run)
{
    EXPECT_EQ(office::entriesOf(run.app->home().string(), office::kAutolaunchedBus), std::vector<std::string>{})
        << "written in the home folder";
    EXPECT_EQ(office::entriesOf(run.tmp.path().string()), std::vector<std::string>{}) << "left in the temporary folder";
}

int ignoreXErrors(::Display*, XErrorEvent*)
{
    return 0;
}

// The titles of the windows that the X server shows at this moment (their map state is
// "viewable": mapped, and so is every window above them), read from the window tree.
class ScreenWatch {
public:
    explicit ScreenWatch(const e2e::Display& display) : dpy_(XOpenDisplay(display.name().c_str()))
    {
        XSetErrorHandler(ignoreXErrors); // a window may go between the tree and its attributes
        if (dpy_) {
            netName_ = XInternAtom(dpy_, "_NET_WM_NAME", False);
            utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
        }
    }
    ~ScreenWatch()
    {
        if (dpy_)
            XCloseDisplay(dpy_);
    }
    bool ready() const { return dpy_ != nullptr; }
    // One look at the whole tree at one moment: the server serves no other client meanwhile.
    std::set<std::string> shown()
    {
        std::set<std::string> titles;
        XGrabServer(dpy_);
        walk(DefaultRootWindow(dpy_), titles, 0);
        XUngrabServer(dpy_);
        XSync(dpy_, False);
        // While a look holds the server, the program and the window manager wait; looks one
        // after another with no pause would starve them (on a busy machine the main window then
        // never came). A millisecond between looks serves them and still sees every change that
        // a window manager's mapping makes.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return titles;
    }

private:
    void walk(::Window window, std::set<std::string>& titles, int depth)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy_, window, &root, &parent, &children, &count))
            return;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(dpy_, children[i], &a) || a.map_state != IsViewable)
                continue; // nothing within a window that is not shown is shown
            if (const std::string t = title(children[i]); !t.empty())
                titles.insert(t);
            if (depth < 4)
                walk(children[i], titles, depth + 1);
        }
        if (children)
            XFree(children);
    }
    std::string title(::Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::string t;
        if (XGetWindowProperty(dpy_, window, netName_, 0, 1024, False, utf8_, &type, &format, &items, &after, &data)
                == Success
            && data && format == 8)
            t.assign(reinterpret_cast<char*>(data), items);
        if (data)
            XFree(data);
        return t;
    }
    ::Display* dpy_;
    Atom netName_ = 0, utf8_ = 0;
};

} // namespace

TEST(SheetLinkE2E, SplashFirstThenTheMainWindowThenTheSplashGoes)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    OfficeRun run(display);
    e2e::App& app = *run.app;

    e2e::Window splash = app.waitForWindow("Простейшая заставка");
    const bool mainAlready = hasWindow(app, "Элемент управления OLE");
    // Over the splash, while the office starts, the pointer is the hourglass.
    const QRect s = splash.geometry();
    const Pointer waiting = pointerAt(display, s.center().x(), s.center().y());
    const bool stillWaiting = !hasWindow(app, "Элемент управления OLE");
    // The splash's text is painted while the office starts.
    const bool painted = e2e::waitUntil([&] { return e2e::darkPixels(splash.screenshot()) > 50; }, 5000, 20);

    e2e::Window main = app.waitForWindow("Элемент управления OLE");
    EXPECT_FALSE(mainAlready) << "the main window came before the splash";
    EXPECT_TRUE(painted || hasWindow(app, "Элемент управления OLE")) << "the splash showed no text";
    EXPECT_TRUE(e2e::waitUntil([&] { return !splash.visible(); })) << "the splash stayed";
    // Afterwards the normal pointer is back over the main window.
    const QRect m = main.geometry();
    Pointer normal;
    EXPECT_TRUE(e2e::waitUntil([&] {
        normal = pointerAt(display, m.left() + 8, m.top() + 8);
        return normal.name == "left_ptr";
    })) << "the pointer over the main window is \""
        << normal.name << "\"";
    if (stillWaiting) {
        EXPECT_NE(waiting.digest, normal.digest) << "no hourglass over the splash";
    }

    // Both links show their pictures: the report's shaded header above, the chart's area below.
    const QImage shot = main.screenshot();
    EXPECT_GT(e2e::pixelCount(shot, qRgb(0xBD, 0xD7, 0xEE), QRect(16, 16, 337, 105), 4), 300);
    EXPECT_GT(e2e::pixelCount(shot, qRgb(0xFF, 0xF2, 0xCC), QRect(16, 128, 345, 169), 4), 5000);

    const auto helpers = office::childrenOf(app.pid(), "calcagent");
    ASSERT_EQ(helpers.size(), 1u);
    const auto offices = office::childrenOf(helpers[0], "soffice.bin");
    ASSERT_EQ(offices.size(), 1u);
    const std::string folder = office::folderOf(offices[0]);
    EXPECT_FALSE(folder.empty());

    main.close();
    EXPECT_EQ(app.waitForExit(10000), 0);
    EXPECT_TRUE(office::allGone({helpers[0], offices[0]}, folder)) << "the office outlived the program";
    expectNothingLeftIn(run);
}

TEST(SheetLinkE2E, NoOfficeOutlivesTheProgramKilledOrTerminated)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    enum class Helper { Alive, Killed, GroupKilled };
    struct Case {
        const char* what;
        Helper helper;
        int sig; // to the program; negative: to its whole process group
    };
    const Case cases[] = {
        {"SIGKILL", Helper::Alive, SIGKILL},
        {"SIGTERM", Helper::Alive, SIGTERM},
        {"SIGKILL to the group", Helper::Alive, -SIGKILL},
        // The helper killed first, then the program: nothing is left all the same.
        {"the helper killed, then SIGTERM", Helper::Killed, SIGTERM},
        {"the helper killed, then SIGKILL", Helper::Killed, SIGKILL},
        // Everything of the helper's killed at once, then the program: what is left is cleared
        // by the next start.
        {"the helper's group killed, then SIGKILL", Helper::GroupKilled, SIGKILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<OfficeRun> run(std::in_place, display);
        e2e::App& app = *run->app;
        app.waitForWindow(kMain);
        const auto helpers = office::childrenOf(app.pid(), "calcagent");
        ASSERT_EQ(helpers.size(), 1u);
        const auto offices = office::childrenOf(helpers[0], "soffice.bin");
        ASSERT_EQ(offices.size(), 1u);
        const std::string folder = office::folderOf(offices[0]);
        ASSERT_FALSE(folder.empty());
        // The office's pipes, which a killed office leaves behind in /tmp.
        const auto sockets = office::socketsOf(offices[0]);
        EXPECT_GE(sockets.size(), 2u);

        if (c.helper == Helper::Killed) {
            ASSERT_EQ(::kill(helpers[0], SIGKILL), 0);
        }
        if (c.helper == Helper::GroupKilled) {
            ASSERT_EQ(::kill(-helpers[0], SIGKILL), 0);
        }
        ASSERT_EQ(c.sig > 0 ? ::kill(app.pid(), c.sig) : ::kill(-app.pid(), -c.sig), 0);
        app.waitForExit(10000);
        EXPECT_TRUE(office::allGone({helpers[0], offices[0]}, {}, 10000)) << "the office outlived the program";
        if (c.helper == Helper::GroupKilled) {
            EXPECT_TRUE(std::filesystem::exists(folder)) << "nothing was left to clear: the case tests nothing";
            // Any program that starts an office clears what killed ones left.
            e2e::AppOptions options;
            options.env["TMPDIR"] = run->tmp.path().string();
            e2e::App next(display, "sheetlink", options);
            e2e::Window w = next.waitForWindow(kMain);
            EXPECT_TRUE(office::allGone({}, folder, 5000, sockets)) << "the killed office's folder or pipes were left";
            w.close();
            EXPECT_EQ(next.waitForExit(10000), 0);
        }
        EXPECT_TRUE(office::allGone({}, folder, 10000, sockets))
            << "the office's folder or its pipes outlived the program";
        expectNothingLeftIn(*run);
    }
}

// Seen from outside: from the moment the splash is on the screen, the splash or the main
// window is always there, start after start, until the main window alone remains.
TEST(SheetLinkE2E, TheSplashGoesOnlyOnceTheMainWindowIsOnTheScreen)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    ScreenWatch watch(display);
    ASSERT_TRUE(watch.ready());
    for (int start = 1; start <= 20; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        e2e::App app(display, "sheetlink");
        bool splashSeen = false;
        int gaps = 0, looks = 0;
        bool wasGap = false;
        std::string history, lastState;
        QElapsedTimer clock, alone;
        clock.start();
        for (;;) {
            const std::set<std::string> shown = watch.shown();
            ++looks;
            const bool splash = shown.count(kSplash) > 0, main = shown.count(kMain) > 0;
            splashSeen = splashSeen || splash;
            const bool gap = splashSeen && !splash && !main;
            gaps += gap && !wasGap;
            wasGap = gap;
            const std::string state = std::string(splash ? "S" : "-") + (main ? "M" : "-");
            if (state != lastState) {
                history += std::to_string(clock.elapsed()) + "ms " + state + " ";
                for (const std::string& t : shown)
                    history += "[" + t + "]";
                history += "\n";
                lastState = state;
            }
            // Done once the main window has been there alone for half a second.
            if (main && !splash) {
                if (!alone.isValid())
                    alone.start();
                if (alone.elapsed() > 500)
                    break;
            } else {
                alone.invalidate();
            }
            ASSERT_LT(clock.elapsed(), 60000) << "the main window never came alone";
            ASSERT_TRUE(app.running()) << app.output();
        }
        EXPECT_TRUE(splashSeen);
        EXPECT_EQ(gaps, 0) << "moments with neither window on the screen (looked " << looks << " times):\n" << history;
        app.waitForWindow(kMain).close();
        EXPECT_EQ(app.waitForExit(10000), 0);
    }
}

// A double click on the linked range opens the workbook in the office's own window; closing
// that window ends that office.
TEST(SheetLinkE2E, ADoubleClickOpensTheWorkbookInTheOfficesWindow)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "sheetlink");
    e2e::Window main = app.waitForWindow(kMain);
    const QRect m = main.geometry();
    display.run({"xdotool", "mousemove", std::to_string(m.left() + 16 + 100), std::to_string(m.top() + 16 + 50),
                 "click", "--repeat", "2", "--delay", "80", "1"});

    // The office's window: another program's, titled with the workbook's name.
    std::optional<e2e::Window> book;
    std::string seen;
    const bool opened = e2e::waitUntil(
        [&] {
            seen.clear();
            const e2e::CommandResult r = e2e::runCommand({"xdotool", "search", "--onlyvisible", "--name", "CPP"},
                                                         display.environment());
            std::istringstream ids(r.out);
            for (unsigned long id; ids >> id;) {
                e2e::Window w(display, id);
                try {
                    const std::string title = w.title();
                    seen += title + "; ";
                    if (title.find("CPP") != std::string::npos && title != kMain) {
                        book = w;
                        return true;
                    }
                } catch (const e2e::Error&) {
                }
            }
            return false;
        },
        90000, 250);
    ASSERT_TRUE(opened) << "no window of the workbook came: " << seen;
    const std::string pid =
        e2e::runCommand({"xdotool", "getwindowpid", std::to_string(book->id())}, display.environment()).out;
    const pid_t office = pid_t(std::stol(pid));
    EXPECT_NE(office, app.pid());
    EXPECT_EQ(office::folderOf(office), "") << "the program's private office, not the desktop's";

    // Closing the office's window ends it; the program goes on and ends as ever.
    book->close();
    EXPECT_TRUE(office::allGone({office}, {}, 30000)) << "the office that opened the workbook was left running";
    EXPECT_TRUE(app.running());
    main.close();
    EXPECT_EQ(app.waitForExit(10000), 0);
}
