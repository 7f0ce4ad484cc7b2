#pragma once
#include <shell.h>

namespace polarsheet {

// The polar figure of polarplot, drawn after the spreadsheet office has been started by
// automation, asked for pi and closed again; "Сохранить" saves the picture as a bitmap in
// the home folder.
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

} // namespace polarsheet
