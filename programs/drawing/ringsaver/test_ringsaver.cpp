#include "Form1.h"

#include <testing/inloop.h>
#include <testing/programrun.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

using shell::testing::ProgramRun;

namespace {

constexpr QRgb yellow = 0xFFFF00;

// The program loops in Initialize: the test acts from inside the loop (see InLoop).
struct InLoop : shell::testing::InLoop<ringsaver::Form1> {
    InLoop() : shell::testing::InLoop<ringsaver::Form1>("ringsaver", 60000) {}
};

QRgb rgb(const QImage& img, int x, int y)
{
    return img.pixel(x, y) & 0xFFFFFF;
}

int count(const QImage& img, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += rgb(img, x, y) == colour;
    return n;
}

// Runs the animation until the repetition in which `stopAt` paints have passed, by setting
// StopFlag then: the animation stops after that repetition and the program goes on. With a
// size, the window takes that size when it is first painted, before the animation starts.
std::unique_ptr<ProgramRun> repeatUntilPaint(int stopAt, bool& timedOut, QSize size = {})
{
    InLoop loop;
    if (size.isValid())
        loop.at[1] = [size] {
            QWidget* w = InLoop::window();
            w->setWindowState(Qt::WindowNoState);
            w->setGeometry(QRect(QPoint(0, 0), size));
            QCoreApplication::processEvents();
        };
    loop.at[stopAt] = [] { InLoop::form().StopFlag = -1; };
    auto run = loop.start();
    timedOut = loop.timedOut;
    return run;
}

} // namespace

TEST(RingSaver, CoversTheScreenBorderlessAndBlackWithAFivePixelXorPen)
{
    InLoop loop;
    QRect geometry, screen;
    Qt::WindowFlags flags;
    int state = -1, width = 0, mode = 0;
    float left = 0, top = 0, scaleW = 0, scaleH = 0;
    loop.at[10] = [&] {
        QWidget* w = InLoop::window();
        ringsaver::Form1& f = InLoop::form();
        geometry = w->geometry();
        screen = w->screen()->geometry();
        flags = w->windowFlags();
        state = f.windowState();
        left = f.scaleLeft();
        top = f.scaleTop();
        scaleW = f.scaleWidth();
        scaleH = f.scaleHeight();
        width = f.drawWidth();
        mode = f.drawMode();
        InLoop::postKey();
    };
    auto run = loop.start();
    EXPECT_FALSE(loop.timedOut);
    EXPECT_EQ(geometry, screen);
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window); // kept off the task bar by its state
    EXPECT_EQ(state, 2);
    EXPECT_FLOAT_EQ(left, -1);
    EXPECT_FLOAT_EQ(top, -1);
    EXPECT_FLOAT_EQ(scaleW, 2);
    EXPECT_FLOAT_EQ(scaleH, 2);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(mode, 7);
}

TEST(RingSaver, FirstStepIsAFlatStrokeAcrossTheWidthWithADotAtTheCentre)
{
    // The first paint that shows yellow shows the first step.
    InLoop loop;
    QImage first;
    loop.everyPaint = [&] {
        const QImage& img = InLoop::form().pixels();
        if (first.isNull() && count(img, yellow) > 0) {
            first = img.copy();
            InLoop::postKey();
        }
    };
    auto run = loop.start();
    ASSERT_FALSE(first.isNull());
    const int cx = first.width() / 2, cy = first.height() / 2;
    // A band 5 pixels high through the centre, from edge to edge...
    for (int x = 3; x < first.width() - 3; x += 7) {
        if (std::abs(x - cx) <= 3)
            continue;
        SCOPED_TRACE(x);
        for (int y = cy - 2; y <= cy + 2; ++y)
            EXPECT_EQ(rgb(first, x, y), yellow) << y;
        EXPECT_EQ(rgb(first, x, cy - 4), 0u);
        EXPECT_EQ(rgb(first, x, cy + 4), 0u);
    }
    // ...and the dot, of the pen's size, drawn over it in exclusive-or: black inside yellow.
    int dot = 0;
    for (int y = cy - 4; y <= cy + 4; ++y)
        for (int x = cx - 4; x <= cx + 4; ++x)
            dot += rgb(first, x, y) == 0 && std::abs(y - cy) <= 2;
    EXPECT_EQ(rgb(first, cx, cy), 0u);
    EXPECT_GE(dot, 9);
    EXPECT_LE(dot, 25);
    EXPECT_EQ(count(first, yellow) + count(first, 0), first.width() * first.height());
}

TEST(RingSaver, AfterOneRepetitionOnlySizesZeroAndAHalfRemain)
{
    // A window twice as wide as high: a unit across is half as many pixels as a unit down.
    bool timedOut = false;
    auto run = repeatUntilPaint(20, timedOut, QSize(640, 320));
    ASSERT_FALSE(timedOut);
    ASSERT_FALSE(run->ended());
    ringsaver::Form1& f = run->form<ringsaver::Form1>();
    const QImage after = f.pixels().copy();
    ASSERT_EQ(after.size(), QSize(640, 320));
    const int w = after.width(), h = after.height();
    // The largest circle, of radius 0.5 in units across (160 pixels), is round on screen:
    // yellow at 45 degrees, where neither the stroke nor the largest ellipse pass.
    const int d = int(std::lround(160 / std::sqrt(2.0)));
    EXPECT_EQ(rgb(after, w / 2 + d, h / 2 - d), yellow);
    EXPECT_EQ(rgb(after, w / 2 - d, h / 2 + d), yellow);
    EXPECT_EQ(rgb(after, w / 2 + 160, h / 2 - 20), yellow);
    // The largest ellipse runs across the full width and is half as high as wide: it meets
    // the circle at the top and bottom, where the two cancel.
    EXPECT_EQ(rgb(after, 1, h / 2 - 3), yellow) << "the ellipse's left end, above the stroke";
    EXPECT_EQ(rgb(after, w / 2, 1), 0u);
    // The stroke through the centre.
    EXPECT_EQ(rgb(after, w / 8, h / 2), yellow);
    // Drawing those four figures once more takes everything away: every other size was drawn
    // once growing and once shrinking and is gone.
    f.circle(0, 0, 1, 0xFFFF, 0);
    f.circle(0, 0, 0, 0xFFFF);
    f.circle(0, 0, 1, 0xFFFF, 0.5f);
    f.circle(0, 0, 0.5f, 0xFFFF);
    EXPECT_EQ(count(f.pixels(), 0), w * h);
}

TEST(RingSaver, ScreenIsBlackAgainAfterTwoRepetitions)
{
    // Each repetition is 1000 steps; stop in the middle of the second.
    bool timedOut = false;
    auto run = repeatUntilPaint(1500, timedOut);
    ASSERT_FALSE(timedOut);
    ASSERT_FALSE(run->ended());
    const QImage& img = run->form<ringsaver::Form1>().pixels();
    EXPECT_EQ(count(img, 0), img.width() * img.height());
}

TEST(RingSaver, AKeyEndsTheProgramWithinOneStep)
{
    InLoop loop;
    QImage atKey;
    loop.at[300] = [&] {
        atKey = InLoop::form().pixels().copy();
        InLoop::postKey();
    };
    auto run = loop.start();
    EXPECT_FALSE(loop.timedOut);
    EXPECT_EQ(loop.paints, 300);
    EXPECT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 0);
    EXPECT_EQ(run->shownWindow(), nullptr);
    EXPECT_EQ(run->form<ringsaver::Form1>().StopFlag, -1);
    EXPECT_EQ(run->form<ringsaver::Form1>().pixels(), atKey) << "no figure after the key";
}
