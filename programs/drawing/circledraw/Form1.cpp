#include "Form1.h"

#include <cmath>

namespace circledraw {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(4680, 3195).caption("Form1");

    onLoad = [this] { Form_Load(); };
    onMouseDown = [this](int16_t b, int16_t s, float x, float y) { Form_MouseDown(b, s, x, y); };
    onMouseUp = [this](int16_t b, int16_t s, float x, float y) { Form_MouseUp(b, s, x, y); };
}

void Form1::Form_Load()
{
    show();
}

// Any button: the press point becomes the centre, held as whole twips.
void Form1::Form_MouseDown(int16_t, int16_t, float X, float Y)
{
    CenterX = CInt(X);
    CenterY = CInt(Y);
    setMousePointer(2);
}

// The circle through the release point, which is used as it arrives, not rounded.
void Form1::Form_MouseUp(int16_t, int16_t, float X, float Y)
{
    const double R = std::sqrt(std::pow(X - double(CenterX), 2) + std::pow(Y - double(CenterY), 2));
    circle(float(CenterX), float(CenterY), float(R));
    setMousePointer(0);
}

} // namespace circledraw
