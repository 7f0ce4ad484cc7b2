// polarsheet on the offscreen platform with the real spreadsheet office: the automation
// exchange before the window, the figure of polarplot, the office gone afterwards, and the
// run-time error when there is no office.

#include "Form1.h"

#include <polarcurves.h>

#include <calcsession.h>
#include <testing/officeprobe.h>
#include <testing/programrun.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using shell::CalcSession;
using shell::testing::ProgramRun;
namespace office = shell::testing::office;

namespace {

class EnvScope {
public:
    EnvScope(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvScope()
    {
        if (had_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray saved_;
};

// A form with just a picture box like the programs', for drawing the figure to compare with.
class Reference : public shell::Form {
public:
    Reference() : Form("Reference")
    {
        design(4890, 3045);
        Picture1.design(360, 120, 3255, 2655);
    }
    shell::PictureBox Picture1{*this, "Picture1"};
};

} // namespace

TEST(PolarSheet, AsksTheOfficeForPiAndQuitsItBeforeTheWindowThenDrawsTheFigure)
{
    const office::PrivateFolders folders;
    const QString home = QString::fromStdString(folders.home());
    const CalcSession::Started before = CalcSession::lastStarted();
    auto run = ProgramRun::startForm<polarsheet::Form1>("polarsheet");
    ASSERT_FALSE(run->ended()) << (run->boxes().shown.empty() ? "" : run->boxes().shown[0].prompt.toStdString());
    EXPECT_TRUE(run->boxes().shown.empty());

    // An office was started for the exchange, and by the time the window is up it has quit:
    // no helper, no office, no folder.
    const CalcSession::Started started = CalcSession::lastStarted();
    ASSERT_NE(started.helper, before.helper);
    EXPECT_GT(started.office, 0);
    EXPECT_FALSE(started.folder.isEmpty());
    EXPECT_FALSE(CalcSession::existing());
    EXPECT_TRUE(office::allGone({started.helper, started.office}, started.folder.toStdString(), 0));
    EXPECT_TRUE(office::childrenOf(getpid(), "calcagent").empty());

    polarsheet::Form1& f = run->form<polarsheet::Form1>();
    EXPECT_EQ(run->window()->windowTitle(), "Полярные координаты");
    EXPECT_TRUE(f.Picture1.autoRedraw());

    // The figure is polarplot's, pixel for pixel.
    Reference& reference = run->form<Reference>();
    reference.Picture1.setAutoRedraw(true);
    reference.Picture1.scale(-4, -4, 4, 4);
    polarcurves::DrawCurves(reference.Picture1);
    EXPECT_EQ(f.Picture1.pixels(), reference.Picture1.pixels());
    reference.unload();

    // "Сохранить" writes c:\Polar.bmp, the home folder's Polar.bmp.
    run->click("Command1");
    const QImage saved(home + "/Polar.bmp");
    EXPECT_EQ(saved.size(), QSize(213, 173));
    EXPECT_FALSE(run->ended());

    // The office kept its temporary files, configuration and caches to itself: the home
    // folder holds the picture alone.
    EXPECT_EQ(office::entriesOf(folders.home()), std::vector<std::string>{"Polar.bmp"});
    EXPECT_EQ(office::officeLeftovers(folders.temporary()), std::vector<std::string>{});
}

TEST(PolarSheet, WithoutTheOfficeTheProgramEndsWithError429BeforeAnyWindow)
{
    // No soffice on PATH: the helper starts, finds no office and says so.
    EnvScope path("PATH", "/nonexistent");
    const CalcSession::Started before = CalcSession::lastStarted();
    auto run = ProgramRun::startForm<polarsheet::Form1>("polarsheet");
    ASSERT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 1);
    ASSERT_EQ(run->boxes().shown.size(), 1u);
    EXPECT_TRUE(run->boxes().shown[0].prompt.startsWith("Ошибка 429: сервер автоматизации не может создать объект"))
        << run->boxes().shown[0].prompt.toStdString();
    EXPECT_EQ(run->shownWindow(), nullptr);
    const CalcSession::Started started = CalcSession::lastStarted();
    EXPECT_NE(started.helper, before.helper);
    EXPECT_EQ(started.office, 0);
    EXPECT_TRUE(office::allGone({started.helper}, {}, 0));
    EXPECT_TRUE(office::childrenOf(getpid(), "calcagent").empty());
}

TEST(PolarSheet, AnOfficeThatHangsOrFailsAtStartIsError429AndIsNotLeftRunning)
{
    // A stand-in for soffice on PATH that notes its pid, then hangs or fails. The office is
    // given 3 s to answer, not its own 30.
    struct Case {
        const char* what;
        const char* then;
        int atLeastMs, atMostMs;
    };
    const Case cases[] = {
        {"hangs: the connect timeout ends the wait", "exec sleep 1000", 3000, 15000},
        {"fails at once", "exit 3", 0, 10000},
    };
    struct ConnectTimeout {
        ConnectTimeout() { CalcSession::setConnectTimeout(3000); }
        ~ConnectTimeout() { CalcSession::setConnectTimeout(0); }
    } connectTimeout;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        QFile script(dir.path() + "/soffice");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho $$ > '%1/pid'\n%2\n").arg(dir.path(), c.then).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EnvScope path("PATH", (dir.path() + ":/usr/bin:/bin").toLocal8Bit());
        QElapsedTimer clock;
        clock.start();
        auto run = ProgramRun::startForm<polarsheet::Form1>("polarsheet");
        const qint64 took = clock.elapsed();
        ASSERT_TRUE(run->ended());
        EXPECT_EQ(run->exitCode(), 1);
        ASSERT_EQ(run->boxes().shown.size(), 1u);
        EXPECT_TRUE(run->boxes().shown[0].prompt.startsWith("Ошибка 429"))
            << run->boxes().shown[0].prompt.toStdString();
        EXPECT_GE(took, c.atLeastMs);
        EXPECT_LE(took, c.atMostMs);
        QFile pidFile(dir.path() + "/pid");
        ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly)) << "the stand-in never ran";
        const pid_t pid = pid_t(pidFile.readAll().trimmed().toLongLong());
        const CalcSession::Started started = CalcSession::lastStarted();
        EXPECT_TRUE(office::allGone({pid, started.helper}, {}, 5000)) << "the stand-in was left running";
    }
}
