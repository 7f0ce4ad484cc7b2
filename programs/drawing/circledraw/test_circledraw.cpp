/*
 * Drives the circledraw form with hand-built mouse events and judges it by its pixels, its stored
 * centre and its pointer. The fixture starts the program in SetUp(), and tests with several cases
 * call SetUp() again to get a fresh form. press() and release() take twips and go through mouse(),
 * while ring() and inkPixels() work in pixels, so expected values are divided by tpp. The later
 * tests cover a minimised window, an uncovered part of the window and a coordinate too large for
 * 16 bits.
 */
#include "Form1.h"

#include <testing/programrun.h>
#include <testing/support.h>

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cmath>

using shell::testing::ProgramRun;

namespace {

constexpr double tpp = 15; // twips to a pixel

class CircleDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests call SetUp() again halfway, so the old run is destroyed before startForm() builds
        // the next; the assignment alone would keep both alive for a moment.
        run.reset();
        run = ProgramRun::startForm<circledraw::Form1>("circledraw");
        ASSERT_NE(run->window(), nullptr);
    }

    circledraw::Form1& form() { return run->form<circledraw::Form1>(); }
    QWidget* window() { return run->window(); }
    const QImage& pixels() { return form().pixels(); }
    // The alpha byte is masked off here and in the pixel comparisons, so only red, green and blue
    // have to agree.
    QRgb ink() { return QApplication::palette().color(QPalette::WindowText).rgb() & 0xFFFFFF; }

    // A press or release at a point given in twips, which need not fall on a whole pixel.
    // `held` are the buttons down after the event.
    void mouse(QEvent::Type type, double x, double y, Qt::MouseButton button, Qt::MouseButtons held)
    {
        const QPointF at(x / tpp, y / tpp);
        QMouseEvent e(type, at, window()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(window(), &e);
        run->settle();
    }
    void press(double x, double y, Qt::MouseButton b = Qt::LeftButton, Qt::MouseButtons held = {})
    {
        // The button just pressed counts as down after a press, so it is added here; release()
        // passes held as it is.
        mouse(QEvent::MouseButtonPress, x, y, b, held | b);
    }
    void release(double x, double y, Qt::MouseButton b = Qt::LeftButton, Qt::MouseButtons held = {})
    {
        mouse(QEvent::MouseButtonRelease, x, y, b, held);
    }

    // The foreground pixels against a circle of radius r pixels around the centre:
    // how many of 32 points on the circle (those inside the window) have one within 1.5
    // pixels, and how many foreground pixels lie further than 1.5 pixels from the circle.
    struct Ring {
        int missed = 0;
        int strays = 0;
    };
    Ring ring(QPointF centre, double r)
    {
        const QImage& img = pixels();
        Ring result;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == ink()
                    && std::fabs(std::hypot(x - centre.x(), y - centre.y()) - r) > 1.5)
                    ++result.strays;
        // A radius below 1 has no ring to sample, so missed stays 0 and only strays can report
        // anything.
        for (int k = 0; k < 32 && r >= 1; ++k) {
            const double t = 2 * M_PI * k / 32;
            const QPointF p(centre.x() + r * std::cos(t), centre.y() + r * std::sin(t));
            // Points outside the window or too close to its edge are not judged: around (0, 0)
            // with r 33.3 only k 1 to 7 remain, the quarter that lies inside.
            if (!QRectF(img.rect()).adjusted(1, 1, -1, -1).contains(p))
                continue;
            bool hit = false;
            // Rounding moves the point by at most half a pixel along an axis, so a pixel within
            // 1.5 of p is at most 2 away from the rounded one, and this 5 by 5 block holds all
            // candidates.
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const QPoint q(int(std::lround(p.x())) + dx, int(std::lround(p.y())) + dy);
                    if (img.rect().contains(q) && (img.pixel(q) & 0xFFFFFF) == ink()
                        && std::hypot(q.x() - p.x(), q.y() - p.y()) <= 1.5)
                        hit = true;
                }
            result.missed += !hit;
        }
        return result;
    }

    int inkPixels()
    {
        int n = 0;
        const QImage& img = pixels();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += (img.pixel(x, y) & 0xFFFFFF) == ink();
        return n;
    }

    // Replaced by SetUp(), so references and pointers taken from form(), window() or pixels() have
    // to be fetched again after it.
    std::unique_ptr<ProgramRun> run;
};

} // namespace

