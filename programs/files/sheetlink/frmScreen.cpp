/*
 * Lays out a small form whose load handler replaces the design-time captions.
 */
#include "frmScreen.h"

namespace sheetlink {

using namespace shell;

frmScreen::frmScreen() : Form("frmScreen")
{
    // In twips, 15 to the pixel: 293 x 64.
    design(4395, 960).caption("Form2");
    Label1.design(240, 120, 3855, 495).caption("Label1");

    onLoad = [this] { Form_Load(); };
}

void frmScreen::Form_Load()
{
    setCaption("Простейшая заставка");
    Label1.setCaption("Пожалуйста, подождите. Загружается Calc...");
}

} // namespace sheetlink
