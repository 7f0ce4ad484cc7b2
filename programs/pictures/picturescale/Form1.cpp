/*
 * Shows a picture and a scaled copy of it drawn point by point. Form_Initialize loads the source
 * and gives Picture2 its image as the full-size start; each option button then passes its factor
 * to one shared copy routine.
 */
#include "Form1.h"

namespace picturescale {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(5865, 3615).caption("Form1");
    Frame1.design(2160, 120, 3255, 855).caption("Frame1");
    Option1.design(120, 240, 1215, 495).in(Frame1).caption("Option1").tabIndex(2);
    Option2.design(1080, 240, 1215, 495).in(Frame1).caption("Option2").tabIndex(3);
    Option3.design(2040, 240, 975, 495).in(Frame1).caption("Option3").tabIndex(4);
    Picture1.design(120, 120, 1815, 975).tabIndex(0);
    Picture2.design(120, 1320, 1815, 975).autoSize(true).tabIndex(1);

    onInitialize = [this] { Form_Initialize(); };
    onLoad = [this] { Form_Load(); };
    Option1.onClick = [this] { Option1_Click(); };
    Option2.onClick = [this] { Option2_Click(); };
    Option3.onClick = [this] { Option3_Click(); };
}

void Form1::Form_Load()
{
    show();
}

void Form1::Form_Initialize()
{
    Picture1.setAutoSize(true);
    // Scale mode 3 makes scaleWidth, point and pset count in pixels, which the copy loop relies
    // on.
    Picture1.setScaleMode(3);
    Picture1.setPicture(LoadPicture(App::Path() + "\\Cpp.bmp"));
    Picture2.setScaleMode(3);
    Picture2.setAutoRedraw(true);
    setCaption("Изменение размера картинки");
    Frame1.setCaption("Масштаб");
    Option1.setCaption("50%");
    Option2.setCaption("75%");
    Option3.setCaption("100%");
    Option3.setValue(true);
    Picture2.setPicture(Picture1.image());
}

void Form1::Option1_Click()
{
    double k = 0.5;
    МасштабированнаяКартинка(k);
}

void Form1::Option2_Click()
{
    double k = 0.75;
    МасштабированнаяКартинка(k);
}

void Form1::Option3_Click()
{
    double k = 1.0;
    МасштабированнаяКартинка(k);
}

void Form1::МасштабированнаяКартинка(double& k)
{
    Picture2.cls();
    Picture2.setWidth(CSng(Picture1.width() * k));
    Picture2.setHeight(CSng(Picture1.height() * k));
    // Pending events run here, so a click on another option can complete its whole copy inside
    // this one; this copy then resumes and draws over it, in a box that keeps the other's size.
    DoEvents();
    const int32_t W = CLng(Picture1.scaleWidth());
    for (int32_t i = 0; i <= W - 1; ++i) {
        const int32_t H = CLng(Picture1.scaleHeight());
        for (int32_t j = 0; j <= H - 1; ++j) {
            // Several source pixels can share a target and the last one stays: at k = 0.5, columns
            // 3, 4 and 5 give 1.5, 2 and 2.5, which all round to 2, so column 5 shows.
            const int32_t x = CLng(i * k);
            const int32_t y = CLng(j * k);
            const Colour c = Picture1.point(float(i), float(j));
            Picture2.pset(float(x), float(y), c);
        }
    }
}

} // namespace picturescale
