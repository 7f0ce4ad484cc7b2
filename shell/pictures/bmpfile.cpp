/*
 * Turns uncompressed Windows bitmaps and icon images held in memory into QImages, and writes a
 * QImage out as a 24-bit bitmap. Both decoders have readDibHeader check the header and fill a Dib,
 * then set its pixel pointer themselves, because a bitmap file states where its rows start while
 * an icon image's rows follow its palette. Only after rowsInside has confirmed that the rows fit
 * in the data are pixels read through row and colourAt. Input of another kind, or cut short, gives
 * a null QImage. The encoder shares none of this and lays out its 54 header bytes by hand.
 */
#include "bmpfile.h"

#include <QtEndian>

#include <limits>

namespace shell {

namespace {

// A device-independent bitmap: its size and depth, its palette, and its rows, which run
// bottom-up unless topDown.
struct Dib {
    int width = 0;
    int height = 0;
    int bits = 0;
    bool topDown = false;
    // Points into the caller's bytes, as pixels does; a Dib owns nothing and must not outlive
    // them.
    const uchar* palette = nullptr;
    int paletteEntryBytes = 4;
    const uchar* pixels = nullptr;
    qint64 stride = 0;

    // Relies on bits being 1, 4, 8, 24 or 32, as readDibHeader ensures. Colours are stored blue,
    // green, red; a fourth byte is ignored and the result is opaque.
    QRgb colourAt(const uchar* row, int x) const
    {
        switch (bits) {
        case 24: return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        case 32: return qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
        default: {
            const int perByte = 8 / bits;
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 reads byte 1 shifted
            // by 4, its high half, and x = 3 reads the same byte shifted by 0, its low half.
            const int index = (row[x / perByte] >> (8 - bits * (x % perByte + 1))) & ((1 << bits) - 1);
            const uchar* entry = palette + index * paletteEntryBytes;
            return qRgb(entry[2], entry[1], entry[0]);
        }
        }
    }
    // Here y counts from the top of the picture: in a bottom-up bitmap of height 10, y = 0 is the
    // tenth stored row.
    const uchar* row(int y) const { return pixels + stride * (topDown ? y : height - 1 - y); }
};

// Reads the header at `header` (`available` bytes from there to the end of the file) for
// the plain kinds; `icon` halves the height, which counts the mask's rows too.
bool readDibHeader(const uchar* header, qint64 available, bool icon, Dib& dib)
{
    // Twelve bytes cover every field the short header's branch reads; the longer header checks for
    // its own 40.
    if (available < 12)
        return false;
    const quint32 size = qFromLittleEndian<quint32>(header);
    qint64 colours = 0;
    if (size == 12 && !icon) {
        dib.width = qFromLittleEndian<quint16>(header + 4);
        dib.height = qFromLittleEndian<quint16>(header + 6);
        dib.bits = qFromLittleEndian<quint16>(header + 10);
        dib.paletteEntryBytes = 3;
    } else if (size == 40 && available >= 40) {
        const qint32 width = qFromLittleEndian<qint32>(header + 4);
        qint32 height = qFromLittleEndian<qint32>(header + 8);
        dib.bits = qFromLittleEndian<quint16>(header + 14);
        if (qFromLittleEndian<quint32>(header + 16) != 0) // compressed, or bit fields
            return false;
        colours = qFromLittleEndian<quint32>(header + 32);
        if (icon) {
            if (height <= 0 || height % 2 != 0)
                return false;
            height /= 2;
        }
        // The lowest qint32 has no positive counterpart, so it must be refused before a negative
        // height, which marks top-down rows, is negated below.
        if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min())
            return false;
        dib.topDown = height < 0;
        dib.width = width;
        dib.height = height < 0 ? -height : height;
        dib.paletteEntryBytes = 4;
    } else {
        return false;
    }
    if (dib.width <= 0 || dib.height <= 0)
        return false;
    if (dib.bits == 1 || dib.bits == 4 || dib.bits == 8) {
        // A palette shorter than the bits can name leaves colours that the file does not give.
        if (colours != 0 && colours != (qint64(1) << dib.bits))
            return false;
        colours = qint64(1) << dib.bits;
    } else if (dib.bits == 24 || (dib.bits == 32 && !icon)) {
        colours = 0;
    } else {
        return false;
    }
    // With the whole palette inside the data, no index that colourAt extracts can reach past it.
    if (size + colours * dib.paletteEntryBytes > available)
        return false;
    // No larger than Qt's readers would make (256 MiB of pixels): they refuse the rest.
    if (qint64(dib.width) * dib.height > (qint64(256) << 20) / 4)
        return false;
    dib.palette = header + size;
    // Rows are padded to a multiple of four bytes: 5 pixels at 24 bits are 120 bits, and (120 +
    // 31) / 32 * 4 gives 16 bytes.
    dib.stride = (qint64(dib.width) * dib.bits + 31) / 32 * 4;
    return true;
}

// The rows lie between the start of the pixels and the end of the file.
bool rowsInside(const Dib& dib, const uchar* end)
{
    // The stride is at least 4 once the header has been accepted, so the division is defined.
    return dib.pixels <= end && (end - dib.pixels) / dib.stride >= dib.height;
}

} // namespace

