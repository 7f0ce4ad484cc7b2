// mosaic on the offscreen platform: the scroll bar's range and steps, the cell sizes measured
// on the box's outer size (the last column and row clipped), the picture read anew for every
// mosaic, the mosaic surviving a repaint, and a missing picture file.

#include "Form1.h"

#include <testing/programrun.h>
#include <testing/support.h>

#include <QLabel>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <cmath>

using shell::testing::ProgramFolder;
using shell::testing::ProgramRun;
using shell::testing::shown;
using shell::testing::uncover;

namespace {

using mosaic::Form1;

const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 160, 0);
const QRgb Inside = qRgb(255, 255, 255);

// A test picture, 40 x 32: a red band along its left and top edges and a green one along its
// right and bottom edges, each an eighth of the picture, so that in the mosaic the first
// column and row of every cell are red and the one before it green.
QImage banded(QRgb inside = Inside)
{
    QImage image(40, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, x < 5 ? Red : x >= 35 ? Green : y < 4 ? Red : y >= 28 ? Green : inside);
    return image;
}

class Mosaic : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.write("Cpp.bmp", shell::encodeBmp24(banded())));
        run = ProgramRun::startForm<Form1>("mosaic");
        ASSERT_FALSE(run->ended());
    }
    Form1& form() { return run->form<Form1>(); }
    QString label() { return static_cast<QLabel*>(run->control("Label1").widget())->text(); }
    QRgb at(int x, int y) { return form().Picture1.pixels().pixel(x, y) | 0xFF000000u; }
    QScrollBar* bar() { return qobject_cast<QScrollBar*>(run->control("VScroll1").widget()); }
    // Clicks a part of the scroll bar, as a user does: the arrow at the bottom, the track.
    void clickBar(QStyle::SubControl part)
    {
        QScrollBar* s = bar();
        run->clickAt(s, shell::testing::scrollBarPart(s, part).center());
    }
    void arrowDown() { clickBar(QStyle::SC_ScrollBarAddLine); }
    // Where the cells of an n x n mosaic start, in pixels of the client area: each cell is
    // w x h twips from the outer size, so the grid runs past the client area.
    struct Grid {
        int w, h; // twips
        std::vector<int> xs, ys;
    };
    static Grid grid(int w, int h, int n)
    {
        Grid g{w, h, {}, {}};
        for (int i = 0; i < n; ++i) {
            g.xs.push_back(int(std::floor(i * w / 15.0 + 1e-9)));
            g.ys.push_back(int(std::floor(i * h / 15.0 + 1e-9)));
        }
        return g;
    }

    ProgramFolder folder;
    std::unique_ptr<ProgramRun> run;
};

} // namespace

TEST_F(Mosaic, StartsAtTwoWithTheScrollBarsRangeAndSteps)
{
    Form1& f = form();
    EXPECT_EQ(run->window()->windowTitle(), "Мозаика");
    EXPECT_EQ(f.VScroll1.min(), 1);
    EXPECT_EQ(f.VScroll1.max(), 10);
    EXPECT_EQ(f.VScroll1.smallChange(), 2);
    EXPECT_EQ(f.VScroll1.largeChange(), 5);
    EXPECT_EQ(f.VScroll1.value(), 2);
    EXPECT_EQ(label(), "2");
    EXPECT_TRUE(f.Picture1.autoRedraw());
    QStringList order;
    for (shell::Control* c : f.tabOrder())
        order << c->name();
    EXPECT_EQ(order.mid(0, 2), QStringList({"Picture1", "VScroll1"}));
}

