// dancerloop on the offscreen platform: the frames that reach the window during the dance,
// in order, one repaint of the box each; nothing handled meanwhile; the last frame lost on
// screen where another window uncovers the box; clicks on the box; two dances in a row;
// frames read only at load; and each frame file missing.

#include "Form1.h"
#include "../framelog.h"

#include <testing/programrun.h>
#include <testing/support.h>

#include <QApplication>
#include <QPaintEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>
#include <vector>

using shell::testing::ProgramFolder;
using shell::testing::ProgramRun;

namespace {

using dancerloop::Form1;

using dancetest::FrameLog;
using dancetest::frameOf;

std::vector<int> danceOrder(int times)
{
    std::vector<int> order;
    for (int t = 0; t < times; ++t)
        for (int i = 1; i <= 100; ++i)
            order.push_back(i % 3 + 1); // Frames(i mod 3): Cpp2, Cpp3, Cpp1, ...
    return order;
}

void clickForm(ProgramRun& run)
{
    // The box covers (8, 16) to (201, 161) of the 312 x 213 client area.
    run.clickAt(run.window(), QPoint(260, 100));
}

} // namespace

TEST(DancerLoop, StartsWithTheTitleAndAnEmptyBox)
{
    auto run = ProgramRun::startForm<Form1>("dancerloop");
    Form1& f = run->form<Form1>();
    EXPECT_EQ(run->window()->windowTitle(), "Танцующий C++");
    for (const shell::Picture& p : f.Frames)
        EXPECT_FALSE(p.isNull());
    const QImage& box = f.Picture1.pixels();
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            ASSERT_EQ(frameOf(box.pixel(x, y)), 0) << "drawn before the first click";
    EXPECT_EQ(QApplication::focusWidget(), f.Picture1.widget());
}

TEST(DancerLoop, AClickOnTheFormShowsAHundredFramesEachAtOnceAndStretchedOverTheBox)
{
    auto run = ProgramRun::startForm<Form1>("dancerloop");
    Form1& f = run->form<Form1>();
    FrameLog log(f.Picture1);
    // A timer that falls due during the dance waits for its end.
    size_t framesBeforeTimer = 0;
    bool timerRan = false;
    QTimer::singleShot(0, [&] {
        timerRan = true;
        framesBeforeTimer = log.frames.size();
    });
    clickForm(*run);
    run->settle(10);

    EXPECT_EQ(log.frames, danceOrder(1));
    std::map<int, int> counts;
    for (int frame : log.frames)
        ++counts[frame];
    EXPECT_EQ(counts, (std::map<int, int>{{1, 33}, {2, 34}, {3, 33}}));
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(framesBeforeTimer, 100u) << "an event was handled during the dance";

    // Each frame repainted the box alone, not the window.
    const QRect box = f.Picture1.widget()->rect();
    for (const QRect& area : log.areas)
        ASSERT_TRUE(box.contains(area)) << "a frame repainted more than its box";

    // The last frame, Cpp2.bmp (80 x 56), fills the whole client area: stretched over the
    // box's outer size and clipped by its border.
    const QImage shown = shell::testing::shown(f.Picture1);
    EXPECT_EQ(shown.size(), QSize(189, 141));
    EXPECT_EQ(frameOf(shown.pixel(0, 0)), 2);
    EXPECT_EQ(frameOf(shown.pixel(188, 0)), 2);
    EXPECT_EQ(frameOf(shown.pixel(188, 140)), 2);
    EXPECT_EQ(frameOf(shown.pixel(0, 140)), 2);
}

TEST(DancerLoop, WhereAnotherWindowLeavesTheBoxTheLastFrameIsGoneOnScreenAtOnce)
{
    auto run = ProgramRun::startForm<Form1>("dancerloop");
    Form1& f = run->form<Form1>();
    clickForm(*run);
    run->settle(10);
    const QImage danced = shell::testing::shown(f.Picture1);
    ASSERT_EQ(frameOf(danced.pixel(0, 0)), 2);

    // Another window lay over the left of the window, up to column 109: the box's client
    // area starts at column 10, so its first 100 columns are uncovered.
    shell::testing::uncover(run->window(), QRect(0, 0, 110, 213));
    run->settle();
    const QImage shown = shell::testing::shown(f.Picture1);
    EXPECT_EQ(shown, f.Picture1.pixels()) << "the screen shows what Point does not read";
    const QRgb back = shell::toPixel(f.Picture1.backColor()) | 0xFF000000u;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_EQ(shown.pixel(x, y), x < 100 ? back : danced.pixel(x, y)) << "pixel " << x << "," << y;
    EXPECT_EQ(f.Picture1.point(50 * 15, 50 * 15), f.Picture1.backColor());
}

TEST(DancerLoop, AClickOnTheBoxStartsNothingAndTwoClicksDanceTwice)
{
    auto run = ProgramRun::startForm<Form1>("dancerloop");
    Form1& f = run->form<Form1>();
    FrameLog log(f.Picture1);
    run->clickAt(f.Picture1.widget(), QPoint(50, 50));
    run->settle(10);
    EXPECT_TRUE(log.frames.empty());

    // The second click comes while the first dance runs and waits for its end.
    QTimer::singleShot(0, [&] { clickForm(*run); });
    clickForm(*run);
    run->settle(10);
    EXPECT_EQ(log.frames, danceOrder(2));

    // Two clicks 250 ms apart, within the double-click interval: the second dances as well.
    log.frames.clear();
    run->clickTwice(run->window(), QPoint(260, 100), QPoint(260, 100), 250);
    run->settle(10);
    EXPECT_EQ(log.frames, danceOrder(2));
}

TEST(DancerLoop, FramesAreReadOnlyAtLoad)
{
    ProgramFolder folder;
    for (const char* name : {"Cpp1.bmp", "Cpp2.bmp", "Cpp3.bmp"})
        ASSERT_TRUE(folder.copy(name));
    auto run = ProgramRun::startForm<Form1>("dancerloop");
    ASSERT_TRUE(folder.copy("Cpp1.bmp", "Cpp2.bmp"));
    Form1& f = run->form<Form1>();
    FrameLog log(f.Picture1);
    clickForm(*run);
    EXPECT_EQ(log.frames, danceOrder(1));
}

TEST(DancerLoop, AMissingFrameEndsTheProgramBeforeTheWindowShows)
{
    for (const char* missing : {"Cpp1.bmp", "Cpp2.bmp", "Cpp3.bmp"}) {
        SCOPED_TRACE(missing);
        ProgramFolder folder;
        for (const char* name : {"Cpp1.bmp", "Cpp2.bmp", "Cpp3.bmp"}) {
            if (QString(name) != missing) {
                ASSERT_TRUE(folder.copy(name));
            }
        }
        // Whether a window was ever shown.
        struct Shows : QObject {
            int seen = 0;
            bool eventFilter(QObject* o, QEvent* e) override
            {
                if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
                    ++seen;
                return false;
            }
        } shows;
        qApp->installEventFilter(&shows);
        auto run = ProgramRun::startForm<Form1>("dancerloop");
        qApp->removeEventFilter(&shows);
        EXPECT_TRUE(run->ended());
        EXPECT_EQ(run->exitCode(), 1);
        EXPECT_EQ(shows.seen, 0);
        ASSERT_EQ(run->boxes().shown.size(), 1u);
        EXPECT_TRUE(run->boxes().shown[0].prompt.contains("53"));
        EXPECT_TRUE(run->boxes().shown[0].prompt.contains(missing)) << run->boxes().shown[0].prompt.toStdString();
    }
}
