#include "trace.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace shell::trace {

namespace detail {
bool on = false;
}

namespace {

// Times are counted from the moment the program's code was loaded, before its first event.
const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();

// Milliseconds with three decimals ("12.345").
void appendMilliseconds(QByteArray& out, std::chrono::steady_clock::time_point from)
{
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - from).count();
    char fraction[5] = {'.', char('0' + us / 100 % 10), char('0' + us / 10 % 10), char('0' + us % 10), 0};
    out += QByteArray::number(qint64(us / 1000));
    out += fraction;
}

struct Running {
    QString form;
    QString handler;
    // The fields from the form to the handler, the same on the event and the return line.
    QByteArray names;
    std::chrono::steady_clock::time_point start;
    QByteArray result;
};

// The lines go out on a thread of their own, so that a handler never waits for the reader:
// the frame appends each line to a queue of bounded size (a line that does not fit is
// dropped and counted), and the writer takes what has gathered a moment after it was woken
// and writes it in one go, waiting for the reader as long as it needs.
struct Channel {
    int fd = -1;
    bool socket = false;
    std::mutex lock;
    std::condition_variable wake;
    QByteArray queue; // under lock
    long long dropped = 0; // under lock
    bool woken = false; // under lock: the writer was told there is work
    bool writing = false; // under lock: the writer holds lines taken from the queue
    std::atomic<bool> closing{false};
    std::atomic<bool> gone{false}; // the reader has gone: the trace ends
    std::thread writer;
    // The handlers running, innermost last (GUI thread only).
    std::vector<Running> calls;
};

Channel& channel()
{
    // Never destroyed: a program that exits with its trace open (std::exit) must not find a
    // running writer in a destructor, which would abort it; the writer ends with the process.
    static Channel* const c = new Channel;
    return *c;
}

// What the queue holds at most: about a thousand lines.
constexpr qsizetype queueLimit = 64 * 1024;
// How long the writer lets lines gather after it was woken.
constexpr auto gathering = std::chrono::milliseconds(5);
// How long the end of the program waits for a slow reader to take the last lines.
constexpr auto lastWait = std::chrono::milliseconds(250);

enum class Wrote { All, Gone, TimedOut };

// Writes all the bytes, waiting for room while the reader is slow, until the deadline where
// there is one. A socket is sent to with MSG_NOSIGNAL; a pipe's SIGPIPE is held back on the
// writer's thread (see writeLoop), so that the program's own handling of the signal stays as
// it is.
Wrote writeAll(const Channel& c, const QByteArray& bytes)
{
    std::optional<std::chrono::steady_clock::time_point> deadline;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = c.socket ? ::send(c.fd, data, size_t(left), MSG_NOSIGNAL | MSG_DONTWAIT)
                                   : ::write(c.fd, data, size_t(left));
        if (n > 0) {
            data += n;
            left -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return Wrote::Gone;
        int wait = 100;
        if (!deadline && c.closing)
            deadline = std::chrono::steady_clock::now() + lastWait;
        if (deadline) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= *deadline)
                return Wrote::TimedOut;
            wait = int(std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count());
        }
        pollfd room{c.fd, POLLOUT, 0};
        if (::poll(&room, 1, wait) > 0 && (room.revents & (POLLERR | POLLNVAL)) != 0)
            return Wrote::Gone;
    }
    return Wrote::All;
}

void writeLoop(Channel& c)
{
    // SIGPIPE from a write into a pipe whose reader has gone is raised on this thread, where
    // it stays blocked; the write fails with EPIPE and the trace ends.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    std::unique_lock<std::mutex> held(c.lock);
    for (;;) {
        c.wake.wait(held, [&] { return !c.queue.isEmpty() || c.closing.load(); });
        // A burst of events goes out as one write.
        if (!c.closing)
            c.wake.wait_for(held, gathering, [&] { return c.closing.load(); });
        const QByteArray lines = std::exchange(c.queue, {});
        c.woken = false;
        if (lines.isEmpty())
            break;
        c.writing = true;
        held.unlock();
        const Wrote wrote = writeAll(c, lines);
        held.lock();
        c.writing = false;
        c.wake.notify_all();
        if (wrote == Wrote::Gone)
            c.gone = true;
        if (wrote != Wrote::All)
            break;
    }
    c.queue.clear();
    c.wake.notify_all();
    // Take away a SIGPIPE the writes raised, so that it is never delivered to the program.
    const timespec none{};
    while (sigtimedwait(&pipeSignal, nullptr, &none) > 0) {
    }
}

