#pragma once
#include <shell.h>

namespace combolist {

// An editable combo box holding the numbers 1 to 30, and three buttons that add the typed
// text to its list, remove the chosen item and empty the list.
class Form1 : public shell::Form {
public:
    Form1();

    shell::ComboBox Combo1{*this, "Combo1"};
    shell::CommandButton Command1{*this, "Command1"};
    shell::CommandButton Command2{*this, "Command2"};
    shell::CommandButton Command3{*this, "Command3"};

private:
    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
};

} // namespace combolist
