#pragma once
// The application icon: a window drawn in perspective with a cyan title bar.

#include <QIcon>
#include <QImage>

namespace shell {

// The icon at 16 or 32 pixels, in the sixteen colours of the standard palette (transparent
// around the window); two colours at 32 pixels when monochrome is true.
QImage drawApplicationIcon(int size, bool monochrome = false);
QIcon applicationIcon();

} // namespace shell
