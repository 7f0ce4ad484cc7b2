#include "Form1.h"

namespace cursorpick {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(4680, 3195).caption("Form1");
    Frame1.design(240, 360, 4095, 2535).caption("Frame1");
    // The images lie in the frame; their positions are relative to it.
    Image1.design(240, 480, 1695, 1695).in(Frame1);
    Image2.design(2160, 480, 1695, 1695).in(Frame1);

    onLoad = [this] { Form_Load(); };
    Image1.onClick = [this] { Image1_Click(); };
    Image2.onClick = [this] { Image2_Click(); };
}

// A missing or unreadable cursor file ends the program here, before the window shows.
void Form1::Form_Load()
{
    setCaption("Выбор курсора");
    Frame1.setCaption("Типы курсоров");

    // Stretch first, so the picture fills the image whatever its own size.
    Image1.setStretch(true);
    Image1.setPicture(LoadPicture(App::Path() + "\\Normal01.cur"));
    // The border marks the current choice.
    Image1.setBorderStyle(1);

    Image2.setStretch(true);
    Image2.setPicture(LoadPicture(App::Path() + "\\H_nw.cur"));

    // The custom pointer; until a click gives the form a MouseIcon the ordinary one shows.
    setMousePointer(99);
}

void Form1::Image1_Click()
{
    Image1.setBorderStyle(1);
    Image2.setBorderStyle(0);
    setMouseIcon(LoadPicture(App::Path() + "\\Normal01.cur"));
}

void Form1::Image2_Click()
{
    Image1.setBorderStyle(0);
    Image2.setBorderStyle(1);
    setMouseIcon(LoadPicture(App::Path() + "\\H_nw.cur"));
}

} // namespace cursorpick
