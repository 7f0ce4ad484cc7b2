// The event trace as a reader sees it: scripted sessions of real programs, read through a
// pipe, list exactly the events the frame raised, in order and at their depth, with their
// handlers and arguments, and the frame's steps among them; a channel nobody reads or that
// its reader closed never holds the program up nor ends it.

#include "programs/controls/adder/Form1.h"
#include "programs/controls/formsample/Form1.h"
#include "programs/controls/pressme/Form1.h"
#include "programs/drawing/ringsaver/Form1.h"
#include "programs/games/fifteen/Form1.h"
#include "programs/pictures/dancertimer/Form1.h"

#include <testing/inloop.h>
#include <testing/programrun.h>
#include <testing/support.h>

#include <trace.h>

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using shell::testing::EnvScope;
using shell::testing::ProgramRun;

namespace {

// The read end of a pipe whose write end the program's trace is given (FORMSUITE_TRACE=fd:N)
// for one scope; the program's frame owns and closes the write end.
class TracePipe {
public:
    explicit TracePipe(int capacity = 1 << 20)
    {
        int ends[2];
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        read_ = ends[0];
        ::fcntl(read_, F_SETFL, ::fcntl(read_, F_GETFL) | O_NONBLOCK);
        ::fcntl(ends[1], F_SETPIPE_SZ, capacity);
        const std::string value = "fd:" + std::to_string(ends[1]);
        env_ = std::make_unique<EnvScope>("FORMSUITE_TRACE", value.c_str());
    }
    ~TracePipe()
    {
        if (read_ >= 0)
            ::close(read_);
    }
    TracePipe(const TracePipe&) = delete;
    TracePipe& operator=(const TracePipe&) = delete;

    // Reads, on the calling thread, until the program's frame has closed the write end.
    void readToTheEnd()
    {
        for (;;) {
            pollfd ready{read_, POLLIN, 0};
            ::poll(&ready, 1, -1);
            const qsizetype before = received_.size();
            readAvailable();
            if (received_.size() == before)
                return;
        }
    }
    // The reader goes away.
    void closeReader()
    {
        ::close(read_);
        read_ = -1;
    }
    // Every line the program's frame has written so far, the header first: the reader keeps
    // up with the trace's writer until it has written all it has.
    QStringList lines()
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            readAvailable();
            if (shell::trace::flush(100))
                break;
        }
        readAvailable();
        QStringList all = QString::fromUtf8(received_).split(QLatin1Char('\n'));
        if (!all.isEmpty() && all.back().isEmpty())
            all.pop_back();
        return all;
    }
    // The records after the header, each as "depth kind form control index name handler args"
    // without the time and without a return's duration (which vary from run to run).
    QStringList records()
    {
        QStringList shown;
        const QStringList all = lines();
        for (qsizetype i = 1; i < all.size(); ++i) {
            QStringList fields = all[i].split(QLatin1Char('\t'));
            if (fields.size() != 9) {
                shown << QStringLiteral("malformed: ") + all[i];
                continue;
            }
            QStringList args = fields[8].split(QLatin1Char(' '), Qt::SkipEmptyParts);
            args.removeIf([](const QString& a) { return a.startsWith(QLatin1String("ms=")); });
            fields[8] = args.join(QLatin1Char(' '));
            fields.removeFirst();
            shown << fields.join(QLatin1Char(' ')).trimmed();
        }
        return shown;
    }

private:
    void readAvailable()
    {
        char buffer[65536];
        ssize_t n;
        while (read_ >= 0 && (n = ::read(read_, buffer, sizeof buffer)) > 0)
            received_.append(buffer, n);
    }

    int read_ = -1;
    QByteArray received_;
    std::unique_ptr<EnvScope> env_;
};

// Folds each run of a DoEvents step and its end into one "DoEvents ... xN" line, so that a
// screensaver's thousands of steps read as one.
QStringList foldDoEvents(const QStringList& records)
{
    QStringList folded;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QString& r = records[i];
        const bool pair = r.contains(QLatin1String(" step ")) && r.endsWith(QLatin1String(" DoEvents -"))
                          && i + 1 < records.size() && records[i + 1].endsWith(QLatin1String(" DoEventsEnd -"));
        if (!pair) {
            folded << r;
            continue;
        }
        int count = 1;
        while (i + 3 < records.size() && records[i + 2] == r && records[i + 3] == records[i + 1]) {
            ++count;
            i += 2;
        }
        ++i;
        folded << r + QStringLiteral(" DoEventsEnd x") + (count > 1 ? QStringLiteral("many") : QStringLiteral("1"));
    }
    return folded;
}

