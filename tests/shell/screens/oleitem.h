#pragma once
// The linked item that the stand-in office helper (officestandin.cpp) renders for the screen
// tests: one inch by half an inch, so 1440 x 720 twips at its natural size on every screen. A
// rendering of it at any pixel size has a red ring on its edge and, inside, a checkerboard of
// single pixels: a picture scaled on its way to the screen shows there as other colours.

#include <QImage>
#include <QSize>

namespace screens::oleitem {

inline constexpr int kWidthTwips = 1440;
inline constexpr int kHeightTwips = 720;

inline QImage rendered(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const bool edge = x == 0 || y == 0 || x == size.width() - 1 || y == size.height() - 1;
            image.setPixel(x, y, edge ? qRgb(255, 0, 0) : (x + y) % 2 ? qRgb(0, 0, 160) : qRgb(255, 255, 0));
        }
    return image;
}

} // namespace screens::oleitem
