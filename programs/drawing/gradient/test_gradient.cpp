// gradient on the offscreen platform: where the window goes and what its client area shows.

#include "Form1.h"

#include <testing/programrun.h>
#include <testing/support.h>

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <cmath>

using shell::testing::ProgramRun;

namespace {

const QString title = QStringLiteral("Изучаем C++");

class Gradient : public ::testing::Test {
protected:
    void SetUp() override { run = ProgramRun::startForm<gradient::Form1>("gradient"); }
    gradient::Form1& form() { return run->form<gradient::Form1>(); }
    QRgb at(int x, int y) { return form().pixels().pixel(x, y) & 0xFFFFFF; }
    std::unique_ptr<ProgramRun> run;
};

// The level of red and green in pixel column x: lines are one twip apart, 15 to a pixel,
// each twip goes to its nearest column (twips 0 to 7 to column 0), line n lands in the last
// column, and the last line to fall into a column decides its colour.
int expectedLevel(int x, int columns)
{
    const int n = columns * 15;
    const int last = x == columns - 1 ? n : 15 * x + 7;
    return int(std::nearbyint(last * 255.0 / n));
}

} // namespace

TEST_F(Gradient, OpensCentredOnTheScreenByItsOuterFrame)
{
    QWidget* w = run->window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Form1");
    EXPECT_EQ(w->size(), QSize(312, 213));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = w->frameGeometry();
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
}

TEST_F(Gradient, RunsFromBlueAtTheLeftEdgeToWhiteAtTheRight)
{
    const QImage& image = form().pixels();
    ASSERT_EQ(image.size(), QSize(312, 213));
    EXPECT_EQ(shell::testing::shown(form()), image) << "the screen does not show the drawing";
    EXPECT_EQ(at(0, 0), 0x0000FFu);
    EXPECT_EQ(at(0, 212), 0x0000FFu);
    EXPECT_EQ(at(156, 0), 0x8080FFu); // the middle: about (128, 128, 255)
    EXPECT_EQ(at(311, 0), 0xFFFFFFu);
    EXPECT_EQ(at(311, 212), 0xFFFFFFu);
    // Every column of the top row, clear of the title, has the level of its last line.
    for (int x = 0; x < image.width(); ++x) {
        const int level = expectedLevel(x, image.width());
        ASSERT_EQ(at(x, 0), QRgb(level << 16 | level << 8 | 0xFF)) << "column " << x;
        ASSERT_EQ(at(x, 212), at(x, 0)) << "column " << x << " does not reach the bottom";
    }
}

TEST_F(Gradient, TitleIsRedBoldThirtyTwoPointsPlacedFromTheOuterSize)
{
    gradient::Form1& f = form();
    EXPECT_TRUE(f.fontBold());
    EXPECT_FLOAT_EQ(f.fontSize(), 32);
    EXPECT_EQ(f.foreColor(), 255);
    const QImage& image = f.pixels();
    QRect red;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF0000u)
                red |= QRect(x, y, 1, 1);
    ASSERT_FALSE(red.isEmpty());
    // Without a frame the outer size is the client size: the text box is centred across and
    // ends at half the height.
    const int textWidth = int(std::lround(f.textWidth(title) / 15));
    const int textHeight = int(std::lround(f.textHeight(title) / 15));
    EXPECT_NEAR(red.width(), textWidth, 6);
    EXPECT_NEAR(red.center().x(), 156, 4);
    EXPECT_LE(red.bottom(), 107);
    EXPECT_GE(red.top(), 106 - textHeight);
    EXPECT_GT(red.height(), textHeight / 2);
}

TEST_F(Gradient, EverythingIsGoneAfterMinimiseAndRestore)
{
    const QRgb background = shell::toPixel(form().backColor()) & 0xFFFFFF;
    QWidget* w = run->window();
    w->showMinimized();
    run->settle(20);
    w->hide();
    w->showNormal();
    run->settle(20);
    const QImage image = shell::testing::shown(form());
    EXPECT_EQ(image, form().pixels());
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, background) << x << "," << y;
    EXPECT_FALSE(run->ended());
}

TEST_F(Gradient, WhereAnotherWindowLeavesTheFormTheGradientAndTitleAreGone)
{
    const QRgb background = shell::toPixel(form().backColor()) & 0xFFFFFF;
    const QImage before = shell::testing::shown(form());
    // Another window lay over the right half, the title's end included, and goes away.
    const QRect right(156, 0, before.width() - 156, before.height());
    shell::testing::uncover(run->window(), right);
    run->settle();
    const QImage after = shell::testing::shown(form());
    EXPECT_EQ(after, form().pixels()) << "the screen shows what Point does not read";
    for (int y = 0; y < after.height(); y += 3)
        for (int x = right.left(); x < after.width(); x += 3)
            ASSERT_EQ(after.pixel(x, y) & 0xFFFFFF, background) << x << "," << y;
    const QRect left(0, 0, 156, before.height());
    EXPECT_EQ(after.copy(left), before.copy(left)) << "what was not covered changed";
}
