// clock on the offscreen platform, with its timer on a manual clock and the time of day set
// by the test: the design texts for the first half second, the four texts at 0:00:05 and at
// 23:59:59, and a second rolling over between two steps of one tick.

#include "Form1.h"

#include <testing/programrun.h>
#include <testing/support.h>

#include <QLabel>
#include <gtest/gtest.h>

using shell::testing::LocaleScope;
using shell::testing::ProgramRun;

namespace {

using clockprogram::Form1;

class Clock : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell::Timer::useManualClock(true);
        shell::setClock([this] { return now; });
        run = ProgramRun::startForm<Form1>("clock");
    }
    void TearDown() override
    {
        run.reset();
        shell::setClock({});
        shell::Timer::useManualClock(false);
    }
    QString line(const char* name) { return static_cast<QLabel*>(run->control(name).widget())->text(); }
    QString title() { return run->window()->windowTitle(); }

    LocaleScope locale{"ru_RU.UTF-8"};
    QTime now{0, 0, 5};
    std::unique_ptr<ProgramRun> run;
};

} // namespace

TEST_F(Clock, ShowsTheDesignTextsForTheFirstHalfSecond)
{
    EXPECT_EQ(run->form<Form1>().Timer1.interval(), 500);
    EXPECT_TRUE(run->form<Form1>().Timer1.enabled());
    shell::Timer::advanceClock(499);
    EXPECT_EQ(title(), "Form1");
    EXPECT_EQ(line("Label1"), "Label1");
    EXPECT_EQ(line("Label2"), "Label2");
    EXPECT_EQ(line("Label3"), "Label3");
    shell::Timer::advanceClock(1);
    EXPECT_EQ(line("Label3"), "Секунды: 5");
}

TEST_F(Clock, WritesTheTimeInTheTitleAndItsPartsWithoutLeadingZeros)
{
    struct Case {
        QTime time;
        const char* title;
        const char* hours;
        const char* minutes;
        const char* seconds;
    } cases[] = {
        {{0, 0, 5}, "Время:00:00:05", "Часы:       0", "Минуты:   0", "Секунды: 5"},
        {{23, 59, 59}, "Время:23:59:59", "Часы:       23", "Минуты:   59", "Секунды: 59"},
        {{9, 5, 0}, "Время:09:05:00", "Часы:       9", "Минуты:   5", "Секунды: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        now = c.time;
        shell::Timer::advanceClock(500);
        // The locale's long time format, in Russian hours of two digits, without the zone
        // (it would cut the hours off in the narrow title).
        EXPECT_EQ(title(), c.title);
        EXPECT_EQ(line("Label1"), c.hours);
        EXPECT_EQ(line("Label2"), c.minutes);
        EXPECT_EQ(line("Label3"), c.seconds);
    }
}

TEST_F(Clock, EachTextAsksTheClockAgain)
{
    // Midnight comes between the title and the hour line.
    int asked = 0;
    shell::setClock([&] { return ++asked == 1 ? QTime(23, 59, 59) : QTime(0, 0, 0); });
    shell::Timer::advanceClock(500);
    EXPECT_TRUE(title().startsWith("Время:23:59:59")) << title().toStdString();
    EXPECT_EQ(line("Label1"), "Часы:       0");
    EXPECT_EQ(line("Label2"), "Минуты:   0");
    EXPECT_EQ(line("Label3"), "Секунды: 0");
    EXPECT_EQ(asked, 4);
}

TEST_F(Clock, ClosingTheWindowEndsTheProgram)
{
    shell::Timer::advanceClock(1000);
    run->window()->close();
    run->settle();
    EXPECT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 0);
}
