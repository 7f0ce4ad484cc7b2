#pragma once
#include <shell.h>

namespace clockprogram {

// The time of day in the title and as hours, minutes and seconds on three lines, refreshed
// by a timer every half second.
class Form1 : public shell::Form {
public:
    Form1();

    shell::Timer Timer1{*this, "Timer1"};
    shell::Label Label1{*this, "Label1"};
    shell::Label Label2{*this, "Label2"};
    shell::Label Label3{*this, "Label3"};

    void Timer1_Timer();

private:
    void Form_Load();
};

} // namespace clockprogram
