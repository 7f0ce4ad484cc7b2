#include "Form1.h"

#include <testing/programrun.h>

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <set>

using shell::testing::ProgramRun;

namespace {

class Fifteen : public ::testing::Test {
protected:
    void SetUp() override
    {
        run.reset();
        run = ProgramRun::startForm<fifteen::Form1>("fifteen");
    }

    fifteen::Form1& form() { return run->form<fifteen::Form1>(); }
    QString caption(int i) { return static_cast<QLabel*>(run->control("lblCell", i).widget())->text(); }
    std::vector<QString> captions()
    {
        std::vector<QString> all;
        for (int i = 0; i < 16; ++i)
            all.push_back(caption(i));
        return all;
    }
    void clickCell(int i) { run->click("lblCell", i); }

    // Every cell shows the decimal text of its board value, or nothing for 0.
    void expectBoardMatchesCaptions()
    {
        for (int i = 0; i < 16; ++i) {
            const int v = form().Board[i / 4][i % 4];
            EXPECT_EQ(caption(i), v == 0 ? QString() : QString::number(v)) << "cell " << i;
        }
    }

    std::unique_ptr<ProgramRun> run;
};

} // namespace

TEST_F(Fifteen, StartsInOrderWithTheEmptyCellBottomRight)
{
    EXPECT_EQ(run->window()->windowTitle(), "Игра в пятнадцать");
    EXPECT_EQ(static_cast<QPushButton*>(run->control("cmdNewState").widget())->text(), "Начальное состояние");
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(caption(i), QString::number(i + 1));
    EXPECT_EQ(caption(15), "");
    expectBoardMatchesCaptions();
    auto* cell = static_cast<QLabel*>(run->control("lblCell", 5).widget());
    EXPECT_TRUE(cell->alignment() & Qt::AlignHCenter);
    // Cells overlap by one pixel so that their borders coincide.
    EXPECT_EQ(cell->geometry(), QRect(8 + 40, 8 + 32, 41, 33));
}

TEST_F(Fifteen, WindowIsFixedSizeWithoutMinimiseOrMaximise)
{
    QWidget* w = run->window();
    EXPECT_EQ(w->size(), QSize(259, 154));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST_F(Fifteen, TilesNextToTheEmptyCellMoveAndOthersDoNot)
{
    struct Case {
        int cell;       // clicked
        int emptyAfter; // where the empty cell is afterwards
    } cases[] = {
        {11, 11}, // 12, above the empty cell, moves down
        {14, 14}, // 15, left of it, moves right
        {0, 15},  // a corner far away
        {10, 15}, // touches the empty cell only diagonally
        {15, 15}, // the empty cell itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        SetUp();
        const auto before = captions();
        clickCell(c.cell);
        const auto after = captions();
        EXPECT_EQ(after[size_t(c.emptyAfter)], "");
        for (int i = 0; i < 16; ++i) {
            if (c.emptyAfter != 15 && (i == c.cell || i == 15))
                continue;
            EXPECT_EQ(after[size_t(i)], before[size_t(i)]) << "cell " << i;
        }
        if (c.emptyAfter != 15) {
            EXPECT_EQ(after[15], before[size_t(c.cell)]);
        }
        expectBoardMatchesCaptions();
    }
}

TEST_F(Fifteen, ASequenceOfMovesKeepsBoardAndCaptionsInStep)
{
    // Walk the empty cell round the board and back along the edges.
    for (int cell : {11, 7, 3, 2, 1, 0, 4, 8, 12, 13, 14, 15, 11, 10, 9}) {
        clickCell(cell);
        expectBoardMatchesCaptions();
    }
    std::set<int> values;
    for (auto& row : form().Board)
        for (auto v : row)
            values.insert(v);
    EXPECT_EQ(values.size(), 16u);
}

TEST_F(Fifteen, EveryShuffleDealsASolvablePermutationWithCellFifteenEmpty)
{
    std::set<std::vector<QString>> seen;
    std::set<QString> expected;
    for (int v = 1; v <= 15; ++v)
        expected.insert(QString::number(v));
    for (int round = 0; round < 400; ++round) {
        run->click("cmdNewState");
        expectBoardMatchesCaptions();
        ASSERT_EQ(caption(15), "") << "deal " << round;
        std::set<QString> tiles;
        for (int i = 0; i < 15; ++i)
            tiles.insert(caption(i));
        ASSERT_EQ(tiles, expected) << "deal " << round;
        // With the empty cell at the bottom right, an order can be solved exactly when it is
        // an even permutation of 1 to 15.
        int inversions = 0;
        for (int i = 0; i < 15; ++i)
            for (int j = i + 1; j < 15; ++j)
                if (caption(i).toInt() > caption(j).toInt())
                    ++inversions;
        ASSERT_EQ(inversions % 2, 0) << "deal " << round << " cannot be solved";
        seen.insert(captions());
    }
    // Reseeded from the clock each time: the deals are not all the same.
    EXPECT_GT(seen.size(), 300u);
}
