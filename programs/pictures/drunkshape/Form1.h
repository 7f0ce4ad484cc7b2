#pragma once
#include <shell.h>

namespace drunkshape {

// A filled figure that staggers about the window: twice a second a new random outline,
// a new fill with a strong red, and a random step in each direction that is dropped where
// it would carry the figure past an edge.
class Form1 : public shell::Form {
public:
    Form1();

    shell::Timer Timer1{*this, "Timer1"};
    shell::Shape Shape1{*this, "Shape1"};

    void Timer1_Timer();

private:
    void Form_Load();
};

} // namespace drunkshape
