#pragma once
#include <shell.h>

namespace listaverage {

// A list of eight numbers in which any of them can be selected; the button writes the
// mean of the selected ones into the text box.
class Form1 : public shell::Form {
public:
    Form1();

    shell::ListBox List1{*this, "List1"};
    shell::CommandButton Command1{*this, "Command1"};
    shell::TextBox Text1{*this, "Text1"};

private:
    void Form_Initialize();
    void Form_Load();
    void Command1_Click();
};

} // namespace listaverage
