#pragma once
#include <shell.h>

namespace linesaver {

// A screensaver: a black borderless window over the whole screen, and lines from its four
// corners to one random point after another, until a key is pressed.
class Form1 : public shell::Form {
public:
    Form1();

    // A truth value (True -1, False 0), set by a key press; the drawing loop runs while it
    // is False.
    shell::Integer StopFlag = 0;

private:
    void Form_Initialize();
    void Form_Load();
    void Form_KeyDown(int16_t KeyCode, int16_t Shift);
};

} // namespace linesaver
