#pragma once
#include <shell.h>

namespace rgbtest {

// A colour mixer: three scroll bars set the red, green and blue parts, and each change
// prints the title on the form again in the mixed colour, over the previous print.
class Form1 : public shell::Form {
public:
    Form1();

    shell::VScrollBar VScroll1{*this, "VScroll1"};
    shell::VScrollBar VScroll2{*this, "VScroll2"};
    shell::VScrollBar VScroll3{*this, "VScroll3"};
    shell::Label Label1{*this, "Label1"};
    shell::Label Label2{*this, "Label2"};
    shell::Label Label3{*this, "Label3"};

    shell::Integer RedValue = 0;
    shell::Integer GreenValue = 0;
    shell::Integer BlueValue = 0;

private:
    void Form_Initialize();
    void Form_Load();
    void VScroll1_Change();
    void VScroll2_Change();
    void VScroll3_Change();
    void PrintTitle();
};

} // namespace rgbtest