QImage decodePlainBitmap(const QByteArray& bytes)
{
    // 26 bytes are the 14-byte file header and the shortest info header of 12.
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M')
        return {};
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const uchar* end = d + bytes.size();
    Dib dib;
    if (!readDibHeader(d + 14, bytes.size() - 14, false, dib))
        return {};
    const quint32 offset = qFromLittleEndian<quint32>(d + 10);
    if (offset < 14 || offset > quint32(bytes.size()))
        return {};
    dib.pixels = d + offset;
    if (!rowsInside(dib, end))
        return {};
    QImage image(dib.width, dib.height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < dib.height; ++y) {
        const uchar* row = dib.row(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < dib.width; ++x)
            out[x] = dib.colourAt(row, x);
    }
    return image;
}

QImage decodePlainIconImage(const QByteArray& bytes, qint64 offset, qint64 size)
{
    // Comparing size with what remains after offset avoids a sum that could overflow.
    if (offset < 0 || size <= 0 || offset > bytes.size() || size > bytes.size() - offset)
        return {};
    const auto* header = reinterpret_cast<const uchar*>(bytes.constData()) + offset;
    const uchar* end = header + size;
    Dib dib;
    if (!readDibHeader(header, size, true, dib))
        return {};
    dib.pixels = dib.palette + (dib.bits <= 8 ? (qint64(1) << dib.bits) * 4 : 0);
    if (!rowsInside(dib, end))
        return {};
    // The mask: one bit a pixel, rows as long as a bitmap's of one bit, after the colours.
    Dib mask = dib;
    mask.bits = 1;
    mask.stride = (qint64(dib.width) + 31) / 32 * 4;
    // The check above puts this start no further than the end of the data. A 32 x 32 image at 4
    // bits has 512 bytes of colours, then 128 bytes of mask.
    mask.pixels = dib.pixels + dib.stride * dib.height;
    if (!rowsInside(mask, end))
        return {};
    QImage image(dib.width, dib.height, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < dib.height; ++y) {
        const uchar* row = dib.row(y);
        const uchar* maskRow = mask.row(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        // A set mask bit makes the pixel fully transparent, whatever its colour; a clear one keeps
        // the opaque colour. For x = 10 the bit is in byte 1, shifted down by 5.
        for (int x = 0; x < dib.width; ++x)
            out[x] = (maskRow[x / 8] >> (7 - x % 8)) & 1 ? 0 : dib.colourAt(row, x);
    }
    return image;
}

QByteArray encodeBmp24(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    // Rounds up to a multiple of four: w = 5 gives 18 & ~3 = 16. The padding byte stays zero from
    // the array's initial fill.
    const int rowBytes = (w * 3 + 3) & ~3;
    const quint32 pixelBytes = quint32(rowBytes) * quint32(h);
    QByteArray out(int(54 + pixelBytes), '\0');
    auto* d = reinterpret_cast<uchar*>(out.data());
    d[0] = 'B';
    d[1] = 'M';
    qToLittleEndian<quint32>(54 + pixelBytes, d + 2);
    qToLittleEndian<quint32>(54, d + 10);
    qToLittleEndian<quint32>(40, d + 14);
    qToLittleEndian<qint32>(w, d + 18);
    // A positive height declares bottom-up rows, which is why the loop below takes source line h -
    // 1 - y for stored row y.
    qToLittleEndian<qint32>(h, d + 22);
    qToLittleEndian<quint16>(1, d + 26);
    qToLittleEndian<quint16>(24, d + 28);
    qToLittleEndian<quint32>(pixelBytes, d + 34);
    qToLittleEndian<qint32>(3780, d + 38); // 96 pixels per inch
    qToLittleEndian<qint32>(3780, d + 42);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(h - 1 - y));
        uchar* row = d + 54 + y * rowBytes;
        for (int x = 0; x < w; ++x) {
            row[3 * x] = uchar(qBlue(line[x]));
            row[3 * x + 1] = uchar(qGreen(line[x]));
            row[3 * x + 2] = uchar(qRed(line[x]));
        }
    }
    return out;
}

} // namespace shell
