#pragma once

namespace sheetlink {

// The program's start-up procedure: the hourglass and the splash while the main window
// loads behind it, then the main window alone and the normal pointer.
void Main();

} // namespace sheetlink
