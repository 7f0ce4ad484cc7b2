#pragma once
#include <shell.h>

namespace picturescale {

// A picture from the program folder and, below it, a copy at 50 %, 75 % or 100 % of its
// size, made pixel by pixel with Point and PSet; three option buttons pick the size.
class Form1 : public shell::Form {
public:
    Form1();

    shell::Frame Frame1{*this, "Frame1"};
    shell::OptionButton Option1{*this, "Option1"};
    shell::OptionButton Option2{*this, "Option2"};
    shell::OptionButton Option3{*this, "Option3"};
    shell::PictureBox Picture1{*this, "Picture1"};
    shell::PictureBox Picture2{*this, "Picture2"};

    // The copy at factor k: Picture2 is cleared, scaled to k times Picture1's outer size,
    // and every source pixel (i, j) is set at (i * k, j * k), rounded half to even.
    void МасштабированнаяКартинка(double& k);

private:
    void Form_Initialize();
    void Form_Load();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
};

} // namespace picturescale
