#pragma once
// Writing 24-bit bitmap files: what SavePicture writes, and what the tools that draw the data
// files write (they compile this file alone, without the rest of the shell).

#include <QByteArray>
#include <QImage>

namespace shell {

// The bytes of a 24-bit bottom-up BMP file of the image, at 96 pixels per inch.
QByteArray encodeBmp24(const QImage& image);

} // namespace shell
