#pragma once
#include <shell.h>

namespace mosaic {

// n x n copies of one picture, each stretched into one cell of a grid over the picture box;
// the scroll bar sets n from 1 to 10 and the label shows it.
class Form1 : public shell::Form {
public:
    Form1();

    shell::VScrollBar VScroll1{*this, "VScroll1"};
    shell::PictureBox Picture1{*this, "Picture1"};
    shell::Label Label1{*this, "Label1"};

    // Clears the box and paints the picture, read anew from its file for every cell, into
    // each cell of an n x n grid measured on the box's outer size.
    void DrawMosaic(shell::Integer& n);

private:
    void Form_Initialize();
    void Form_Load();
    void VScroll1_Change();
};

} // namespace mosaic
