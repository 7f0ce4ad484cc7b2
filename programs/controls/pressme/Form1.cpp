/*
 * Places the button on the form and wires its click, through a lambda holding the form's pointer,
 * to a message box.
 */
#include "Form1.h"

namespace pressme {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(4680, 3195).caption("Form1");
    Command1.design(240, 360, 1695, 735)
        .caption("Нажми меня")
        .font({.name = "Sans Serif", .size = 12, .bold = true, .underline = true, .charset = 204});

    Command1.onClick = [this] { Command1_Click(); };
}

void Form1::Command1_Click()
{
    MsgBox("На меня нажали");
}

} // namespace pressme
