#pragma once
#include <shell.h>

namespace polarcurves {

// Draws into the box, in its current scale, 126 segments: each joins the point of the
// nephroid to the point of the astroid at the same parameter t, for t from 0 in steps of
// 0.05 while it does not pass 2 pi.
void DrawCurves(shell::PictureBox& box);

} // namespace polarcurves
