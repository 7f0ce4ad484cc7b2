#include "Form1.h"

namespace checkstyles {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(4680, 3195).caption("Form1");
    Check1.design(240, 240, 1815, 615).caption("Check1");
    Check2.design(240, 1080, 1815, 615).caption("Check2");
    Check3.design(240, 1920, 1815, 735).caption("Check3");
    Check4.design(2400, 0, 2055, 855).caption("Check4").style(1);
    Check5.design(2400, 960, 2055, 855).caption("Check5").style(1);

    onLoad = [this] { Form_Load(); };
}

// The window is shown by the frame once Load returns, so the boxes are first seen in their
// final states. A missing icon ends the program here, before any window appears.
void Form1::Form_Load()
{
    setCaption("Состояния и стили флажка");

    Check1.setValue(0);
    Check1.setCaption("Сброшен");

    Check2.setValue(1);
    Check2.setCaption("Установлен");

    // Grey is a state of its own: the box stays enabled.
    Check3.setValue(2);
    Check3.setCaption("Недоступен");

    // The released button shows its icon as the picture for the released state...
    Check4.setValue(0);
    Check4.setCaption("Сброшен");
    Check4.setPicture(LoadPicture(App::Path() + "\\Mbx01.ico"));

    // ...and the pressed one as the picture for the pressed state.
    Check5.setValue(1);
    Check5.setCaption("Установлен");
    Check5.setDownPicture(LoadPicture(App::Path() + "\\Mbx03.ico"));
}

} // namespace checkstyles
