#include "Form1.h"

namespace nestedsquares {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(3480, 3525).caption("Form1");
    Command1.design(1320, 3000, 1215, 495).caption("Command1").tabIndex(2);
    VScroll1.design(120, 3000, 495, 495).tabIndex(1).accessibleName("Доля");
    Picture1.design(0, 0, 3375, 2895).tabIndex(0).accessibleName("Вложенные квадраты");
    Label1.design(720, 3000, 495, 495).caption("Label1");

    onInitialize = [this] { Form_Initialize(); };
    onLoad = [this] { Form_Load(); };
    VScroll1.onChange = [this] { VScroll1_Change(); };
    Command1.onClick = [this] { Command1_Click(); };
}

void Form1::Form_Load()
{
    show();
}

void Form1::Form_Initialize()
{
    setCaption("Вложенные квадраты");
    Picture1.scale(0, 0, 1, 1);
    Picture1.setAutoRedraw(true);
    // A square box, and one user unit as long across as down.
    Picture1.setWidth(Picture1.height());
    Picture1.setScaleWidth(Picture1.scaleHeight());
    // The window narrows to the box and a margin.
    setWidth(Picture1.width() + Picture1.left() + 300);
    VScroll1.setMax(10);
    VScroll1.setValue(10);
    Label1.setCaption(CStr(Integer(1)));
    Label1.setBorderStyle(1);
    Command1.setCaption("OK");
}

void Form1::VScroll1_Change()
{
    Label1.setCaption(CStr(Double(VScroll1.value()) * 0.1));
}

void Form1::Command1_Click()
{
    double CornerX[5] = {};
    double CornerY[5] = {};
    double NextX[5] = {};
    double NextY[5] = {};

    Picture1.cls();
    const Double Ratio = Double(VScroll1.value()) * 0.1;
    // The first square is the client area: top-left, top-right, bottom-right, bottom-left.
    CornerX[1] = 0;
    CornerY[1] = 0;
    CornerX[2] = 1;
    CornerY[2] = 0;
    CornerX[3] = 1;
    CornerY[3] = 1;
    CornerX[4] = 0;
    CornerY[4] = 1;
    for (Integer square = 1; square <= 20; ++square) {
        for (int i = 1; i <= 4; ++i) {
            const int j = i % 4 + 1;
            Picture1.line(float(CornerX[i]), float(CornerY[i]), float(CornerX[j]), float(CornerY[j]));
        }
        // Each new corner lies the fraction Ratio of the way from one old corner to the next.
        for (int i = 1; i <= 4; ++i) {
            const int j = i % 4 + 1;
            NextX[i] = (CornerX[j] - CornerX[i]) * Ratio + CornerX[i];
            NextY[i] = (CornerY[j] - CornerY[i]) * Ratio + CornerY[i];
        }
        for (int i = 1; i <= 4; ++i) {
            CornerX[i] = NextX[i];
            CornerY[i] = NextY[i];
        }
    }
}

} // namespace nestedsquares
