#include "Form1.h"

namespace listaverage {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(4680, 3195).caption("Form1");
    List1.design(240, 240, 735, 1230).multiSelect(1).accessibleName("Числа");
    Command1.design(2760, 120, 1815, 615).caption("Command1");
    Text1.design(2760, 1800, 1095, 495).text("").accessibleName("Среднее");

    onInitialize = [this] { Form_Initialize(); };
    onLoad = [this] { Form_Load(); };
    Command1.onClick = [this] { Command1_Click(); };
}

void Form1::Form_Initialize()
{
    // Built before the form exists: the list's first touch below loads and shows it.
    const Integer Values[8] = {1, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i <= 7; ++i)
        List1.addItem(CStr(Values[i]));
    List1.setListIndex(0);
}

void Form1::Form_Load()
{
    show();
}

void Form1::Command1_Click()
{
    Double Sum = 0;
    for (int i = 0; i <= List1.listCount() - 1; ++i)
        if (List1.selected(i))
            Sum += CDbl(List1.list(i));
    const Double Count = List1.selCount();
    // With nothing selected there is no mean (0 / 0): the box is left empty rather than
    // ending the program or showing a number.
    if (Count == 0) {
        Text1.setText("");
        return;
    }
    Text1.setText(CStr(Sum / Count));
}

} // namespace listaverage
