// nestedsquares on the offscreen platform: the start-up state, the label's text, and the
// figures drawn into the picture box.

#include "Form1.h"

#include <testing/support.h>
#include <testing/programrun.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <cstdlib>

using shell::testing::LocaleScope;
using shell::testing::ProgramRun;
using shell::testing::shown;
using shell::testing::uncover;

namespace {

// The box is 193 pixels square outside its two-pixel border, so its client area is 189
// pixels square: user coordinate u lands in pixel u * 189, the far edge 1 in pixel 188.
constexpr int side = 189;

class NestedSquares : public ::testing::Test {
protected:
    void SetUp() override { run = ProgramRun::startForm<nestedsquares::Form1>("nestedsquares"); }
    nestedsquares::Form1& form() { return run->form<nestedsquares::Form1>(); }
    QString label() { return static_cast<QLabel*>(run->control("Label1").widget())->text(); }
    void setValue(int v) { form().VScroll1.setValue(v); }
    const QImage& box() { return form().Picture1.pixels(); }
    bool ink(int x, int y)
    {
        return (box().pixel(x, y) & 0xFFFFFF) == (shell::toPixel(form().Picture1.foreColor()) & 0xFFFFFF);
    }
    // Every pixel on the edges of the client area is inked, and no other.
    void expectOutlineOnly()
    {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const bool edge = x == 0 || y == 0 || x == side - 1 || y == side - 1;
                ASSERT_EQ(ink(x, y), edge) << "pixel " << x << "," << y;
            }
    }
    std::unique_ptr<ProgramRun> run;
};

} // namespace

TEST_F(NestedSquares, StartsWithValueTenTheFramedLabelOneAndAnEmptySquareBox)
{
    nestedsquares::Form1& f = form();
    EXPECT_EQ(run->window()->windowTitle(), "Вложенные квадраты");
    EXPECT_EQ(static_cast<QPushButton*>(run->control("Command1").widget())->text(), "OK");
    EXPECT_EQ(f.VScroll1.max(), 10);
    EXPECT_EQ(f.VScroll1.value(), 10);
    EXPECT_EQ(f.VScroll1.min(), 0);
    EXPECT_EQ(label(), "1");
    EXPECT_EQ(static_cast<QLabel*>(run->control("Label1").widget())->frameShape(), QFrame::Box);
    // The box is square, one user unit each way, and the window narrowed to 3195 twips.
    EXPECT_FLOAT_EQ(f.Picture1.width(), 2895);
    EXPECT_FLOAT_EQ(f.Picture1.height(), 2895);
    EXPECT_FLOAT_EQ(f.Picture1.scaleWidth(), 1);
    EXPECT_FLOAT_EQ(f.Picture1.scaleHeight(), 1);
    EXPECT_TRUE(f.Picture1.autoRedraw());
    EXPECT_FLOAT_EQ(f.width(), 3195);
    EXPECT_EQ(run->window()->height(), 235); // 3525 twips: the height is not changed
    ASSERT_EQ(box().size(), QSize(side, side));
    const QRgb background = box().pixel(0, 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            ASSERT_EQ(box().pixel(x, y), background) << "drawn before the first click at " << x << "," << y;
}

TEST_F(NestedSquares, LabelShowsTheValueTimesATenthInTheUsersLocale)
{
    struct Case {
        const char* locale;
        int value;
        const char* shown;
    } cases[] = {
        {"ru_RU.UTF-8", 3, "0,3"}, {"ru_RU.UTF-8", 5, "0,5"}, {"ru_RU.UTF-8", 0, "0"},
        {"ru_RU.UTF-8", 10, "1"},  {"ru_RU.UTF-8", 7, "0,7"}, {"C", 3, "0.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.value));
        LocaleScope locale(c.locale);
        setValue(c.value == 10 ? 9 : 10); // a change, so that Change runs
        setValue(c.value);
        EXPECT_EQ(label(), c.shown);
    }
}

TEST_F(NestedSquares, AtValueFiveEachSquareIsTheNextTurnedByFortyFiveDegrees)
{
    setValue(5);
    run->click("Command1");
    // The outline, then the square on the midpoints of its sides, then the upright square
    // from 0.25 to 0.75 on the midpoints of that one.
    EXPECT_TRUE(ink(0, 100));
    EXPECT_TRUE(ink(side - 1, 100));
    EXPECT_TRUE(ink(142, 47)); // (0.75, 0.25): between the midpoints of the top and right sides
    EXPECT_TRUE(ink(47, 142));
    EXPECT_TRUE(ink(95, 47)); // (0.5, 0.25): the top side of the third square
    EXPECT_TRUE(ink(47, 95));
    // Between the second and the third square there is nothing.
    EXPECT_FALSE(ink(95, 20));
    EXPECT_FALSE(ink(20, 95));
    EXPECT_FALSE(ink(10, 10)); // outside the second square
}

TEST_F(NestedSquares, AtValuesZeroAndTenOnlyTheOutlineShows)
{
    for (int value : {0, 10}) {
        SCOPED_TRACE(value);
        setValue(5);
        run->click("Command1");
        setValue(value);
        run->click("Command1");
        expectOutlineOnly();
    }
}

TEST_F(NestedSquares, OnlyOkDrawsAndTheSameValueDrawsTheSameFigure)
{
    setValue(3);
    run->click("Command1");
    const QImage first = box().copy();
    setValue(8);
    EXPECT_EQ(box(), first) << "changing the value alone redrew the box";
    setValue(3);
    run->click("Command1");
    EXPECT_EQ(box(), first);
}

TEST_F(NestedSquares, TheFigureSurvivesAnotherWindowAndARepaintOfTheWindow)
{
    setValue(5);
    run->click("Command1");
    run->settle();
    const QImage drawn = box().copy();
    EXPECT_EQ(shown(form().Picture1), drawn);
    uncover(run->window(), QRect(0, 0, 150, 150));
    run->settle();
    EXPECT_EQ(shown(form().Picture1), drawn);
    QWidget* w = run->window();
    w->hide();
    w->show();
    run->settle(20);
    EXPECT_EQ(box(), drawn);
    EXPECT_EQ(shown(form().Picture1), drawn);
    EXPECT_TRUE(ink(142, 47));
}
