#pragma once
#include <shell.h>

namespace pressme {

// One large button; pressing it shows a message.
class Form1 : public shell::Form {
public:
    Form1();

    shell::CommandButton Command1{*this, "Command1"};

private:
    void Command1_Click();
};

} // namespace pressme
