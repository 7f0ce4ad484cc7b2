#include "trace.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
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
} // namespace detail

namespace {

using Clock = std::chrono::steady_clock;

// Times are counted from the moment the program's code was loaded, before its first event.
const Clock::time_point programStart = Clock::now();

// The names of one place events are raised at, made into the line's fields once: a timer's
// ticks or the mouse moving over a control write them again and again.
struct Names {
    // What the site named, to know it again.
    QString form;
    QString control;
    int index = -1;
    std::string event;
    // The handler an event here runs (Command1_Click), and the fields of its lines.
    QString handler;
    std::string formField;    // the form's name, "-" for none
    std::string fields;       // form, control, index and event, each followed by its tab
    std::string handlerField; // the handler and its tab
};

struct Running {
    const Names* names;
    Clock::time_point start;
    std::string result; // the return line's own args, each followed by a space
};

// What the queue holds at most: about a thousand lines. A power of two, so that a position in
// the ring is the count of bytes modulo its size.
constexpr std::size_t queueSize = 64 * 1024;
// How long the writer lets lines gather after it was woken; a queue half full is written at
// once, so that a fast burst is not dropped for the waiting.
constexpr auto gathering = std::chrono::milliseconds(5);
constexpr std::size_t pressing = queueSize / 2;
// How often a writer with nothing to write looks at the queue again (see writeLoop).
constexpr auto idleLook = std::chrono::milliseconds(50);
// How long the end of the program waits for a slow reader to take the last lines.
constexpr auto lastWait = std::chrono::milliseconds(250);
// How many places keep their names made (a program raises its events at a few dozen).
constexpr std::size_t namesKept = 64;

// The lines go out on a thread of their own, so that a handler never waits for the reader.
// The queue is a ring of bytes with one producer, the GUI thread, and one consumer, the
// writer: the frame copies each line in and moves `head` on, the writer writes from the ring
// and moves `tail` on as the reader takes the bytes, so that queueing a line takes no lock,
// no fence, no allocation and no system call. A line that does not fit is dropped and
// counted. The writer sleeps while the ring is empty and is woken once for a burst: the first
// line after it fell asleep wakes it, it lets the lines gather for a moment (until the ring
// is half full) and writes them in one go, waiting for the reader as long as it needs.
struct Channel {
    int fd = -1;
    bool socket = false;
    std::unique_ptr<char[]> ring;       // made when a channel first opens
    std::atomic<std::uint64_t> head{0}; // bytes queued so far (the GUI thread moves it)
    std::atomic<std::uint64_t> tail{0}; // bytes written so far (the writer moves it)
    std::atomic<bool> asleep{false};    // the writer waits for lines and must be woken
    std::mutex lock;
    std::condition_variable wake;    // the writer: lines or the end
    std::condition_variable written; // flush: the writer has written some
    std::atomic<bool> closing{false};
    Clock::time_point closeBy;     // set before closing: when the last lines are given up
    std::atomic<bool> gone{false}; // the reader has gone: the trace ends
    std::thread writer;

    // The rest is the GUI thread's own.
    long long dropped = 0;
    // The handlers running, innermost last.
    std::vector<Running> calls;
    // The names made so far, the most recently used first.
    std::vector<std::unique_ptr<Names>> names;
    // The line being made: its room is kept from line to line.
    std::string line;
    std::string droppedLine;

