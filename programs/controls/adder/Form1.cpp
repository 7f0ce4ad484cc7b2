#include "Form1.h"

namespace adder {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(4680, 3195).caption("Form1");
    Label1.design(120, 240, 1575, 495).caption("Label1");
    Label2.design(120, 960, 1575, 495).caption("Label2");
    Label3.design(120, 1680, 1575, 495).caption("Label3");
    Text1.design(1920, 120, 1215, 495).text("Text1");
    Text2.design(1920, 840, 1215, 495).text("Text2");
    Text3.design(1920, 1560, 1215, 495).text("Text3");
    Command1.design(3240, 120, 1335, 495).caption("Command1");

    onInitialize = [this] { Form_Initialize(); };
    onLoad = [this] { Form_Load(); };
    Command1.onClick = [this] { Command1_Click(); };
}

void Form1::Form_Initialize()
{
    // The first touch of the form: Load runs here and shows the window.
    setCaption("Сумма двух чисел");
    Label1.setCaption("Первое слагаемое");
    Label2.setCaption("Второе слагаемое");
    Label3.setCaption("Сумма");
    Text1.setText("");
    Text2.setText("");
    Command1.setCaption("OK");
    // Text3 becomes an output field: on the form's colour, out of the user's reach, bold.
    Text3.setText("");
    Text3.setBackColor(backColor());
    Text3.setEnabled(false);
    Text3.setFontBold(true);
}

void Form1::Form_Load()
{
    show();
}

void Form1::Command1_Click()
{
    const Double a = CDbl(Text1.text());
    const Double b = CDbl(Text2.text());
    Text3.setText(CStr(b + a));
}

} // namespace adder
