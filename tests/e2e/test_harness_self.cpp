// The harness against real Xvfb, openbox and xdotool: the sample window reports in its title
// what reached it (see sample_window.cpp), so every check compares what the harness sent with
// what the program got.
#include "harness.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const QRgb white = qRgb(255, 255, 255);
const QRgb green = qRgb(0x20, 0xc0, 0x40);

std::string readFile(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "NAME=value" lines of `env` output as a map.
e2e::Environment parseEnv(const std::string& text)
{
    e2e::Environment env;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            env[line.substr(0, eq)] = line.substr(eq + 1);
    return env;
}

// A process that has ended but is not yet reaped (a zombie) counts as gone.
bool alive(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string skip, state;
    if (!(stat >> skip))
        return false;
    std::getline(stat, skip, ')');
    stat >> state;
    return state != "Z";
}

// Sets an environment variable of the test process for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A display of its own for each test, with the sample window started on demand.
class SampleWindow : public ::testing::Test {
protected:
    void SetUp() override { E2E_SKIP_UNLESS_READY(display); }

    e2e::Window start(std::vector<std::string> args = {}, const std::string& title = "Образец")
    {
        e2e::AppOptions options;
        options.args = std::move(args);
        app.emplace(display, E2E_SAMPLE_WINDOW, std::move(options));
        return app->waitForWindow(title);
    }

    // A shell script in place of a windowed program, for what needs no window.
    e2e::App& startShell(const std::string& script, e2e::AppOptions options = {})
    {
        options.args = {"-c", script};
        return app.emplace(display, "/bin/sh", std::move(options));
    }

    e2e::Display display;
    std::optional<e2e::App> app;
};

// --- the display -------------------------------------------------------------------------------

TEST(Display, DisplaysAreSeparateSizedAsAskedAndGoneWithTheirObject)
{
    e2e::Display first;
    E2E_SKIP_UNLESS_READY(first);
    std::string secondName;
    {
        e2e::Display second(640, 480);
        secondName = second.name();
        EXPECT_NE(first.name(), second.name());
        EXPECT_EQ(second.screenshot().size(), QSize(640, 480));
        EXPECT_NE(second.run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id #"), std::string::npos)
            << "no window manager on " << secondName;
        // A mark on this server's root window: a parallel test may start a server of its own
        // under the same number as soon as this one is gone, and that one has no mark.
        second.run({"xprop", "-root", "-f", "E2E_GONE_CHECK", "8s", "-set", "E2E_GONE_CHECK", "second"});
    }
    EXPECT_EQ(first.screenshot().size(), QSize(1024, 768));
    const e2e::CommandResult after = e2e::runCommand({"xprop", "-display", secondName, "-root", "E2E_GONE_CHECK"},
                                                     e2e::currentEnvironment());
    EXPECT_TRUE(after.status != 0 || after.out.find("\"second\"") == std::string::npos)
        << secondName << " still answers after its Display was destroyed";
}

namespace {
// True when a D-Bus bus answers at the address.
bool busAnswers(const std::string& address)
{
    e2e::Environment env = e2e::currentEnvironment();
    env["DBUS_SESSION_BUS_ADDRESS"] = address;
    return e2e::runCommand({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.GetId"},
                           env)
               .status
           == 0;
}
} // namespace

TEST(Display, HasASessionBusOfItsOwnThatEndsWithIt)
{
    // Without one, the programs' D-Bus starts a bus for the display by itself, which outlives it.
    e2e::Display first;
    E2E_SKIP_UNLESS_READY(first);
    const std::string address = first.environment().at("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_TRUE(busAnswers(address)) << address;
    std::string secondAddress;
    {
        e2e::Display second(640, 480);
        secondAddress = second.environment().at("DBUS_SESSION_BUS_ADDRESS");
        EXPECT_NE(secondAddress, address);
        EXPECT_TRUE(busAnswers(secondAddress)) << secondAddress;
    }
    EXPECT_FALSE(busAnswers(secondAddress)) << secondAddress << " still answers after its Display was destroyed";
    EXPECT_TRUE(busAnswers(address));
}

TEST(Display, LeavesNoProcessRunningInEitherSession)
{
    // Everything a display and its program start carries the test's mark in its environment.
    for (const auto session : {e2e::Display::Session::x11, e2e::Display::Session::wayland}) {
        const std::string value = std::to_string(::getpid()) + "-" + std::to_string(int(session));
        SCOPED_TRACE(session == e2e::Display::Session::x11 ? "X11" : "Wayland");
        {
            const ScopedEnv marked("E2E_SELF_MARK", value);
            e2e::Display display(session);
            if (!display.ready())
                continue;
            e2e::AppOptions options;
            options.env = {{"QT_QPA_PLATFORM", "xcb"}}; // the sample window is no program of the suite
            e2e::App app(display, E2E_SAMPLE_WINDOW, options);
            app.waitForWindow("Образец").close();
            EXPECT_EQ(app.waitForExit(), 0);
        }
        std::vector<std::pair<pid_t, std::string>> left;
        EXPECT_TRUE(
            e2e::waitUntil([&] { return (left = e2e::processesMarked("E2E_SELF_MARK=" + value)).empty(); }, 3000))
            << "still running: " << left.front().first << " " << left.front().second;
    }
}

TEST(Display, WithoutXvfbIsNotReadyAndRefusesApps)
{
    const e2e::TempDir emptyPath("e2e-empty-path");
    const ScopedEnv path("PATH", emptyPath.path().string());
    e2e::Display display;
    EXPECT_FALSE(display.ready());
    EXPECT_NE(display.notReadyReason().find("Xvfb"), std::string::npos) << display.notReadyReason();
    EXPECT_THROW(e2e::App(display, "/bin/true"), e2e::Error);
}

TEST(Display, EndsWhenTheTestProcessIsKilled)
{
    // As when ctest kills a test on its timeout: no destructor runs, the display must go anyway.
    // Its files go into a folder of this process, which cleans up what the killed one cannot.
    const e2e::TempDir scratch("e2e-killed");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t test = ::fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        ::close(fds[0]);
        ::setenv("TMPDIR", scratch.path().c_str(), 1);
        std::string name = "-";
        try {
            e2e::Display display;
            if (display.ready())
                name = display.name() + " " + display.environment().at("DBUS_SESSION_BUS_ADDRESS");
            [[maybe_unused]] auto written = ::write(fds[1], name.data(), name.size());
            ::close(fds[1]);
            ::pause();
        } catch (...) {
        }
        ::_exit(1);
    }
    ::close(fds[1]);
    char buffer[512];
    const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
    ::close(fds[0]);
    ::kill(test, SIGKILL);
    ::waitpid(test, nullptr, 0);
    ASSERT_GT(got, 0) << "the display did not start";
    const std::string said(buffer, static_cast<std::size_t>(got));
    if (said == "-")
        GTEST_SKIP() << "Xvfb is not installed";
    const std::string name = said.substr(0, said.find(' ')), bus = said.substr(said.find(' ') + 1);
    EXPECT_TRUE(e2e::waitUntil(
        [&] {
            return e2e::runCommand({"xdpyinfo", "-display", name}, e2e::currentEnvironment()).status != 0;
        },
        3000))
        << name << " outlived the process that started it";
    EXPECT_TRUE(e2e::waitUntil([&] { return !busAnswers(bus); }, 3000)) << "its session bus outlived it: " << bus;
}

// --- starting and ending programs ----------------------------------------------------------------

TEST(App, RunsWithAFreshHomeTheLocaleAndTheDisplayButNoQtPlatform)
{
    const ScopedEnv platform("QT_QPA_PLATFORM", "offscreen"); // as the in-process tests have it
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    struct Case {
        e2e::AppOptions options;
        std::string locale;
        std::string extra; // value expected for FORMSUITE_EXTRA
    };
    const Case cases[] = {
        {{}, "ru_RU.UTF-8", ""},
        {{{}, "C.UTF-8", {{"FORMSUITE_EXTRA", "да"}}, {}}, "C.UTF-8", "да"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        fs::path home;
        {
            e2e::AppOptions options = c.options;
            options.args = {"-c", "ls -A \"$HOME\" > \"$HOME/listing\"; env > \"$HOME/env\""};
            e2e::App app(display, "/bin/sh", options);
            home = app.home();
            ASSERT_EQ(app.waitForExit(), 0) << app.output();
            EXPECT_EQ(readFile(home / "listing"), "listing\n") << "HOME was not empty";
            const e2e::Environment env = parseEnv(readFile(home / "env"));
            EXPECT_EQ(env.at("HOME"), home.string());
            EXPECT_EQ(env.at("LANG"), c.locale);
            EXPECT_EQ(env.at("LC_ALL"), c.locale);
            EXPECT_EQ(env.at("DISPLAY"), display.name());
            EXPECT_EQ(env.count("QT_QPA_PLATFORM"), 0u);
            EXPECT_EQ(env.count("FORMSUITE_EXTRA") ? env.at("FORMSUITE_EXTRA") : "", c.extra);
            EXPECT_EQ(fs::path(env.at("XDG_CONFIG_HOME")).parent_path(), home) << "settings would go outside HOME";
        }
        EXPECT_FALSE(fs::exists(home)) << "HOME left behind";
    }
}

TEST_F(SampleWindow, ReportsTheExitStatusOfTheProgram)
{
    const std::pair<std::string, int> cases[] = {{"exit 0", 0}, {"exit 7", 7}, {"kill -KILL $$", 128 + SIGKILL}};
    for (const auto& [script, status] : cases) {
        SCOPED_TRACE(script);
        EXPECT_EQ(startShell(script).waitForExit(), status);
        EXPECT_FALSE(app->running());
    }
}

TEST_F(SampleWindow, WaitForExitFailsWhileTheProgramRuns)
{
    startShell("sleep 30");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(app->waitForExit(300), e2e::Error);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    EXPECT_TRUE(app->running());
}

TEST_F(SampleWindow, DestroyingTheAppKillsEverythingItStarted)
{
    startShell("sleep 300 & echo $! > \"$HOME/child\"; wait");
    const fs::path pidFile = app->home() / "child";
    ASSERT_TRUE(e2e::waitUntil([&] { return !readFile(pidFile).empty(); })) << app->output();
    const pid_t child = std::stoi(readFile(pidFile));
    const pid_t parent = app->pid();
    ASSERT_TRUE(alive(child));
    app.reset();
    EXPECT_TRUE(e2e::waitUntil([&] { return !alive(child) && !alive(parent); }, 2000));
}

TEST_F(SampleWindow, MissingProgramIsAnErrorNamingIt)
{
    const ScopedEnv bin("FORMSUITE_BIN_DIR", "/nonexistent/bin");
    try {
        e2e::App missing(display, "pressme");
        FAIL() << "started a program that does not exist";
    } catch (const e2e::Error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/bin/pressme"), std::string::npos) << e.what();
    }
}

TEST_F(SampleWindow, WaitingForAWindowStopsWhenTheProgramEnds)
{
    startShell("echo failed to start >&2; exit 4");
    const auto started = std::chrono::steady_clock::now();
    try {
        app->waitForWindow("Form1", 10000);
        FAIL() << "found a window of a program without windows";
    } catch (const e2e::Error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("status 4"), std::string::npos) << message;
        EXPECT_NE(message.find("failed to start"), std::string::npos) << "no program output in: " << message;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "waited out the full timeout";
}

// --- finding windows -----------------------------------------------------------------------------

TEST_F(SampleWindow, FindsAWindowByItsExactTitle)
{
    // Cyrillic, and characters xdotool's name search would read as a pattern.
    for (const std::string title : {"Образец", "Form1", "a.b (c)* [x]"}) {
        SCOPED_TRACE(title);
        const e2e::Window window = start({"--title", title}, title);
        EXPECT_EQ(window.title(), title);
        EXPECT_TRUE(window.visible());
    }
}

TEST_F(SampleWindow, DoesNotTakeASimilarTitle)
{
    start({"--title", "Form1"}, "Form1");
    for (const std::string near : {"form1", "FORM1", "Form", "Form12", "Form."}) {
        SCOPED_TRACE(near);
        try {
            app->waitForWindow(near, 300);
            ADD_FAILURE() << "took \"Form1\" for \"" << near << "\"";
        } catch (const e2e::Error& e) {
            EXPECT_NE(std::string(e.what()).find("\"Form1\""), std::string::npos) << "no list of windows: " << e.what();
        }
    }
}

// --- input ---------------------------------------------------------------------------------------

TEST_F(SampleWindow, GeometryIsTheClientAreaOnTheScreen)
{
    const e2e::Window window = start();
    const e2e::Rect g = window.geometry();
    EXPECT_EQ(g.size(), QSize(300, 200));
    EXPECT_TRUE(QRect(QPoint(0, 0), display.size()).contains(g)) << g.x() << "," << g.y();
}

TEST_F(SampleWindow, MouseEventsArriveAtTheClientCoordinatesGiven)
{
    const e2e::Window window = start();
    struct Case {
        int x, y, button;
        const char* expected;
    };
    // Corners of the free area and both buttons: an offset by the frame would show in the numbers.
    const Case cases[] = {{150, 150, 1, "Мышь 1: 150,150 -> 150,150"},
                          {299, 199, 1, "Мышь 1: 299,199 -> 299,199"},
                          {1, 90, 3, "Мышь 3: 1,90 -> 1,90"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        window.click(c.x, c.y, c.button);
        EXPECT_TRUE(e2e::waitUntil([&] { return window.title() == c.expected; }, 2000)) << window.title();
    }
    window.press(100, 150);
    window.release(120, 170);
    EXPECT_TRUE(e2e::waitUntil([&] { return window.title() == "Мышь 1: 100,150 -> 120,170"; }, 2000)) << window.title();
    window.drag(200, 120, 250, 180);
    EXPECT_TRUE(e2e::waitUntil([&] { return window.title() == "Мышь 1: 200,120 -> 250,180"; }, 2000)) << window.title();
}

TEST_F(SampleWindow, TypedTextAndKeysReachTheFocusedField)
{
    const e2e::Window window = start();
    for (const std::string text : {"12,5", "-3", "Привет, мир"}) {
        SCOPED_TRACE(text);
        window.click(100, 65); // into the line edit
        window.type("old");
        window.key("ctrl+a BackSpace");
        window.type(text);
        window.key("Return");
        EXPECT_TRUE(e2e::waitUntil([&] { return window.title() == "Введено: " + text; }, 2000)) << window.title();
    }
}

// --- screenshots ---------------------------------------------------------------------------------

TEST_F(SampleWindow, ScreenshotShowsTheClientAreaWhereItIs)
{
    const e2e::Window window = start();
    const QRect free(150, 100, 140, 90); // no widgets there
    ASSERT_TRUE(e2e::waitUntil([&] { return e2e::dominantColour(window.screenshot(), free) == white; }));
    window.click(60, 25); // the button
    ASSERT_TRUE(e2e::waitUntil([&] { return window.title() == "Нажато"; }, 2000)) << window.title();
    QImage shot;
    ASSERT_TRUE(e2e::waitUntil([&] {
        shot = window.screenshot();
        return e2e::pixelCount(shot, green, free) == free.width() * free.height();
    }));
    EXPECT_EQ(shot.size(), QSize(300, 200));
    EXPECT_EQ(shot.pixel(295, 195), green);
    // Every green pixel of the screen is inside the crop: it is taken from where the window is.
    EXPECT_EQ(e2e::pixelCount(display.screenshot(), green), e2e::pixelCount(shot, green));
}

TEST_F(SampleWindow, TheBarrierWaitsUntilTheProgramHasHandledWhatCameBefore)
{
    const e2e::Window window = start();
    const QRect free(150, 100, 140, 90); // no widgets there
    ASSERT_TRUE(e2e::waitUntil([&] { return e2e::dominantColour(window.screenshot(), free) == white; }));
    // A program that handles nothing keeps the barrier's colour and the barrier gives up...
    ASSERT_EQ(::kill(app->pid(), SIGSTOP), 0);
    EXPECT_THROW(window.waitUntilHandled(free, 500), e2e::Error);
    EXPECT_EQ(e2e::pixelCount(window.screenshot(), e2e::Window::Covered, free), free.width() * free.height());
    // ...and once it runs again, it handles the click sent while it was stopped before it paints
    // the area again, so the barrier sees the click's green.
    window.click(60, 25); // the button
    ASSERT_EQ(::kill(app->pid(), SIGCONT), 0);
    window.waitUntilHandled(free);
    EXPECT_EQ(e2e::pixelCount(window.screenshot(), green, free), free.width() * free.height());
    EXPECT_EQ(window.title(), "Нажато");
}

TEST(Pixels, CountAndDominantColourWithinAnArea)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(white);
    for (int x = 0; x < 4; ++x)
        image.setPixel(x, 0, qRgb(250, 10, 10));
    image.setPixel(9, 9, qRgb(255, 0, 0));
    EXPECT_EQ(e2e::pixelCount(image, qRgb(255, 0, 0)), 1);
    EXPECT_EQ(e2e::pixelCount(image, qRgb(255, 0, 0), {}, 10), 5);
    EXPECT_EQ(e2e::pixelCount(image, qRgb(255, 0, 0), QRect(0, 0, 2, 2), 10), 2);
    EXPECT_EQ(e2e::pixelCount(image, qRgb(255, 0, 0), QRect(8, 8, 10, 10)), 1) << "area past the edge";
    EXPECT_EQ(e2e::pixelCount(image, qRgba(255, 0, 0, 0)), 1) << "alpha should not count";
    EXPECT_EQ(e2e::dominantColour(image), white);
    EXPECT_EQ(e2e::dominantColour(image, QRect(0, 0, 3, 1)), qRgb(250, 10, 10));
}

// --- window management ---------------------------------------------------------------------------

TEST_F(SampleWindow, ClosingAsAUserEndsTheProgramNormally)
{
    // A forced close (killing the X connection) would end Qt with status 1, not with the program's own.
    for (const int code : {0, 3}) {
        SCOPED_TRACE(code);
        const e2e::Window window = start({"--exit-code", std::to_string(code)});
        window.close();
        EXPECT_EQ(app->waitForExit(), code) << app->output();
        EXPECT_FALSE(window.visible());
    }
}

TEST_F(SampleWindow, MinimisedWindowIsHiddenUntilActivated)
{
    const e2e::Window window = start();
    window.minimize();
    EXPECT_TRUE(e2e::waitUntil([&] { return !window.visible(); }, 2000));
    EXPECT_TRUE(app->windows().empty());
    window.activate();
    EXPECT_TRUE(e2e::waitUntil([&] { return window.visible(); }, 2000));
    EXPECT_EQ(app->waitForWindow("Образец", 1000).id(), window.id());
}

TEST_F(SampleWindow, ResizeSucceedsUnlessTheWindowHasAFixedSize)
{
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed" : "resizable");
        const e2e::Window window = start(fixed ? std::vector<std::string>{"--fixed"} : std::vector<std::string>{});
        EXPECT_EQ(window.resize(400, 250, 1000), !fixed);
        EXPECT_EQ(window.geometry().size(), fixed ? QSize(300, 200) : QSize(400, 250));
    }
}

TEST_F(SampleWindow, MovePutsTheClientAreaWhereAsked)
{
    const e2e::Window window = start();
    for (const QPoint to : {QPoint(200, 150), QPoint(37, 61)}) {
        EXPECT_TRUE(window.move(to.x(), to.y()));
        EXPECT_EQ(window.geometry().topLeft(), to);
    }
}

// --- failure reports -----------------------------------------------------------------------------

TEST_F(SampleWindow, AFailureLeavesAScreenshotBehind)
{
    const e2e::TempDir artifacts("e2e-artifacts");
    const ScopedEnv dir("E2E_ARTIFACT_DIR", artifacts.path().string());
    try {
        e2e::App failing(display, E2E_SAMPLE_WINDOW);
        failing.waitForWindow("Образец");
        throw std::runtime_error("a check failed"); // leaves through App's destructor, as a failure does
    } catch (const std::runtime_error&) {
    }
    const fs::path shot = artifacts.path() / "e2e-SampleWindow.AFailureLeavesAScreenshotBehind.png";
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_EQ(QImage(QString::fromStdString(shot.string())).size(), display.size());
}

} // namespace
