#pragma once
#include <shell.h>

namespace sumproduct {

// Adds or multiplies the two numbers typed into Text1 and Text2, as the option buttons
// choose, and shows the result in the disabled output box Text3. Label4 between the two
// numbers shows the chosen operation's sign.
class Form1 : public shell::Form {
public:
    Form1();

    shell::Label Label1{*this, "Label1"};
    shell::Label Label2{*this, "Label2"};
    shell::Label Label3{*this, "Label3"};
    shell::Label Label4{*this, "Label4"};
    shell::TextBox Text1{*this, "Text1"};
    shell::TextBox Text2{*this, "Text2"};
    shell::TextBox Text3{*this, "Text3"};
    shell::OptionButton Option1{*this, "Option1"};
    shell::OptionButton Option2{*this, "Option2"};
    shell::CommandButton Command1{*this, "Command1"};

private:
    void Form_Initialize();
    void Form_Load();
    void Option1_Click();
    void Option2_Click();
    void Command1_Click();
};

} // namespace sumproduct
