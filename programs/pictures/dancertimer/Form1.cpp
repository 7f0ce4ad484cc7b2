/*
 * Draws one frame per timer tick. Form_Initialize sets the title, interval and counter, and
 * Form_Load shows the window. Each tick loads the file the counter picks, stretches it over the
 * box and steps the counter.
 */
#include "Form1.h"

namespace dancertimer {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(4680, 3195).caption("Form1");
    Timer1.design(0, 0, 0, 0);
    Picture1.design(120, 240, 2895, 2175);

    onInitialize = [this] { Form_Initialize(); };
    onLoad = [this] { Form_Load(); };
    Timer1.onTimer = [this] { Timer1_Timer(); };
}

void Form1::Form_Load()
{
    show();
}

void Form1::Form_Initialize()
{
    setCaption("Танцуюший C++");
    // 1000 / 24 is 41.67, which CInt rounds to 42 ms.
    Timer1.setInterval(CInt(1000.0 / 24.0));
    Timer1.setEnabled(true);
    FrameCount = 0;
}

void Form1::Timer1_Timer()
{
    const QString name = App::Path() + "\\Cpp" + CStr(Mod(FrameCount, 3) + 1) + ".bmp";
    const Picture frame = LoadPicture(name);
    const float W = Picture1.width();
    const float H = Picture1.height();
    Picture1.paintPicture(frame, 0, 0, W, H);
    // Only the remainder is kept, so the counter stays within its range for ever.
    FrameCount = Integer(Mod(FrameCount + 1, 3));
}

} // namespace dancertimer
