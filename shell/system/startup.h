#pragma once
// What a program checks before its first window: a window system to show it on.

#include <string>

namespace shell {

// Held while the application object is being made. When Qt finds no window system there
// (no DISPLAY, an X server that does not answer, a platform that cannot be loaded) it would
// abort with a core and English advice; instead the program says in Russian on stderr what
// is missing and exits with status 1. Qt's own warnings about the platform are held back
// meanwhile and passed on when the platform did start.
class PlatformGuard {
public:
    explicit PlatformGuard(const char* program);
    ~PlatformGuard();
    PlatformGuard(const PlatformGuard&) = delete;
    PlatformGuard& operator=(const PlatformGuard&) = delete;
};

// The Russian line that names why no window system could be had, from the environment.
std::string noPlatformReason();

// Chooses, before the application object exists, the window system and the session bus that
// the program (and whatever it starts) will use; argv is the command line that Qt reads, if
// any (a "-platform" on it is the user's choice, as QT_QPA_PLATFORM is).
//
// Window positions, a full-screen window kept off the task bar and the exposure of what was
// drawn rest on X11. A Wayland desktop that also offers an X display (XWayland, DISPLAY beside
// WAYLAND_DISPLAY) gets an X11 client; where Wayland alone is there, Qt's Wayland plugin is
// taken rather than giving up on a missing DISPLAY.
//
// Without a session bus, D-Bus would start one of its own for the display on first use
// ("autolaunch"), which outlives the program; the address is set to one that is refused at
// once instead, unless the user's own bus is there at $XDG_RUNTIME_DIR/bus.
void prepareSession(int argc = 0, char** argv = nullptr);

} // namespace shell
