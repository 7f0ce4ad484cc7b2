// dancertimer on the offscreen platform, its timer on a manual clock: the interval, the frame
// order of the first ticks and past 32767 ticks, files read anew at every tick, a missing
// file at the tick that needs it, and the window closing while the dance runs.

#include "Form1.h"
#include "../framelog.h"

#include <testing/programrun.h>
#include <testing/support.h>

#include <QElapsedTimer>
#include <QPaintEvent>
#include <gtest/gtest.h>

#include <vector>

using shell::testing::ProgramFolder;
using shell::testing::ProgramRun;

namespace {

using dancertimer::Form1;

using dancetest::FrameLog;
using dancetest::frameOf;

// Each test calls start() itself, so that it can first lay out the program's folder. The manual
// clock is already on by then, and ticks come only from advanceClock.
class DancerTimer : public ::testing::Test {
protected:
    void SetUp() override { shell::Timer::useManualClock(true); }
    void TearDown() override
    {
        // The form and its timer go before the manual clock is switched off.
        run.reset();
        shell::Timer::useManualClock(false);
    }
    void start()
    {
        run = ProgramRun::startForm<Form1>("dancertimer");
        ASSERT_FALSE(run->ended());
    }
    Form1& form() { return run->form<Form1>(); }
    std::unique_ptr<ProgramRun> run;
};

} // namespace

TEST_F(DancerTimer, TicksEveryFortyTwoMillisecondsFromCpp1On)
{
    start();
    EXPECT_EQ(run->window()->windowTitle(), "Танцуюший C++");
    EXPECT_EQ(form().Timer1.interval(), 42);
    EXPECT_TRUE(form().Timer1.enabled());
    FrameLog log(form().Picture1);
    shell::Timer::advanceClock(41);
    EXPECT_TRUE(log.frames.empty()) << "a tick after 41 ms";
    shell::Timer::advanceClock(1);
    EXPECT_EQ(log.frames, std::vector<int>{1});
    // The counter goes 1, 2, 0 over these ticks, so Cpp2 and Cpp3 follow and the sequence wraps to
    // Cpp1.
    shell::Timer::advanceClock(3 * 42);
    EXPECT_EQ(log.frames, (std::vector<int>{1, 2, 3, 1}));
    // Each frame fills the box.
    const QImage shown = shell::testing::shown(form().Picture1);
    // The bottom right pixel of the 189 x 141 client area: a frame drawn unstretched or too small
    // would not reach it.
    EXPECT_EQ(frameOf(shown.pixel(188, 140)), 1);
}

TEST_F(DancerTimer, TheSequenceGoesOnPastThirtyTwoThousandSevenHundredAndSixtySevenTicks)
{
    start();
    FrameLog log(form().Picture1);
    // 32767 is the largest signed 16-bit value, which a running total would pass here. The 32772
    // ticks make 10924 full rounds of three.
    const int ticks = 32767 + 5;
    shell::Timer::advanceClock(ticks * 42);
    // The message looks for a box first, because back() on an empty list is undefined.
    ASSERT_FALSE(run->ended()) << (run->boxes().shown.empty() ? "" : run->boxes().shown.back().prompt.toStdString());
    ASSERT_EQ(int(log.frames.size()), ticks);
    for (int i = 0; i < ticks; ++i)
        ASSERT_EQ(log.frames[i], i % 3 + 1) << "tick " << i + 1;
    EXPECT_GE(form().FrameCount, 0);
    EXPECT_LT(form().FrameCount, 3);
}

TEST_F(DancerTimer, EveryTickReadsItsFileAnew)
{
    ProgramFolder folder;
    for (const char* name : {"Cpp1.bmp", "Cpp2.bmp", "Cpp3.bmp"})
        ASSERT_TRUE(folder.copy(name));
    start();
    FrameLog log(form().Picture1);
    shell::Timer::advanceClock(42);
    // Cpp2.bmp now holds the third picture, so ticks two and three both log 3; frames kept from
    // the start would log 2, 3.
    ASSERT_TRUE(folder.copy("Cpp3.bmp", "Cpp2.bmp"));
    shell::Timer::advanceClock(2 * 42);
    EXPECT_EQ(log.frames, (std::vector<int>{1, 3, 3}));
}

TEST_F(DancerTimer, AFileMissingAtATickEndsTheProgramAtThatTick)
{
    // Cpp3.bmp is left out. The program still starts, because no file is read before the tick that
    // draws it.
    ProgramFolder folder;
    ASSERT_TRUE(folder.copy("Cpp1.bmp"));
    ASSERT_TRUE(folder.copy("Cpp2.bmp"));
    start();
    FrameLog log(form().Picture1);
    // Two ticks draw the two files present; the third is the first to need Cpp3.bmp.
    shell::Timer::advanceClock(2 * 42);
    EXPECT_FALSE(run->ended());
    EXPECT_TRUE(run->boxes().shown.empty());
    shell::Timer::advanceClock(42);
    EXPECT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 1);
    ASSERT_EQ(run->boxes().shown.size(), 1u);
    EXPECT_TRUE(run->boxes().shown[0].prompt.contains("53"));
    EXPECT_TRUE(run->boxes().shown[0].prompt.contains("Cpp3.bmp")) << run->boxes().shown[0].prompt.toStdString();
    // The load comes before the painting, so the failed tick adds no frame.
    EXPECT_EQ(log.frames, (std::vector<int>{1, 2}));
}

TEST_F(DancerTimer, TheWindowClosesWhileTheDanceRuns)
{
    start();
    shell::Timer::advanceClock(10 * 42);
    run->window()->close();
    run->settle();
    EXPECT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 0);
    shell::Timer::advanceClock(10 * 42); // no tick reaches the closed form
    EXPECT_TRUE(run->boxes().shown.empty());
}

// Outside the fixture, so the manual clock stays off and the real timer has to tick while settle()
// handles events.
TEST(DancerTimerClock, TheRealTimerDancesWhileTheProgramHandlesOtherEvents)
{
    auto run = ProgramRun::startForm<Form1>("dancertimer");
    Form1& f = run->form<Form1>();
    FrameLog log(f.Picture1);
    QElapsedTimer waited;
    waited.start();
    // Four frames take about 168 ms at 42 ms each; the five seconds only bound the wait on a slow
    // machine.
    while (log.frames.size() < 4 && waited.elapsed() < 5000)
        run->settle(10);
    EXPECT_GE(log.frames.size(), 4u) << "the timer did not tick on its own";
    // More than four frames may have come by now, so the order is checked over all that were
    // logged.
    for (size_t i = 0; i < log.frames.size(); ++i)
        ASSERT_EQ(log.frames[i], int(i % 3) + 1);
}
