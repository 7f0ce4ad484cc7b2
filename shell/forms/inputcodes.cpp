/*
 * Stateless conversions from Qt's key, modifier and button values to the numbers handlers receive;
 * single keys and buttons map to one code, while sets of modifiers or buttons become OR-ed bits.
 */
#include "inputcodes.h"

namespace shell {

int16_t keyCode(const QKeyEvent* e)
{
    const int k = e->key();
    // Qt gives these keys their ASCII values, so they pass unchanged: Key_A is 65, with or without
    // Shift.
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return int16_t(k);
    // Relies on Qt numbering the function keys consecutively: F5 gives 112 + 4 = 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return int16_t(112 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9; // Shift+Tab: Tab, with Shift in the shift state
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    // Unlisted keys give the low byte of the platform's own code, so results here vary by
    // platform.
    default: return int16_t(e->nativeVirtualKey() & 0xFF);
    }
}

int16_t shiftState(Qt::KeyboardModifiers m)
{
    // Shift with Alt gives 1 | 4 = 5; other modifiers, such as Meta, are dropped.
    return int16_t((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
}

int16_t mouseButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int16_t mouseButtons(Qt::MouseButtons b)
{
    // Uses mouseButton's values as bits: left and middle held give 5.
    return int16_t((b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0));
}

} // namespace shell
