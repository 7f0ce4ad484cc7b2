/*
 * Sequences the program's forms at start-up.
 */
#include "Module1.h"

#include "frmOLE.h"
#include "frmScreen.h"

namespace sheetlink {

using namespace shell;

void Main()
{
    Program& program = Program::current();
    Screen::setMousePointer(11);
    program.form<frmScreen>().show();
    program.form<frmOLE>().show();
    // Skipped when loading frmOLE raises an error, leaving splash and hourglass up.
    program.form<frmScreen>().unload();
    Screen::setMousePointer(0);
}

} // namespace sheetlink
