/*
 * Draws an n x n mosaic of one picture, with n taken from a scroll bar. The constructor only lays
 * out controls and hooks up handlers; Form_Initialize sets the range and paints the first mosaic
 * at 2. Each later scroll change updates the label and repaints through DrawMosaic.
 */
#include "Form1.h"

namespace mosaic {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(4680, 3195).caption("Form1");
    VScroll1.design(3960, 120, 375, 855).tabIndex(1);
    Picture1.design(240, 120, 3375, 2655).tabIndex(0);
    Label1.design(3960, 1080, 375, 495).caption("Label1");

    onInitialize = [this] { Form_Initialize(); };
    onLoad = [this] { Form_Load(); };
    VScroll1.onChange = [this] { VScroll1_Change(); };
}

void Form1::Form_Load()
{
    show();
}

void Form1::Form_Initialize()
{
    setCaption("Мозаика");
    VScroll1.setMin(1);
    VScroll1.setMax(10);
    VScroll1.setSmallChange(2);
    VScroll1.setLargeChange(5);
    VScroll1.setValue(2);
    Label1.setCaption(CStr(Integer(2)));
    Picture1.setAutoRedraw(true);
    Integer n = 2;
    DrawMosaic(n);
}

void Form1::VScroll1_Change()
{
    Integer n = VScroll1.value();
    Label1.setCaption(CStr(n));
    DrawMosaic(n);
}

void Form1::DrawMosaic(Integer& n)
{
    Picture1.cls();
    // Halves round to even: at n = 2, 3375 / 2 = 1687.5 becomes 1688, so two cells span 3376 and
    // overrun the box slightly.
    const Integer w = CInt(Picture1.width() / float(n));
    const Integer h = CInt(Picture1.height() / float(n));
    for (Integer i = 0; i <= n - 1; ++i)
        for (Integer j = 0; j <= n - 1; ++j) {
            const Picture cell = LoadPicture(App::Path() + "\\Cpp.bmp");
            Picture1.paintPicture(cell, float(i * w), float(j * h), float(w), float(h));
        }
}

} // namespace mosaic
