#pragma once
#include <shell.h>

namespace students {

// A data entry form over the table "ПервыйКурс" of the database beside the program: four
// boxes bound to the data control show the surname, group, subject and mark of the current
// record; the data control's arrows browse; the buttons add, delete and save a record and
// look a surname up.
class Form1 : public shell::Form {
public:
    Form1();

    shell::Label Label1{*this, "Label1"};
    shell::TextBox Text1{*this, "Text1"};
    shell::Label Label2{*this, "Label2"};
    shell::TextBox Text2{*this, "Text2"};
    shell::Label Label3{*this, "Label3"};
    shell::TextBox Text3{*this, "Text3"};
    shell::Label Label4{*this, "Label4"};
    shell::TextBox Text4{*this, "Text4"};
    shell::CommandButton Command1{*this, "Command1"};
    shell::CommandButton Command2{*this, "Command2"};
    shell::CommandButton Command3{*this, "Command3"};
    shell::CommandButton Command4{*this, "Command4"};
    shell::TextBox Text5{*this, "Text5"};
    shell::DataControl Data1{*this, "Data1"};

private:
    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
};

} // namespace students
