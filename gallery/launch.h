#pragma once
// Starting a program from the launcher: a process of its own, in the user's home folder, that
// outlives the launcher. Its first seconds are watched, so that a program that fails at start
// can be reported with the last lines it wrote to standard error.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QSocketNotifier;

namespace gallery {

// How a program ended soon after its start, with a failure.
struct EarlyEnd {
    bool bySignal = false;
    int code = 0;          // the exit status, or the number of the signal that ended it
    QStringList lastLines; // the last lines it wrote to standard error, oldest first
};

using EarlyEndHandler = std::function<void(const EarlyEnd&)>;

// A program that ends this soon after its start with a non-zero status or by a signal has failed
// to start; one that ends later has had its own say (its error boxes) and is not reported.
constexpr int startWindowMs = 5000;
// How many of the last lines of standard error a report shows.
constexpr int reportedLines = 10;

// Starts the executable with `folder` as its current folder. Its standard output goes where the
// launcher's goes; its standard error is read as it comes, passed on to the launcher's and its
// last lines kept. `failed` is called when it ends within startWindowMs with a non-zero status or
// by a signal. False when it could not be started at all. With a trace descriptor (the write
// end of a TraceChannel), the program is told to write its event trace there
// (FORMSUITE_TRACE=fd:N, docs/trace.md).
bool startWatched(const QString& executable, const QString& folder, const EarlyEndHandler& failed, int traceFd = -1);

// The pipe a started program writes its event trace into. The launcher keeps the read end and
// is called with the bytes as they come, and once at the end when the program (and all that
// kept the write end) has gone. Deleting the channel closes the read end: the program then
// goes on without its trace.
class TraceChannel : public QObject {
public:
    TraceChannel(std::function<void(const QByteArray&)> received, std::function<void()> ended);
    ~TraceChannel() override;

    // The write end to hand to the program, -1 where no pipe could be made; the launcher closes
    // its own copy once the program has it.
    int writeEnd() const { return write_; }
    void closeWriteEnd();

private:
    void readReady();

    int read_ = -1;
    int write_ = -1;
    std::function<void(const QByteArray&)> received_;
    std::function<void()> ended_;
    QSocketNotifier* notifier_ = nullptr;
};

// The report on such a start, naming the program by its title and its name.
QString earlyEndMessage(const QString& title, const QString& name, const EarlyEnd& end);

} // namespace gallery
