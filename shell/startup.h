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

} // namespace shell
