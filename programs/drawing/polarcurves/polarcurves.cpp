/*
 * Steps one parameter round a full turn and joins the matching points of two curves.
 */
#include "polarcurves.h"

#include <cmath>

namespace polarcurves {

void DrawCurves(shell::PictureBox& box)
{
    const double Pi = 4 * std::atan(1.0);
    const double TwoPi = Pi + Pi;
    // The last t is about 6.25, since 6.30 would pass 2 pi (about 6.283).
    for (double t = 0; t <= TwoPi; t += 0.05) {
        const double x1 = 3 * std::cos(t) - std::cos(3 * t);
        const double y1 = 3 * std::sin(t) - std::sin(3 * t);
        const double x2 = std::pow(std::cos(t), 3);
        const double y2 = std::pow(std::sin(t), 3);
        box.line(float(x1), float(y1), float(x2), float(y2));
    }
}

} // namespace polarcurves
