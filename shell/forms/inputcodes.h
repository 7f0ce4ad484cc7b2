#pragma once
// What handlers receive of the keyboard and the mouse: key codes, the shift state and the
// mouse buttons, as numbers the programs compare with their constants.

#include <QKeyEvent>

#include <cstdint>

namespace shell {

// The key's code as KeyDown and KeyUp give it: letters and digits as their capitals' codes,
// F1 112 onwards, the arrows 37 to 40, Enter 13, Escape 27, and so on.
int16_t keyCode(const QKeyEvent* event);
// The state of Shift (1), Ctrl (2) and Alt (4) as event handlers receive it.
int16_t shiftState(Qt::KeyboardModifiers modifiers);
// The button that went down or up: left 1, right 2, middle 4; 0 for any other.
int16_t mouseButton(Qt::MouseButton button);
// The buttons held during a move, the sum of those values.
int16_t mouseButtons(Qt::MouseButtons buttons);

} // namespace shell