void closeChannel()
{
    Channel& c = channel();
    if (c.writer.joinable()) {
        {
            const std::lock_guard<std::mutex> held(c.lock);
            c.closing = true;
        }
        c.wake.notify_all();
        c.writer.join();
    }
    if (c.fd >= 0)
        ::close(c.fd);
    c.fd = -1;
    c.queue.clear();
    c.dropped = 0;
    c.woken = false;
    c.writing = false;
    c.closing = false;
    c.gone = false;
    detail::on = false;
}

void appendEncoded(QByteArray& out, const QString& value)
{
    for (const char ch : value.toUtf8()) {
        switch (ch) {
        case '%': out += "%25"; break;
        case ' ': out += "%20"; break;
        case '\t': out += "%09"; break;
        case '\n': out += "%0A"; break;
        case '\r': out += "%0D"; break;
        default: out += ch;
        }
    }
}

QByteArray number(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 3);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

void appendArgs(QByteArray& out, const Args& args)
{
    switch (args.kind) {
    case Args::Kind::Mouse:
        out += "Button=" + QByteArray::number(args.first) + " Shift=" + QByteArray::number(args.shift) + " X="
               + number(double(args.x)) + " Y=" + number(double(args.y));
        break;
    case Args::Kind::Key:
        out += "KeyCode=" + QByteArray::number(args.first) + " Shift=" + QByteArray::number(args.shift);
        break;
    case Args::Kind::None: break;
    }
}

void appendName(QByteArray& out, const QString& name)
{
    out += name.isEmpty() ? QByteArray("-") : name.toUtf8();
}

// The fields form, control, index, name and handler, each followed by its tab.
QByteArray names(const QString* form, const QString* control, int index, const char* name, const QString& handler)
{
    QByteArray fields;
    fields.reserve(64);
    appendName(fields, form ? *form : QString());
    fields += '\t';
    appendName(fields, control ? *control : QString());
    fields += '\t';
    fields += index >= 0 ? QByteArray::number(index) : QByteArray("-");
    fields += '\t';
    fields += name;
    fields += '\t';
    appendName(fields, handler);
    fields += '\t';
    return fields;
}

// A line up to its args: the time, the depth, the kind and the names.
QByteArray lineStart(const char* kind, const QByteArray& names)
{
    QByteArray line;
    line.reserve(128);
    appendMilliseconds(line, programStart);
    line += '\t';
    line += QByteArray::number(qsizetype(channel().calls.size()));
    line += '\t';
    line += kind;
    line += '\t';
    line += names;
    return line;
}

QByteArray stepLine(const QString& form, const char* name, StepArgs args)
{
    QByteArray line = lineStart("step", names(&form, nullptr, -1, name, {}));
    bool first = true;
    for (const auto& [key, value] : args) {
        if (!first)
            line += ' ';
        first = false;
        line += key;
        line += '=';
        appendEncoded(line, value);
    }
    return line + '\n';
}

// Queues one line for the writer, after the count of lines dropped before it where there
// were such; a line that does not fit is dropped and counted.
void send(const QByteArray& line)
{
    Channel& c = channel();
    if (c.gone) {
        // The reader has gone: the trace ends here.
        detail::on = false;
        return;
    }
    bool wake = false;
    {
        const std::lock_guard<std::mutex> held(c.lock);
        // While the queue is full, a line is counted without making the Dropped step.
        if (c.queue.size() + line.size() > queueLimit) {
            ++c.dropped;
            return;
        }
        QByteArray dropped;
        if (c.dropped > 0) {
            const QString form = c.calls.empty() ? QString() : c.calls.back().form;
            dropped = stepLine(form, "Dropped", {{"n", QString::number(c.dropped)}});
        }
        if (c.queue.size() + dropped.size() + line.size() > queueLimit) {
            ++c.dropped;
            return;
        }
        c.queue += dropped;
        c.queue += line;
        c.dropped = 0;
        wake = !std::exchange(c.woken, true);
    }
    if (wake)
        c.wake.notify_one();
}