TEST_F(CircleDraw, StartsAsAnEmptyWindowTitledForm1)
{
    EXPECT_EQ(window()->windowTitle(), "Form1");
    EXPECT_EQ(pixels().size(), QSize(312, 213)); // 4680 x 3195 twips
    EXPECT_EQ(inkPixels(), 0);
    EXPECT_EQ(form().CenterX, 0);
    EXPECT_EQ(form().CenterY, 0);
}

TEST_F(CircleDraw, ReleaseDrawsOneCircleAroundThePressThroughTheReleasePoint)
{
    struct Case {
        const char* what;
        bool pressFirst;
        QPointF pressAt, releaseAt; // twips
        QPointF centre;             // pixels
        double radius;              // pixels
    } cases[] = {
        // Radius 500 twips around (1000, 500).
        {"press and release apart", true, {1000, 500}, {1300, 900}, {1000 / tpp, 500 / tpp}, 500 / tpp},
        // The centre stays at (0, 0) until the first press.
        {"release without a press", false, {}, {300, 400}, {0, 0}, 500 / tpp},
        // The release point is not rounded: at most a dot, of the distance to the rounded centre.
        {"press and release at one point", true, {1000.4, 500.4}, {1000.4, 500.4}, {1000.4 / tpp, 500.4 / tpp}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second case needs a new form, because it relies on CenterX and CenterY still being
        // 0.
        SetUp();
        if (c.pressFirst) {
            press(c.pressAt.x(), c.pressAt.y());
            EXPECT_EQ(form().CenterX, int(std::lround(c.pressAt.x())));
            EXPECT_EQ(form().CenterY, int(std::lround(c.pressAt.y())));
            EXPECT_EQ(inkPixels(), 0) << "a press draws nothing";
        }
        release(c.releaseAt.x(), c.releaseAt.y());
        // In the third case the centre is stored as (1000, 500) and the release is 0.57 twips
        // away, about 0.04 of a pixel, so ink within 1.5 pixels of the centre passes.
        const Ring r = ring(c.centre, c.radius);
        EXPECT_EQ(r.missed, 0);
        EXPECT_EQ(r.strays, 0);
        EXPECT_GT(inkPixels(), 0);
    }
}

TEST_F(CircleDraw, PointerIsACrossHairFromPressToRelease)
{
    EXPECT_EQ(window()->cursor().shape(), Qt::ArrowCursor);
    press(1000, 500);
    EXPECT_EQ(form().mousePointer(), 2);
    EXPECT_EQ(window()->cursor().shape(), Qt::CrossCursor);
    release(1300, 900);
    EXPECT_EQ(form().mousePointer(), 0);
    EXPECT_EQ(window()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(CircleDraw, EveryButtonDrawsAndASecondPressMovesTheCentre)
{
    press(1500, 1500, Qt::RightButton);
    release(1500, 2000, Qt::RightButton);
    EXPECT_EQ(ring({100, 100}, 500 / tpp).strays, 0);
    EXPECT_EQ(ring({100, 100}, 500 / tpp).missed, 0);

    SetUp();
    // Left held at (750, 750), then the middle button pressed at (3000, 1500): the centre
    // moves there, and each of the two releases draws a circle around it.
    press(750, 750, Qt::LeftButton);
    // In pixels the new centre is (200, 100), and the releases 300 and 900 twips below it give
    // radii of 20 and 60.
    press(3000, 1500, Qt::MiddleButton, Qt::LeftButton);
    EXPECT_EQ(form().CenterX, 3000);
    release(3000, 1800, Qt::MiddleButton, Qt::LeftButton);
    release(3000, 2400, Qt::LeftButton);
    const QImage& img = pixels();
    int small = 0, large = 0, other = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if ((img.pixel(x, y) & 0xFFFFFF) != ink())
                continue;
            // The bands 18.5 to 21.5 and 58.5 to 61.5 do not overlap, so a pixel counts for one
            // circle at most; a circle left around the first centre would show up in other.
            const double d = std::hypot(x - 200, y - 100);
            (std::fabs(d - 20) <= 1.5 ? small : std::fabs(d - 60) <= 1.5 ? large : other)++;
        }
    EXPECT_GT(small, 60);
    EXPECT_GT(large, 150);
    EXPECT_EQ(other, 0);
}

TEST_F(CircleDraw, CirclesVanishWhenTheWindowIsMinimisedAndRestored)
{
    press(1000, 500);
    release(1300, 900);
    ASSERT_GT(inkPixels(), 0);
    window()->showMinimized();
    run->settle(20);
    window()->showNormal();
    run->settle(20);
    EXPECT_EQ(inkPixels(), 0);
    EXPECT_EQ(shell::testing::shown(form()), pixels()) << "the screen still shows the circle";
}

TEST_F(CircleDraw, WhereAnotherWindowLeavesTheFormThatPartOfTheCircleIsGone)
{
    // The circle spans x 60 to 140, so the edge at column 80 cuts through it and leaves ink on
    // both sides.
    press(1500, 1500);
    release(1500, 2100); // 40 pixels around (100, 100)
    const QImage drawn = shell::testing::shown(form());
    ASSERT_EQ(drawn, pixels());
    // Another window lay over the columns left of 80 and goes away.
    shell::testing::uncover(window(), QRect(0, 0, 80, 213));
    run->settle();
    const QImage after = shell::testing::shown(form());
    EXPECT_EQ(after, pixels()) << "the screen shows what Point does not read";
    const auto inkLeftOf80 = [this](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < 80; ++x)
                n += (img.pixel(x, y) & 0xFFFFFF) == ink();
        return n;
    };
    ASSERT_GT(inkLeftOf80(drawn), 0);
    EXPECT_EQ(inkLeftOf80(after), 0) << "the uncovered part of the circle is still shown";
    const QRect rest(80, 0, after.width() - 80, after.height());
    EXPECT_EQ(after.copy(rest), drawn.copy(rest)) << "what was not covered changed";
}

TEST_F(CircleDraw, PressPast32767TwipsEndsWithTheOverflowError)
{
    struct Case {
        double x; // twips
        bool overflows;
    } cases[] = {
        {32767.4, false}, // rounds to 32767, the largest 16-bit value
        {32767.6, true},
        {32900, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        SetUp();
        // 2300 pixels are 34500 twips, so the press at 32900 twips, about pixel 2193, still lies
        // inside the window.
        window()->resize(2300, 213); // a window wider than 2184 pixels
        run->settle(20);
        press(c.x, 1000);
        EXPECT_EQ(run->ended(), c.overflows);
        if (c.overflows) {
            EXPECT_EQ(run->exitCode(), 1);
            // This has to be an ASSERT because the lines below read shown[0], which needs an
            // entry.
            ASSERT_EQ(run->boxes().shown.size(), 1u);
            EXPECT_EQ(run->boxes().shown[0].prompt, "Ошибка 6: переполнение\nв процедуре Form_MouseDown")
                << run->boxes().shown[0].prompt.toStdString();
            EXPECT_EQ(run->boxes().shown[0].title, "circledraw");
        } else {
            EXPECT_EQ(form().CenterX, 32767);
            EXPECT_TRUE(run->boxes().shown.empty());
        }
    }
}
