#pragma once
#include <shell.h>

namespace cardpick {

// A fanned hand of four hearts. Moving the pointer over a card names it in Label1; moving it
// over the form outside the hand clears that line; clicking a card writes the choice in
// Label2. The form keeps no variables.
class Form1 : public shell::Form {
public:
    Form1();

    shell::Image Image1{*this, "Image1"};
    shell::Image Image2{*this, "Image2"};
    shell::Image Image3{*this, "Image3"};
    shell::Image Image4{*this, "Image4"};
    shell::Label Label1{*this, "Label1"};
    shell::Label Label2{*this, "Label2"};

private:
    void Form_Load();
    void Form_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void Image1_Click();
    void Image1_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void Image2_Click();
    void Image2_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void Image3_Click();
    void Image3_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void Image4_Click();
    void Image4_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
};

} // namespace cardpick
