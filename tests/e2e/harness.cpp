#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <utility>

extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

Clock::time_point deadlineAfter(int ms)
{
    return Clock::now() + std::chrono::milliseconds(ms);
}

int millisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Owns a file descriptor, so that early returns and exceptions cannot leak it into later children.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&&) = delete;
    int get() const { return fd_; }
    void reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Maps a small window and waits until the window manager has taken it into a frame of its own,
// mapping it again now and then; true once it has. openbox marks the screen as managed before
// it handles the windows that ask to be mapped, and a window that asks during those moments is
// now and then never mapped at all: a program's window would then never appear.
bool windowManagerTakesWindows(const std::string& display, int timeoutMs)
{
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    bool managed = false;
    const auto deadline = deadlineAfter(timeoutMs);
    for (int round = 0; !managed && millisecondsLeft(deadline) > 0; ++round) {
        if (round % 25 == 0) {
            xcb_unmap_window(c, probe);
            xcb_map_window(c, probe);
        }
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, probe), nullptr);
        managed = tree && tree->parent != screen->root;
        std::free(tree);
        if (!managed)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    xcb_destroy_window(c, probe);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // handled before we go
    xcb_disconnect(c);
    return managed;
}

std::pair<UniqueFd, UniqueFd> makePipe()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw Error(std::string("pipe: ") + std::strerror(errno));
    return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// The first line a child writes to the pipe (without its end), or what came before the child
// closed it or timeoutMs passed.
std::string readLine(int fd, int timeoutMs)
{
    std::string line;
    const auto deadline = deadlineAfter(timeoutMs);
    pollfd p{fd, POLLIN, 0};
    while (line.find('\n') == std::string::npos && millisecondsLeft(deadline) > 0) {
        if (::poll(&p, 1, millisecondsLeft(deadline)) <= 0)
            continue;
        char buffer[256];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            break; // the child ended without a word
        if (got > 0)
            line.append(buffer, static_cast<std::size_t>(got));
    }
    return line.substr(0, line.find('\n'));
}

UniqueFd openLog(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw Error("cannot create " + path.string() + ": " + std::strerror(errno));
    return UniqueFd(fd);
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The end of a log, which is where the reason for a failure usually is.
std::string lastPart(const std::string& text, std::size_t length = 3000)
{
    return text.size() <= length ? text : "..." + text.substr(text.size() - length);
}

std::string describe(const std::vector<std::string>& argv)
{
    std::string line;
    for (const std::string& arg : argv)
        line += (line.empty() ? "" : " ") + arg;
    return line;
}

bool inPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

int decodeStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::string currentTestName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "no-test";
    std::replace(name.begin(), name.end(), '/', '_'); // parameterised tests have slashes
    return name;
}

} // namespace

Environment currentEnvironment()
{
    Environment env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string item = *entry;
        const auto eq = item.find('=');
        if (eq != std::string::npos)
            env[item.substr(0, eq)] = item.substr(eq + 1);
    }
    return env;
}

// --- Process -------------------------------------------------------------------------------------

