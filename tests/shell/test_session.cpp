// The window system and session bus a program chooses before its application object exists.

#include <startup.h>
#include <testing/support.h>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

using shell::testing::EnvScope;

namespace {

// Checks which environment variables prepareSession sets and which it leaves alone. Both tests
// walk a table: EnvScope objects hold the variables of one row, prepareSession runs while they are
// alive, and env reads the outcome back. The scopes belong to one pass of the loop, so they must
// be declared before the call. env reports a missing variable as "(unset)", which keeps it
// distinct from one that is set but empty.
std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "(unset)";
}

} // namespace

TEST(Session, XWaylandIsTakenWhereItIsOfferedAndTheUsersChoiceIsKept)
{
    struct Case {
        const char* what;
        const char* display;
        const char* wayland;
        const char* platform;
        std::vector<const char*> argv;
        std::string chosen;
    };
    // With a platform option on the command line the variable stays unset, since Qt reads that
    // option itself.
    const Case cases[] = {
        {"a Wayland desktop with XWayland", ":1", "wayland-0", nullptr, {}, "xcb"},
        {"an X desktop", ":0", nullptr, nullptr, {}, "xcb"},
        {"Wayland alone", nullptr, "wayland-0", nullptr, {}, "wayland"},
        {"no window system", nullptr, nullptr, nullptr, {}, "(unset)"},
        {"the user's QT_QPA_PLATFORM", ":1", "wayland-0", "wayland", {}, "wayland"},
        {"the user's -platform", ":1", "wayland-0", nullptr, {"launcher", "-platform", "wayland"}, "(unset)"},
        {"the user's -platform=", ":1", nullptr, nullptr, {"launcher", "-platform=offscreen"}, "(unset)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bus address is given here, so that only the choice of window system varies between
        // rows.
        EnvScope display("DISPLAY", c.display), wayland("WAYLAND_DISPLAY", c.wayland),
            platform("QT_QPA_PLATFORM", c.platform), bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nowhere");
        std::vector<char*> argv;
        for (const char* a : c.argv)
            argv.push_back(const_cast<char*>(a));
        // Like main's argv, the array ends in a null pointer that the count leaves out; a row
        // without arguments passes 0 and just that null.
        argv.push_back(nullptr);
        shell::prepareSession(int(c.argv.size()), argv.data());
        EXPECT_EQ(env("QT_QPA_PLATFORM"), c.chosen);
    }
}

TEST(Session, NoBusIsStartedForTheProgramButTheUsersBusIsUsed)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const std::string withBus = runtime.filePath(QStringLiteral("with")).toStdString();
    const std::string without = runtime.filePath(QStringLiteral("without")).toStdString();
    ASSERT_EQ(::mkdir(withBus.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(without.c_str(), 0700), 0);
    // The user's bus, where a desktop session puts it.
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = withBus + "/bus";
    // The strict comparison leaves room for the closing zero: copy adds none, and it comes from
    // the zeroed address.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    // Binding creates the socket file, but nothing listens on it, so the last row below must pass
    // without a connection.
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    struct Case {
        const char* what;
        const char* address;
        const char* runtime;
        std::string chosen;
    };
    // An empty address counts as none. A socket in the runtime folder leaves the variable unset,
    // as D-Bus clients look there themselves.
    const Case cases[] = {
        {"no bus anywhere", nullptr, without.c_str(), "disabled:"},
        {"no bus and no runtime folder", nullptr, nullptr, "disabled:"},
        {"an empty address", "", without.c_str(), "disabled:"},
        {"the session's bus", "unix:path=/run/user/1000/bus", without.c_str(), "unix:path=/run/user/1000/bus"},
        {"the user's bus in the runtime folder", nullptr, withBus.c_str(), "(unset)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnvScope bus("DBUS_SESSION_BUS_ADDRESS", c.address), folder("XDG_RUNTIME_DIR", c.runtime),
            platform("QT_QPA_PLATFORM", "offscreen");
        shell::prepareSession();
        EXPECT_EQ(env("DBUS_SESSION_BUS_ADDRESS"), c.chosen);
    }
    ::close(s);
}
