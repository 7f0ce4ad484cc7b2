/*
 * Builds a two-number calculator that keeps the chosen operation in its option buttons alone. The
 * constructor sets placeholder texts and wires the handlers; Form_Initialize then puts in the real
 * captions, empties the boxes and selects addition. The option handlers change just the sign,
 * while Command1_Click reads texts and options afresh, so a shown result stays until the next
 * press of the button.
 */
#include "Form1.h"

namespace sumproduct {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(4680, 3195).caption("Form1");
    Label1.design(120, 120, 1335, 375).caption("Label1");
    Label2.design(120, 1200, 1335, 375).caption("Label2");
    Label3.design(120, 1920, 1335, 375).caption("Label3");
    Label4.design(1080, 600, 495, 375).caption("Label4");
    Text1.design(1800, 120, 975, 375).text("Text1");
    Text2.design(1800, 1080, 975, 375).text("Text2");
    Text3.design(1800, 1800, 975, 375).text("Text3");
    Option1.design(3000, 1680, 1575, 495).caption("Option1");
    Option2.design(3000, 2400, 1575, 615).caption("Option2");
    Command1.design(3120, 120, 1455, 495).caption("Command1");

    onInitialize = [this] { Form_Initialize(); };
    onLoad = [this] { Form_Load(); };
    // Wired before Form_Initialize runs, because selecting Option1 there already raises this
    // click.
    Option1.onClick = [this] { Option1_Click(); };
    Option2.onClick = [this] { Option2_Click(); };
    Command1.onClick = [this] { Command1_Click(); };
}

void Form1::Form_Initialize()
{
    // The first touch of the form: Load runs here and shows the window.
    setCaption("Сумма и произведение двух чисел");
    Label1.setCaption("Первое число");
    Label2.setCaption("Второе число");
    Label3.setCaption("Результат");
    Command1.setCaption("OK");
    Text1.setText("");
    Text2.setText("");
    // Text3 becomes an output field: on the form's colour, out of the user's reach, bold.
    Text3.setBackColor(backColor());
    Text3.setEnabled(false);
    Text3.setFontBold(true);
    Text3.setText("");
    Option1.setCaption("Сложение");
    Option1.setValue(true); // raises Option1_Click at once
    Option2.setCaption("Умножение");
    Label4.setFontBold(true);
    Label4.setFontSize(12);
    Label4.setCaption("+");
}

void Form1::Form_Load()
{
    show();
}

void Form1::Option1_Click()
{
    Label4.setCaption("+");
}

void Form1::Option2_Click()
{
    Label4.setCaption("x");
}

void Form1::Command1_Click()
{
    Double r = 0;
    // Both texts are converted before the operation is looked at, so a bad entry in either box
    // stops a sum and a product alike.
    const Double a = CDbl(Text1.text());
    const Double b = CDbl(Text2.text());
    if (Option1.value())
        r = a + b;
    if (Option2.value())
        r = a * b;
    // The text follows the user's locale: under ru_RU, 0,5 times 0,5 shows as 0,25.
    Text3.setText(CStr(r));
}

} // namespace sumproduct
