// The launcher as a learner meets it: the list in its window, a program started from it with
// the keyboard alone (in the user's home folder), the launcher still there afterwards; and the
// launcher where there is no display.

#include <harness.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

// A visible window of any process on the display titled exactly `title`: the programs the
// launcher starts are processes of their own.
std::optional<e2e::Window> windowTitled(const e2e::Display& display, const std::string& title)
{
    const e2e::CommandResult r =
        e2e::runCommand({"xdotool", "search", "--onlyvisible", "--name", ""}, display.environment());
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
    std::optional<e2e::Window> started;
    ASSERT_TRUE(e2e::waitUntil([&] { return (started = windowTitled(display, "Form1")).has_value(); }, 30000))
        << "pressme's window did not appear";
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
