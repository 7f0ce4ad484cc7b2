#pragma once
// Bitmap files: writing 24-bit ones (what SavePicture writes, and what the tools that draw the
// data files write: they compile this file alone, without the rest of the shell), and reading
// the plain kinds of bitmap, on their own and inside icon and cursor files, without asking
// Qt's image readers (which first look through every image plugin installed).

#include <QByteArray>
#include <QImage>

namespace shell {

// The bytes of a 24-bit bottom-up BMP file of the image, at 96 pixels per inch.
QByteArray encodeBmp24(const QImage& image);

// The picture of a bitmap file of 1, 4, 8, 24 or 32 bits per pixel, uncompressed, with a header
// of 12 or 40 bytes and a whole palette, as RGB32. A null image where the file is of another
// kind (run lengths, bit fields, 16 bits, a later header, a short palette) or does not hold
// what its header says: Qt's reader then decides.
QImage decodePlainBitmap(const QByteArray& bytes);

// The same for one image of an icon or cursor file (a 40-byte header, the colours, then the
// transparency mask), at `offset` in the file, `size` bytes long, as ARGB32 with the masked pixels
// transparent black. A null image for an image of another kind (compressed, 32 bits).
QImage decodePlainIconImage(const QByteArray& bytes, qint64 offset, qint64 size);

} // namespace shell
