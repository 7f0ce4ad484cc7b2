#pragma once
#include <shell.h>

namespace checkstyles {

// The three states of a check box on the left (cleared, set, grey) and its graphical style
// on the right: two push buttons with an icon each, one raised (cleared) and one pressed
// (set). Everything is set up in Load; the boxes have no handlers.
class Form1 : public shell::Form {
public:
    Form1();

    shell::CheckBox Check1{*this, "Check1"};
    shell::CheckBox Check2{*this, "Check2"};
    shell::CheckBox Check3{*this, "Check3"};
    shell::CheckBox Check4{*this, "Check4"};
    shell::CheckBox Check5{*this, "Check5"};

private:
    void Form_Load();
};

} // namespace checkstyles
