#pragma once
// The run-time services handlers call: message boxes, DoEvents and End, random numbers,
// the screen, the time of day.

#include "messageboxes.h"

#include <QString>
#include <QTime>

#include <functional>

namespace shell {

// Shows a message box and waits for the answer (1 OK, 6 Yes, 7 No). Without a title it
// shows the program's title; character 13 in the prompt breaks the line.
int MsgBox(const QString& prompt, int buttons = 0, const QString& title = {});
// Lets all waiting events run their handlers, then returns.
void DoEvents();
// Ends the program at once: no further statement of any handler runs.
[[noreturn]] void End();

// Seeds the random generator from the clock; Rnd gives the next number, uniform in [0, 1).
void Randomize();
void Randomize(double seed);
float Rnd();
// Tests script the numbers Rnd gives (Randomize leaves a script alone); an empty function
// gives the generator back.
void setRandomSource(std::function<float()> next);

namespace Screen {
float Width();  // twips
float Height(); // twips
// 11 shows the hourglass over all the program's windows until set back to 0.
int MousePointer();
void setMousePointer(int pointer);
} // namespace Screen

// The time of day, and its parts.
QTime Time();
// The clock Time reads: tests set a time of day of their own; an empty function gives the
// system clock back.
void setClock(std::function<QTime()> clock);
int Hour(const QTime& t);
int Minute(const QTime& t);
int Second(const QTime& t);
// The time in the locale's long time format.
QString CStr(const QTime& t);
QString Space(int count);
// The text without the blanks (spaces) before and after it.
QString Trim(const QString& text);

} // namespace shell
