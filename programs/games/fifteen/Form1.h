#pragma once
#include <shell.h>

namespace fifteen {

// The sliding fifteen puzzle: sixteen cells, one of them empty, and a button that deals a
// new random arrangement.
class Form1 : public shell::Form {
public:
    Form1();

    shell::CommandButton cmdNewState{*this, "cmdNewState"};
    shell::ControlArray<shell::Label> lblCell{*this, "lblCell"};

    // The arrangement: 1 to 15 are tiles, 0 the empty cell.
    shell::Integer Board[4][4] = {};
    shell::Integer CurRow = 0;
    shell::Integer CurCol = 0;

private:
    void Form_Load();
    void cmdNewState_Click();
    void lblCell_Click(int16_t Index);
    bool InBoard(int16_t dr, int16_t dc);
    bool TryMove(int16_t dr, int16_t dc);
};

} // namespace fifteen
