#include "Form1.h"

namespace cardpick {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(4680, 3195).caption("Form1");
    // The pictures are part of the form: each image is exactly as large as its picture. The
    // strips of the seven and the ten leave a one-pixel gap before the next card.
    Image1.design(480, 360, 225, 1440).picture(storedPicture(":/cardpick/seven.bmp"));
    Image2.design(720, 360, 225, 1440).picture(storedPicture(":/cardpick/ten.bmp"));
    Image3.design(960, 360, 240, 1440).picture(storedPicture(":/cardpick/queen.bmp"));
    Image4.design(1200, 360, 1050, 1440).picture(storedPicture(":/cardpick/king.bmp"));
    Label1.design(480, 2160, 2175, 375).caption("Label1");
    Label2.design(480, 2640, 2175, 495).caption("Label2");

    onLoad = [this] { Form_Load(); };
    onMouseMove = [this](int16_t b, int16_t s, float x, float y) { Form_MouseMove(b, s, x, y); };
    Image1.onClick = [this] { Image1_Click(); };
    Image2.onClick = [this] { Image2_Click(); };
    Image3.onClick = [this] { Image3_Click(); };
    Image4.onClick = [this] { Image4_Click(); };
    Image1.onMouseMove = [this](int16_t b, int16_t s, float x, float y) { Image1_MouseMove(b, s, x, y); };
    Image2.onMouseMove = [this](int16_t b, int16_t s, float x, float y) { Image2_MouseMove(b, s, x, y); };
    Image3.onMouseMove = [this](int16_t b, int16_t s, float x, float y) { Image3_MouseMove(b, s, x, y); };
    Image4.onMouseMove = [this](int16_t b, int16_t s, float x, float y) { Image4_MouseMove(b, s, x, y); };
}

void Form1::Form_Load()
{
    setCaption("Выбор игральной карты");
    Label1.setCaption("");
    Label2.setCaption("");
}

// The form sees the mouse only where no control covers it: in the gaps between the cards,
// along the hand's right and bottom edges, and around the hand. The hand's rectangle is read
// from the controls now, all four bounds inside.
void Form1::Form_MouseMove(int16_t, int16_t, float X, float Y)
{
    const float left = Image1.left();
    const float right = Image4.left() + Image4.width();
    const float top = Image1.top();
    const float bottom = Image1.top() + Image1.height();
    const bool inside = X >= left && X <= right && Y >= top && Y <= bottom;
    if (!inside)
        Label1.setCaption("");
}

void Form1::Image1_Click()
{
    Label2.setCaption("Выбрана семерка червей");
}
void Form1::Image2_Click()
{
    Label2.setCaption("Выбрана десятка червей");
}
void Form1::Image3_Click()
{
    Label2.setCaption("Выбрана дама червей");
}
void Form1::Image4_Click()
{
    Label2.setCaption("Выбран король червей");
}

void Form1::Image1_MouseMove(int16_t, int16_t, float, float)
{
    Label1.setCaption("Семерка червей");
}
void Form1::Image2_MouseMove(int16_t, int16_t, float, float)
{
    Label1.setCaption("Десятка червей");
}
void Form1::Image3_MouseMove(int16_t, int16_t, float, float)
{
    Label1.setCaption("Дама червей");
}
void Form1::Image4_MouseMove(int16_t, int16_t, float, float)
{
    Label1.setCaption("Король червей");
}

} // namespace cardpick
