// The launcher as a learner meets it: the list in its window, a program started from it with
// the keyboard alone (in the user's home folder), the launcher still there afterwards; and the
// launcher where there is no display.

#include <harness.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// A visible window of any process on the display titled exactly `title`: the programs the
// launcher starts are processes of their own.
std::optional<e2e::Window> windowTitled(const e2e::Display& display, const std::string& title)
{
    const e2e::CommandResult r = e2e::runCommand({"xdotool", "search", "--onlyvisible", "--name", ""},
                                                 display.environment());
    std::istringstream ids(r.out);
    for (unsigned long id; ids >> id;) {
        e2e::Window w(display, id);
        try {
            if (w.title() == title)
                return w;
        } catch (const e2e::Error&) {
            // gone between the search and now
        }
    }
    return std::nullopt;
}

// The window titled `title` once one appears within timeoutMs; none if none did.
std::optional<e2e::Window> waitForTitled(const e2e::Display& display, const std::string& title, int timeoutMs)
{
    std::optional<e2e::Window> window;
    e2e::waitUntil([&] { return (window = windowTitled(display, title)).has_value(); }, timeoutMs);
    return window;
}

} // namespace

TEST(GalleryOnScreen, EnterStartsTheChosenProgramAndTheLauncherStays)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "gallery");
    e2e::Window w = app.waitForWindow("Учебные программы");

    // The first program, pressme, is chosen at start; Down and Up come back to it.
    w.key("Down");
    w.key("Up");
    w.key("Return");
    const std::optional<e2e::Window> started = waitForTitled(display, "Form1", 30000);
    ASSERT_TRUE(started) << "pressme's window did not appear";
    EXPECT_TRUE(w.visible());
    // It runs in the user's home folder, not in the suite's.
    const std::string pid = display.run({"xdotool", "getwindowpid", std::to_string(started->id())});
    std::error_code error;
    EXPECT_EQ(std::filesystem::canonical("/proc/" + pid.substr(0, pid.find('\n')) + "/cwd", error),
              std::filesystem::canonical(app.home()))
        << error.message();

    started->close();
    EXPECT_TRUE(e2e::waitUntil([&] { return !windowTitled(display, "Form1"); }, 10000));

    // The launcher still answers the keyboard, and closing it ends it.
    w.key("Down");
    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}

TEST(GalleryWithoutDisplay, SaysSoInOneRussianLineAndEndsWithStatusOne)
{
    const char* bin = std::getenv("FORMSUITE_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    e2e::Environment env = e2e::currentEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.erase(name);
    env["LANG"] = env["LC_ALL"] = "ru_RU.UTF-8";
    const e2e::CommandResult r = e2e::runCommand({std::string(bin) + "/gallery"}, env, 10000);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "Учебные программы: нет дисплея: переменная DISPLAY не задана, окно показать негде.\n");
}

// The workbench end to end: a program started from the launcher, its events in the log as they
// happen, and the code view marking the handler of the entry the learner chooses.
namespace {

std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The log as the learner saves it («Сохранить…», a path typed into the dialog, Enter).
std::string savedLog(const e2e::Display& display, e2e::Window& launcher, const std::filesystem::path& path)
{
    std::filesystem::remove(path);
    launcher.key("ctrl+s");
    const std::optional<e2e::Window> dialog = waitForTitled(display, "Сохранить журнал событий", 10000);
    if (!dialog)
        throw e2e::Error("the dialog to save the log did not appear");
    dialog->key("ctrl+a");
    dialog->type(path.string());
    dialog->key("Return");
    if (!e2e::waitUntil(
            [&] { return std::filesystem::exists(path) && !windowTitled(display, "Сохранить журнал событий"); }, 10000))
        throw e2e::Error("the log was not saved to " + path.string());
    return readText(path);
}

// How many pixels of the launcher's window have the colour of a marked handler's lines.
int markedPixels(const e2e::Window& launcher)
{
    return e2e::pixelCount(launcher.screenshot(), qRgb(0xff, 0xf0, 0xa0));
}

// Chooses the first entry of one event in the log from the keyboard: the filter (Ctrl+E, then
// the event's first letter), then the log (Ctrl+L) and its first entry.
void chooseFirst(e2e::Window& launcher, const std::string& letter)
{
    launcher.key("ctrl+e");
    launcher.key(letter);
    launcher.key("ctrl+l");
    launcher.key("Home");
}

} // namespace

TEST(GalleryWorkbench, ThePressmeLogShowsTheClickAfterTheUnansweredLoadAndMarksItsHandler)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "gallery");
    e2e::Window launcher = app.waitForWindow("Учебные программы");
    launcher.key("Return"); // pressme, the first program
    const std::optional<e2e::Window> form = waitForTitled(display, "Form1", 30000);
    ASSERT_TRUE(form);
    form->click(70, 48); // «Нажми меня»
    const std::optional<e2e::Window> box = waitForTitled(display, "pressme", 10000);
    ASSERT_TRUE(box);
    box->key("Return");
    ASSERT_TRUE(e2e::waitUntil([&] { return !windowTitled(display, "pressme"); }, 10000));

    launcher.activate();
    const std::string log = savedLog(display, launcher, app.home() / "pressme.txt");
    const size_t load = log.find("Form1 Load — без обработчика");
    const size_t click = log.find("Form1.Command1 Click → Command1_Click");
    ASSERT_NE(load, std::string::npos) << log;
    ASSERT_NE(click, std::string::npos) << log;
    EXPECT_LT(load, click) << log;
    EXPECT_NE(log.find("MsgBox «На меня нажали»", click), std::string::npos) << log;

    EXPECT_EQ(markedPixels(launcher), 0);
    chooseFirst(launcher, "C"); // Click
    EXPECT_TRUE(e2e::waitUntil([&] { return markedPixels(launcher) > 0; }, 5000)) << "the handler is not marked";
    form->close();
}

TEST(GalleryWorkbench, ATimersTicksAreFoldedAndTheirHandlerMarked)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "gallery");
    e2e::Window launcher = app.waitForWindow("Учебные программы");
    launcher.type("dancert");
    launcher.key("Return");
    const std::optional<e2e::Window> form = waitForTitled(display, "Танцуюший C++", 30000);
    ASSERT_TRUE(form);
    std::string log;
    // The 42 ms timer has ticked a few times: one entry counts them.
    ASSERT_TRUE(e2e::waitUntil(
        [&] {
            launcher.activate();
            log = savedLog(display, launcher, app.home() / "dancertimer.txt");
            return log.find("Form1.Timer1 Timer → Timer1_Timer  ×") != std::string::npos;
        },
        20000))
        << log;
    chooseFirst(launcher, "T"); // Timer
    EXPECT_TRUE(e2e::waitUntil([&] { return markedPixels(launcher) > 0; }, 5000)) << "the handler is not marked";
    form->close();
}
