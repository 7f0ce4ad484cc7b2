/*
 * Builds icon and cursor files in memory. encodeIcon and encodeCursor both go through encode,
 * which first turns each image into a complete bitmap block with encodeDib, because the directory
 * ahead of the blocks needs their sizes to give offsets. Pixels with alpha below 128 count as
 * transparent: they are looked up as black and set in the mask.
 */
#include "icofile.h"

#include <QtEndian>

#include <algorithm>

namespace shell {

namespace {

struct Entry {
    QByteArray dib;
    int width;
    int height;
    int colours; // palette size, 0 for 256
    int bits;
};

void put16(QByteArray& out, int v)
{
    uchar b[2];
    qToLittleEndian<quint16>(quint16(v), b);
    out.append(reinterpret_cast<const char*>(b), 2);
}

void put32(QByteArray& out, quint32 v)
{
    uchar b[4];
    qToLittleEndian<quint32>(v, b);
    out.append(reinterpret_cast<const char*>(b), 4);
}

Entry encodeDib(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    std::vector<QRgb> palette;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            // Whatever colour hides under a transparent pixel, it adds no palette entry beyond
            // black.
            const QRgb c = qAlpha(p) < 128 ? qRgb(0, 0, 0) : (p | 0xFF000000u);
            if (std::find(palette.begin(), palette.end(), c) == palette.end())
                palette.push_back(c);
        }
    if (palette.size() > 256)
        palette.resize(256); // more than 256 colours: the extra ones map to the nearest below
    const int bits = palette.size() <= 2 ? 1 : palette.size() <= 16 ? 4 : 8;
    const int colours = 1 << bits;
    // Filled up with black to the full 2, 16 or 256 entries: 5 colours give 4 bits and 11 spare
    // entries.
    palette.resize(size_t(colours), qRgb(0, 0, 0));

    auto index = [&](QRgb p) {
        const QRgb c = qAlpha(p) < 128 ? qRgb(0, 0, 0) : (p | 0xFF000000u);
        auto it = std::find(palette.begin(), palette.end(), c);
        if (it != palette.end())
            return int(it - palette.begin());
        int best = 0, bestDistance = INT_MAX;
        for (int i = 0; i < colours; ++i) {
            const int d = std::abs(qRed(c) - qRed(palette[size_t(i)]))
                          + std::abs(qGreen(c) - qGreen(palette[size_t(i)]))
                          + std::abs(qBlue(c) - qBlue(palette[size_t(i)]));
            if (d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        return best;
    };

    // Rows are padded to whole 32-bit words: at width 10 and 4 bits, 40 bits take 8 bytes, and the
    // 1-bit mask row takes 4.
    const int xorStride = ((w * bits + 31) / 32) * 4;
    const int andStride = ((w + 31) / 32) * 4;
    QByteArray dib;
    put32(dib, 40);
    put32(dib, quint32(w));
    put32(dib, quint32(h * 2)); // the colour bitmap and the mask, one above the other
    put16(dib, 1);
    put16(dib, bits);
    put32(dib, 0);
    put32(dib, quint32((xorStride + andStride) * h));
    put32(dib, 0);
    put32(dib, 0);
    put32(dib, quint32(colours));
    put32(dib, 0);
    for (QRgb c : palette) {
        dib.append(char(qBlue(c)));
        dib.append(char(qGreen(c)));
        dib.append(char(qRed(c)));
        dib.append('\0');
    }
    // The bottom row goes first, as the positive height in the header says; the mask keeps the
    // same order.
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(xorStride, '\0');
        for (int x = 0; x < w; ++x) {
            const int i = index(image.pixel(x, y));
            const int bit = x * bits;
            // The leftmost pixel takes the highest bits: at 4 bits, x = 2 is shifted by 4 and x =
            // 3 by 0, both in byte 1.
            row[bit / 8] = char(uchar(row[bit / 8]) | (i << (8 - bits - bit % 8)));
        }
        dib.append(row);
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(andStride, '\0');
        for (int x = 0; x < w; ++x)
            if (qAlpha(image.pixel(x, y)) < 128)
                row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
        dib.append(row);
    }
    return Entry{dib, w, h, colours >= 256 ? 0 : colours, bits};
}

QByteArray encode(const std::vector<QImage>& images, int type, QPoint hotSpot)
{
    std::vector<Entry> entries;
    for (const QImage& image : images)
        entries.push_back(encodeDib(image));
    QByteArray out;
    put16(out, 0);
    put16(out, type);
    put16(out, int(entries.size()));
    // The first block follows the 6-byte header and 16 bytes per entry, so it starts at 38 for two
    // images. Both loops below must keep the same order.
    quint32 offset = quint32(6 + 16 * entries.size());
    for (const Entry& e : entries) {
        out.append(char(e.width >= 256 ? 0 : e.width));
        out.append(char(e.height >= 256 ? 0 : e.height));
        out.append(char(e.colours));
        out.append('\0');
        // A cursor entry holds the hot spot where an icon entry holds planes and bit depth;
        // cursorHotSpot reads it from there.
        put16(out, type == 2 ? hotSpot.x() : 1);
        put16(out, type == 2 ? hotSpot.y() : e.bits);
        put32(out, quint32(e.dib.size()));
        put32(out, offset);
        offset += quint32(e.dib.size());
    }
    for (const Entry& e : entries)
        out.append(e.dib);
    return out;
}

} // namespace

QByteArray encodeIcon(const std::vector<QImage>& images)
{
    return encode(images, 1, {});
}

QByteArray encodeCursor(const QImage& image, QPoint hotSpot)
{
    return encode({image}, 2, hotSpot);
}

} // namespace shell
