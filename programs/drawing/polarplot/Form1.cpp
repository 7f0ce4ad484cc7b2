/*
 * Draws the figure once, during initialization, into a picture box that keeps its drawing; the
 * button's handler only saves that image and redraws nothing.
 */
#include "Form1.h"

#include <polarcurves.h>

namespace polarplot {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(4890, 3045).caption("Form1");
    Command1.design(3720, 600, 1095, 615).caption("Command1").tabIndex(1);
    Picture1.design(360, 120, 3255, 2655).tabIndex(0);

    onInitialize = [this] { Form_Initialize(); };
    onLoad = [this] { Form_Load(); };
    Command1.onClick = [this] { Command1_Click(); };
}

void Form1::Form_Load()
{
    show();
}

void Form1::Form_Initialize()
{
    setCaption("Полярные координаты");
    Command1.setCaption("Сохранить");
    Picture1.setAutoRedraw(true);
    // Must precede the drawing, which uses this scale: at t = pi/2 the outer curve reaches y = 3 +
    // 1 = 4.
    Picture1.scale(-4, -4, 4, 4);
    polarcurves::DrawCurves(Picture1);
}

void Form1::Command1_Click()
{
    // "C:\" is the user's home folder here.
    SavePicture(Picture1.image(), "C:\\Polar.bmp");
}

} // namespace polarplot
