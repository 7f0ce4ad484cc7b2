#pragma once
// What a screen reader hears of a form's controls. Controls with a caption or text of their own
// are named by it (Qt does that); the others get their name here when the form loads:
//  - the form table's accessible name where it gives one (a picture box named after what it
//    shows);
//  - otherwise the label beside the control, to its left, or just above or below it, as a user
//    reads the form (a text box beside "Первое число"); the label becomes its buddy, so the name
//    follows the label's caption.
// Drawing surfaces (picture boxes) are canvases to a listener, not frames.

#include <QString>

#include <vector>

class QWidget;

namespace shell {

class Control;

struct ListenerControl {
    Control* control;
    QWidget* outer; // the control's widget
    QWidget* input; // the widget that takes the focus
    bool isLabel;
};

void nameForListeners(const std::vector<ListenerControl>& controls);

} // namespace shell