struct Session {
    const char* name;
    std::function<std::unique_ptr<ProgramRun>()> play;
    QStringList expected;
};

void PrintTo(const Session& s, std::ostream* os)
{
    *os << s.name;
}

std::unique_ptr<ProgramRun> pressmeClicked()
{
    auto run = ProgramRun::startForm<pressme::Form1>("pressme");
    run->click("Command1");
    run->window()->close();
    run->settle();
    return run;
}

std::unique_ptr<ProgramRun> adderWithEmptyBoxes()
{
    auto run = ProgramRun::startForm<adder::Form1>("adder");
    run->click("Command1");
    return run;
}

std::unique_ptr<ProgramRun> dancertimerTicks()
{
    shell::Timer::useManualClock(true);
    auto run = ProgramRun::startForm<dancertimer::Form1>("dancertimer");
    shell::Timer::advanceClock(2 * 42);
    shell::Timer::useManualClock(false);
    return run;
}

std::unique_ptr<ProgramRun> ringsaverKey()
{
    struct InLoop : shell::testing::InLoop<ringsaver::Form1> {
        InLoop() : shell::testing::InLoop<ringsaver::Form1>("ringsaver", 60000) {}
    } loop;
    loop.at[20] = [] { InLoop::postKey(Qt::Key_A); };
    return loop.start();
}

std::unique_ptr<ProgramRun> fifteenMove()
{
    auto run = ProgramRun::startForm<fifteen::Form1>("fifteen");
    run->click("lblCell", 14);
    return run;
}

std::unique_ptr<ProgramRun> formsampleClosedTwice()
{
    auto run = ProgramRun::startForm<formsample::Form1>("formsample");
    run->boxes().answer(7);
    run->window()->close();
    run->settle();
    run->boxes().answer(6);
    run->window()->close();
    run->settle();
    return run;
}

class Trace : public ::testing::TestWithParam<Session> {};