TEST_F(Mosaic, CellsAreTheOuterSizeOverNRoundedHalfToEvenAndTheLastOnesAreClipped)
{
    // The box is 3375 x 2655 twips outside, 221 x 173 pixels inside its border.
    ASSERT_EQ(form().Picture1.pixels().size(), QSize(221, 173));
    struct Case {
        int n;
        int w, h; // twips
    } cases[] = {{2, 1688, 1328}, {10, 338, 266}, {1, 3375, 2655}, {5, 675, 531}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        if (form().VScroll1.value() != c.n)
            form().VScroll1.setValue(c.n);
        EXPECT_EQ(label(), QString::number(c.n));
        const Grid g = grid(c.w, c.h, c.n);
        const int cellW = int(std::lround(c.w / 15.0)), cellH = int(std::lround(c.h / 15.0));
        for (int i = 0; i < c.n; ++i)
            for (int j = 0; j < c.n; ++j) {
                const int x = g.xs[i], y = g.ys[j];
                const int midX = std::min(x + cellW / 2, 220), midY = std::min(y + cellH / 2, 172);
                ASSERT_EQ(at(x, midY), Red) << "cell " << i << "," << j << " does not start at column " << x;
                ASSERT_EQ(at(midX, y), Red) << "cell " << i << "," << j << " does not start at row " << y;
                ASSERT_EQ(at(midX, midY), Inside) << "cell " << i << "," << j;
                if (i > 0) {
                    ASSERT_EQ(at(x - 1, midY), Green) << "column " << x - 1 << " is not the end of cell " << i - 1;
                }
                if (j > 0) {
                    ASSERT_EQ(at(midX, y - 1), Green) << "row " << y - 1 << " is not the end of cell " << j - 1;
                }
            }
        // The last column and row run past the client area: less of their green band shows
        // than the eighth of a cell that the band is.
        auto greenRun = [&](int x, int y, int dx, int dy) {
            int n = 0;
            for (; x >= 0 && y >= 0 && at(x, y) == Green; x -= dx, y -= dy)
                ++n;
            return n;
        };
        EXPECT_LT(greenRun(220, g.ys.back() + cellH / 2, 1, 0), cellW / 8 - 1) << "the last column is not clipped";
        EXPECT_LT(greenRun(g.xs.back() + cellW / 2, 172, 0, 1), cellH / 8 - 1) << "the last row is not clipped";
    }
}

TEST_F(Mosaic, ArrowClicksStepByTwoUpToTen)
{
    struct Case {
        int from;
        std::vector<int> steps;
    } cases[] = {{2, {4, 6, 8, 10, 10}}, {1, {3, 5, 7, 9, 10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        if (form().VScroll1.value() != c.from)
            form().VScroll1.setValue(c.from);
        for (int expected : c.steps) {
            arrowDown();
            EXPECT_EQ(form().VScroll1.value(), expected);
            EXPECT_EQ(label(), QString::number(expected));
        }
    }
    // The mosaic at 10 is drawn: its second column starts at pixel 22.
    EXPECT_EQ(at(21, 8), Green);
    EXPECT_EQ(at(22, 8), Red);
}

TEST_F(Mosaic, ATrackClickStepsByFive)
{
    for (int expected : {7, 10}) {
        clickBar(QStyle::SC_ScrollBarAddPage);
        EXPECT_EQ(form().VScroll1.value(), expected);
        EXPECT_EQ(label(), QString::number(expected));
    }
    clickBar(QStyle::SC_ScrollBarSubPage);
    EXPECT_EQ(form().VScroll1.value(), 5);
}

TEST_F(Mosaic, TheFileIsReadAnewAtEveryChange)
{
    EXPECT_EQ(at(50, 40), Inside);
    const QRgb blue = qRgb(0, 0, 255);
    ASSERT_TRUE(folder.write("Cpp.bmp", shell::encodeBmp24(banded(blue))));
    EXPECT_EQ(at(50, 40), Inside) << "drawn again without a change";
    form().VScroll1.setValue(3);
    EXPECT_EQ(at(30, 25), blue);
}

TEST_F(Mosaic, TheMosaicSurvivesAnotherWindowAndARepaintOfTheWindow)
{
    form().VScroll1.setValue(7);
    run->settle();
    const QImage drawn = form().Picture1.pixels().copy();
    EXPECT_EQ(shown(form().Picture1), drawn);
    // Another window lay over the left half and goes away; then the window is hidden and
    // shown again.
    uncover(run->window(), QRect(0, 0, 120, 213));
    run->settle();
    EXPECT_EQ(shown(form().Picture1), drawn);
    // Shown again, the window paints the picture box anew, all of it: what it shows then
    // comes from that paint, not from the picture the window kept.
    QWidget* w = run->window();
    w->hide();
    shell::testing::RepaintLog log;
    QWidget* box = form().Picture1.widget();
    box->installEventFilter(&log);
    w->show();
    run->settle(20);
    box->removeEventFilter(&log);
    EXPECT_TRUE((QRegion(box->rect()) - log.painted).isEmpty()) << "the picture box did not repaint";
    EXPECT_EQ(form().Picture1.pixels(), drawn);
    EXPECT_EQ(shown(form().Picture1), drawn);
}

TEST(MosaicFiles, AMissingPictureEndsTheProgramAtTheFirstMosaic)
{
    ProgramFolder folder;
    auto run = ProgramRun::startForm<Form1>("mosaic");
    EXPECT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 1);
    ASSERT_EQ(run->boxes().shown.size(), 1u);
    EXPECT_TRUE(run->boxes().shown[0].prompt.contains("53")) << run->boxes().shown[0].prompt.toStdString();
}
