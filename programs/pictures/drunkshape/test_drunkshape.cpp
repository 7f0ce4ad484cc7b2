// drunkshape on the offscreen platform, its timer on a manual clock: the red rectangle before
// the first tick; bounds, size and colour over many ticks of the real generator and how often
// each outline comes; and with scripted random numbers the steps that land exactly on an
// edge, the steps refused past it, and a window made narrower than the figure.

#include "Form1.h"

#include <testing/programrun.h>
#include <testing/support.h>

#include <gtest/gtest.h>

#include <deque>
#include <map>

using shell::testing::ProgramRun;

namespace {

using drunkshape::Form1;

class DrunkShape : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell::Timer::useManualClock(true);
        run = ProgramRun::startForm<Form1>("drunkshape");
    }
    void TearDown() override
    {
        run.reset();
        shell::setRandomSource({});
        shell::Timer::useManualClock(false);
    }
    Form1& form() { return run->form<Form1>(); }
    // One tick with the six random numbers r1 to r6 it draws, in order.
    void tick(std::initializer_list<float> numbers)
    {
        std::deque<float> script(numbers);
        ASSERT_EQ(script.size(), 6u);
        shell::setRandomSource([&script] {
            if (script.empty()) {
                ADD_FAILURE() << "more than six random numbers in one tick";
                return 0.0f;
            }
            const float r = script.front();
            script.pop_front();
            return r;
        });
        shell::Timer::advanceClock(500);
        shell::setRandomSource({});
        EXPECT_TRUE(script.empty()) << "fewer than six random numbers in one tick";
    }
    // The random number that makes a step of `step` twips for a figure `size` twips across.
    static float forStep(int step, float size) { return (step + size / 2) / size; }

    std::unique_ptr<ProgramRun> run;
};

} // namespace

TEST_F(DrunkShape, IsARedRectangleWithoutOutlineUntilTheFirstTick)
{
    Form1& f = form();
    EXPECT_EQ(run->window()->windowTitle(), "Пьяная фигура");
    EXPECT_EQ(f.Timer1.interval(), 500);
    EXPECT_TRUE(f.Timer1.enabled());
    EXPECT_EQ(f.Shape1.shape(), 0);
    EXPECT_EQ(f.Shape1.fillColor(), 255);
    EXPECT_EQ(f.Shape1.fillStyle(), 0);
    EXPECT_EQ(f.Shape1.borderStyle(), 0);
    EXPECT_FLOAT_EQ(f.Shape1.left(), 360);
    EXPECT_FLOAT_EQ(f.Shape1.top(), 240);
    // 360, 240 and 975 x 735 twips: pixels 24 to 88 across and 16 to 64 down, all red.
    const QImage shot = run->window()->grab().toImage();
    const QRgb red = qRgb(255, 0, 0);
    int redPixels = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if ((shot.pixel(x, y) | 0xFF000000u) == red) {
                ++redPixels;
                ASSERT_TRUE(QRect(24, 16, 65, 49).contains(x, y)) << x << "," << y;
            }
    EXPECT_EQ(redPixels, 65 * 49);
    shell::Timer::advanceClock(499);
    EXPECT_EQ(f.Shape1.fillColor(), 255);
    EXPECT_FLOAT_EQ(f.Shape1.left(), 360);
}

TEST_F(DrunkShape, OverManyTicksStaysInsideKeepsItsSizeAndRedAndOutlinesComeAsRoundingSays)
{
    Form1& f = form();
    const float sw = f.scaleWidth(), sh = f.scaleHeight();
    std::map<int, int> outlines;
    const int ticks = 4000;
    for (int t = 0; t < ticks; ++t) {
        shell::Timer::advanceClock(500);
        const float l = f.Shape1.left(), top = f.Shape1.top();
        ASSERT_GE(l, 0) << "tick " << t;
        ASSERT_GE(top, 0) << "tick " << t;
        ASSERT_LE(l + 975, sw) << "tick " << t;
        ASSERT_LE(top + 735, sh) << "tick " << t;
        ASSERT_FLOAT_EQ(f.Shape1.width(), 975);
        ASSERT_FLOAT_EQ(f.Shape1.height(), 735);
        const int red = f.Shape1.fillColor() & 0xFF;
        ASSERT_GE(red, 200);
        ASSERT_LE(red, 255);
        ASSERT_EQ(f.Shape1.fillStyle(), 0);
        ++outlines[f.Shape1.shape()];
    }
    // 0 and 5 a tenth of the time each, 1 to 4 a fifth each (more than five deviations off
    // is a fault, not chance).
    for (int s = 0; s <= 5; ++s) {
        const double share = (s == 0 || s == 5) ? 0.1 : 0.2;
        const double expected = ticks * share;
        const double deviation = std::sqrt(ticks * share * (1 - share));
        EXPECT_NEAR(outlines[s], expected, 5 * deviation) << "outline " << s;
    }
}

