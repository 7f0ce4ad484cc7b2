#pragma once
#include <shell.h>

namespace circledraw {

// Circles drawn with the mouse: a press marks the centre, the release draws a circle
// through the point of release. The circles are drawn straight onto the window.
class Form1 : public shell::Form {
public:
    Form1();

    // The centre of the last press, in twips; (0, 0) until the first press.
    shell::Integer CenterX = 0;
    shell::Integer CenterY = 0;

private:
    void Form_Load();
    void Form_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void Form_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
};

} // namespace circledraw
