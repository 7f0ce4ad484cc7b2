#pragma once
#include <shell.h>

namespace gradient {

// A window centred on the screen, filled from left to right with a gradient from blue to
// white, with a large red title over it. Everything is drawn once, straight onto the form,
// and is lost at the next repaint.
class Form1 : public shell::Form {
public:
    Form1();

    // One vertical line per twip of the client width, each a little lighter than the one
    // before. Public so that the benchmark in bench/ can time it on a live form.
    void DrawGradient();

private:
    void Form_Initialize();
    void Form_Load();
    void DrawTitle();
};

} // namespace gradient
