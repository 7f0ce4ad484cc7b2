#include "Form1.h"

namespace formsample {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(4680, 3195).caption("Form1");

    onInitialize = [this] { Form_Initialize(); };
    onLoad = [this] { Form_Load(); };
    onUnload = [this](Integer& cancel) { Form_Unload(cancel); };
    onTerminate = [this] { Form_Terminate(); };
}

// The first statement touches the form: it loads (Load shows the window), and the rest
// runs on the visible window. A missing or unreadable file ends the program before the text
// is printed.
void Form1::Form_Initialize()
{
    setCaption("Пример формы");
    setIcon(LoadPicture(App::Path() + "\\Flgrus.ico"));
    setMouseIcon(LoadPicture(App::Path() + "\\H_point.cur"));
    setMousePointer(99);
    // The background, from the top-left corner at its own size.
    setPicture(LoadPicture(App::Path() + "\\kro.bmp"));
    // The outer size, frame and title bar included.
    setHeight(3200);
    setWidth(4000);

    // Bold, and no background box behind the letters: the picture shows between them.
    setFontBold(true);
    setFontTransparent(true);

    // Each line centred across the client area, its lower edge on a third of its height.
    setFontName("DejaVu Sans");
    setFontSize(22);
    setCurrentX((scaleWidth() - textWidth("C C++")) / 2);
    setCurrentY(scaleHeight() / 3 - textHeight("C C++"));
    print("C C++");

    setFontName("Liberation Sans");
    setFontSize(22);
    setCurrentX((scaleWidth() - textWidth("некогда скучать")) / 2);
    setCurrentY(scaleHeight() * 2 / 3 - textHeight("некогда скучать"));
    print("некогда скучать");
}

void Form1::Form_Load()
{
    show();
}

// Every close asks; only Yes lets the window go.
void Form1::Form_Unload(Integer& Cancel)
{
    if (MsgBox("Закрыть окно?", 36, "Пример формы") == 6)
        Cancel = 0;
    else
        Cancel = True;
}

// Runs once the window has closed: nothing shows any more.
void Form1::Form_Terminate()
{
    setMousePointer(0);
}

} // namespace formsample
