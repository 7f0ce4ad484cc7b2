#pragma once
// Writing icon and cursor files: each image is stored as a palette bitmap of 1, 4 or 8 bits
// per pixel (the fewest that hold its colours) with a transparency mask from its alpha.

#include <QByteArray>
#include <QImage>
#include <QPoint>

#include <vector>

namespace shell {

QByteArray encodeIcon(const std::vector<QImage>& images);
// A cursor file of one image with its hot spot.
QByteArray encodeCursor(const QImage& image, QPoint hotSpot);

} // namespace shell
