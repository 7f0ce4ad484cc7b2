// End-to-end test harness: runs a built program on its own virtual X display and drives it the
// way a user would, through the window manager, with the stock X tools (xdotool, xwininfo,
// ImageMagick's import).
//
//   e2e::Display display;                      // Xvfb + openbox on a free display number
//   E2E_SKIP_UNLESS_READY(display);            // skip only when Xvfb is not installed
//   e2e::App app(display, "pressme");          // bin/pressme with a fresh HOME, Russian locale
//   e2e::Window w = app.waitForWindow("Form1");
//   w.click(20, 30);
//   EXPECT_TRUE(e2e::waitUntil([&] { return w.title() == "Готово"; }));
//   w.close();
//   EXPECT_EQ(app.waitForExit(), 0);
//
// Every failure to get what a test waits for throws e2e::Error with a message that says what was
// expected and what was there instead; GoogleTest reports it as a failure of the test. Whatever
// was started is stopped by the destructors, also when a test fails half-way.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e {

// Skips the current test when the display could not be had for want of Xvfb. Any other problem
// in starting the display is an error, not a reason to skip.
#define E2E_SKIP_UNLESS_READY(display)                                                                                 \
    if (!(display).ready())                                                                                            \
    GTEST_SKIP() << (display).notReadyReason()

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Environment = std::map<std::string, std::string>;
using Rect = QRect;

// The environment of the test process itself.
Environment currentEnvironment();

// --- processes ---------------------------------------------------------------------------------

// A child process in a process group of its own, so that whatever it starts in turn is stopped
// with it. The destructor stops the whole group.
class Process {
public:
    struct Options {
        std::vector<std::string> argv; // argv[0] is looked up in PATH unless it has a '/'
        Environment env;
        int stdoutFd = -1;  // -1: /dev/null
        int stderrFd = -1;  // -1: /dev/null
        int inheritFd = -1; // a descriptor the child keeps under the same number
    };

    Process() = default;
    explicit Process(const Options& options); // throws Error when the program cannot be run
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // The exit status once the process has ended within timeoutMs: the exit code, or 128 + the
    // signal number when a signal ended it (as the shell reports it).
    std::optional<int> wait(int timeoutMs);
    // SIGTERM to the group, SIGKILL to what is left after graceMs; reaps the process.
    void stop(int graceMs = 2000);

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

struct CommandResult {
    int status = 0;
    std::string out;
    std::string err;
};

// Runs a short helper command to the end and collects its output. Throws Error when it does not
// finish within timeoutMs (it is killed then), so that a hung helper cannot hang a test.
CommandResult runCommand(const std::vector<std::string>& argv, const Environment& env, int timeoutMs = 5000);

// A fresh directory under the system's temporary directory, removed with its contents at the end.
class TempDir {
public:
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// --- the display -------------------------------------------------------------------------------

// A private X server (Xvfb) with a window manager (openbox) on it and a US + Russian keyboard,
// and a private D-Bus session bus for the programs on it (without one, D-Bus would start a
// bus of its own for the display, which outlives the test). The constructor returns once all
// are ready to take windows; the destructor stops them.
//
// A Wayland session instead: a Wayland compositor (weston) whose screen, keyboard and mouse are
// a private Xvfb, offering an X display through XWayland, and an environment as a Wayland
// desktop gives its programs (WAYLAND_DISPLAY, DISPLAY of the XWayland server,
// XDG_SESSION_TYPE=wayland). Windows of X11 clients are found on the XWayland display; keys go
// in through the compositor's keyboard (US only), to the window the compositor has activated
// (it takes no activation from X clients); screenshots show the compositor's screen. The pointer is not
// driven there (the compositor does not follow a pointer moved by XTEST): the input methods
// that need it throw Error.
class Display {
public:
    enum class Session { x11, wayland };
    explicit Display(int width = 1024, int height = 768, int depth = 24);
    explicit Display(Session session, int width = 1024, int height = 768, int depth = 24);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool ready() const { return ready_; }
    const std::string& notReadyReason() const { return notReadyReason_; }
    const std::string& name() const { return name_; } // e.g. ":3"
    QSize size() const { return size_; }
    Session session() const { return session_; }
    // The test's own environment with DISPLAY and DBUS_SESSION_BUS_ADDRESS pointing here (and,
    // for a Wayland session, WAYLAND_DISPLAY and XDG_SESSION_TYPE).
    const Environment& environment() const { return environment_; }

    // Runs a helper command against this display; throws Error if it fails.
    std::string run(const std::vector<std::string>& argv, int timeoutMs = 5000) const;
    // The same against the X server that has the screen and the input devices: this display,
    // or the compositor's own one in a Wayland session.
    std::string runOnScreen(const std::vector<std::string>& argv, int timeoutMs = 5000) const;
    // The whole screen.
    QImage screenshot() const;
    // The pointer as the X server shows it now, wherever it is (the XFixes cursor image):
    // its picture (ARGB, not premultiplied) and its hot spot within it.
    struct Pointer {
        QImage image;
        QPoint hotSpot;
    };
    Pointer pointer() const;

private:
    void startServer(int width, int height, int depth);
    std::string startCompositor(int width, int height); // gives WAYLAND_DISPLAY
    void startSessionBus();
    void prepareKeyboard();
    void startWindowManager();

    Session session_ = Session::x11;
    bool ready_ = false;
    std::string notReadyReason_;
    std::string name_;
    QSize size_;
    Environment environment_;
    Environment screenEnvironment_; // for runOnScreen
    std::optional<TempDir> dir_;    // logs, and a HOME for openbox
    Process server_;                // Xvfb (in a Wayland session, the compositor's screen)
    Process compositor_;            // with its XWayland
    Process windowManager_;
    Process sessionBus_;
};

// --- windows -----------------------------------------------------------------------------------

// A top-level window on the display, addressed by its X window id. Coordinates given to the
// input methods are relative to the window's client area (the part the program draws, without
// the window manager's frame). The Display must outlive it.
class Window {
public:
    Window(const Display& display, unsigned long id) : display_(&display), id_(id) {}

