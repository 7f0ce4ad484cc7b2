#include "Form1.h"

#include <cmath>

namespace polarplot {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(4890, 3045).caption("Form1");
    Command1.design(3720, 600, 1095, 615).caption("Command1");
    Picture1.design(360, 120, 3255, 2655);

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
    Picture1.scale(-4, -4, 4, 4);
    DrawCurves();
}

// Each segment joins the point of the nephroid to the point of the astroid at the same
// parameter t, for t from 0 in steps of 0.05 while it does not pass 2 pi: 126 segments.
void Form1::DrawCurves()
{
    const double Pi = 4 * std::atan(1.0);
    const double TwoPi = Pi + Pi;
    for (double t = 0; t <= TwoPi; t += 0.05) {
        const double x1 = 3 * std::cos(t) - std::cos(3 * t);
        const double y1 = 3 * std::sin(t) - std::sin(3 * t);
        const double x2 = std::pow(std::cos(t), 3);
        const double y2 = std::pow(std::sin(t), 3);
        Picture1.line(float(x1), float(y1), float(x2), float(y2));
    }
}

void Form1::Command1_Click()
{
    // "C:\" is the user's home folder here.
    SavePicture(Picture1.image(), "C:\\Polar.bmp");
}

} // namespace polarplot
