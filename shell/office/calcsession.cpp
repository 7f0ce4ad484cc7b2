#include "calcsession.h"

#include "leftovers.h"
#include "errors.h"
#include "paths.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace shell {

namespace {

std::weak_ptr<CalcSession> g_session;
CalcSession::Started g_lastStarted;

QByteArray encodeField(const QString& field)
{
    QByteArray out;
    // A path's bytes go as they are, also where they are not UTF-8.
    for (char c : encodePath(field)) {
        switch (c) {
        case '%': out += "%25"; break;
        case '\t': out += "%09"; break;
        case '\n': out += "%0A"; break;
        case '\r': out += "%0D"; break;
        default: out += c;
        }
    }
    return out;
}

QString decodeField(const QByteArray& field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '%' && i + 2 < field.size()) {
            out += char(field.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += field[i];
        }
    }
    return decodePath(out);
}

// The helper sits next to the programs; tests run from another folder and find it in the
// programs' folder through App.Path. The path is the folder's own bytes: a folder whose name
// is not UTF-8 still holds the helper.
QByteArray helperPath()
{
    for (const QString& folder : {executableFolder(), App::Path()}) {
        const QByteArray path = encodePath(folder + QStringLiteral("/calcagent"));
        struct stat st {};
        if (::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.constData(), X_OK) == 0)
            return path;
    }
    return {};
}

const QString kServer = QStringLiteral("Calc.Application");

} // namespace

std::shared_ptr<CalcSession> CalcSession::existing()
{
    return g_session.lock();
}

std::shared_ptr<CalcSession> CalcSession::acquire()
{
    if (auto s = g_session.lock(); s && !s->officeGone_ && s->pid_ > 0)
        return s;
    std::shared_ptr<CalcSession> s(new CalcSession());
    s->launch();
    g_session = s;
    return s;
}

void CalcSession::launch()
{
    const QByteArray program = helperPath();
    if (program.isEmpty())
        raise(ErrorCode::CannotCreateObject, kServer);
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0)
        raise(ErrorCode::CannotCreateObject, kServer);
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        raise(ErrorCode::CannotCreateObject, kServer);
    }
    // A helper that dies mid-request must show as a failed write, not end the program.
    static const bool pipeSignalIgnored = (std::signal(SIGPIPE, SIG_IGN), true);
    (void)pipeSignalIgnored;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec.
        std::signal(SIGPIPE, SIG_DFL);
        // A group of its own: a signal to the program's whole group (a terminal's Ctrl+C, a
        // test harness stopping the group) ends the program, and the helper then cleans up
        // after it instead of dying with it.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        dup2(in[0], 0);
        dup2(out[1], 1);
        char* argv[] = {const_cast<char*>(program.constData()), nullptr};
        execv(argv[0], argv);
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    if (pid < 0) {
        close(in[1]);
        close(out[0]);
        raise(ErrorCode::CannotCreateObject, kServer);
    }
    pid_ = pid;
    toHelper_ = in[1];
    fromHelper_ = out[0];
    // A helper that is killed while nothing is asked of it is seen at once, so that its
    // office's folder and pipes go then, not only when the program ends (which may be by a
    // signal that leaves no time for it).
    if (QCoreApplication::instance()) {
        notifier_ = std::make_unique<QSocketNotifier>(fromHelper_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readable(); });
    }
    // The office's own connect timeout is 30 s; this one only catches a helper gone wrong.
    QStringList answer;
    QString failure;
    g_lastStarted = {pid_, 0, {}};
    if (!tryRequest({QStringLiteral("start")}, &answer, &failure, 45000)) {
        end();
        raise(ErrorCode::CannotCreateObject, kServer);
    }
    g_lastStarted.office = pid_t(answer.value(0).toLongLong());
    g_lastStarted.folder = answer.value(1);
}

CalcSession::Started CalcSession::lastStarted()
{
    return g_lastStarted;
}

CalcSession::~CalcSession()
{
    end();
}

namespace {

// Lets go of a notifier or timer that may be the one whose signal is running now.
template <class T>
void dispose(std::unique_ptr<T>& object)
{
    if (!object)
        return;
    if constexpr (std::is_same_v<T, QSocketNotifier>)
        object->setEnabled(false);
    else
        object->stop();
    object.release()->deleteLater();
}

} // namespace

