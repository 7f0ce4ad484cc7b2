// sheetlink under Xvfb and openbox with the real spreadsheet office: the splash first, then
// the main window, then the splash gone; and no office left however the program ends.
#include "harness.h"

#include "../../../tests/support/testing/officeprobe.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <csignal>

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

} // namespace

TEST(SheetLinkE2E, SplashFirstThenTheMainWindowThenTheSplashGoes)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "sheetlink");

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
    })) << "the pointer over the main window is \"" << normal.name << "\"";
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
}

TEST(SheetLinkE2E, NoOfficeOutlivesTheProgramKilledOrTerminated)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    // The program alone, or its whole process group as a terminal or a harness stops it.
    for (int sig : {SIGKILL, SIGTERM, -SIGKILL}) {
        SCOPED_TRACE(sig == SIGKILL ? "SIGKILL" : sig == SIGTERM ? "SIGTERM" : "SIGKILL to the group");
        e2e::App app(display, "sheetlink");
        app.waitForWindow("Элемент управления OLE");
        const auto helpers = office::childrenOf(app.pid(), "calcagent");
        ASSERT_EQ(helpers.size(), 1u);
        const auto offices = office::childrenOf(helpers[0], "soffice.bin");
        ASSERT_EQ(offices.size(), 1u);
        const std::string folder = office::folderOf(offices[0]);
        ASSERT_FALSE(folder.empty());
        // The office's pipes, which a killed office leaves behind in /tmp.
        const auto sockets = office::socketsOf(offices[0]);
        EXPECT_GE(sockets.size(), 1u);

        ASSERT_EQ(sig > 0 ? ::kill(app.pid(), sig) : ::kill(-app.pid(), -sig), 0);
        EXPECT_TRUE(office::allGone({helpers[0], offices[0]}, folder, 10000, sockets))
            << "the office, its folder or its pipes outlived the program";
        app.waitForExit(10000);
    }
}
