#pragma once
#include <shell.h>

namespace nestedsquares {

// Twenty nested squares in a square picture box: each has its corners at the same fraction
// of the way along the sides of the one before. The scroll bar picks the fraction in tenths,
// the label shows it, and "OK" draws.
class Form1 : public shell::Form {
public:
    Form1();

    shell::CommandButton Command1{*this, "Command1"};
    shell::VScrollBar VScroll1{*this, "VScroll1"};
    shell::PictureBox Picture1{*this, "Picture1"};
    shell::Label Label1{*this, "Label1"};

private:
    void Form_Initialize();
    void Form_Load();
    void VScroll1_Change();
    void Command1_Click();
};

} // namespace nestedsquares
