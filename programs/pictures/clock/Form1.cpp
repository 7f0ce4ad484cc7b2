/*
 * Shows the time of day in the window title and three labels. Loading the form starts a repeating
 * timer, and each tick rewrites all four texts.
 */
#include "Form1.h"

namespace clockprogram {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(3435, 2580).caption("Form1");
    Timer1.design(0, 0, 0, 0);
    Label1.design(0, 120, 2775, 615).caption("Label1");
    Label2.design(0, 840, 2775, 615).caption("Label2");
    Label3.design(0, 1560, 2775, 615).caption("Label3");

    onLoad = [this] { Form_Load(); };
    Timer1.onTimer = [this] { Timer1_Timer(); };
}

void Form1::Form_Load()
{
    // No time is written here, so the constructor's captions stay until the first tick, 500 ms
    // later.
    Timer1.setInterval(500);
    Timer1.setEnabled(true);
    show();
}

void Form1::Timer1_Timer()
{
    // Each line asks the clock again.
    setCaption("Время:" + CStr(Time()));
    Label1.setCaption("Часы:" + Space(7) + CStr(Hour(Time())));
    Label2.setCaption("Минуты:" + Space(3) + CStr(Minute(Time())));
    Label3.setCaption("Секунды:" + Space(1) + CStr(Second(Time())));
}

} // namespace clockprogram