TEST_P(Trace, ListsTheEventsTheFrameRaisedInOrderWithTheirHandlers)
{
    TracePipe pipe;
    const auto run = GetParam().play();
    const QStringList all = pipe.lines();
    ASSERT_FALSE(all.isEmpty());
    const QStringList header = all.front().split(QLatin1Char('\t'));
    ASSERT_EQ(header.size(), 4);
    EXPECT_EQ(header[0], "formsuite-trace");
    EXPECT_EQ(header[1], "1");
    EXPECT_EQ(header[3], QString::number(::getpid()));
    EXPECT_EQ(foldDoEvents(pipe.records()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, Trace,
    ::testing::Values(
        // The form is loaded by Show at start-up; neither Initialize nor Load is handled. The
        // click's box waits inside the handler, and closing the window unloads the form and
        // ends the program.
        Session{"pressme",
                pressmeClicked,
                {
                    "0 unanswered Form1 - - Initialize -",
                    "0 step Form1 - - Load - by=-",
                    "0 unanswered Form1 - - Load -",
                    "0 step Form1 - - Show -",
                    "0 unanswered Form1 Command1 - MouseDown - Button=1 Shift=0 X=840 Y=360",
                    "0 unanswered Form1 Command1 - MouseUp - Button=1 Shift=0 X=840 Y=360",
                    "0 event Form1 Command1 - Click Command1_Click",
                    "1 step Form1 - - MsgBox - prompt=На%20меня%20нажали",
                    "0 return Form1 Command1 - Click Command1_Click",
                    "0 unanswered Form1 - - Unload -",
                    "0 unanswered Form1 - - Terminate -",
                    "0 step - - - End - status=0",
                }},
        // Initialize's first touch loads the form, whose Load shows it; emptying the text
        // boxes raises their Change nested, unanswered. OK with empty boxes is error 13 out of
        // Command1_Click.
        Session{"adder",
                adderWithEmptyBoxes,
                {
                    "0 event Form1 - - Initialize Form_Initialize",
                    "1 step Form1 - - Load - by=Form_Initialize",
                    "1 event Form1 - - Load Form_Load",
                    "2 step Form1 - - Show -",
                    "1 return Form1 - - Load Form_Load",
                    "1 unanswered Form1 Text1 - Change -",
                    "1 unanswered Form1 Text2 - Change -",
                    "1 unanswered Form1 Text3 - Change -",
                    "0 return Form1 - - Initialize Form_Initialize",
                    "0 unanswered Form1 Command1 - MouseDown - Button=1 Shift=0 X=660 Y=240",
                    "0 unanswered Form1 Command1 - MouseUp - Button=1 Shift=0 X=660 Y=240",
                    "0 event Form1 Command1 - Click Command1_Click",
                    "0 return Form1 Command1 - Click Command1_Click",
                    "0 step - - - Error - Number=13 Text=несоответствие%20типов handler=Command1_Click",
                    "0 step - - - End - status=1",
                }},
        // Two ticks of the 42 ms timer, each its own event from the event loop.
        Session{"dancertimer",
                dancertimerTicks,
                {
                    "0 event Form1 - - Initialize Form_Initialize",
                    "1 step Form1 - - Load - by=Form_Initialize",
                    "1 event Form1 - - Load Form_Load",
                    "2 step Form1 - - Show -",
                    "1 return Form1 - - Load Form_Load",
                    "0 return Form1 - - Initialize Form_Initialize",
                    "0 event Form1 Timer1 - Timer Timer1_Timer",
                    "0 return Form1 Timer1 - Timer Timer1_Timer",
                    "0 event Form1 Timer1 - Timer Timer1_Timer",
                    "0 return Form1 Timer1 - Timer Timer1_Timer",
                }},
        // The screensaver loops in Initialize with DoEvents; the key comes inside one of them,
        // one level deeper, and its handler ends the program there.
        Session{"ringsaver",
                ringsaverKey,
                {
                    "0 event Form1 - - Initialize Form_Initialize",
                    "1 step Form1 - - Load - by=Form_Initialize",
                    "1 event Form1 - - Load Form_Load",
                    "2 step Form1 - - Show -",
                    "1 return Form1 - - Load Form_Load",
                    "1 step Form1 - - DoEvents - DoEventsEnd xmany",
                    "1 step Form1 - - DoEvents -",
                    "1 event Form1 - - KeyDown Form_KeyDown KeyCode=65 Shift=0",
                    "2 step Form1 - - End - status=0",
                    "1 return Form1 - - KeyDown Form_KeyDown",
                    "0 return Form1 - - Initialize Form_Initialize",
                }},
        // Closing asks in Unload: No cancels (Cancel=True, -1 after the handler), Yes lets the
        // form go, and the form object hears Terminate as the program ends.
        Session{"formsample",
                formsampleClosedTwice,
                {
                    "0 event Form1 - - Initialize Form_Initialize",
                    "1 step Form1 - - Load - by=Form_Initialize",
                    "1 event Form1 - - Load Form_Load",
                    "2 step Form1 - - Show -",
                    "1 return Form1 - - Load Form_Load",
                    "0 return Form1 - - Initialize Form_Initialize",
                    "0 event Form1 - - Unload Form_Unload",
                    "1 step Form1 - - MsgBox - prompt=Закрыть%20окно?",
                    "0 return Form1 - - Unload Form_Unload Cancel=-1",
                    "0 event Form1 - - Unload Form_Unload",
                    "1 step Form1 - - MsgBox - prompt=Закрыть%20окно?",
                    "0 return Form1 - - Unload Form_Unload Cancel=0",
                    "0 event Form1 - - Terminate Form_Terminate",
                    "0 return Form1 - - Terminate Form_Terminate",
                    "0 step - - - End - status=0",
                }},
        // An element of a control array: its index and the array's one handler.
        Session{"fifteen",
                fifteenMove,
                {
                    "0 unanswered Form1 - - Initialize -",
                    "0 step Form1 - - Load - by=-",
                    "0 event Form1 - - Load Form_Load",
                    "0 return Form1 - - Load Form_Load",
                    "0 step Form1 - - Show -",
                    "0 unanswered Form1 lblCell 14 MouseDown - Button=1 Shift=0 X=300 Y=240",
                    "0 unanswered Form1 lblCell 14 MouseUp - Button=1 Shift=0 X=300 Y=240",
                    "0 event Form1 lblCell 14 Click lblCell_Click",
                    "0 return Form1 lblCell 14 Click lblCell_Click",
                }}),
    [](const ::testing::TestParamInfo<Session>& info) { return std::string(info.param.name); });

// A reader that does not keep up: the lines that do not fit are dropped while the program goes
// on, and once the reader has made room a Dropped step with their count comes first.
TEST(TraceChannel, FullDropsLinesAndThenSaysHowMany)
{
    constexpr int clicks = 1000;
    TracePipe pipe(4096);
    auto run = ProgramRun::startForm<pressme::Form1>("pressme");
    for (int i = 0; i < clicks; ++i)
        run->click("Command1");
    EXPECT_EQ(run->boxes().shown.size(), size_t(clicks)) << "the program went on";
    EXPECT_FALSE(shell::trace::flush(0)) << "the reader is behind";
    const QStringList before = pipe.records();
    // A click is five lines: MouseDown, MouseUp, Click, its MsgBox and Click's return.
    EXPECT_LT(before.size(), 4 + 5 * clicks) << "lines were dropped";
    run->click("Command1");
    const QStringList all = pipe.records();
    const QStringList after = all.mid(before.size());
    ASSERT_EQ(after.size(), 6);
    EXPECT_TRUE(after[0].startsWith("0 step - - - Dropped - n=")) << after[0].toStdString();
    EXPECT_EQ(after[3], "0 event Form1 Command1 - Click Command1_Click");
    EXPECT_EQ(after[5], "0 return Form1 Command1 - Click Command1_Click");
    // Every line is there or counted by a Dropped step (there is one each time lines fit again
    // after some were dropped).
    qsizetype written = 0;
    qsizetype dropped = 0;
    for (const QString& record : all) {
        if (record.startsWith("0 step - - - Dropped - n="))
            dropped += record.section(QLatin1Char('='), -1).toInt();
        else
            ++written;
    }
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(written - 4 + dropped, 5 * (clicks + 1));
}

// Lines dropped up to the program's end are counted too: the end waits a moment for the reader
// to make room for the last Dropped step. Every line of the session is written or counted, as
// many as with a reader that keeps up.
TEST(TraceChannel, AnEndWhileLinesAreDroppedSaysHowManyLast)
{
    constexpr int clicks = 1000;
    // The records of the session, and how many lines they stand for.
    const auto session = [](TracePipe& pipe, bool readAsItRuns) {
        auto run = ProgramRun::startForm<pressme::Form1>("pressme");
        for (int i = 0; i < clicks; ++i)
            run->click("Command1");
        if (readAsItRuns)
            pipe.lines();
        // The rest is taken only as the program ends.
        std::thread reader([&pipe] { pipe.readToTheEnd(); });
        run.reset();
        reader.join();
        const QStringList records = pipe.records();
        qsizetype lines = 0;
        for (const QString& record : records)
            lines += record.startsWith("0 step - - - Dropped - n=") ? record.section(QLatin1Char('='), -1).toInt() : 1;
        return std::make_pair(records, lines);
    };
    TracePipe roomy;
    const auto kept = session(roomy, true);
    TracePipe narrow(4096);
    const auto [records, lines] = session(narrow, false);
    ASSERT_FALSE(records.isEmpty());
    EXPECT_TRUE(records.back().startsWith("0 step - - - Dropped - n=")) << records.back().toStdString();
    EXPECT_EQ(lines, kept.second);
    EXPECT_GT(kept.second, 5 * clicks);
}

// A reader that has gone ends the trace, not the program: no SIGPIPE, whose default would end
// the process, and the program's own handling of the signal is left as it was.
TEST(TraceChannel, ClosedEndsTheTraceNotTheProgram)
{
    TracePipe pipe;
    auto run = ProgramRun::startForm<pressme::Form1>("pressme");
    ASSERT_TRUE(shell::trace::on());
    pipe.closeReader();
    run->click("Command1");
    EXPECT_FALSE(shell::trace::flush(5000)) << "the lines were not written";
    EXPECT_FALSE(shell::trace::on());
    run->click("Command1");
    EXPECT_EQ(run->boxes().shown.size(), 2u);
    EXPECT_FALSE(run->ended());
    struct sigaction action {};
    sigaction(SIGPIPE, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL);
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

// A local socket named by unix:PATH carries the same lines.
TEST(TraceChannel, WritesToALocalSocket)
{
    const QTemporaryDir folder;
    const QByteArray path = folder.filePath(QStringLiteral("trace.socket")).toUtf8();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    const EnvScope env("FORMSUITE_TRACE", ("unix:" + path).constData());
    auto run = ProgramRun::startForm<pressme::Form1>("pressme");
    run->click("Command1");
    const int reader = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(reader, 0);
    run.reset();
    QByteArray received;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(reader, buffer, sizeof buffer)) > 0)
        received.append(buffer, n);
    ::close(reader);
    ::close(listener);
    const QStringList lines = QString::fromUtf8(received).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_TRUE(lines[0].startsWith("formsuite-trace\t1\tpressme\t"));
    EXPECT_TRUE(lines[7].contains("\tevent\tForm1\tCommand1\t-\tClick\tCommand1_Click\t")) << lines[7].toStdString();
}

} // namespace