bool openSocket(Channel& c, const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return false;
    }
    c.fd = fd;
    c.socket = true;
    return true;
}

bool openDescriptor(Channel& c, const QByteArray& number)
{
    bool ok = false;
    const int fd = number.toInt(&ok);
    if (!ok || fd < 0)
        return false;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
        return false;
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    struct stat info {};
    c.fd = fd;
    c.socket = ::fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode);
    return true;
}

} // namespace

void open(const QString& program)
{
    const QByteArray where = qgetenv("FORMSUITE_TRACE");
    if (where.isEmpty())
        return;
    qunsetenv("FORMSUITE_TRACE");
    closeChannel();
    Channel& c = channel();
    c.calls.clear();
    const bool opened = where.startsWith("fd:")     ? openDescriptor(c, where.mid(3))
                        : where.startsWith("unix:") ? openSocket(c, where.mid(5))
                                                    : false;
    if (!opened)
        return;
    detail::on = true;
    c.writer = std::thread([&c] { writeLoop(c); });
    send("formsuite-trace\t1\t" + program.toUtf8() + '\t' + QByteArray::number(qint64(::getpid())) + '\n');
}

bool flush(int milliseconds)
{
    Channel& c = channel();
    if (!c.writer.joinable())
        return true;
    std::unique_lock<std::mutex> held(c.lock);
    const bool written = c.wake.wait_for(held, std::chrono::milliseconds(milliseconds),
                                         [&] { return (c.queue.isEmpty() && !c.writing) || c.gone.load(); });
    if (c.gone)
        detail::on = false;
    return written && !c.gone;
}

void close()
{
    closeChannel();
    channel().calls.clear();
}

QString handlerName(const QString* control, const char* event)
{
    return (control ? *control : QStringLiteral("Form")) + QLatin1Char('_') + QLatin1String(event);
}

Call::Call(const Site& site, const Args& args)
{
    if (!on())
        return;
    active_ = true;
    Channel& c = channel();
    // The same event again (a timer's ticks, the mouse moving) reuses its names.
    static Running last;
    static QString lastControl;
    static int lastIndex = -1;
    static const char* lastEvent = nullptr;
    const QString& form = site.form ? *site.form : QString();
    const QString& control = site.control ? *site.control : QString();
    if (site.event != lastEvent || site.index != lastIndex || control != lastControl || form != last.form
        || last.names.isEmpty()) {
        last.form = form;
        last.handler = handlerName(site.control, site.event);
        last.names = names(site.form, site.control, site.index, site.event, last.handler);
        lastControl = control;
        lastIndex = site.index;
        lastEvent = site.event;
    }
    QByteArray line = lineStart("event", last.names);
    appendArgs(line, args);
    line += '\n';
    send(line);
    Running running{last.form, last.handler, last.names, std::chrono::steady_clock::now(), {}};
    c.calls.push_back(std::move(running));
}

void Call::setResult(const QString& key, const QString& value)
{
    Channel& c = channel();
    if (!active_ || c.calls.empty())
        return;
    QByteArray& result = c.calls.back().result;
    result = key.toUtf8() + '=';
    appendEncoded(result, value);
    result += ' ';
}

Call::~Call()
{
    Channel& c = channel();
    if (!active_ || c.calls.empty())
        return;
    Running running = std::move(c.calls.back());
    c.calls.pop_back();
    if (!on())
        return;
    QByteArray line = lineStart("return", running.names);
    line += running.result;
    line += "ms=";
    appendMilliseconds(line, running.start);
    line += '\n';
    send(line);
}

void unansweredLine(const Site& site, const Args& args)
{
    QByteArray line = lineStart("unanswered", names(site.form, site.control, site.index, site.event, {}));
    appendArgs(line, args);
    line += '\n';
    send(line);
}

void step(const QString* form, const char* name, StepArgs args)
{
    if (!on())
        return;
    const Channel& c = channel();
    send(stepLine(form ? *form : c.calls.empty() ? QString() : c.calls.back().form, name, args));
}

QString runningHandler()
{
    const Channel& c = channel();
    return c.calls.empty() ? QStringLiteral("-") : c.calls.back().handler;
}

} // namespace shell::trace