TEST_F(DrunkShape, OutlineAndColourFromTheRandomNumbersRoundedHalfToEven)
{
    Form1& f = form();
    const float still = forStep(0, 975), stillV = forStep(0, 735);
    struct Case {
        float r1;
        int shape;
    } outlines[] = {{0.0f, 0},  {0.05f, 0}, {0.15f, 1}, {0.35f, 2},  {0.5f, 2},
                    {0.55f, 3}, {0.75f, 4}, {0.95f, 5}, {0.9999f, 5}};
    for (const Case& c : outlines) {
        SCOPED_TRACE(c.r1);
        tick({c.r1, still, stillV, 0.5f, 0.5f, 0.5f});
        EXPECT_EQ(f.Shape1.shape(), c.shape);
    }
    tick({0, still, stillV, 0.0f, 0.0f, 0.9999f});
    EXPECT_EQ(f.Shape1.fillColor(), shell::RGB(200, 0, 255));
    tick({0, still, stillV, 0.9999f, 0.5f, 0.0f});
    EXPECT_EQ(f.Shape1.fillColor(), shell::RGB(255, 128, 0)); // 127.5 goes to the even 128
    EXPECT_FLOAT_EQ(f.Shape1.left(), 360);
    EXPECT_FLOAT_EQ(f.Shape1.top(), 240);
}

TEST_F(DrunkShape, AStepLandingExactlyOnAnEdgeIsTakenOnePastItIsNot)
{
    Form1& f = form();
    ASSERT_FLOAT_EQ(f.scaleWidth(), 3165);
    ASSERT_FLOAT_EQ(f.scaleHeight(), 2475);
    // From 360, 240 the largest steps back land on the left and top edges.
    tick({0, forStep(-360, 975), forStep(-240, 735), 0, 0, 0});
    EXPECT_FLOAT_EQ(f.Shape1.left(), 0);
    EXPECT_FLOAT_EQ(f.Shape1.top(), 0);
    tick({0, forStep(-1, 975), forStep(-1, 735), 0, 0, 0});
    EXPECT_FLOAT_EQ(f.Shape1.left(), 0);
    EXPECT_FLOAT_EQ(f.Shape1.top(), 0);
    // Near the right and bottom edges: 1900 + 290 + 975 = 3165, 1500 + 240 + 735 = 2475.
    f.Shape1.move(1900, 1500);
    tick({0, forStep(290, 975), forStep(240, 735), 0, 0, 0});
    EXPECT_FLOAT_EQ(f.Shape1.left(), 2190);
    EXPECT_FLOAT_EQ(f.Shape1.top(), 1740);
    f.Shape1.move(1900, 1500);
    tick({0, forStep(291, 975), forStep(-100, 735), 0, 0, 0});
    EXPECT_FLOAT_EQ(f.Shape1.left(), 1900) << "a step past the right edge was taken";
    EXPECT_FLOAT_EQ(f.Shape1.top(), 1400) << "the vertical step is tested on its own";
    f.Shape1.move(1900, 1500);
    tick({0, forStep(-100, 975), forStep(241, 735), 0, 0, 0});
    EXPECT_FLOAT_EQ(f.Shape1.left(), 1800);
    EXPECT_FLOAT_EQ(f.Shape1.top(), 1500) << "a step past the bottom edge was taken";
}

TEST_F(DrunkShape, AWindowNarrowerThanTheFigureRefusesHorizontalStepsUntilOneLandsInside)
{
    Form1& f = form();
    // 80 pixels, 1200 twips: the figure's right edge at 360 + 975 = 1335 lies outside.
    run->window()->resize(80, run->window()->height());
    run->settle();
    ASSERT_FLOAT_EQ(f.scaleWidth(), 1200);
    tick({0, forStep(100, 975), forStep(50, 735), 0, 0, 0});
    tick({0, forStep(-100, 975), forStep(50, 735), 0, 0, 0});
    EXPECT_FLOAT_EQ(f.Shape1.left(), 360);
    EXPECT_FLOAT_EQ(f.Shape1.top(), 340) << "vertical steps go on meanwhile";
    tick({0, forStep(-200, 975), forStep(0, 735), 0, 0, 0}); // 160 + 975 = 1135: inside
    EXPECT_FLOAT_EQ(f.Shape1.left(), 160);
}
