#pragma once
#include <shell.h>

namespace formsample {

// A window without controls whose look is set from code while the form is created: its
// title, icon, pointer, background picture and size, and two lines of large bold text over
// the picture. Every attempt to close it asks first. The form keeps no variables.
class Form1 : public shell::Form {
public:
    Form1();

private:
    void Form_Initialize();
    void Form_Load();
    void Form_Unload(shell::Integer& Cancel);
    void Form_Terminate();
};

} // namespace formsample
