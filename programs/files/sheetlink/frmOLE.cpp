#include "frmOLE.h"

namespace sheetlink {

using namespace shell;

frmOLE::frmOLE() : Form("frmOLE")
{
    design(5445, 4455).caption("Form1");
    OLE1.design(240, 240, 5055, 1575).tabIndex(0);
    OLE2.design(240, 1920, 5175, 2535).tabIndex(1);

    onLoad = [this] { Form_Load(); };
}

void frmOLE::Form_Load()
{
    // The splash, just shown, is painted before the long wait.
    DoEvents();
    setCaption("Элемент управления OLE");
    // Started and held for this handler only; the links keep the office running.
    Object objCalc = CreateObject("Calc.Application");
    OLE1.setSizeMode(3);
    OLE1.CreateLink(App::Path() + "\\CPP.ODS", "Отчет!R1C1:R6C5");
    OLE2.setSizeMode(1);
    OLE2.CreateLink(App::Path() + "\\CPP.ODS", "Диаграмма");
}

} // namespace sheetlink