    unsigned long id() const { return id_; }
    std::string title() const;
    Rect geometry() const; // client area in screen coordinates
    bool visible() const;  // mapped and not minimised; false once the window is gone

    // The mouse goes to the point through the X server, so whatever covers it gets the click,
    // as it would for a user.
    void click(int x, int y, int button = 1) const;
    // Two left clicks in one go, about `milliseconds` from press to press, the pointer moving
    // from the first point to the second between them: quick enough to fall within the
    // double-click interval (400 ms) where the two lie a few pixels apart.
    void clickTwice(QPoint first, QPoint second, int milliseconds) const;
    void press(int x, int y, int button = 1) const;
    void release(int x, int y, int button = 1) const;
    void drag(int fromX, int fromY, int toX, int toY, int button = 1) const;
    // Moves the pointer onto the point without pressing anything.
    void hover(int x, int y) const;

    // Keyboard input goes to the focused window, so these activate the window first.
    void type(const std::string& text) const;
    void key(const std::string& keys) const; // xdotool key names: "Return", "alt+a", "ctrl+shift+Tab"

    QImage screenshot() const; // the client area as it is on screen
    // A barrier for checks that nothing changed: returns once the program has handled every
    // event the X server sent it before the call and shows what that changed. It lays a window
    // of its own, in a colour no program draws (Covered), over `area` of the client area and
    // takes it away; the X server then reports the area lost to the program, behind the events
    // sent before, and the call waits until the program has painted all of it again. Keep the
    // pointer out of the area (the program would see it leave and come back); the area should
    // hold what the test looks at next. Throws Error when the program has not painted it
    // within timeoutMs. Not in a Wayland session (XWayland keeps what a window showed).
    void waitUntilHandled(const Rect& area, int timeoutMs = 5000) const;
    static constexpr QRgb Covered = 0xFF13579B;
    // The largest picture of the window's icon (_NET_WM_ICON, what title and task bars show);
    // null when it has none.
    QImage icon() const;

    // Raise and focus; throws Error if the window manager refuses (in a Wayland session: waits
    // for the compositor to give the window the focus).
    void activate() const;
    void minimize() const;
    // Asks for a new client size; true once the window has that size, false when it has not
    // within timeoutMs (a window of fixed size keeps its own).
    bool resize(int width, int height, int timeoutMs = 2000) const;
    // Moves the window so that its client area's top-left corner lands on (x, y) of the screen;
    // true once it is there, false when it is not within timeoutMs.
    bool move(int x, int y, int timeoutMs = 2000) const;
    // Closes the window as a user does with its close box, which asks the program politely
    // (WM_DELETE_WINDOW); asks again while the window stays, at most five times. A program that
    // keeps its window (it asks first, say) answers with its own window meanwhile.
    void close() const;
    // Destroys the window from another client (XDestroyWindow, as `xdotool windowclose` or a
    // session tool does): the program is not asked, the window is simply gone.
    void destroy() const;

private:
    const Display* display_;
    unsigned long id_;
};

// --- the program under test --------------------------------------------------------------------

struct AppOptions {
    std::vector<std::string> args;
    std::string locale = "ru_RU.UTF-8"; // LANG and LC_ALL
    Environment env;                    // set on top of everything else
    std::vector<std::string> unset;     // then removed from the environment
};

// A program started on the display with a fresh HOME of its own, so that its settings and files
// from earlier runs cannot leak into a test. The destructor kills it (with everything it started)
// if it is still running; when the test has failed by then it first saves a screenshot of the
// display and prints the program's output.
class App {
public:
    // program: a name in FORMSUITE_BIN_DIR, or a path.
    App(const Display& display, const std::string& program, AppOptions options = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    pid_t pid() const { return process_.pid(); }
    const std::filesystem::path& home() const { return home_; }
    std::string output() const; // stdout and stderr so far
    bool running();
    // Exit status (see Process::wait); throws Error if the program is still running after timeoutMs.
    int waitForExit(int timeoutMs = 5000);

    // The program's visible top-level windows (message boxes included).
    std::vector<Window> windows() const;
    // The first of the program's visible windows titled exactly `title`. Throws Error when none
    // appears within timeoutMs, or when the program ends first.
    Window waitForWindow(const std::string& title, int timeoutMs = 30000);

private:
    void reportFailure();

    const Display& display_;
    std::string program_;
    std::optional<TempDir> dir_;
    std::filesystem::path home_;
    std::filesystem::path outputFile_;
    Process process_;
};

// --- checks --------------------------------------------------------------------------------------

// The processes (pid and command line) whose environment holds `entry` ("NAME=value"), this
// process and its ancestors aside: what a test started under a mark of its own and left running.
std::vector<std::pair<pid_t, std::string>> processesMarked(const std::string& entry);

// Calls condition every pollMs until it holds or timeoutMs has passed; true if it held.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000, int pollMs = 50);

// Pixels in area (the whole image if area is null, the default) whose red, green and blue each differ from
// colour's by at most tolerance. Alpha is ignored.
int pixelCount(const QImage& image, QRgb colour, QRect area = {}, int tolerance = 0);
// Pixels in area (the whole image if null) darker than `below` in grey: the ink of text and lines.
int darkPixels(const QImage& image, QRect area = {}, int below = 100);
// The most frequent colour in area (the whole image if null), alpha set to opaque.
QRgb dominantColour(const QImage& image, QRect area = {});

} // namespace e2e
