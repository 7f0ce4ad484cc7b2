#include "Form1.h"

namespace gradient {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(4680, 3195).caption("Form1");

    onInitialize = [this] { Form_Initialize(); };
    onLoad = [this] { Form_Load(); };
}

void Form1::Form_Load()
{
    show();
}

void Form1::Form_Initialize()
{
    // Centred by the outer frame. Reading the form's height first loads the form, so the
    // window is already shown at its first place when it moves.
    const float formHeight = height();
    setTop((Screen::Height() - formHeight) / 2);
    const float formWidth = width();
    setLeft((Screen::Width() - formWidth) / 2);
    DrawGradient();
    DrawTitle();
}

void Form1::DrawGradient()
{
    const Long n = CLng(scaleWidth());
    for (Long i = 0; i <= n; ++i) {
        // The red and green levels each divide by the client width as it is now.
        const Integer red = CInt(Double(i * 255) / scaleWidth());
        const Integer green = CInt(Double(i * 255) / scaleWidth());
        setForeColor(RGB(red, green, 255));
        line(float(i), 0, float(i), scaleHeight());
    }
}

// The title is placed from the outer size of the window, frame and title bar included, so
// it sits a little right of and above the middle of the client area.
void Form1::DrawTitle()
{
    const QString title = QStringLiteral("Изучаем C++");
    setForeColor(255);
    setFontBold(true);
    setFontSize(32);
    setCurrentX((width() - textWidth(title)) / 2);
    setCurrentY(height() / 2 - textHeight(title));
    print(title);
}

} // namespace gradient
