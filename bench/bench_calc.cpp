// The spreadsheet programs against the office itself, in the same run:
//   BareOffice       soffice started with the programs' options and a fresh profile until its
//                    pipe takes a connection, then quit: the office's own start and end;
//   PolarsheetWindow polarsheet from start to its window shown: helper, office start, pi,
//                    quit, then the figure;
//   SheetlinkWindow  sheetlink from start to its main window shown: helper, office start, the
//                    workbook loaded, both links rendered;
//   OfficeExport     the office's own work for one change of the file: the workbook loaded
//                    again and the range and the chart exported;
//   SheetlinkRefresh from a change of the file (replaced by rename) to both pictures shown.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_calc
// It prints Google Benchmark's table, then each program's time as a multiple of its baseline.

#include "Module1.h"
#include "frmOLE.h"
#include "Form1.h"

#include <calcsession.h>
#include <program.h>
#include <runtime.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "timings.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string officeBinary()
{
    char real[PATH_MAX];
    if (!realpath("/usr/bin/soffice", real))
        return {};
    std::string dir = real;
    return dir.substr(0, dir.rfind('/')) + "/soffice.bin";
}

// The office keeps its temporary files in tmp (as the programs' office does in its throwaway
// folder), so that one killed at the end of a run leaves nothing in the system's.
pid_t startOffice(const std::string& program, const std::string& profileUrl, const std::string& pipe,
                  const std::string& tmp)
{
    const std::string env = "-env:UserInstallation=" + profileUrl;
    const std::string accept = "--accept=pipe,name=" + pipe + ";urp;";
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("TMPDIR", tmp.c_str(), 1);
        const char* argv[] = {program.c_str(), env.c_str(),   "--headless",    "--invisible",          "--nologo",
                              "--norestore",   "--nodefault", "--nolockcheck", "--nofirststartwizard", accept.c_str(),
                              nullptr};
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    return pid;
}

// True once the office's pipe takes a connection.
bool accepts(const std::string& pipe)
{
    const std::string path = "/tmp/OSL_PIPE_" + std::to_string(getuid()) + "_" + pipe;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// The office alone, with the programs' options and a fresh profile: started until its pipe
// takes a connection, then asked to quit (SIGTERM) and waited for.
void BareOffice(benchmark::State& state)
{
    const std::string program = officeBinary();
    int n = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        const std::string url = QUrl::fromLocalFile(dir.path() + "/profile").toString().toStdString();
        const std::string tmp = (dir.path() + "/tmp").toStdString();
        QDir(dir.path()).mkdir(QStringLiteral("tmp"));
        const std::string pipe = "bench_" + std::to_string(getpid()) + "_" + std::to_string(++n);
        const auto t0 = Clock::now();
        pid_t pid = startOffice(program, url, pipe, tmp);
        bool up = false;
        for (int restarts = 0; !up;) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                // A fresh profile makes the office restart itself once, as with the programs.
                if (WIFEXITED(status) && WEXITSTATUS(status) == 81 && restarts++ < 3) {
                    pid = startOffice(program, url, pipe, tmp);
                    continue;
                }
                break;
            }
            up = accepts(pipe);
            if (!up)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (up) {
            ::kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (!up)
            state.SkipWithError("soffice failed");
    }
}

template <class Start>
void programWindow(benchmark::State& state, Start start)
{
    for (auto _ : state) {
        auto program = std::make_unique<shell::Program>(QStringLiteral("bench"));
        const auto t0 = Clock::now();
        program->start(start);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (program->ended())
            state.SkipWithError("the program ended at start-up");
        program.reset();
        QCoreApplication::processEvents();
    }
}

void PolarsheetWindow(benchmark::State& state)
{
    programWindow(state, [] { shell::Program::current().form<polarsheet::Form1>().show(); });
}

void SheetlinkWindow(benchmark::State& state)
{
    programWindow(state, [] { sheetlink::Main(); });
}

// The two workbooks the file alternates between, and a folder with the program's files.
struct Workbooks {
    QTemporaryDir folder;
    QByteArray book[2];
    int next = 1;
    Workbooks()
    {
        for (const char* f : {"CPP.ODS", "calcagent"})
            QFile::copy(QStringLiteral(FORMSUITE_BIN_DIR "/") + f, folder.path() + "/" + f);
        QFile a(QStringLiteral(FORMSUITE_BIN_DIR "/CPP.ODS")), b(QStringLiteral(FORMSUITE_CHANGED_BOOK));
        a.open(QIODevice::ReadOnly);
        b.open(QIODevice::ReadOnly);
        book[0] = a.readAll();
        book[1] = b.readAll();
    }
    QString path() const { return folder.path() + "/CPP.ODS"; }
    void change()
    {
        QFile f(folder.path() + "/new.ods");
        f.open(QIODevice::WriteOnly);
        f.write(book[next]);
        f.close();
        ::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(path()).constData());
        next = 1 - next;
    }
};

void OfficeExport(benchmark::State& state)
{
    Workbooks books;
    auto session = shell::CalcSession::acquire();
    for (auto _ : state) {
        books.change();
        const auto t0 = Clock::now();
        const QStringList range = session->request({"range", books.path(), "Отчет", "A1:E6", "335", "103", "zoom"});
        const QStringList chart = session->request({"chart", books.path(), "Диаграмма", "343", "167", "stretch"});
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        QFile::remove(range.value(0));
        QFile::remove(chart.value(0));
    }
}

void SheetlinkRefresh(benchmark::State& state)
{
    Workbooks books;
    const QString saved = shell::App::Path();
    shell::App::setPath(books.folder.path());
    {
        shell::Program program(QStringLiteral("bench"));
        program.start([] { sheetlink::Main(); });
        auto& form = program.form<sheetlink::frmOLE>();
        for (auto _ : state) {
            const int before1 = form.OLE1.renderCount(), before2 = form.OLE2.renderCount();
            const auto t0 = Clock::now();
            books.change();
            QElapsedTimer clock;
            clock.start();
            while ((form.OLE1.renderCount() == before1 || form.OLE2.renderCount() == before2)
                   && clock.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
            if (clock.elapsed() >= 10000)
                state.SkipWithError("no refresh");
        }
    }
    shell::App::setPath(saved);
}

BENCHMARK(BareOffice)->Iterations(5)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PolarsheetWindow)->Iterations(5)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SheetlinkWindow)->Iterations(5)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OfficeExport)->Iterations(10)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SheetlinkRefresh)->Iterations(10)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Keeps the medians to print the ratios after the table.
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    shell::setUpApplication(app);
    shell::App::setPath(QStringLiteral(FORMSUITE_BIN_DIR));
    bench::Timings timings;
    bench::runBenchmarks(argc, argv, timings);
    auto& m = timings.median;
    if (m.count("BareOffice") && m.count("PolarsheetWindow") && m.count("SheetlinkWindow"))
        std::printf("start to window, as a multiple of a bare office start and quit: polarsheet %.2f, sheetlink %.2f\n",
                    m["PolarsheetWindow"] / m["BareOffice"], m["SheetlinkWindow"] / m["BareOffice"]);
    if (m.count("OfficeExport") && m.count("SheetlinkRefresh"))
        std::printf("refresh after a change, as a multiple of the office's own export: %.2f\n",
                    m["SheetlinkRefresh"] / m["OfficeExport"]);
    return 0;
}
