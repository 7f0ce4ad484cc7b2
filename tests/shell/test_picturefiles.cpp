// Bitmap, icon and cursor files of the plain kinds are read by the shell itself, without Qt's
// image readers (which look through every image plugin first); each must read exactly as Qt's
// reader reads it. The other kinds are still read by Qt.

#include <bmpfile.h>
#include <icofile.h>
#include <picture.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace shell;

namespace {

void put16(QByteArray& b, int v)
{
    uchar d[2];
    qToLittleEndian<quint16>(quint16(v), d);
    b.append(reinterpret_cast<const char*>(d), 2);
}

// Takes a qint64 so that masks and negative heights pass through one call: a height of -4 is
// stored as FC FF FF FF, the two's complement form that marks a top-down bitmap.
void put32(QByteArray& b, qint64 v)
{
    uchar d[4];
    qToLittleEndian<quint32>(quint32(v), d);
    b.append(reinterpret_cast<const char*>(d), 4);
}

struct BitmapKind {
    const char* what;
    int bits;
    int width;
    int height;      // negative: rows top-down
    int header = 40; // 12 for the old core header
    int compression = 0;
};

// A bitmap file of the kind, its pixels a pattern that uses every colour of the palette.
QByteArray bitmapFile(const BitmapKind& k)
{
    const int colours = k.bits <= 8 ? 1 << k.bits : 0;
    // The core header's palette has three bytes to a colour; the later headers' has four, the last
    // one unused.
    const int entry = k.header == 12 ? 3 : 4;
    const int rows = std::abs(k.height);
    // Rows are padded to whole groups of four bytes: 37 pixels of 1 bit give (37 + 31) / 32 * 4 =
    // 8 bytes, and 7 pixels of 24 bits give 24 bytes for 21 of colour.
    const int stride = (k.width * k.bits + 31) / 32 * 4;
    QByteArray b("BM");
    const int masks = k.compression == 3 ? 12 : 0;
    // The pixels start after the 14-byte file header, the info header, the masks and the palette:
    // 14 + 40 + 0 + 16 * 4 = 118 for the 4-bit kind.
    const int offset = 14 + k.header + masks + colours * entry;
    put32(b, offset + stride * rows);
    put32(b, 0);
    put32(b, offset);
    put32(b, k.header);
    if (k.header == 12) {
        put16(b, k.width);
        put16(b, k.height);
        put16(b, 1);
        put16(b, k.bits);
    } else {
        put32(b, k.width);
        put32(b, k.height);
        put16(b, 1);
        put16(b, k.bits);
        put32(b, k.compression);
        put32(b, stride * rows);
        put32(b, 3780);
        put32(b, 3780);
        put32(b, 0);
        put32(b, 0);
        b.append(QByteArray(k.header - 40, '\0'));
        if (masks) {
            put32(b, 0xFF0000);
            put32(b, 0xFF00);
            put32(b, 0xFF);
        }
    }
    // 37 is odd, so i * 37 modulo 256 differs for all 256 entries and a wrong index shows as a
    // wrong colour.
    for (int i = 0; i < colours; ++i) {
        b.append(char(i * 37));
        b.append(char(255 - i * 11));
        b.append(char(i * 101));
        if (entry == 4)
            b.append('\0');
    }
    for (int y = 0; y < rows; ++y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < k.width; ++x) {
            const int v = x * 7 + y * 13;
            if (k.bits >= 16) {
                for (int c = 0; c < k.bits / 8; ++c)
                    row[x * (k.bits / 8) + c] = char(v * (c + 3) + c * 50);
            } else {
                const int perByte = 8 / k.bits;
                const int index = v % colours;
                // The leftmost pixel takes the highest bits: at 4 bits x = 0 shifts by 4 and x = 1
                // by 0; at 1 bit x = 10 lands in byte 1, shifted by 5.
                row[x / perByte] = char(row[x / perByte] | (index << (8 - k.bits * (x % perByte + 1))));
            }
        }
        b.append(row);
    }
    return b;
}

// One common format lets images be compared whatever format the reader chose; bytes that Qt
// refuses give a null image.
QImage qtBitmap(const QByteArray& bytes)
{
    QImage image;
    image.loadFromData(bytes, "BMP");
    return image.convertToFormat(QImage::Format_RGB32);
}

// What Qt's icon reader makes of every image of an icon or cursor file.
std::vector<QImage> qtIconImages(QByteArray bytes)
{
    // Marks a cursor file as an icon for the "ico" reader. The bytes came by value, so the
    // caller's copy keeps its type 2.
    bytes[2] = 1;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    std::vector<QImage> images;
    do {
        const QImage image = reader.read();
        // Stopping at the first unreadable image keeps positions in the list equal to positions in
        // the file's directory, which the caller needs to find the matching entry.
        if (image.isNull())
            break;
        images.push_back(image.convertToFormat(QImage::Format_ARGB32));
    } while (reader.jumpToNextImage());
    return images;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString dataFolder()
{
    return qEnvironmentVariable("FORMSUITE_BIN_DIR");
}

} // namespace

