#include "Form1.h"

namespace combolist {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(4680, 3195).caption("Form1");
    Combo1.design(240, 240, 1695, 315).style(0).text("Combo1");
    Command1.design(2640, 240, 1695, 375).caption("Command1");
    Command2.design(2640, 840, 1695, 375).caption("Command2");
    Command3.design(2640, 1440, 1695, 375).caption("Command3");

    onLoad = [this] { Form_Load(); };
    Command1.onClick = [this] { Command1_Click(); };
    Command2.onClick = [this] { Command2_Click(); };
    Command3.onClick = [this] { Command3_Click(); };
}

void Form1::Form_Load()
{
    Command1.setCaption("&Добавить");
    Command1.setDefault(true); // Enter in the edit field adds its text
    Command2.setCaption("&Удалить");
    Command3.setCaption("&Очистить");
    setCaption("Работа с комбинированным списком");
    for (int i = 1; i <= 30; ++i)
        Combo1.addItem(CStr(i));
}

void Form1::Command1_Click()
{
    Combo1.addItem(Combo1.text());
}

void Form1::Command2_Click()
{
    // With no item chosen (ListIndex -1) there is nothing to remove, and the button does
    // nothing rather than ending the program with an invalid-call error.
    if (Combo1.listIndex() >= 0)
        Combo1.removeItem(Combo1.listIndex());
}

void Form1::Command3_Click()
{
    Combo1.clear();
}

} // namespace combolist