Process::Process(const Options& options)
{
    if (options.argv.empty())
        throw Error("no program to start");
    // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : options.env)
        envStrings.push_back(name + "=" + value);
    std::vector<char*> argv, envp;
    for (const std::string& arg : options.argv)
        argv.push_back(const_cast<char*>(arg.c_str()));
    for (const std::string& item : envStrings)
        envp.push_back(const_cast<char*>(item.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    UniqueFd devNull(::open("/dev/null", O_RDWR | O_CLOEXEC));
    // The child reports a failed exec through this pipe; a successful exec closes it empty.
    auto [execRead, execWrite] = makePipe();

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        throw Error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        // Destructors cannot run when the test process crashes or ctest kills it on a timeout;
        // the kernel then ends the child, so no Xvfb outlives its test.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        ::setpgid(0, 0);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::dup2(devNull.get(), 0);
        ::dup2(options.stdoutFd >= 0 ? options.stdoutFd : devNull.get(), 1);
        ::dup2(options.stderrFd >= 0 ? options.stderrFd : devNull.get(), 2);
        if (options.inheritFd >= 0)
            ::fcntl(options.inheritFd, F_SETFD, 0);
        ::execvpe(argv[0], argv.data(), envp.data());
        const int error = errno;
        [[maybe_unused]] auto written = ::write(execWrite.get(), &error, sizeof error);
        ::_exit(127);
    }
    // Also here, so that a kill of the group right after the constructor cannot miss the child.
    ::setpgid(pid, pid);
    execWrite.reset();
    int error = 0;
    ssize_t got;
    do
        got = ::read(execRead.get(), &error, sizeof error);
    while (got < 0 && errno == EINTR);
    if (got == sizeof error) {
        int status;
        ::waitpid(pid, &status, 0);
        throw Error("cannot run " + options.argv[0] + ": " + std::strerror(error));
    }
    pid_ = pid;
}

Process::~Process()
{
    stop();
}

Process::Process(Process&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), status_(std::exchange(other.status_, std::nullopt))
{
}

Process& Process::operator=(Process&& other) noexcept
{
    if (this != &other) {
        stop();
        pid_ = std::exchange(other.pid_, -1);
        status_ = std::exchange(other.status_, std::nullopt);
    }
    return *this;
}

bool Process::running()
{
    return pid_ > 0 && !wait(0);
}

std::optional<int> Process::wait(int timeoutMs)
{
    if (status_ || pid_ <= 0)
        return status_;
    const auto deadline = deadlineAfter(timeoutMs);
    for (;;) {
        int status;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_)
            return status_ = decodeStatus(status);
        if (done < 0 && errno != EINTR)
            return status_ = -1; // not our child any more
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void Process::stop(int graceMs)
{
    if (pid_ <= 0)
        return;
    if (!status_) {
        ::kill(-pid_, SIGTERM);
        if (!wait(graceMs)) {
            ::kill(-pid_, SIGKILL);
            int status;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            status_ = decodeStatus(status);
        }
    }
    // The leader may be gone while something it started still runs in its group.
    ::kill(-pid_, SIGKILL);
    pid_ = -1;
}

CommandResult runCommand(const std::vector<std::string>& argv, const Environment& env, int timeoutMs)
{
    auto [outRead, outWrite] = makePipe();
    auto [errRead, errWrite] = makePipe();
    Process process({argv, env, outWrite.get(), errWrite.get(), -1});
    outWrite.reset();
    errWrite.reset();

    // Both pipes are read together, so that a command filling one cannot block on it.
    CommandResult result;
    const auto deadline = deadlineAfter(timeoutMs);
    pollfd fds[] = {{outRead.get(), POLLIN, 0}, {errRead.get(), POLLIN, 0}};
    std::string* sinks[] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        const int left = millisecondsLeft(deadline);
        if (left == 0)
            throw Error(describe(argv) + " did not finish within " + std::to_string(timeoutMs) + " ms");
        if (::poll(fds, 2, left) < 0) {
            if (errno == EINTR)
                continue;
            throw Error(std::string("poll: ") + std::strerror(errno));
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[65536];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0)
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            else if (got == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
    const auto status = process.wait(millisecondsLeft(deadline));
    if (!status)
        throw Error(describe(argv) + " did not finish within " + std::to_string(timeoutMs) + " ms");
    result.status = *status;
    return result;
}

// --- TempDir -------------------------------------------------------------------------------------

TempDir::TempDir(const std::string& prefix)
{
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw Error("cannot create a directory " + pattern + ": " + std::strerror(errno));
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

// --- Display -------------------------------------------------------------------------------------

Display::Display(int width, int height, int depth) : Display(Session::x11, width, height, depth) {}

Display::Display(Session session, int width, int height, int depth) : session_(session), size_(width, height)
{
    const bool wayland = session == Session::wayland;
    for (const char* server :
         wayland ? std::vector<const char*>{"weston", "Xwayland"} : std::vector<const char*>{"Xvfb"}) {
        if (!inPath(server)) {
            notReadyReason_ = std::string(server) + " is not installed (scripts/setup.sh installs it)";
            return;
        }
    }
    dir_.emplace("formsuite-e2e-display");
    startServer(width, height, depth);
    screenEnvironment_ = currentEnvironment();
    screenEnvironment_["DISPLAY"] = name_;
    std::string waylandDisplay;
    if (wayland)
        waylandDisplay = startCompositor(width, height); // the programs' display from now on
    environment_ = currentEnvironment();
    environment_["DISPLAY"] = name_;
    if (wayland) {
        environment_["WAYLAND_DISPLAY"] = waylandDisplay;
        environment_["XDG_SESSION_TYPE"] = "wayland";
    }
    startSessionBus();
    if (wayland) {
        // The compositor frames X11 windows itself (its XWayland window manager).
        if (!windowManagerTakesWindows(name_, 20000))
            throw Error("XWayland on " + name_ + " did not frame a window within 20 s; the compositor's log:\n"
                        + lastPart(readFile(dir_->path() / "weston.log")));
    } else {
        screenEnvironment_ = environment_;
        prepareKeyboard();
        startWindowManager();
    }
    ready_ = true;
}

Display::~Display()
{
    windowManager_.stop();
    compositor_.stop();
    server_.stop();
    sessionBus_.stop();
}

void Display::startServer(int width, int height, int depth)
{
    // With -displayfd Xvfb takes the first display number nobody holds and writes it to the pipe
    // once it accepts connections: no guessing of free numbers, no race with parallel tests.
    auto [numberRead, numberWrite] = makePipe();
    const fs::path log = dir_->path() / "xvfb.log";
    const UniqueFd logFd = openLog(log);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    server_ = Process({{"Xvfb", "-displayfd", std::to_string(numberWrite.get()), "-screen", "0", screen, "-dpi", "96",
                        "-nolisten", "tcp", "-noreset"},
                       currentEnvironment(),
                       logFd.get(),
                       logFd.get(),
                       numberWrite.get()});
    numberWrite.reset();

    const std::string number = readLine(numberRead.get(), 10000);
    if (number.empty() || !std::all_of(number.begin(), number.end(), ::isdigit))
        throw Error("Xvfb did not start a display within 10 s; its log:\n" + lastPart(readFile(log)));
    name_ = ":" + number;
}

std::string Display::startCompositor(int width, int height)
{
    // weston in a window that fills the Xvfb screen, without settings, its socket in the
    // display's folder. Its XWayland takes the first X display number nobody holds, starts on
    // the first X client, and is named in weston's log once weston listens for it.
    const fs::path runtime = dir_->path() / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    Environment env = screenEnvironment_;
    for (const char* name : {"WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
        env.erase(name);
    env["XDG_RUNTIME_DIR"] = runtime.string();
    const fs::path log = dir_->path() / "weston.log";
    const UniqueFd outFd = openLog(dir_->path() / "weston.out");
    compositor_ = Process({{"weston", "--backend=x11-backend.so", "--use-pixman", "--xwayland", "--no-config",
                            "--idle-time=0", "--socket=wayland-e2e", "--width=" + std::to_string(width),
                            "--height=" + std::to_string(height), "--log=" + log.string()},
                           env,
                           outFd.get(),
                           outFd.get(),
                           -1});
    const std::string mark = "xserver listening on display :";
    std::string number;
    waitUntil(
        [&] {
            // Only a whole line counts: the number may still be on its way.
            const std::string text = readFile(log);
            const auto at = text.find(mark);
            const auto end = at == std::string::npos ? at : text.find('\n', at);
            if (end != std::string::npos)
                number = text.substr(at + mark.size(), end - at - mark.size());
            return !number.empty() || !compositor_.running();
        },
        10000, 20);
    if (number.empty() || !std::all_of(number.begin(), number.end(), ::isdigit))
        throw Error("weston offered no X display within 10 s; its log:\n"
                    + lastPart(readFile(log) + readFile(dir_->path() / "weston.out")));
    name_ = ":" + number;
    return (runtime / "wayland-e2e").string();
}

void Display::startSessionBus()
{
    // A bus with no services of its own to start: the programs see that a bus answers, and a
    // test that needs a service on it (the accessibility bus launcher) starts that itself.
    const fs::path config = dir_->path() / "session-bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n  <type>session</type>\n  <listen>unix:dir="
                          << dir_->path().string()
                          << "</listen>\n  <auth>EXTERNAL</auth>\n"
                             "  <policy context=\"default\">\n    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n";
    auto [addressRead, addressWrite] = makePipe();
    const fs::path log = dir_->path() / "session-bus.log";
    const UniqueFd logFd = openLog(log);
    sessionBus_ = Process({{"dbus-daemon", "--config-file=" + config.string(), "--nofork",
                            "--print-address=" + std::to_string(addressWrite.get())},
                           currentEnvironment(),
                           logFd.get(),
                           logFd.get(),
                           addressWrite.get()});
    addressWrite.reset();
    const std::string address = readLine(addressRead.get(), 10000);
    if (address.empty())
        throw Error("the session bus gave no address within 10 s; its log:\n" + lastPart(readFile(log)));
    environment_["DBUS_SESSION_BUS_ADDRESS"] = address;
}

void Display::prepareKeyboard()
{
    // A Russian layout beside the US one, as on the users' keyboards: xdotool then types Cyrillic
    // with keys that exist. Without it xdotool remaps a spare key for every such letter, and the
    // program, reading the changed keymap late, loses some of them.
    run({"setxkbmap", "-layout", "us,ru"});
    // The first key xdotool sends switches the server's keyboard to the XTEST device, which tells
    // every client the keymap changed. openbox then drops and grabs again all its key bindings, and
    // a key arriving in between goes to the program instead: the first Alt+F4 of a test was lost
    // about once in forty under load. A Shift pressed now, before openbox starts, makes that switch.
    run({"xdotool", "key", "shift"});
}

void Display::startWindowManager()
{
    // openbox gets a HOME of its own, so that a developer's openbox settings cannot change what
    // the tests see; it falls back to the system's rc.xml, which binds Alt+F4 to Close.
    const fs::path home = dir_->path() / "openbox-home";
    fs::create_directories(home);
    Environment env = environment_;
    env["HOME"] = home.string();
    env["XDG_CONFIG_HOME"] = (home / ".config").string();
    env["XDG_CACHE_HOME"] = (home / ".cache").string();
    env["XDG_DATA_HOME"] = (home / ".local/share").string();
    env.erase("SESSION_MANAGER");
    const fs::path log = dir_->path() / "openbox.log";
    const UniqueFd logFd = openLog(log);
    windowManager_ = Process({{"openbox", "--sm-disable"}, env, logFd.get(), logFd.get(), -1});

    // openbox marks the root window with _NET_SUPPORTING_WM_CHECK once it manages the screen.
    const bool managing = waitUntil(
        [&] {
            if (!windowManager_.running())
                return true;
            const CommandResult r = runCommand({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, environment_);
            return r.status == 0 && r.out.find("window id #") != std::string::npos;
        },
        10000, 20);
    if (!windowManager_.running())
        throw Error("openbox ended while starting; its log:\n" + lastPart(readFile(log)));
    if (!managing)
        throw Error("openbox did not take over " + name_ + " within 10 s; its log:\n" + lastPart(readFile(log)));
    if (!windowManagerTakesWindows(name_, 10000))
        throw Error("openbox on " + name_ + " did not frame a window within 10 s; its log:\n"
                    + lastPart(readFile(log)));
}

std::string Display::run(const std::vector<std::string>& argv, int timeoutMs) const
{
    const CommandResult r = runCommand(argv, environment_, timeoutMs);
    if (r.status != 0)
        throw Error(describe(argv) + " failed with status " + std::to_string(r.status) + ": " + trimmed(r.err));
    return r.out;
}

std::string Display::runOnScreen(const std::vector<std::string>& argv, int timeoutMs) const
{
    const CommandResult r = runCommand(argv, screenEnvironment_, timeoutMs);
    if (r.status != 0)
        throw Error(describe(argv) + " failed with status " + std::to_string(r.status) + ": " + trimmed(r.err));
    return r.out;
}

QImage Display::screenshot() const
{
    const std::string png = runOnScreen({"import", "-silent", "-window", "root", "png:-"}, 10000);
    QImage image = QImage::fromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG");
    if (image.isNull())
        throw Error("import gave no readable picture of " + name_);
    return image;
}

namespace {

// A connection of its own to the display, closed at the end of the scope.
struct Connection {
    explicit Connection(const std::string& display) : c(xcb_connect(display.c_str(), nullptr))
    {
        if (!c || xcb_connection_has_error(c)) {
            if (c)
                xcb_disconnect(c);
            throw Error("cannot connect to the X display " + display);
        }
    }
    ~Connection() { xcb_disconnect(c); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    xcb_connection_t* c;
};

} // namespace

Display::Pointer Display::pointer() const
{
    Connection x(name_);
    std::free(xcb_xfixes_query_version_reply(x.c, xcb_xfixes_query_version(x.c, 4, 0), nullptr));
    xcb_xfixes_get_cursor_image_reply_t* reply = xcb_xfixes_get_cursor_image_reply(
        x.c, xcb_xfixes_get_cursor_image(x.c), nullptr);
    if (!reply)
        throw Error("the X server on " + name_ + " gives no pointer image (XFixes)");
    const uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(reply);
    QImage image(reply->width, reply->height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < reply->height; ++y)
        for (int x0 = 0; x0 < reply->width; ++x0)
            image.setPixel(x0, y, pixels[y * reply->width + x0]);
    Pointer p{image.convertToFormat(QImage::Format_ARGB32), QPoint(reply->xhot, reply->yhot)};
    std::free(reply);
    return p;
}

// --- Window --------------------------------------------------------------------------------------

std::string Window::title() const
{
    // getwindowname reads _NET_WM_NAME as UTF-8; xdotool's own name search does not (it sees
    // Cyrillic titles garbled), which is why titles are always compared here.
    return trimmed(display_->run({"xdotool", "getwindowname", std::to_string(id_)}));
}

Rect Window::geometry() const
{
    // xwininfo's absolute position is that of the client area; xdotool getwindowgeometry adds the
    // frame offset once more under a reparenting window manager.
    std::istringstream lines(display_->run({"xwininfo", "-id", std::to_string(id_)}));
    int x = 0, y = 0, width = 0, height = 0, found = 0;
    const std::pair<const char*, int*> fields[] = {
        {"Absolute upper-left X:", &x}, {"Absolute upper-left Y:", &y}, {"Width:", &width}, {"Height:", &height}};
    for (std::string line; std::getline(lines, line);) {
        line.erase(0, line.find_first_not_of(' '));
        for (const auto& [label, value] : fields) {
            if (line.rfind(label, 0) == 0) {
                *value = std::atoi(line.c_str() + std::strlen(label));
                ++found;
            }
        }
    }
    if (found != 4)
        throw Error("xwininfo gave no geometry for window " + std::to_string(id_));
    return Rect(x, y, width, height);
}

bool Window::visible() const
{
    const CommandResult r = runCommand({"xwininfo", "-id", std::to_string(id_)}, display_->environment());
    return r.status == 0 && r.out.find("Map State: IsViewable") != std::string::npos;
}

namespace {
using Words = std::vector<std::string>;

// The xdotool words that put the pointer on a client-relative point of a window with geometry g.
Words moveTo(const Rect& g, int x, int y)
{
    return {"mousemove", std::to_string(g.x() + x), std::to_string(g.y() + y)};
}

Words operator+(Words head, const Words& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The display, for input that moves the pointer.
const Display& withPointer(const Display& display)
{
    if (display.session() == Display::Session::wayland)
        throw Error("the pointer is not driven in a Wayland session (the compositor does not follow XTEST)");
    return display;
}
} // namespace

void Window::click(int x, int y, int button) const
{
    withPointer(*display_).run(Words{"xdotool"} + moveTo(geometry(), x, y) + Words{"click", std::to_string(button)});
}

void Window::clickTwice(QPoint first, QPoint second, int milliseconds) const
{
    // One xdotool run, so that no process start falls between the clicks.
    const Rect g = geometry();
    display_->run(Words{"xdotool"} + moveTo(g, first.x(), first.y())
                  + Words{"click", "1", "sleep", std::to_string(milliseconds / 1000.0)}
                  + moveTo(g, second.x(), second.y()) + Words{"click", "1"});
}

void Window::press(int x, int y, int button) const
{
    withPointer(*display_).run(Words{"xdotool"} + moveTo(geometry(), x, y)
                               + Words{"mousedown", std::to_string(button)});
}

void Window::release(int x, int y, int button) const
{
    withPointer(*display_).run(Words{"xdotool"} + moveTo(geometry(), x, y) + Words{"mouseup", std::to_string(button)});
}

void Window::hover(int x, int y) const
{
    withPointer(*display_).run(Words{"xdotool"} + moveTo(geometry(), x, y));
}

QImage Window::icon() const
{
    Connection x(display_->name());
    const char* name = "_NET_WM_ICON";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        x.c, xcb_intern_atom(x.c, 1, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t property = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    if (property == XCB_ATOM_NONE)
        return {};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        x.c, xcb_get_property(x.c, 0, xcb_window_t(id_), property, XCB_ATOM_CARDINAL, 0, 1 << 20), nullptr);
    if (!reply)
        return {};
    // Pictures one after the other: width, height, then width x height ARGB values.
    std::vector<uint32_t> data;
    if (reply->format == 32) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        data.assign(v, v + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    QImage best;
    for (std::size_t at = 0; at + 2 <= data.size();) {
        const uint32_t w = data[at], h = data[at + 1];
        if (w == 0 || h == 0 || w > 1024 || h > 1024 || at + 2 + std::size_t(w) * h > data.size())
            break;
        if (std::size_t(w) * h > std::size_t(best.width()) * std::size_t(best.height())) {
            best = QImage(int(w), int(h), QImage::Format_ARGB32);
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x0 = 0; x0 < w; ++x0)
                    best.setPixel(int(x0), int(y), data[at + 2 + y * w + x0]);
        }
        at += 2 + std::size_t(w) * h;
    }
    return best;
}

void Window::drag(int fromX, int fromY, int toX, int toY, int button) const
{
    // Moves in steps, so that the program sees motion with the button held, as from a hand.
    const Rect g = geometry();
    Words words = Words{"xdotool"} + moveTo(g, fromX, fromY) + Words{"mousedown", std::to_string(button)};
    const int steps = 8;
    for (int i = 1; i <= steps; ++i)
        words = words + moveTo(g, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
    withPointer(*display_).run(words + Words{"mouseup", std::to_string(button)});
}

void Window::type(const std::string& text) const
{
    activate();
    display_->runOnScreen({"xdotool", "type", "--delay", "20", "--", text}, 5000 + 50 * static_cast<int>(text.size()));
}

void Window::key(const std::string& keys) const
{
    activate();
    std::vector<std::string> argv = {"xdotool", "key", "--"};
    std::istringstream words(keys);
    for (std::string word; words >> word;)
        argv.push_back(word);
    display_->runOnScreen(argv);
}

QImage Window::screenshot() const
{
    // A crop of the whole screen rather than `import -window`, so that the picture is what a user
    // sees there, windows in front included, and a window partly off the screen still works.
    const Rect g = geometry();
    return display_->screenshot().copy(g);
}

void Window::waitUntilHandled(const Rect& area, int timeoutMs) const
{
    if (display_->session() == Display::Session::wayland)
        throw Error("no barrier in a Wayland session (XWayland keeps what a window showed under another)");
    const Rect client = geometry();
    const Rect cover = area.translated(client.topLeft()) & client;
    if (cover.isEmpty())
        throw Error("the area of the barrier lies outside the window");
    const auto remaining = [&] {
        return pixelCount(screenshot(), Covered, area.intersected(QRect(QPoint(), client.size())));
    };
    {
        Connection x(display_->name());
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x.c)).data;
        const xcb_window_t lid = xcb_generate_id(x.c);
        // Not managed by the window manager (no frame, no focus), drawn by the X server alone.
        const uint32_t values[] = {Covered & 0xFFFFFF, 1};
        xcb_create_window(x.c, XCB_COPY_FROM_PARENT, lid, screen->root, int16_t(cover.x()), int16_t(cover.y()),
                          uint16_t(cover.width()), uint16_t(cover.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(x.c, lid);
        std::free(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr)); // drawn once it answers
        if (remaining() != cover.width() * cover.height()) {
            xcb_destroy_window(x.c, lid);
            std::free(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr));
            throw Error("the barrier's window did not show over \"" + title() + "\"");
        }
        xcb_destroy_window(x.c, lid);
        std::free(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr));
    }
    if (!waitUntil([&] { return remaining() == 0; }, timeoutMs, 20))
        throw Error("\"" + title() + "\" did not paint the area it lost within " + std::to_string(timeoutMs)
                    + " ms: it has not handled the events sent before");
}

void Window::activate() const
{
    if (display_->session() == Display::Session::wayland) {
        // The compositor takes no activation from X clients; it gives the focus to the window it
        // has just mapped, a moment after the window is viewable on the X display.
        const auto focused = [&] {
            const CommandResult r = runCommand({"xdotool", "getwindowfocus"}, display_->environment());
            return r.status == 0 && trimmed(r.out) == std::to_string(id_);
        };
        if (!waitUntil(focused, 3000))
            throw Error("the compositor did not give the focus to \"" + title() + "\"");
        return;
    }
    try {
        display_->run({"xdotool", "windowactivate", "--sync", std::to_string(id_)}, 3000);
    } catch (const Error& e) {
        throw Error("the window manager did not activate \"" + title()
                    + "\" (a modal window in the way?): " + e.what());
    }
}

void Window::minimize() const
{
    display_->run({"xdotool", "windowminimize", "--sync", std::to_string(id_)}, 3000);
}

bool Window::resize(int width, int height, int timeoutMs) const
{
    display_->run({"xdotool", "windowsize", std::to_string(id_), std::to_string(width), std::to_string(height)});
    return waitUntil([&] { return geometry().size() == QSize(width, height); }, timeoutMs);
}

bool Window::move(int x, int y, int timeoutMs) const
{
    // Whether xdotool's position is the frame's or the client area's depends on the window
    // manager: move once, see where the client area went, and correct by the difference.
    const QPoint target(x, y);
    QPoint ask = target;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QPoint from = geometry().topLeft();
        display_->run({"xdotool", "windowmove", std::to_string(id_), std::to_string(ask.x()), std::to_string(ask.y())});
        QPoint at = from;
        waitUntil([&] { return (at = geometry().topLeft()) == target || at != from; }, timeoutMs / 2);
        if (at == target)
            return true;
        ask += target - at;
    }
    return waitUntil([&] { return geometry().topLeft() == target; }, timeoutMs / 2);
}

namespace {

// Sends WM_DELETE_WINDOW to the window, as the window manager does for a click on the close box.
void requestClose(const std::string& display, unsigned long id)
{
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        throw Error("cannot connect to display " + display);
    }
    const auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    };
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = xcb_window_t(id);
    e.type = atom("WM_PROTOCOLS");
    e.data.data32[0] = atom("WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    // Checked, so that the server has handled the request before the connection closes: a
    // server may drop what a client sent just before it hung up, and the close request with it.
    std::free(xcb_request_check(
        c, xcb_send_event_checked(c, 0, xcb_window_t(id), XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e))));
    xcb_disconnect(c);
}

} // namespace

void Window::close() const
{
    // The request the close box makes: the program is asked politely and may refuse. xdotool of
    // Debian 12 has no such request (windowclose destroys the window), and a key binding such as
    // Alt+F4 now and then loses the key between xdotool and the window manager. Like a user, the
    // harness asks again while the window stays.
    // A program that answers with a window of its own (a question before closing) has heard it:
    // the request is repeated only while the window stays and no new window has appeared.
    const auto visibleWindows = [&] {
        std::set<std::string> ids;
        const CommandResult r = runCommand({"xdotool", "search", "--onlyvisible", "--name", ""},
                                           display_->environment());
        std::istringstream lines(r.out);
        for (std::string id; std::getline(lines, id);)
            if (!trimmed(id).empty())
                ids.insert(trimmed(id));
        return ids;
    };
    const std::set<std::string> before = visibleWindows();
    const auto answered = [&] {
        if (!visible())
            return true;
        for (const std::string& id : visibleWindows())
            if (!before.count(id))
                return true;
        return false;
    };
    for (int attempt = 0; attempt < 5; ++attempt) {
        requestClose(display_->name(), id_);
        if (waitUntil(answered, 1500, 100))
            return;
        std::cerr << "[e2e] close of window " << id_ << " unanswered, asking again\n";
    }
}

void Window::destroy() const
{
    display_->run({"xdotool", "windowclose", std::to_string(id_)});
}

// --- App -----------------------------------------------------------------------------------------

App::App(const Display& display, const std::string& program, AppOptions options) : display_(display), program_(program)
{
    if (!display.ready())
        throw Error("the display is not ready: " + display.notReadyReason());
    fs::path path = program;
    if (program.find('/') == std::string::npos) {
        const char* bin = std::getenv("FORMSUITE_BIN_DIR");
        if (!bin || !*bin)
            throw Error("FORMSUITE_BIN_DIR is not set; it should name the folder of the built programs");
        path = fs::path(bin) / program;
    }
    if (::access(path.c_str(), X_OK) != 0)
        throw Error(path.string() + " is not an executable file (is it built?)");

    dir_.emplace("formsuite-e2e-app");
    home_ = dir_->path() / "home";
    fs::create_directories(home_);
    const fs::path runtime = dir_->path() / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all); // Qt insists on 0700
    outputFile_ = dir_->path() / "output.log";

    Environment env = display.environment();
    for (const char* name : {"QT_QPA_PLATFORM", "SESSION_MANAGER", "LANGUAGE"})
        env.erase(name);
    if (display.session() == Display::Session::x11) {
        env.erase("WAYLAND_DISPLAY");
        env["XDG_SESSION_TYPE"] = "x11";
    }
    env["HOME"] = home_.string();
    env["XDG_CONFIG_HOME"] = (home_ / ".config").string();
    env["XDG_DATA_HOME"] = (home_ / ".local/share").string();
    env["XDG_CACHE_HOME"] = (home_ / ".cache").string();
    env["XDG_RUNTIME_DIR"] = runtime.string();
    env["LANG"] = options.locale;
    env["LC_ALL"] = options.locale;
    for (const auto& [name, value] : options.env)
        env[name] = value;
    for (const std::string& name : options.unset)
        env.erase(name);

    std::vector<std::string> argv = {path.string()};
    argv.insert(argv.end(), options.args.begin(), options.args.end());
    const UniqueFd logFd = openLog(outputFile_);
    process_ = Process({argv, env, logFd.get(), logFd.get(), -1});
}

App::~App()
{
    if (::testing::Test::HasFailure() || std::uncaught_exceptions() > 0)
        reportFailure();
    process_.stop(1000);
}

void App::reportFailure()
{
    // What the screen showed and what the program said are usually all one needs to see why.
    try {
        const char* dir = std::getenv("E2E_ARTIFACT_DIR");
        const fs::path file = (dir && *dir ? fs::path(dir) : fs::current_path())
                              / ("e2e-" + currentTestName() + ".png");
        if (display_.screenshot().save(QString::fromStdString(file.string())))
            std::cerr << "[e2e] the screen at the failure: " << file.string() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "[e2e] no screenshot of the failure: " << e.what() << "\n";
    }
    std::cerr << "[e2e] output of " << program_ << ":\n" << lastPart(output()) << "\n";
}

std::string App::output() const
{
    return readFile(outputFile_);
}

bool App::running()
{
    return process_.running();
}

int App::waitForExit(int timeoutMs)
{
    const auto status = process_.wait(timeoutMs);
    if (!status)
        throw Error(program_ + " is still running " + std::to_string(timeoutMs) + " ms later");
    return *status;
}

std::vector<Window> App::windows() const
{
    // By process id, not by name: xdotool matches names case-insensitively and garbles Cyrillic.
    const CommandResult r = runCommand({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(process_.pid())},
                                       display_.environment());
    std::vector<Window> found;
    std::istringstream ids(r.out);
    for (unsigned long id; ids >> id;)
        found.emplace_back(display_, id);
    return found;
}

Window App::waitForWindow(const std::string& title, int timeoutMs)
{
    std::optional<Window> match;
    std::string seen;
    waitUntil(
        [&] {
            seen.clear();
            for (const Window& window : windows()) {
                std::string name;
                try {
                    name = window.title();
                } catch (const Error&) {
                    continue; // gone between the search and now
                }
                if (name == title) {
                    match = window;
                    return true;
                }
                seen += (seen.empty() ? "\"" : ", \"") + name + "\"";
            }
            return !running();
        },
        timeoutMs);
    if (match)
        return *match;
    if (!running())
        throw Error(program_ + " ended with status " + std::to_string(*process_.wait(0)) + " before a window \"" + title
                    + "\" appeared; its output:\n" + lastPart(output()));
    throw Error("no window \"" + title + "\" of " + program_ + " within " + std::to_string(timeoutMs)
                + " ms; its visible windows: " + (seen.empty() ? "none" : seen));
}

// --- checks --------------------------------------------------------------------------------------

std::vector<std::pair<pid_t, std::string>> processesMarked(const std::string& entry)
{
    std::set<pid_t> ours;
    for (pid_t p = ::getpid(); p > 1 && ours.insert(p).second;) {
        // The parent is the fourth field of stat, after the name in parentheses.
        const std::string stat = readFile("/proc/" + std::to_string(p) + "/stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            break;
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        rest >> state >> p;
    }
    std::vector<std::pair<pid_t, std::string>> found;
    std::error_code error;
    for (const fs::directory_entry& d : fs::directory_iterator("/proc", error)) {
        const std::string name = d.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit))
            continue;
        const pid_t pid = std::atoi(name.c_str());
        if (ours.count(pid))
            continue;
        const std::string environ = readFile(d.path() / "environ"); // empty for a zombie
        std::istringstream entries(environ);
        bool marked = false;
        for (std::string e; !marked && std::getline(entries, e, '\0');)
            marked = e == entry;
        if (!marked)
            continue;
        std::string command = readFile(d.path() / "cmdline");
        std::replace(command.begin(), command.end(), '\0', ' ');
        while (!command.empty() && command.back() == ' ')
            command.pop_back();
        found.emplace_back(pid, command);
    }
    return found;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs)
{
    const auto deadline = deadlineAfter(timeoutMs);
    for (;;) {
        if (condition())
            return true;
        const int left = millisecondsLeft(deadline);
        if (left == 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(pollMs, left)));
    }
}

int pixelCount(const QImage& image, QRgb colour, QRect area, int tolerance)
{
    area = area.isNull() ? image.rect() : area.intersected(image.rect());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance
                && std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                ++count;
        }
    }
    return count;
}

int darkPixels(const QImage& image, QRect area, int below)
{
    const QRect r = (area.isNull() ? image.rect() : area).intersected(image.rect());
    int dark = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            dark += qGray(image.pixel(x, y)) < below;
    return dark;
}

QRgb dominantColour(const QImage& image, QRect area)
{
    area = area.isNull() ? image.rect() : area.intersected(image.rect());
    std::unordered_map<QRgb, int> counts;
    QRgb best = qRgb(0, 0, 0);
    int bestCount = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y) | 0xff000000u;
            if (++counts[p] > bestCount) {
                bestCount = counts[p];
                best = p;
            }
        }
    }
    return best;
}

} // namespace e2e
