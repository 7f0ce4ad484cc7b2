#pragma once
#include <shell.h>

namespace adder {

// Adds the two numbers typed into Text1 and Text2 and shows the sum in Text3, a disabled
// box that serves as an output field.
class Form1 : public shell::Form {
public:
    Form1();

    shell::Label Label1{*this, "Label1"};
    shell::Label Label2{*this, "Label2"};
    shell::Label Label3{*this, "Label3"};
    shell::TextBox Text1{*this, "Text1"};
    shell::TextBox Text2{*this, "Text2"};
    shell::TextBox Text3{*this, "Text3"};
    shell::CommandButton Command1{*this, "Command1"};

private:
    void Form_Initialize();
    void Form_Load();
    void Command1_Click();
};

} // namespace adder
