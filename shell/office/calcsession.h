#pragma once
// The program's connection to its private spreadsheet office: the helper process calcagent
// (next to the programs), which starts the office and speaks UNO to it, so that nothing of
// the office is linked into the program. One session is shared by everything that holds it
// (an automation object, the OLE containers); when the last holder lets go, the helper ends
// and takes the office and its throwaway folder with it, on its own: the program goes on
// meanwhile (a closing window is not held up by the office's quitting). The helper runs
// under QProcess in a process group of its own, with the program's end as its death
// signal. Should the program die instead,
// the helper sees its input close (and gets its death signal) and cleans up the same way.
// Should the helper be killed, the program clears up after it as soon as it sees it gone
// (see agent/leftovers.h).

#include <QElapsedTimer>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

#include <sys/types.h>

class QProcess;

namespace shell {

class CalcSession {
public:
    // The running session, or a new one with its office started; raises error 429 when the
    // helper or the office cannot be started or reached.
    static std::shared_ptr<CalcSession> acquire();
    // The running session, if something holds one.
    static std::shared_ptr<CalcSession> existing();
    ~CalcSession();
    CalcSession(const CalcSession&) = delete;
    CalcSession& operator=(const CalcSession&) = delete;

    // Sends one request and waits for its answer (the fields after "ok"). A failure
    // answered by the office raises: no office 429, a missing file 53, a missing item or a
    // failed call 440 (the detail names what). A helper that died or did not answer within
    // timeoutMs raises 440 and ends the session.
    QStringList request(const QStringList& fields, int timeoutMs = 60000);
    // As request(), but a failure comes back as false with the message, nothing raised.
    bool tryRequest(const QStringList& fields, QStringList* answer, QString* failure, int timeoutMs = 60000);
    // Sends a request and returns at once; done runs from the event loop when the answer
    // comes (or the helper fails or does not answer within timeoutMs), never if the session
    // ends first. Answers come in the order of the requests, synchronous ones included.
    using Reply = std::function<void(bool ok, const QStringList& answer, const QString& failure)>;
    void requestLater(const QStringList& fields, Reply done, int timeoutMs = 60000);

    // The office quit (the automation object's Quit): no further request can succeed.
    bool officeGone() const { return officeGone_; }
    void noteOfficeGone() { officeGone_ = true; }
    pid_t helperPid() const { return pid_; }

    // The processes and folder of the last session started in this process, so that a test
    // can check that none of them is left.
    struct Started {
        pid_t helper = 0;
        pid_t office = 0;
        QString folder;
    };
    static Started lastStarted();

    // How long the office is given to start and answer, for sessions started from now on:
    // its own 30 s, unless a test of an office that hangs asks for less (0 restores it).
    static void setConnectTimeout(int ms);

private:
    CalcSession() = default;
    void launch();
    // Ends the helper; with failWaiting, the requests still waiting hear of it.
    void end(bool failWaiting = false);
    bool send(const QStringList& fields, QString* failure);
    bool readLine(QByteArray* line, int timeoutMs);
    void answerWaiting(const QByteArray& line);
    void readable();
    void helperFinished();
    void overdue();

    struct Waiting {
        Reply done;
        qint64 deadline;
    };

    QProcess* helper_ = nullptr; // let go of when the session ends, to end on its own
    QMetaObject::Connection finished_;
    pid_t pid_ = 0;
    QByteArray pending_;
    std::deque<Waiting> waiting_;
    std::unique_ptr<QTimer> watchdog_;
    QElapsedTimer clock_;
    bool officeGone_ = false;
    int awaiting_ = 0;         // a request is being awaited at once
    bool helperEnded_ = false; // and the helper ended meanwhile
};

} // namespace shell
