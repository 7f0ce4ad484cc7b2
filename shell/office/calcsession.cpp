#include "calcsession.h"

#include "calcprotocol.h"
#include "leftovers.h"
#include "errors.h"
#include "paths.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {

namespace protocol = calc::protocol;

std::weak_ptr<CalcSession> g_session;
CalcSession::Started g_lastStarted;
int g_connectTimeoutMs = protocol::kConnectTimeoutMs;

// A request's line: the fields' bytes, a path's as they are, also where they are not UTF-8.
QByteArray requestLine(const QStringList& fields)
{
    std::vector<std::string> bytes;
    for (const QString& f : fields)
        bytes.push_back(encodePath(f).toStdString());
    return QByteArray::fromStdString(protocol::joinLine(bytes));
}

QStringList answerFields(const QByteArray& line)
{
    QStringList fields;
    for (const std::string& f : protocol::splitLine(std::string_view(line.constData(), size_t(line.size()))))
        fields << decodePath(QByteArray::fromStdString(f));
    return fields;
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

const QString kEnded = QStringLiteral("call\tthe office has ended");

// How long a session's end waits for a helper that has nothing left to do (its office quit
// already, or never started): then no helper is left once the program goes on. A helper
// that still has an office to end does so on its own, without holding up the program (a
// window that is closing, say); it is asked by a signal only when it takes far too long.
constexpr int kEndGraceMs = 500;
constexpr int kAskAgainMs = 8000;
constexpr int kKillMs = 10000;

// The helpers let go of, until they are deleted: also when the program ends first, a helper
// that is still ending its office is neither killed nor lost (it then gets its death signal
// and ends its office all the same).
std::set<QProcess*>& leaving()
{
    static auto* helpers = new std::set<QProcess*>;
    return *helpers;
}

void letGo(QProcess* helper)
{
    helper->closeWriteChannel(); // the helper's input ends: it ends its office and leaves
    if (helper->state() != QProcess::NotRunning)
        helper->waitForFinished(kEndGraceMs);
    leaving().insert(helper);
    QObject::connect(helper, &QObject::destroyed, [helper] { leaving().erase(helper); });
    // Deleted later: this may be the helper's own signal that runs now.
    if (helper->state() == QProcess::NotRunning) {
        helper->deleteLater();
        return;
    }
    QObject::connect(helper, &QProcess::finished, helper, &QObject::deleteLater);
    QTimer::singleShot(kAskAgainMs, helper, [helper] { helper->terminate(); });
    QTimer::singleShot(kKillMs, helper, [helper] { helper->kill(); });
}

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

void CalcSession::setConnectTimeout(int ms)
{
    g_connectTimeoutMs = ms > 0 ? ms : protocol::kConnectTimeoutMs;
}

void CalcSession::launch()
{
    const QByteArray program = helperPath();
    if (program.isEmpty())
        raise(ErrorCode::CannotCreateObject, kServer);
    // A helper that dies mid-request must show as a failed request, not end the program.
    static const bool pipeSignalIgnored = (std::signal(SIGPIPE, SIG_IGN), true);
    (void)pipeSignalIgnored;
    auto* helper = new QProcess;
    helper->setProgram(decodePath(program));
    helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const pid_t parent = getpid();
    helper->setChildProcessModifier([program, parent] {
        // Only calls that are safe between fork and exec.
        std::signal(SIGPIPE, SIG_DFL);
        // A group of its own: a signal to the program's whole group (a terminal's Ctrl+C, a
        // test harness stopping the group) ends the program, and the helper then cleans up
        // after it instead of dying with it.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        // The helper is started by the bytes of its path: a folder whose name is not UTF-8
        // has no name Qt could pass on.
        char* argv[] = {const_cast<char*>(program.constData()), nullptr};
        execv(argv[0], argv);
        _exit(127);
    });
    helper->start(QIODevice::ReadWrite);
    if (!helper->waitForStarted()) {
        delete helper;
        raise(ErrorCode::CannotCreateObject, kServer);
    }
    helper_ = helper;
    pid_ = pid_t(helper->processId());
    // Whoever holds the helper then, a helper that was killed or crashed left its office's
    // folder and pipes: they go as soon as it is seen gone, not only when the program ends
    // (which may be by a signal that leaves no time for it).
    QObject::connect(helper, &QProcess::finished, helper, [pid = pid_](int, QProcess::ExitStatus status) {
        if (status == QProcess::CrashExit)
            calc::clearUpAfter(pid);
    });
    QObject::connect(helper, &QProcess::readyReadStandardOutput, helper, [this] { readable(); });
    finished_ = QObject::connect(helper, &QProcess::finished, helper, [this] { helperFinished(); });
    QStringList answer;
    QString failure;
    g_lastStarted = {pid_, 0, {}};
    // The office's connect timeout ends a start that hangs; this one only catches a helper
    // gone wrong.
    if (!tryRequest({QString::fromLatin1(protocol::kStart), QString::number(g_connectTimeoutMs)}, &answer, &failure,
                    g_connectTimeoutMs + 15000)) {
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

void CalcSession::end(bool failWaiting)
{
    if (watchdog_) {
        // It may be the timer whose signal is running now.
        watchdog_->stop();
        watchdog_.release()->deleteLater();
    }
    std::deque<Waiting> waiting;
    waiting.swap(waiting_);
    if (QProcess* helper = std::exchange(helper_, nullptr)) {
        QObject::disconnect(finished_);
        QObject::disconnect(helper, &QProcess::readyReadStandardOutput, nullptr, nullptr);
        letGo(helper);
    }
    pid_ = 0;
    if (failWaiting)
        for (Waiting& w : waiting)
            w.done(false, {}, kEnded);
}

bool CalcSession::readLine(QByteArray* line, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    ++awaiting_;
    for (;;) {
        const qsizetype nl = pending_.indexOf('\n');
        if (nl >= 0) {
            *line = pending_.left(nl);
            pending_.remove(0, nl + 1);
            --awaiting_;
            return true;
        }
        if (!helper_ || helperEnded_ || deadline.hasExpired()) {
            --awaiting_;
            return false;
        }
        // The answer is awaited without running the event loop: nothing else of the program
        // runs meanwhile. The wait ends early when the helper does.
        helper_->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        pending_ += helper_->readAllStandardOutput();
    }
}

bool CalcSession::send(const QStringList& fields, QString* failure)
{
    if (!helper_ || helperEnded_ || helper_->state() != QProcess::Running) {
        *failure = kEnded;
        return false;
    }
    const QByteArray line = requestLine(fields);
    if (helper_->write(line) != line.size()) {
        end(true);
        *failure = QStringLiteral("call\tthe helper has ended");
        return false;
    }
    return true;
}

namespace {

bool parseAnswer(const QByteArray& reply, QStringList* answer, QString* failure)
{
    const QStringList parts = answerFields(reply);
    if (parts.value(0) == QLatin1String(protocol::kOk)) {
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
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QByteArray reply;
        if (!readLine(&reply, int(std::max<qint64>(0, deadline.remainingTime())))) {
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
    if (!helper_)
        return;
    pending_ += helper_->readAllStandardOutput();
    // A request awaited at once reads its own answer, and those before it.
    if (awaiting_ > 0)
        return;
    for (;;) {
        const qsizetype nl = pending_.indexOf('\n');
        if (nl < 0 || waiting_.empty())
            return;
        const QByteArray line = pending_.left(nl);
        pending_.remove(0, nl + 1);
        answerWaiting(line);
    }
}

void CalcSession::helperFinished()
{
    // Within a request awaited at once, the request sees it and ends the session.
    helperEnded_ = true;
    if (awaiting_ == 0)
        end(true);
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
    if (kind == QLatin1String(protocol::kNoOffice))
        raise(ErrorCode::CannotCreateObject, kServer);
    if (kind == QLatin1String(protocol::kNoFile))
        raise(ErrorCode::FileNotFound, fields.value(1));
    raise(ErrorCode::AutomationFailed, text);
}

} // namespace shell
