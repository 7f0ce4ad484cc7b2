/*
 * Picks the window system and session bus through environment variables, then watches Qt's
 * messages while the application object is made. prepareSession has to run first, since Qt reads
 * those variables as it starts. PlatformGuard installs guardHandler, which stores platform
 * messages in g_held; a fatal message ends the process, otherwise the destructor puts the earlier
 * handler back and replays the store. This state is global, so only one guard may be alive at a
 * time.
 */
#include "startup.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace shell {

namespace {

// Owns copies of the strings, because the pointers in a QMessageLogContext need not outlive the
// handler call.
struct Held {
    QtMsgType type;
    QByteArray category;
    QByteArray file;
    int line;
    QByteArray function;
    QString text;
};

QtMessageHandler g_previous = nullptr;
const char* g_program = "";
std::vector<Held>* g_held = nullptr;

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

void guardHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Applies to a fatal message of any category. _exit runs no destructors or exit handlers, so
    // the messages held so far are not shown.
    if (type == QtFatalMsg) {
        // Qt is about to abort: no platform could be started.
        const std::string line = std::string(g_program) + ": " + noPlatformReason() + "\n";
        (void)!::write(STDERR_FILENO, line.data(), line.size());
        ::_exit(1);
    }
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    if (g_held && category.startsWith("qt.qpa")) {
        g_held->push_back({type, category, context.file, context.line, context.function, text});
        return;
    }
    if (g_previous)
        g_previous(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

std::string noPlatformReason()
{
    std::string platform = env("QT_QPA_PLATFORM");
    // Options after the colon are cut off: "xcb:a=b" becomes "xcb", and a name without a colon
    // stays whole.
    platform = platform.substr(0, platform.find(':'));
    if (platform.empty() || platform == "xcb") {
        const std::string display = env("DISPLAY");
        if (display.empty())
            return "нет дисплея: переменная DISPLAY не задана, окно показать негде.";
        return "нет связи с дисплеем «" + display + "»: X-сервер не отвечает или не пускает программу.";
    }
    if (platform == "wayland") {
        const std::string display = env("WAYLAND_DISPLAY");
        return "нет связи с дисплеем Wayland «" + (display.empty() ? std::string("wayland-0") : display) + "».";
    }
    return "графическая платформа «" + platform + "» (QT_QPA_PLATFORM) не запускается.";
}

void prepareSession(int argc, char** argv)
{
    bool named = !env("QT_QPA_PLATFORM").empty();
    for (int i = 1; i < argc && argv && argv[i] && !named; ++i)
        named = std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0;
    if (!named) {
        // DISPLAY wins when both are set; with neither, the variable stays unset and
        // noPlatformReason names the missing DISPLAY.
        if (!env("DISPLAY").empty())
            qputenv("QT_QPA_PLATFORM", "xcb");
        else if (!env("WAYLAND_DISPLAY").empty())
            qputenv("QT_QPA_PLATFORM", "wayland");
    }

    if (env("DBUS_SESSION_BUS_ADDRESS").empty()) {
        // libdbus takes the user's bus from there by itself when no address is given.
        const std::string runtime = env("XDG_RUNTIME_DIR");
        struct stat st {};
        // The empty check keeps stat from looking for "/bus" in the root folder.
        const bool userBus = !runtime.empty() && ::stat((runtime + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode)
                             && st.st_uid == ::getuid();
        if (!userBus)
            qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    }
}

PlatformGuard::PlatformGuard(const char* program)
{
    // Only the pointer is kept, so the text must outlive the guard.
    g_program = program ? program : "";
    g_held = new std::vector<Held>;
    g_previous = qInstallMessageHandler(guardHandler);
}

PlatformGuard::~PlatformGuard()
{
    // The earlier handler goes back first, so that qt_message_output delivers the replayed
    // messages to it.
    qInstallMessageHandler(g_previous);
    std::vector<Held>* held = g_held;
    g_held = nullptr;
    for (const Held& h : *held) {
        QMessageLogContext context(h.file.constData(), h.line, h.function.constData(), h.category.constData());
        qt_message_output(h.type, context, h.text);
    }
    delete held;
}

} // namespace shell
