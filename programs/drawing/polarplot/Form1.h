#pragma once
#include <shell.h>

namespace polarplot {

// A fan of straight segments between a nephroid and an astroid in a picture box with the
// origin in its centre; "Сохранить" saves the picture as a bitmap in the home folder.
class Form1 : public shell::Form {
public:
    Form1();

    shell::CommandButton Command1{*this, "Command1"};
    shell::PictureBox Picture1{*this, "Picture1"};

private:
    void Form_Initialize();
    void Form_Load();
    void Command1_Click();
};

} // namespace polarplot
