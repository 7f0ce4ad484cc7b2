#pragma once
#include <shell.h>

namespace dancertimer {

// The three-frame dance on a timer: about 24 times a second the next frame is read from its
// file and stretched over the picture box; the program stays responsive meanwhile.
class Form1 : public shell::Form {
public:
    Form1();

    shell::Timer Timer1{*this, "Timer1"};
    shell::PictureBox Picture1{*this, "Picture1"};

    // The frames drawn so far, modulo 3: only the remainder picks the next frame, so the
    // counter never overflows and the sequence never breaks.
    shell::Integer FrameCount = 0;

    void Timer1_Timer();

private:
    void Form_Initialize();
    void Form_Load();
};

} // namespace dancertimer
