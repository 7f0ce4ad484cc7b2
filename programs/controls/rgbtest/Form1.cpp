#include "Form1.h"

namespace rgbtest {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(4680, 3705).caption("Form1");
    VScroll1.design(480, 2160, 375, 975);
    VScroll2.design(2040, 2160, 375, 975);
    VScroll3.design(3720, 2160, 375, 975);
    Label1.design(360, 3240, 975, 255).caption("Label1");
    Label2.design(1920, 3240, 855, 255).caption("Label2");
    Label3.design(3480, 3240, 975, 255).caption("Label3");

    onInitialize = [this] { Form_Initialize(); };
    onLoad = [this] { Form_Load(); };
    VScroll1.onChange = [this] { VScroll1_Change(); };
    VScroll2.onChange = [this] { VScroll2_Change(); };
    VScroll3.onChange = [this] { VScroll3_Change(); };
}

// The first touch of the form (its caption) loads it, and Load shows it, so the title is
// printed on a visible window.
void Form1::Form_Initialize()
{
    setCaption("Тест функции RGB");
    Label1.setCaption("Красный");
    Label2.setCaption("Зеленый");
    Label3.setCaption("Синий");
    VScroll1.setMax(255);
    VScroll2.setMax(255);
    VScroll3.setMax(255);
    setFontSize(20);
    setFontBold(true);
    PrintTitle();
}

void Form1::Form_Load()
{
    show();
}

void Form1::VScroll1_Change()
{
    RedValue = VScroll1.value();
    setForeColor(RGB(RedValue, GreenValue, BlueValue));
    PrintTitle();
}

void Form1::VScroll2_Change()
{
    GreenValue = VScroll2.value();
    setForeColor(RGB(RedValue, GreenValue, BlueValue));
    PrintTitle();
}

void Form1::VScroll3_Change()
{
    BlueValue = VScroll3.value();
    setForeColor(RGB(RedValue, GreenValue, BlueValue));
    PrintTitle();
}

// Prints the title in the current colour over the previous print, without clearing. The
// horizontal position is computed from the outer width of the window, frame included, so
// the title stands a little right of the client area's centre.
void Form1::PrintTitle()
{
    setCurrentY(2 * textHeight("Язык C++"));
    setCurrentX(CSng((width() - textWidth("Язык C++")) / 2));
    print("Язык C++");
}

} // namespace rgbtest
