#pragma once
// Mouse pointers: the MousePointer numbers of forms and controls as Qt cursors.

#include "picture.h"

#include <QCursor>

namespace shell {

// The cursor of a MousePointer setting: 0 gives fallback (the object's own default), 99 the
// picture with its hot spot (fallback while there is none), the others their standard shapes.
QCursor pointerCursor(int pointer, const Picture& icon, const QCursor& fallback);
// A MousePointer setting that does not exist (0 to 15 and 99 do) is an invalid property
// value (380), on a form as on a control.
void checkPointer(int pointer);

} // namespace shell