    bool queued() const { return tail.load() != head.load(); }
    std::uint64_t used() const { return head.load() - tail.load(); }
};

Channel& channel()
{
    // Never destroyed: a program that exits with its trace open (std::exit) must not find a
    // running writer in a destructor, which would abort it; the writer ends with the process.
    static Channel* const c = new Channel;
    return *c;
}

enum class Wrote { All, Gone, TimedOut };

// Writes what is queued now, giving its room back to the queue as the reader takes it, waiting
// for room while the reader is slow, until the deadline where there is one. A socket is sent to
// with MSG_NOSIGNAL; a pipe's SIGPIPE is held back on the writer's thread (see writeLoop), so
// that the program's own handling of the signal stays as it is.
Wrote writeQueued(Channel& c)
{
    std::optional<Clock::time_point> deadline;
    const std::uint64_t end = c.head.load(std::memory_order_acquire);
    std::uint64_t from = c.tail.load(std::memory_order_relaxed);
    while (from < end) {
        const std::size_t at = from % queueSize;
        const std::size_t size = std::min<std::uint64_t>(end - from, queueSize - at);
        const char* data = c.ring.get() + at;
        const ssize_t n = c.socket ? ::send(c.fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT) : ::write(c.fd, data, size);
        if (n > 0) {
            from += std::uint64_t(n);
            c.tail.store(from, std::memory_order_release);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return Wrote::Gone;
        int wait = 100;
        if (!deadline && c.closing)
            deadline = c.closeBy;
        if (deadline) {
            const auto now = Clock::now();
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

// Tells a flush that waits that the writer has got on.
void tellWritten(Channel& c)
{
    {
        const std::lock_guard<std::mutex> held(c.lock);
    }
    c.written.notify_all();
}

void writeLoop(Channel& c)
{
    // SIGPIPE from a write into a pipe whose reader has gone is raised on this thread, where
    // it stays blocked; the write fails with EPIPE and the trace ends.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    for (;;) {
        {
            std::unique_lock<std::mutex> held(c.lock);
            // The frame looks at the flag after its line is in, without a fence (which would
            // cost a line more than all the rest of it): a line queued at the moment the writer
            // falls asleep may miss it, and is written when the writer looks again.
            c.asleep = true;
            while (!c.queued() && !c.closing)
                c.wake.wait_for(held, idleLook);
            c.asleep = false;
            // A burst of events goes out as one write.
            if (!c.closing)
                c.wake.wait_for(held, gathering, [&] { return c.closing.load() || c.used() >= pressing; });
        }
        const Wrote wrote = writeQueued(c);
        if (wrote == Wrote::Gone)
            c.gone = true;
        tellWritten(c);
        if (wrote != Wrote::All || (c.closing && !c.queued()))
            break;
    }
    // Take away a SIGPIPE the writes raised, so that it is never delivered to the program.
    const timespec none{};
    while (sigtimedwait(&pipeSignal, nullptr, &none) > 0) {
    }
}

// The first line after the writer fell asleep wakes it, and the line that fills the ring half
// ends its gathering; the lines between only move the head.
void wakeWriter(Channel& c, bool halfFull)
{
    if (!halfFull && !(c.asleep.load(std::memory_order_relaxed) && c.asleep.exchange(false)))
        return;
    // Once the lock is ours the writer waits (or has seen the line): the notice reaches it.
    {
        const std::lock_guard<std::mutex> held(c.lock);
    }
    c.wake.notify_one();
}

void send(const std::string& line);

void closeChannel()
{
    Channel& c = channel();
    if (c.writer.joinable()) {
        const Clock::time_point closeBy = Clock::now() + lastWait;
        // The lines dropped since the last that fitted are counted by a last Dropped step, once
        // the reader has made room for it.
        if (c.dropped > 0) {
            {
                std::unique_lock<std::mutex> held(c.lock);
                c.wake.notify_one();
                c.written.wait_until(held, closeBy, [&] { return c.gone || c.used() + 256 <= queueSize; });
            }
            send({});
        }
        {
            const std::lock_guard<std::mutex> held(c.lock);
            c.closeBy = closeBy;
            c.closing = true;
        }
        c.wake.notify_all();
        c.writer.join();
    }
    if (c.fd >= 0)
        ::close(c.fd);
    c.fd = -1;
    c.head = 0;
    c.tail = 0;
    c.asleep = false;
    c.dropped = 0;
    c.closing = false;
    c.gone = false;
    detail::on = false;
}

// ---- making a line: appended to a buffer whose room is kept, numbers by std::to_chars

void appendInteger(std::string& out, long long value)
{
    char digits[24];
    const auto made = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, made.ptr);
}

// Milliseconds with three decimals ("12.345").
void appendMilliseconds(std::string& out, Clock::duration elapsed)
{
    const long long us = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
    appendInteger(out, us / 1000);
    const char fraction[4] = {'.', char('0' + us / 100 % 10), char('0' + us / 10 % 10), char('0' + us % 10)};
    out.append(fraction, sizeof fraction);
}

// A coordinate with at most three decimals, rounded half away from zero, without trailing
// zeros ("840", "12.5", "-0.25"). A float times 1000 is exact in a double, so the rounding is
// the exact value's.
void appendNumber(std::string& out, float value)
{
    const double thousandths = std::round(double(value) * 1000);
    if (!std::isfinite(thousandths) || std::fabs(thousandths) >= 1e15) {
        QByteArray text = QByteArray::number(double(value), 'f', 3);
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
        out.append(text.constData(), size_t(text.size()));
        return;
    }
    long long t = static_cast<long long>(thousandths);
    if (t < 0) {
        out += '-';
        t = -t;
    }
    appendInteger(out, t / 1000);
    int fraction = int(t % 1000);
    if (fraction == 0)
        return;
    char decimals[4] = {'.', char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10)};
    std::size_t length = sizeof decimals;
    while (decimals[length - 1] == '0')
        --length;
    out.append(decimals, length);
}

void appendEncoded(std::string& out, const QString& value)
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

void appendArgs(std::string& out, const Args& args)
{
    switch (args.kind) {
    case Args::Kind::Mouse:
        out += "Button=";
        appendInteger(out, args.first);
        out += " Shift=";
        appendInteger(out, args.shift);
        out += " X=";
        appendNumber(out, args.x);
        out += " Y=";
        appendNumber(out, args.y);
        break;
    case Args::Kind::Key:
        out += "KeyCode=";
        appendInteger(out, args.first);
        out += " Shift=";
        appendInteger(out, args.shift);
        break;
    case Args::Kind::None: break;
    }
}

std::string nameField(const QString* name)
{
    return !name || name->isEmpty() ? std::string("-") : name->toStdString();
}

// A site names none where its pointer is null or its name empty.
bool sameName(const QString& kept, const QString* name)
{
    return name ? kept == *name : kept.isEmpty();
}

bool sameSite(const Names& names, const Site& site)
{
    return names.index == site.index && names.event == site.event && sameName(names.control, site.control)
           && sameName(names.form, site.form);
}

// The names of the site, made on its first event.
const Names& namesOf(const Site& site)
{
    Channel& c = channel();
    const auto found = std::find_if(c.names.begin(), c.names.end(), [&](const auto& n) { return sameSite(*n, site); });
    if (found != c.names.end()) {
        std::rotate(c.names.begin(), found, found + 1);
        return *c.names.front();
    }
    // Too many kept: the least recently used that no running handler's lines still need goes.
    if (c.names.size() >= namesKept) {
        const auto unused = std::find_if(c.names.rbegin(), c.names.rend(), [&](const auto& n) {
            return std::none_of(c.calls.begin(), c.calls.end(), [&](const Running& r) { return r.names == n.get(); });
        });
        if (unused != c.names.rend())
            c.names.erase(std::next(unused).base());
    }
    auto made = std::make_unique<Names>();
    made->form = site.form ? *site.form : QString();
    made->control = site.control ? *site.control : QString();
    made->index = site.index;
    made->event = site.event;
    made->handler = handlerName(site.control, site.event);
    made->formField = nameField(site.form);
    made->fields = made->formField + '\t' + nameField(site.control) + '\t'
                   + (site.index >= 0 ? std::to_string(site.index) : std::string("-")) + '\t' + made->event + '\t';
    made->handlerField = made->handler.toStdString() + '\t';
    c.names.insert(c.names.begin(), std::move(made));
    return *c.names.front();
}

// A line up to its names: the time, the depth and the kind, each followed by its tab.
std::string& lineStart(std::string& line, Clock::time_point now, const char* kind)
{
    line.clear();
    appendMilliseconds(line, now - programStart);
    line += '\t';
    appendInteger(line, static_cast<long long>(channel().calls.size()));
    line += '\t';
    line += kind;
    line += '\t';
    return line;
}

// A step's line, args and all; the form's field is "-" where there is none.
void makeStep(std::string& line, const std::string& formField, const char* name, StepArgs args)
{
    lineStart(line, Clock::now(), "step");
    line += formField;
    line += "\t-\t-\t";
    line += name;
    line += "\t-\t";
    bool first = true;
    for (const auto& [key, value] : args) {
        if (!first)
            line += ' ';
        first = false;
        line += key;
        line += '=';
        appendEncoded(line, value);
    }
    line += '\n';
}

// The form field of the innermost running handler, "-" where none runs.
const std::string& runningForm()
{
    static const std::string none("-");
    const Channel& c = channel();
    return c.calls.empty() ? none : c.calls.back().names->formField;
}

// Copies bytes into the ring at the head (the room is there).
void enqueue(Channel& c, std::uint64_t& at, const std::string& bytes)
{
    const std::size_t offset = at % queueSize;
    const std::size_t first = std::min(bytes.size(), queueSize - offset);
    std::memcpy(c.ring.get() + offset, bytes.data(), first);
    std::memcpy(c.ring.get(), bytes.data() + first, bytes.size() - first);
    at += bytes.size();
}

// Queues one line for the writer, after the count of lines dropped before it where there
// were such; a line that does not fit is dropped and counted. An empty line queues the count
// alone.
void send(const std::string& line)
{
    Channel& c = channel();
    if (c.gone) {
        // The reader has gone: the trace ends here.
        detail::on = false;
        return;
    }
    const std::uint64_t from = c.head.load(std::memory_order_relaxed);
    const std::uint64_t written = c.tail.load(std::memory_order_acquire);
    const std::uint64_t room = queueSize - (from - written);
    std::uint64_t at = from;
    // While the queue is full, a line is counted without making the Dropped step.
    if (line.size() > room) {
        ++c.dropped;
        return;
    }
    if (c.dropped > 0) {
        std::string& dropped = c.droppedLine;
        makeStep(dropped, runningForm(), "Dropped", {{"n", QString::number(c.dropped)}});
        if (dropped.size() + line.size() > room) {
            ++c.dropped;
            return;
        }
        enqueue(c, at, dropped);
        c.dropped = 0;
    }
    enqueue(c, at, line);
    c.head.store(at, std::memory_order_release);
    wakeWriter(c, from - written < pressing && at - written >= pressing);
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
    if (!c.ring)
        c.ring.reset(new char[queueSize]);
    detail::on = true;
    c.writer = std::thread([&c] { writeLoop(c); });
    c.line = "formsuite-trace\t1\t" + program.toStdString() + '\t' + std::to_string(::getpid()) + '\n';
    send(c.line);
}

bool flush(int milliseconds)
{
    Channel& c = channel();
    if (!c.writer.joinable())
        return true;
    std::unique_lock<std::mutex> held(c.lock);
    // A writer that missed the last lines as it fell asleep is woken now.
    if (c.queued())
        c.wake.notify_one();
    const bool written = c.written.wait_for(held, std::chrono::milliseconds(milliseconds),
                                            [&] { return !c.queued() || c.gone.load(); });
    if (c.gone)
        detail::on = false;
    return written && !c.gone;
}

void close()
{
    closeChannel();
    Channel& c = channel();
    c.calls.clear();
    c.names.clear();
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
    const Names& names = namesOf(site);
    // One reading of the clock: the line's time is the handler's start.
    const Clock::time_point now = Clock::now();
    std::string& line = lineStart(c.line, now, "event");
    line += names.fields;
    line += names.handlerField;
    appendArgs(line, args);
    line += '\n';
    send(line);
    c.calls.push_back({&names, now, {}});
}

void Call::setResult(const QString& key, const QString& value)
{
    Channel& c = channel();
    if (!active_ || c.calls.empty())
        return;
    std::string& result = c.calls.back().result;
    result = key.toStdString() + '=';
    appendEncoded(result, value);
    result += ' ';
}

Call::~Call()
{
    Channel& c = channel();
    if (!active_ || c.calls.empty())
        return;
    const Running running = std::move(c.calls.back());
    c.calls.pop_back();
    if (!on())
        return;
    const Clock::time_point now = Clock::now();
    std::string& line = lineStart(c.line, now, "return");
    line += running.names->fields;
    line += running.names->handlerField;
    line += running.result;
    line += "ms=";
    appendMilliseconds(line, now - running.start);
    line += '\n';
    send(line);
}

void unansweredLine(const Site& site, const Args& args)
{
    Channel& c = channel();
    const Names& names = namesOf(site);
    std::string& line = lineStart(c.line, Clock::now(), "unanswered");
    line += names.fields;
    line += "-\t";
    appendArgs(line, args);
    line += '\n';
    send(line);
}

void step(const QString* form, const char* name, StepArgs args)
{
    if (!on())
        return;
    Channel& c = channel();
    makeStep(c.line, form ? nameField(form) : runningForm(), name, args);
    send(c.line);
}

QString runningHandler()
{
    const Channel& c = channel();
    return c.calls.empty() ? QStringLiteral("-") : c.calls.back().names->handler;
}

} // namespace shell::trace
