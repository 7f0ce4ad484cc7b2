#include "launch.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>
#include <set>
#include <utility>

namespace gallery {

namespace {

constexpr int longestShownLine = 300;

// A line a program wrote, shown safely: control characters as escapes, invalid UTF-8 as
// replacement characters, a very long line cut.
QString shownLine(const QByteArray& line)
{
    const QString text = QString::fromUtf8(line);
    QString shown;
    for (const QChar c : text) {
        if (shown.size() >= longestShownLine) {
            shown += QChar(0x2026);
            break;
        }
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            shown += c == u'\t' ? QStringLiteral(" ") : QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            shown += c;
    }
    return shown;
}

// A started program and what the launcher keeps of its standard error. It has no parent and
// deletes itself once the program has ended: destroying a QProcess kills its program, and a
// program the user started stays when the launcher is closed. When the launcher ends first,
// the program's standard error pipe closes; it ignores SIGPIPE (see below), so writing there
// then fails quietly instead of ending it.
// A trace descriptor stays open in the program (and only there: the launcher opens it
// close-on-exec).
class WatchedProcess : public QProcess {
public:
    explicit WatchedProcess(int traceFd)
    {
        setProcessChannelMode(QProcess::ForwardedOutputChannel);
        setStandardInputFile(QProcess::nullDevice());
        setChildProcessModifier([traceFd] {
            std::signal(SIGPIPE, SIG_IGN);
            if (traceFd >= 0)
                ::fcntl(traceFd, F_SETFD, 0);
        });
        connect(this, &QProcess::readyReadStandardError, this, [this] { take(readAllStandardError()); });
    }

    void take(const QByteArray& bytes)
    {
        if (bytes.isEmpty())
            return;
        // Passed on as it comes, so that a terminal that started the launcher still shows it.
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(STDERR_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        partial_ += bytes;
        qsizetype end;
        while ((end = partial_.indexOf('\n')) >= 0) {
            keep(partial_.left(end));
            partial_.remove(0, end + 1);
        }
        // A line without an end that grows without bound is kept as far as it is shown.
        if (partial_.size() > 4 * longestShownLine)
            partial_.truncate(4 * longestShownLine);
    }

    QStringList lastLines()
    {
        take(readAllStandardError());
        if (!partial_.isEmpty())
            keep(std::exchange(partial_, {}));
        QStringList shown;
        for (const QByteArray& line : lines_)
            shown << shownLine(line);
        return shown;
    }

    QElapsedTimer sinceStart;

private:
    void keep(const QByteArray& line)
    {
        if (line.trimmed().isEmpty())
            return;
        lines_.push_back(line.left(4 * longestShownLine));
        if (lines_.size() > size_t(reportedLines))
            lines_.pop_front();
    }

    QByteArray partial_;
    std::deque<QByteArray> lines_;
};

// The programs that still run. They are never destroyed while they run, so they are held here,
// in a set that is never destroyed either, until they end: a program outlives the launcher,
// and what the launcher keeps of it stays reachable to the last.
std::set<WatchedProcess*>& stillRunning()
{
    static auto* running = new std::set<WatchedProcess*>;
    return *running;
}

} // namespace

bool startWatched(const QString& executable, const QString& folder, const EarlyEndHandler& failed, int traceFd)
{
    // The launcher passes on what its programs write to standard error: a closed reader there
    // (a terminal gone) must not end it.
    static const bool pipeSignalIgnored = (std::signal(SIGPIPE, SIG_IGN), true);
    (void)pipeSignalIgnored;

    auto* process = new WatchedProcess(traceFd);
    if (traceFd >= 0) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FORMSUITE_TRACE"), QStringLiteral("fd:%1").arg(traceFd));
        process->setProcessEnvironment(environment);
    }
    process->setProgram(executable);
    process->setWorkingDirectory(folder);
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    process->sinceStart.start();
    stillRunning().insert(process);
    QObject::connect(process, &QProcess::finished, process, [process, failed](int code, QProcess::ExitStatus status) {
        const bool early = process->sinceStart.elapsed() < startWindowMs;
        const bool bySignal = status == QProcess::CrashExit;
        const QStringList lines = process->lastLines();
        stillRunning().erase(process);
        process->deleteLater();
        if (early && (bySignal || code != 0) && failed)
            failed({bySignal, code, lines});
    });
    return true;
}

TraceChannel::TraceChannel(std::function<void(const QByteArray&)> received, std::function<void()> ended)
    : received_(std::move(received)), ended_(std::move(ended))
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    read_ = fds[0];
    write_ = fds[1];
    ::fcntl(read_, F_SETFL, ::fcntl(read_, F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(qintptr(read_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readReady(); });
}

TraceChannel::~TraceChannel()
{
    closeWriteEnd();
    if (read_ >= 0)
        ::close(read_);
}

void TraceChannel::closeWriteEnd()
{
    if (write_ >= 0)
        ::close(std::exchange(write_, -1));
}

void TraceChannel::readReady()
{
    char buffer[65536];
    // A bounded share at a time: the window stays responsive to a program that writes fast.
    for (int round = 0; round < 16; ++round) {
        const ssize_t n = ::read(read_, buffer, sizeof buffer);
        if (n > 0) {
            if (received_)
                received_(QByteArray(buffer, qsizetype(n)));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0) {
            // Every writer has gone.
            notifier_->setEnabled(false);
            if (ended_)
                ended_();
        }
        return;
    }
}

QString earlyEndMessage(const QString& title, const QString& name, const EarlyEnd& end)
{
    QString text;
    if (end.bySignal) {
        const char* abbrev = sigabbrev_np(end.code);
        text = QStringLiteral("Программа «%1» (%2) прервана сигналом %3 сразу после запуска.")
                   .arg(title, name,
                        abbrev ? QStringLiteral("SIG%1 (%2)").arg(QString::fromLatin1(abbrev)).arg(end.code)
                               : QString::number(end.code));
    } else {
        text = QStringLiteral("Программа «%1» (%2) завершилась с кодом %3 сразу после запуска.")
                   .arg(title, name)
                   .arg(end.code);
    }
    if (end.lastLines.isEmpty())
        return text + QStringLiteral("\n\nВ поток ошибок она ничего не вывела.");
    return text + QStringLiteral("\n\nПоследнее, что она вывела в поток ошибок:\n") + end.lastLines.join(u'\n');
}

} // namespace gallery
