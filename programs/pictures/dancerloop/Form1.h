#pragma once
#include <shell.h>

#include <array>

namespace dancerloop {

// A click on the window (beside the picture box) plays a hundred frames of a three-frame
// dance in the box, each stretched over the whole box, with a counting delay between them;
// the handler keeps the program's one thread for the whole dance.
class Form1 : public shell::Form {
public:
    Form1();

    shell::PictureBox Picture1{*this, "Picture1"};

    // The frames, loaded once at load and kept for the life of the form.
    std::array<shell::Picture, 3> Frames;

    void Form_Click();

private:
    void Form_Load();
};

} // namespace dancerloop