TEST(PictureFiles, ThePlainKindsOfBitmapReadAsQtReadsThem)
{
    const BitmapKind kinds[] = {
        {"1 bit, a width that is no whole byte", 1, 37, 9},
        {"4 bits", 4, 13, 7},
        {"8 bits", 8, 19, 11},
        {"24 bits, rows padded", 24, 7, 5},
        {"24 bits, top-down", 24, 6, -4},
        {"32 bits", 32, 5, 6},
        {"the core header, 8 bits", 8, 9, 4, 12},
        {"the core header, 24 bits", 24, 3, 3, 12},
    };
    for (const BitmapKind& k : kinds) {
        SCOPED_TRACE(k.what);
        const QByteArray bytes = bitmapFile(k);
        const QImage expected = qtBitmap(bytes);
        // Two null images compare equal, so without this a kind that neither reader takes would
        // pass.
        ASSERT_FALSE(expected.isNull());
        const QImage plain = decodePlainBitmap(bytes);
        EXPECT_EQ(plain, expected);
        EXPECT_EQ(decodePicture(bytes).image(), expected);
    }
    for (const char* name : {"Cpp.bmp", "Cpp1.bmp", "kro.bmp"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = fileBytes(dataFolder() + "/" + name);
        ASSERT_FALSE(bytes.isEmpty());
        // decodePicture may fall back on Qt, so its result alone would not show that the plain
        // decoder took the file.
        EXPECT_FALSE(decodePlainBitmap(bytes).isNull());
        EXPECT_EQ(decodePicture(bytes).image(), qtBitmap(bytes));
    }
}

TEST(PictureFiles, OtherKindsOfBitmapAreLeftToQt)
{
    const BitmapKind kinds[] = {
        {"16 bits", 16, 8, 4},
        {"bit fields", 32, 4, 4, 40, 3},
        {"a later header", 24, 4, 4, 124},
    };
    for (const BitmapKind& k : kinds) {
        SCOPED_TRACE(k.what);
        const QByteArray bytes = bitmapFile(k);
        EXPECT_TRUE(decodePlainBitmap(bytes).isNull());
        const QImage expected = qtBitmap(bytes);
        if (!expected.isNull()) {
            EXPECT_EQ(decodePicture(bytes).image(), expected);
        }
    }
    // A palette cut short by the end of the file.
    QByteArray cut = bitmapFile({"8 bits", 8, 4, 4});
    // The 100 bytes hold 25 of the 256 four-byte colours, and no pixels follow.
    cut.truncate(14 + 40 + 100);
    EXPECT_TRUE(decodePlainBitmap(cut).isNull());
}

TEST(PictureFiles, IconsAndCursorsReadAsQtReadsThem)
{
    std::vector<std::pair<QString, QByteArray>> files;
    for (const char* name :
         {"Flgrus.ico", "Mbx01.ico", "Mbx03.ico", "app.ico", "H_nw.cur", "H_point.cur", "Normal01.cur"})
        files.emplace_back(name, fileBytes(dataFolder() + "/" + name));
    // Icons of 1, 4 and 8 bits with transparent pixels, as the shell writes them.
    for (int colours : {2, 16, 200}) {
        QImage image(24, 20, QImage::Format_ARGB32);
        // Every fifth diagonal is transparent. For 2 colours the red is 0 or 255 / 2 = 127, so the
        // opaque pixels have just two colours.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, (x + y) % 5 == 0 ? 0u : qRgb((x * y) % colours * 255 / colours, 40, 200));
        files.emplace_back(QString("written, %1 colours").arg(colours), encodeIcon({image}));
    }
    QImage pointer(32, 32, QImage::Format_ARGB32);
    pointer.fill(Qt::transparent);
    for (int i = 0; i < 32; ++i)
        pointer.setPixel(i, i / 2, qRgb(0, 0, 0));
    files.emplace_back("a written cursor", encodeCursor(pointer, QPoint(5, 9)));
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(bytes.isEmpty());
        const std::vector<QImage> qt = qtIconImages(bytes);
        ASSERT_FALSE(qt.empty());
        // Qt's reader gives the first of the largest images.
        size_t chosen = 0;
        // Only a strictly larger area replaces the choice, so of equal sizes the first stays.
        for (size_t i = 1; i < qt.size(); ++i)
            if (qt[i].width() * qt[i].height() > qt[chosen].width() * qt[chosen].height())
                chosen = i;
        // The directory follows a 6-byte header and has 16 bytes to an image, so the entry at
        // index 2 starts at 6 + 32 = 38. The size of the image data is at byte 8 of the entry, its
        // offset in the file at byte 12.
        const auto* entry = reinterpret_cast<const uchar*>(bytes.constData()) + 6 + 16 * chosen;
        EXPECT_FALSE(
            decodePlainIconImage(bytes, qFromLittleEndian<quint32>(entry + 12), qFromLittleEndian<quint32>(entry + 8))
                .isNull());
        const Picture picture = decodePicture(bytes);
        EXPECT_EQ(picture.image(), qt[chosen]);
        // In a cursor's entry bytes 4 and 6 hold the hot spot, (5, 9) for the written one; in an
        // icon's they hold planes and bit depth, so icons are not compared.
        if (bytes[2] == 2) {
            EXPECT_EQ(picture.hotSpot(),
                      QPoint(qFromLittleEndian<quint16>(entry + 4), qFromLittleEndian<quint16>(entry + 6)));
        }
    }
}
