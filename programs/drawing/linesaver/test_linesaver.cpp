#include "Form1.h"

#include <testing/inloop.h>
#include <testing/programrun.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>

using shell::testing::ProgramRun;

namespace {

// The program loops in Initialize: the test acts from inside the loop (see InLoop).
struct InLoop : shell::testing::InLoop<linesaver::Form1> {
    InLoop() : shell::testing::InLoop<linesaver::Form1>("linesaver", 30000) {}
};

QRgb rgb(const QImage& img, int x, int y)
{
    return img.pixel(x, y) & 0xFFFFFF;
}

// One pass, seen as the pixels it changed: four lines from the corners to one point, all
// in one colour, and nothing else. Gives the point, or nothing where the pixels do not
// show that (a message says why). A black pass is not looked at: on the black background
// it shows only where it covers earlier lines.
std::optional<QPoint> fanCentre(const QImage& before, const QImage& after, QRgb& colour, std::string& why)
{
    std::vector<QPoint> changed;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (rgb(before, x, y) != rgb(after, x, y))
                changed.push_back({x, y});
    if (changed.empty()) {
        why = "nothing changed";
        return {};
    }
    colour = rgb(after, changed[0].x(), changed[0].y());
    for (QPoint p : changed)
        if (rgb(after, p.x(), p.y()) != colour) {
            why = "more than one colour";
            return {};
        }
    if (colour == 0) {
        why = "black";
        return {};
    }
    const int w = after.width(), h = after.height();
    const QPoint corners[] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
    const auto near = [&](QPointF p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint q(int(std::lround(p.x())) + dx, int(std::lround(p.y())) + dy);
                if (after.rect().contains(q) && rgb(after, q.x(), q.y()) == colour)
                    return true;
            }
        return false;
    };
    const auto distance = [](QPointF p, QPointF a, QPointF b) {
        const QPointF ab = b - a;
        const double len2 = QPointF::dotProduct(ab, ab);
        const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
        const QPointF d = p - (a + t * ab);
        return std::hypot(d.x(), d.y());
    };
    // The meeting point is on the lines; its pixel may have had the colour already.
    std::set<std::pair<int, int>> candidates;
    for (QPoint p : changed)
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (after.rect().contains(p.x() + dx, p.y() + dy) && rgb(after, p.x() + dx, p.y() + dy) == colour)
                    candidates.insert({p.x() + dx, p.y() + dy});
    for (auto [cx, cy] : candidates) {
        const QPoint centre(cx, cy);
        bool whole = true;
        for (QPoint corner : corners)
            for (int k = 0; k <= 64 && whole; ++k)
                whole = near(QPointF(corner) + (QPointF(centre) - QPointF(corner)) * (k / 64.0));
        if (!whole)
            continue;
        bool onLines = true;
        for (QPoint p : changed) {
            double best = 1e9;
            for (QPoint corner : corners)
                best = std::min(best, distance(p, corner, centre));
            if (best > 1.5) {
                onLines = false;
                break;
            }
        }
        if (onLines)
            return centre;
    }
    why = "no point that four lines from the corners meet in";
    return {};
}

} // namespace

TEST(LineSaver, CoversTheScreenBorderlessAndBlackOffTheTaskBar)
{
    InLoop loop;
    QRect geometry, screen;
    Qt::WindowFlags flags;
    int state = -1, blackShare = 0;
    float scaleW = 0, scaleH = 0;
    loop.at[40] = [&] {
        QWidget* w = InLoop::window();
        geometry = w->geometry();
        screen = w->screen()->geometry();
        flags = w->windowFlags();
        state = InLoop::form().windowState();
        scaleW = InLoop::form().scaleWidth();
        scaleH = InLoop::form().scaleHeight();
        const QImage& img = InLoop::form().pixels();
        int black = 0;
        for (int y = 0; y < img.height(); y += 4)
            for (int x = 0; x < img.width(); x += 4)
                black += rgb(img, x, y) == 0;
        blackShare = 100 * black / ((img.height() + 3) / 4 * ((img.width() + 3) / 4));
        InLoop::postKey();
    };
    auto run = loop.start();
    EXPECT_FALSE(loop.timedOut);
    EXPECT_EQ(geometry, screen);
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    // An ordinary window: the window manager keeps it off the task bar (skip-taskbar state).
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
    EXPECT_EQ(state, 2);
    EXPECT_FLOAT_EQ(scaleW, 1);
    EXPECT_FLOAT_EQ(scaleH, 1);
    EXPECT_GT(blackShare, 60); // black, with some lines over it
}

TEST(LineSaver, EachPassDrawsFourLinesFromTheCornersToOnePointInOneColour)
{
    // Consecutive DoEvents, once the window covers the screen: each comes after one more pass.
    // (A paint can come in the middle of a pass: drawing reaches the screen while a handler
    // keeps drawing, and on a busy machine one pass can take that long.)
    InLoop loop;
    std::vector<QImage> shots;
    for (int i = 30; i <= 60; ++i)
        loop.atDoEvents[i] = [&] { shots.push_back(InLoop::form().pixels().copy()); };
    loop.atDoEvents[61] = [] { InLoop::postKey(); };
    auto run = loop.start();
    ASSERT_EQ(shots.size(), 31u);

    QList<QRgb> palette; // QBColor 0 to 14; never 15, bright white
    for (int c = 0; c <= 14; ++c)
        palette << (shell::toPixel(shell::QBColor(c)) & 0xFFFFFF);
    int seen = 0;
    std::set<std::pair<int, int>> centres;
    for (size_t i = 1; i < shots.size(); ++i) {
        SCOPED_TRACE(i);
        QRgb colour = 0;
        std::string why;
        const auto centre = fanCentre(shots[i - 1], shots[i], colour, why);
        if (why == "nothing changed" || why == "black")
            continue;
        ASSERT_TRUE(centre) << why;
        EXPECT_TRUE(palette.contains(colour)) << std::hex << colour;
        centres.insert({centre->x(), centre->y()});
        ++seen;
    }
    EXPECT_GE(seen, 15);
    EXPECT_GE(centres.size(), size_t(seen - 2)) << "one random point after another";
}

TEST(LineSaver, AKeyEndsTheProgramAtOnceAndAClickDoesNot)
{
    InLoop loop;
    bool endedByClick = true;
    QImage atKey;
    loop.at[20] = [] {
        QWidget* w = InLoop::window();
        const QPointF p(50, 50);
        QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton,
                                                       Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton,
                                                       Qt::NoButton, Qt::NoModifier));
    };
    loop.at[40] = [&] {
        endedByClick = shell::Program::current().ended();
        atKey = InLoop::form().pixels().copy();
        InLoop::postKey(Qt::Key_Escape);
    };
    auto run = loop.start();
    EXPECT_FALSE(loop.timedOut);
    EXPECT_FALSE(endedByClick);
    EXPECT_EQ(loop.paints, 40);
    EXPECT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 0);
    EXPECT_EQ(run->shownWindow(), nullptr);
    EXPECT_EQ(run->form<linesaver::Form1>().StopFlag, -1);
    // Not one more line after the key.
    EXPECT_EQ(run->form<linesaver::Form1>().pixels(), atKey);
}

TEST(LineSaver, TwoRunsDrawDifferentSequences)
{
    QImage first[2];
    for (QImage& shot : first) {
        InLoop loop;
        loop.at[40] = [&] {
            shot = InLoop::form().pixels().copy();
            InLoop::postKey();
        };
        auto run = loop.start();
        ASSERT_FALSE(shot.isNull());
    }
    EXPECT_NE(first[0], first[1]);
}
