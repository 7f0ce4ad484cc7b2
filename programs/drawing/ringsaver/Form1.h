#pragma once
#include <shell.h>

namespace ringsaver {

// A screensaver: on a black borderless window over the whole screen, yellow ellipses swell
// and shrink around the centre together with circles, drawn in exclusive-or so that each
// figure drawn again is taken away, until a key is pressed.
class Form1 : public shell::Form {
public:
    Form1();

    // A truth value (True -1, False 0), set by a key press; the animation repeats while it
    // is False.
    shell::Integer StopFlag = 0;

private:
    void Form_Initialize();
    void Form_Load();
    void Form_KeyDown(int16_t KeyCode, int16_t Shift);
    // The ellipse of horizontal radius 1 and aspect s, and the circle of radius s.
    void DrawPair(double s);
};

} // namespace ringsaver
