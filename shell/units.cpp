/*
 * Converts between twips, 1440 to the inch, and pixels at the primary screen's logical DPI.
 */
#include "units.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace shell {

double logicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

double twipsPerPixel()
{
    return 1440.0 / logicalDpi();
}

int twipsToPixels(double twips)
{
    // At 96 DPI a pixel is 15 twips: 22 twips give 1, 23 give 2.
    return int(std::lround(twips / twipsPerPixel()));
}

double pixelsToTwips(int pixels)
{
    return pixels * twipsPerPixel();
}

} // namespace shell
