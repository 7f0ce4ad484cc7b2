#pragma once
#include <shell.h>

namespace cursorpick {

// Two mouse cursors read from cursor files and shown large inside a frame. Clicking one
// borders it and makes it the form's pointer, which shows over the form's own surface only.
// Each file is read again whenever it is needed; the form keeps no variables.
class Form1 : public shell::Form {
public:
    Form1();

    shell::Frame Frame1{*this, "Frame1"};
    shell::Image Image1{*this, "Image1"};
    shell::Image Image2{*this, "Image2"};

private:
    void Form_Load();
    void Image1_Click();
    void Image2_Click();
};

} // namespace cursorpick
