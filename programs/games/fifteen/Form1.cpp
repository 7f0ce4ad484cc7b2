#include "Form1.h"

#include <utility>

namespace fifteen {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(3885, 2310).caption("Form1").borderStyle(1).maxButton(false).minButton(false);
    cmdNewState.design(2760, 120, 1095, 495).caption("Command1");
    for (int i = 0; i <= 15; ++i)
        lblCell.add(i).design(120 + 600 * (i % 4), 120 + 480 * (i / 4), 615, 495).caption("Label1").borderStyle(1);

    onLoad = [this] { Form_Load(); };
    cmdNewState.onClick = [this] { cmdNewState_Click(); };
    lblCell.onClick = [this](int16_t Index) { lblCell_Click(Index); };
}

void Form1::Form_Load()
{
    setCaption("Игра в пятнадцать");
    cmdNewState.setCaption("Начальное состояние");
    for (int i = 0; i <= 15; ++i)
        lblCell[i].setAlignment(2);
    for (int i = 0; i <= 14; ++i) {
        lblCell[i].setCaption(CStr(i + 1));
        Board[i / 4][i % 4] = i + 1;
    }
    lblCell[15].setCaption("");
    Board[3][3] = 0;
}

// Deals the tiles in a random order: each step draws one of the numbers not dealt yet.
void Form1::cmdNewState_Click()
{
    Integer Pool[16];
    Integer Drawn[16];
    for (int i = 1; i <= 15; ++i)
        Pool[i] = i;
    Randomize();
    for (int n = 15; n >= 1; --n) {
        const int k = int(Int(n * Rnd())) + 1;
        Drawn[n] = Pool[k];
        // Pool(1..n) is ascending: shifting down from the drawn value removes exactly it.
        for (int j = 1; j <= n - 1; ++j)
            if (Pool[j] >= Drawn[n])
                Pool[j] = Pool[j + 1];
    }
    // Half of all orders are odd permutations, which no sequence of moves brings back to
    // order. Swapping the tiles of cells 13 and 14 makes such an order even: every order that
    // can be solved stays equally likely, and no other is dealt.
    int inversions = 0;
    for (int i = 1; i <= 15; ++i)
        for (int j = i + 1; j <= 15; ++j)
            if (Drawn[i] > Drawn[j])
                ++inversions;
    if (inversions % 2 != 0)
        std::swap(Drawn[14], Drawn[15]);
    for (int i = 0; i <= 14; ++i) {
        lblCell[i].setCaption(CStr(Drawn[i + 1].value()));
        Board[i / 4][i % 4] = Drawn[i + 1];
    }
    lblCell[15].setCaption("");
    Board[3][3] = 0;
}

void Form1::lblCell_Click(int16_t Index)
{
    CurRow = Index / 4;
    CurCol = Index % 4;
    if (Board[CurRow][CurCol] == 0)
        return;
    // Below, right, above, left: at most one neighbour can be empty.
    if (TryMove(1, 0))
        return;
    if (TryMove(0, 1))
        return;
    if (TryMove(-1, 0))
        return;
    TryMove(0, -1);
}

bool Form1::InBoard(int16_t dr, int16_t dc)
{
    return 0 <= CurRow + dr && CurRow + dr <= 3 && 0 <= CurCol + dc && CurCol + dc <= 3;
}

bool Form1::TryMove(int16_t dr, int16_t dc)
{
    if (!InBoard(dr, dc))
        return false;
    if (Board[CurRow + dr][CurCol + dc] != 0)
        return false;
    lblCell[4 * CurRow + CurCol].setCaption("");
    lblCell[4 * (CurRow + dr) + CurCol + dc].setCaption(CStr(Board[CurRow][CurCol].value()));
    Board[CurRow + dr][CurCol + dc] = Board[CurRow][CurCol];
    Board[CurRow][CurCol] = 0;
    return true;
}

} // namespace fifteen