void CalcSession::end(bool failWaiting)
{
    dispose(notifier_);
    dispose(watchdog_);
    std::deque<Waiting> waiting;
    waiting.swap(waiting_);
    if (toHelper_ >= 0) {
        close(toHelper_); // the helper's input ends: it kills the office and leaves
        toHelper_ = -1;
    }
    if (fromHelper_ >= 0) {
        close(fromHelper_);
        fromHelper_ = -1;
    }
    if (pid_ > 0) {
        // The helper asks its office to quit and waits for it a few seconds at most.
        bool gone = false;
        int status = 0;
        for (int i = 0; i < 800 && !gone; ++i) {
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            gone = r == pid_ || (r < 0 && errno == ECHILD);
            if (!gone)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!gone) {
            ::kill(pid_, SIGTERM);
            for (int i = 0; i < 200 && !gone; ++i) {
                const pid_t r = waitpid(pid_, &status, WNOHANG);
                gone = r == pid_ || (r < 0 && errno == ECHILD);
                if (!gone)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        if (!gone) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        // A helper that ended by a signal (killed, crashed) left its office's files.
        if (WIFSIGNALED(status))
            calc::clearUpAfter(pid_);
        pid_ = 0;
    }
    if (failWaiting)
        for (Waiting& w : waiting)
            w.done(false, {}, QStringLiteral("call\tthe office has ended"));
}

bool CalcSession::readLine(QByteArray* line, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qsizetype nl = pending_.indexOf('\n');
        if (nl >= 0) {
            *line = pending_.left(nl);
            pending_.remove(0, nl + 1);
            return true;
        }
        const int left = timeoutMs - int(clock.elapsed());
        if (left <= 0 || fromHelper_ < 0)
            return false;
        pollfd p{fromHelper_, POLLIN, 0};
        const int r = poll(&p, 1, left);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        char buf[4096];
        const ssize_t n = read(fromHelper_, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        pending_.append(buf, n);
    }
}

bool CalcSession::send(const QStringList& fields, QString* failure)
{
    if (toHelper_ < 0) {
        *failure = QStringLiteral("call\tthe office has ended");
        return false;
    }
    QByteArray line;
    for (const QString& f : fields) {
        if (!line.isEmpty())
            line += '\t';
        line += encodeField(f);
    }
    line += '\n';
    const char* p = line.constData();
    qsizetype left = line.size();
    while (left > 0) {
        const ssize_t n = write(toHelper_, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            end(true);
            *failure = QStringLiteral("call\tthe helper has ended");
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

namespace {

bool parseAnswer(const QByteArray& reply, QStringList* answer, QString* failure)
{
    QStringList parts;
    for (const QByteArray& f : reply.split('\t'))
        parts << decodeField(f);
    if (parts.value(0) == QStringLiteral("ok")) {
        *answer = parts.mid(1);
        return true;
    }
    *failure = parts.mid(1).join(QLatin1Char('\t'));
    return false;
}

} // namespace

// The oldest request sent for later gets this answer.
void CalcSession::answerWaiting(const QByteArray& line)
{
    Waiting w = std::move(waiting_.front());
    waiting_.pop_front();
    if (waiting_.empty() && watchdog_)
        watchdog_->stop();
    QStringList answer;
    QString failure;
    const bool ok = parseAnswer(line, &answer, &failure);
    w.done(ok, answer, failure);
}

bool CalcSession::tryRequest(const QStringList& fields, QStringList* answer, QString* failure, int timeoutMs)
{
    answer->clear();
    // The helper answers in the order of the requests: first those sent earlier for later,
    // then this one. A request that an earlier one's answer makes meanwhile comes after it.
    size_t ahead = waiting_.size();
    if (!send(fields, failure))
        return false;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QByteArray reply;
        if (!readLine(&reply, std::max(0, timeoutMs - int(clock.elapsed())))) {
            end(true);
            *failure = QStringLiteral("call\tthe office did not answer");
            return false;
        }
        if (ahead > 0 && !waiting_.empty()) {
            --ahead;
            answerWaiting(reply);
            continue;
        }
        return parseAnswer(reply, answer, failure);
    }
}

void CalcSession::requestLater(const QStringList& fields, Reply done, int timeoutMs)
{
    QString failure;
    if (!send(fields, &failure)) {
        QTimer::singleShot(0, [done, failure] { done(false, {}, failure); });
        return;
    }
    if (!clock_.isValid())
        clock_.start();
    waiting_.push_back({std::move(done), clock_.elapsed() + timeoutMs});
    if (!watchdog_) {
        watchdog_ = std::make_unique<QTimer>();
        watchdog_->setSingleShot(true);
        QObject::connect(watchdog_.get(), &QTimer::timeout, [this] { overdue(); });
    }
    watchdog_->start(int(std::max<qint64>(0, waiting_.front().deadline - clock_.elapsed())));
}

void CalcSession::readable()
{
    for (;;) {
        const qsizetype nl = pending_.indexOf('\n');
        if (nl >= 0 && !waiting_.empty()) {
            const QByteArray line = pending_.left(nl);
            pending_.remove(0, nl + 1);
            answerWaiting(line);
            continue;
        }
        // With nothing asked for later, only the helper's end comes here: the answers to
        // requests awaited at once are read by those requests.
        if (fromHelper_ < 0)
            return;
        pollfd p{fromHelper_, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0)
            return;
        char buf[4096];
        const ssize_t n = read(fromHelper_, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            end(true); // the helper is gone
            return;
        }
        pending_.append(buf, n);
    }
}

void CalcSession::overdue()
{
    if (!waiting_.empty() && clock_.elapsed() >= waiting_.front().deadline)
        end(true);
    else if (!waiting_.empty() && watchdog_)
        watchdog_->start(int(std::max<qint64>(0, waiting_.front().deadline - clock_.elapsed())));
}

QStringList CalcSession::request(const QStringList& fields, int timeoutMs)
{
    QStringList answer;
    QString failure;
    if (tryRequest(fields, &answer, &failure, timeoutMs))
        return answer;
    const QString kind = failure.section(QLatin1Char('\t'), 0, 0);
    const QString text = failure.section(QLatin1Char('\t'), 1);
    if (kind == QStringLiteral("nooffice"))
        raise(ErrorCode::CannotCreateObject, kServer);
    if (kind == QStringLiteral("nofile"))
        raise(ErrorCode::FileNotFound, fields.value(1));
    raise(ErrorCode::AutomationFailed, text);
}

} // namespace shell
