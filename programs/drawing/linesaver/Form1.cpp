/*
 * Draws random fans of lines from a loop inside Form_Initialize(), which goes on while StopFlag is
 * False; a key press sets the flag and ends the program.
 */
#include "Form1.h"

namespace linesaver {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(4680, 3195).caption("Form1").borderStyle(0).showInTaskbar(false);

    onInitialize = [this] { Form_Initialize(); };
    onLoad = [this] { Form_Load(); };
    onKeyDown = [this](int16_t k, int16_t s) { Form_KeyDown(k, s); };
}

void Form1::Form_Initialize()
{
    // The first touch of the form loads it, and Load shows the window.
    setWindowState(2);
    scale(0, 0, 1, 1);
    StopFlag = False;
    setBackColor(0);
    Randomize();
    while (StopFlag == False) {
        const double x = Rnd();
        const double y = Rnd();
        // Gives 0 to 14: 0.99 * 15 is 14.85, cut to 14.
        const Integer c = CInt(Int(Rnd() * 15));
        line(0, 0, float(x), float(y), QBColor(c));
        line(1, 0, float(x), float(y), QBColor(c));
        line(0, 1, float(x), float(y), QBColor(c));
        line(1, 1, float(x), float(y), QBColor(c));
        // Key presses are handled in here; without it the loop would never see StopFlag change.
        DoEvents();
    }
}

void Form1::Form_Load()
{
    show();
}

void Form1::Form_KeyDown(int16_t, int16_t)
{
    StopFlag = True;
    End();
}

} // namespace linesaver
