#include "Form1.h"

namespace ringsaver {

using namespace shell;

namespace {
constexpr Colour Yellow = 0xFFFF;
} // namespace

Form1::Form1() : Form("Form1")
{
    design(4680, 3195).caption("Form1").borderStyle(0).windowState(2).showInTaskbar(false);

    onInitialize = [this] { Form_Initialize(); };
    onLoad = [this] { Form_Load(); };
    onKeyDown = [this](int16_t k, int16_t s) { Form_KeyDown(k, s); };
}

void Form1::Form_Initialize()
{
    // The first touch of the form loads it, and Load shows the window.
    setBackColor(0);
    scale(-1, -1, 1, 1);
    setDrawWidth(5);
    setDrawMode(7);
    StopFlag = False;
    do {
        // Growing: 0, 0.001, ... up to just below 0.5, since the last sum passes 0.5 by a hair.
        Double a = 0;
        do {
            DrawPair(a);
            DoEvents();
            a = a + 0.001;
        } while (a <= 0.5);
        // Shrinking: 0.5 down to just above 0, since the last sum falls below 0.
        for (Double b = 0.5; b >= 0; b = b + -0.001) {
            DrawPair(b);
            DoEvents();
        }
    } while (StopFlag == False);
}

void Form1::DrawPair(double s)
{
    circle(0, 0, 1, Yellow, float(s));
    circle(0, 0, float(s), Yellow);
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

} // namespace ringsaver
