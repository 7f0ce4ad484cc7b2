/*
 * Writes a tab-separated trace of events, steps and returns to the socket or descriptor named in
 * FORMSUITE_TRACE. open fills the one Channel that the other functions share; a Call made while
 * tracing is on pushes an entry on its stack and pops it when destroyed, and the stack gives lines
 * their depth and steps their default form. Lines leave through send, which does not wait for a
 * slow reader but drops and counts them. A write that fails for good closes the channel and turns
 * tracing off.
 */
#include "trace.h"

#include <QByteArray>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <cerrno>
#include <fcntl.h>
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

double millisecondsSince(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// Holds what the "return" line repeats from the "event" line. The event text is kept as a pointer
// and must outlive the call.
struct Running {
    QString form;
    QString control;
    int index;
    const char* event;
    QString handler;
    std::chrono::steady_clock::time_point start;
    QByteArray result;
};

struct Channel {
    int fd = -1;
    bool socket = false;
    // The end of a line that the reader took only in part: it goes out before anything else.
    QByteArray rest;
    long long dropped = 0;
    // closeChannel leaves this stack alone, so that calls still running when a write fails can pop
    // their own entries.
    std::vector<Running> calls;
};

Channel& channel()
{
    static Channel c;
    return c;
}

void closeChannel()
{
    Channel& c = channel();
    if (c.fd >= 0)
        ::close(c.fd);
    c.fd = -1;
    c.rest.clear();
    c.dropped = 0;
    detail::on = false;
}

// Writes without blocking and without SIGPIPE: a socket is sent to with MSG_NOSIGNAL; for a
// pipe the signal is held back on this thread for the one write, and the one it raised taken
// away again, so that the program's own handling of SIGPIPE stays as it is.
ssize_t writeSome(const char* data, size_t size)
{
    Channel& c = channel();
    if (c.socket)
        return ::send(c.fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE that was already pending belongs to the program and merges with one raised here,
    // so in that case nothing is taken away.
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    const ssize_t written = ::write(c.fd, data, size);
    // Saved because the signal calls below may change errno, which put reads to tell a full buffer
    // from a lost reader.
    const int error = errno;
    if (written < 0 && error == EPIPE && !wasPending) {
        const timespec none{};
        while (sigtimedwait(&pipeSignal, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return written;
}

// Whole also covers a write taken only in part, whose tail is then in Channel::rest; callers that
// need to know check rest as well.
enum class Put { Whole, Full, Gone };

// Writes the bytes, keeping what a socket did not take; Full where nothing fit.
Put put(const QByteArray& bytes)
{
    Channel& c = channel();
    ssize_t written;
    do
        written = writeSome(bytes.constData(), size_t(bytes.size()));
    while (written < 0 && errno == EINTR);
    if (written < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return Put::Full;
        closeChannel();
        return Put::Gone;
    }
    // Of a 120-byte line with 80 bytes taken, the last 40 are stored.
    if (written < bytes.size())
        c.rest = bytes.mid(written);
    return Put::Whole;
}

bool putRest()
{
    Channel& c = channel();
    if (c.rest.isEmpty())
        return true;
    const QByteArray rest = std::exchange(c.rest, {});
    return put(rest) == Put::Whole && c.rest.isEmpty();
}

void appendEncoded(QByteArray& out, const QString& value)
{
    // Encodes the separators of the line format, and "%" itself so that decoding is unambiguous:
    // "50% a" becomes "50%25%20a". Working byte by byte is sound because the bytes of a multi-byte
    // UTF-8 character never equal an ASCII one.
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
    // Three decimals guarantee a point, so the loop cannot eat zeros of the whole part: 100.000
    // gives "100" and 12.500 gives "12.5". A tiny negative such as -0.0001 ends up as "-0", hence
    // the last check.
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

// Names are not encoded, so they must contain no tab or line break; "-" keeps an empty field
// visible.
void appendName(QByteArray& out, const QString& name)
{
    out += name.isEmpty() ? QByteArray("-") : name.toUtf8();
}

// Builds the eight leading fields, each closed by a tab; arguments or results follow. The depth is
// the stack size at this moment: the outermost call writes its "event" before the push and its
// "return" after the pop, both at 0, while steps inside it show 1.
QByteArray lineStart(const char* kind, const QString& form, const QString& control, int index, const char* name,
                     const QString& handler)
{
    QByteArray line = QByteArray::number(millisecondsSince(programStart), 'f', 3);
    line += '\t' + QByteArray::number(qsizetype(channel().calls.size())) + '\t' + kind + '\t';
    appendName(line, form);
    line += '\t';
    appendName(line, control);
    line += '\t';
    line += index >= 0 ? QByteArray::number(index) : QByteArray("-");
    line += '\t';
    line += name;
    line += '\t';
    appendName(line, handler);
    line += '\t';
    return line;
}

QByteArray stepLine(const QString& form, const char* name, StepArgs args)
{
    QByteArray line = lineStart("step", form, {}, -1, name, {});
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

// Sends one line: after the rest of a line cut short, and after the count of lines dropped
// before it; where it does not fit it is dropped and counted too.
void send(const QByteArray& line)
{
    Channel& c = channel();
    if (c.fd < 0)
        return;
    if (!putRest()) {
        // When the reader is gone, closeChannel has already reset the count, so only an open
        // channel counts this line.
        if (c.fd >= 0)
            ++c.dropped;
        return;
    }
    if (c.dropped > 0) {
        const QString form = c.calls.empty() ? QString() : c.calls.back().form;
        // After three drops this sends n=3. If that does not fit, the current line is the fourth;
        // if it goes out only in part, the count restarts at 1 with the current line, which must
        // not land in the middle of the cut one.
        switch (put(stepLine(form, "Dropped", {{"n", QString::number(c.dropped)}}))) {
        case Put::Whole: c.dropped = 0; break;
        case Put::Full: ++c.dropped; return;
        case Put::Gone: return;
        }
        if (!c.rest.isEmpty()) {
            ++c.dropped;
            return;
        }
    }
    if (put(line) == Put::Full)
        ++c.dropped;
}

bool openSocket(Channel& c, const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be shorter than sun_path, so that the zeroed structure still ends it with a
    // NUL.
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // The socket does not block, so a connection that cannot be made at once counts as a failure.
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
    // F_GETFL fails for a number that is not an open descriptor, and one open only for reading is
    // refused. Once accepted, the descriptor belongs to the channel, which closes it.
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
    // Removed from the environment so that programs started from here do not inherit it and write
    // to the same channel.
    qunsetenv("FORMSUITE_TRACE");
    closeChannel();
    Channel& c = channel();
    c.calls.clear();
    const bool opened = where.startsWith("fd:")     ? openDescriptor(c, where.mid(3))
                        : where.startsWith("unix:") ? openSocket(c, where.mid(5))
                                                    : false;
    if (!opened)
        return;
    // Set before the header line is sent: if that write fails, closeChannel must have the last
    // word and switch it off again.
    detail::on = true;
    send("formsuite-trace\t1\t" + program.toUtf8() + '\t' + QByteArray::number(qint64(::getpid())) + '\n');
}

void close()
{
    closeChannel();
    // A Call still alive now finds the stack empty and does nothing in its destructor.
    channel().calls.clear();
}

QString handlerName(const QString* control, const char* event)
{
    // A null control means the form itself: "Load" gives "Form_Load", while control "Command1"
    // with "Click" gives "Command1_Click".
    return (control ? *control : QStringLiteral("Form")) + QLatin1Char('_') + QLatin1String(event);
}

Call::Call(const Site& site, const Args& args)
{
    // A Call begun with tracing off pushes nothing and stays inactive, so its destructor pops
    // nothing even if tracing has started since.
    if (!on())
        return;
    active_ = true;
    Channel& c = channel();
    Running running{site.form ? *site.form : QString(), site.control ? *site.control : QString(), site.index,
                    site.event, handlerName(site.control, site.event), {}, {}};
    QByteArray line = lineStart("event", running.form, running.control, running.index, running.event, running.handler);
    appendArgs(line, args);
    send(line + '\n');
    // Taken after the send, so that the reported duration leaves out writing the "event" line.
    running.start = std::chrono::steady_clock::now();
    c.calls.push_back(std::move(running));
}

void Call::setResult(const QString& key, const QString& value)
{
    Channel& c = channel();
    if (!active_ || c.calls.empty())
        return;
    // Goes to the innermost running call, so no nested Call may be alive here. A second result
    // replaces the first; the closing space separates it from the time, as in "Cancel=1 ms=0.250".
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
    // Popped before the check of on(), so the stack stays balanced when the channel was closed
    // during the call.
    Running running = std::move(c.calls.back());
    c.calls.pop_back();
    if (!on())
        return;
    QByteArray line = lineStart("return", running.form, running.control, running.index, running.event, running.handler);
    line += running.result + "ms=" + QByteArray::number(millisecondsSince(running.start), 'f', 3) + '\n';
    send(line);
}

// Pushes no entry, as no handler runs; the handler field is "-". Without an open channel, send
// discards the line.
void unansweredLine(const Site& site, const Args& args)
{
    QByteArray line = lineStart("unanswered", site.form ? *site.form : QString(),
                                site.control ? *site.control : QString(), site.index, site.event, {});
    appendArgs(line, args);
    send(line + '\n');
}

void step(const QString* form, const char* name, StepArgs args)
{
    if (!on())
        return;
    const Channel& c = channel();
    // Without a form of its own, the step takes that of the innermost call, or "-" outside any
    // call.
    send(stepLine(form ? *form : c.calls.empty() ? QString() : c.calls.back().form, name, args));
}

QString runningHandler()
{
    const Channel& c = channel();
    return c.calls.empty() ? QStringLiteral("-") : c.calls.back().handler;
}

} // namespace shell::trace
