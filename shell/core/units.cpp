#include "units.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace shell {

// Every coordinate drawn in twips asks for the resolution, so it is kept, and read again once
// the primary screen goes or changes its resolution, or another screen becomes the primary.
double logicalDpi()
{
    static double kept = 0;
    if (kept > 0)
        return kept;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96.0;
    const double dpi = screen->logicalDotsPerInch();
    kept = dpi > 0 ? dpi : 96.0;
    const auto forget = [] { kept = 0; };
    QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, screen, forget, Qt::SingleShotConnection);
    QObject::connect(screen, &QObject::destroyed, screen, forget, Qt::SingleShotConnection);
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, screen, forget, Qt::SingleShotConnection);
    return kept;
}

double twipsPerPixel()
{
    return 1440.0 / logicalDpi();
}

int twipsToPixels(double twips)
{
    return int(std::lround(twips / twipsPerPixel()));
}

double pixelsToTwips(int pixels)
{
    return pixels * twipsPerPixel();
}

} // namespace shell
