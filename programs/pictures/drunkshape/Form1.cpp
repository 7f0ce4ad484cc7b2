/*
 * Changes one figure on every timer tick. A tick draws six random numbers in fixed order: outline,
 * horizontal step, vertical step, red, green, blue. Each step is tested on its own, so one can be
 * dropped while the other is taken.
 */
#include "Form1.h"

namespace drunkshape {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(3165, 2475).caption("Form1");
    Timer1.design(0, 0, 0, 0);
    Shape1.design(360, 240, 975, 735);

    onLoad = [this] { Form_Load(); };
    Timer1.onTimer = [this] { Timer1_Timer(); };
}

void Form1::Form_Load()
{
    setCaption("Пьяная фигура");
    Shape1.setFillColor(255);
    Shape1.setFillStyle(0);
    Shape1.setBorderStyle(0);
    Timer1.setEnabled(true);
    Timer1.setInterval(500);
}

void Form1::Timer1_Timer()
{
    Randomize();
    // Rounding gives 0 and 5 half the share of 1 to 4.
    Shape1.setShape(CInt(Rnd() * 5));

    const float W = Shape1.width();
    Integer dx = CInt(Rnd() * W - W / 2);
    const float L = Shape1.left();
    const float SW = scaleWidth();
    if (!(CSng(L + float(dx)) >= 0 && CSng(L + float(dx) + W) <= SW))
        dx = 0;

    const float H = Shape1.height();
    Integer dy = CInt(Rnd() * H - H / 2);
    const float T = Shape1.top();
    const float SH = scaleHeight();
    if (!(CSng(T + float(dy)) >= 0 && CSng(T + float(dy) + H) <= SH))
        dy = 0;

    // Drawn in separate declarators because the evaluation order of call arguments is unspecified.
    const float r4 = Rnd(), r5 = Rnd(), r6 = Rnd();
    Shape1.setFillColor(RGB(CInt(r4 * 55 + 200), CInt(r5 * 255), CInt(r6 * 255)));
    Shape1.setFillStyle(0);
    Shape1.move(CSng(L + float(dx)), CSng(T + float(dy)));
}

} // namespace drunkshape
