#include "targets.h"

#include <convert.h>
#include <errors.h>
#include <icofile.h>
#include <picture.h>

#include <QByteArray>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fuzz {

namespace {

[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

void useLocale(bool russian)
{
    static int current = -1;
    if (current == int(russian))
        return;
    setenv("LC_ALL", russian ? "ru_RU.UTF-8" : "C", 1);
    shell::reloadUserLocale();
    current = int(russian);
}

// Reads the input byte by byte; past its end every byte is 0.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    bool empty() const { return at_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace

int numberText(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    useLocale(data[0] % 2 == 0);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    double value = 0;
    try {
        value = shell::CDbl(text);
    } catch (const shell::RuntimeError& e) {
        if (e.code() != shell::ErrorCode::TypeMismatch && e.code() != shell::ErrorCode::Overflow)
            broken("reading a number raised an error other than a type mismatch or an overflow");
        return 0;
    }
    if (!std::isfinite(value))
        broken("a number read is not finite");
    // Its text reads back as the same number to 15 digits; only at the very top of the range
    // may the rounded text lie beyond it.
    const QString shown = shell::CStr(value);
    try {
        const double back = shell::CDbl(shown);
        if (back != value && std::fabs(back - value) > 1e-14 * std::fabs(value))
            broken("a number does not come back from its text");
    } catch (const shell::RuntimeError& e) {
        if (!(e.code() == shell::ErrorCode::Overflow && std::fabs(value) > 1.797693134862315e308))
            broken("the text of a number does not read as a number");
    }
    // Whole-number conversions either fit or overflow.
    for (auto convert :
         {+[](double v) { return double(shell::CInt(v)); }, +[](double v) { return double(shell::CLng(v)); }}) {
        try {
            const double whole = convert(value);
            if (std::fabs(whole - value) > 0.5)
                broken("a whole-number conversion is off by more than a half");
        } catch (const shell::RuntimeError& e) {
            if (e.code() != shell::ErrorCode::Overflow)
                broken("a whole-number conversion raised an error other than an overflow");
        }
    }
    return 0;
}

namespace {

void put16(QByteArray& out, uint32_t v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A header field: mostly small, sometimes one of the values that break readers, sometimes
// anything at all.
uint32_t field(Bytes& in, uint32_t usual)
{
    const uint8_t b = in.next();
    static const uint32_t absurd[] = {0,          1,           0x7FFF,      0x8000, 0xFFFF,   0x10000,
                                      0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 46341,  65536 * 4};
    if (b < 96)
        return usual;
    if (b < 160)
        return b - 96;
    if (b < 200)
        return absurd[b % std::size(absurd)];
    if (b < 230)
        return in.next() | uint32_t(in.next()) << 8;
    return in.next() | uint32_t(in.next()) << 8 | uint32_t(in.next()) << 16 | uint32_t(in.next()) << 24;
}

void restOf(Bytes& in, QByteArray& out)
{
    while (!in.empty())
        out.append(char(in.next()));
}

// A bitmap whose headers come from the input, then the input's rest as its pixels.
QByteArray bitmapFrom(Bytes& in)
{
    QByteArray f = "BM";
    put32(f, field(in, 0));
    put32(f, 0);
    put32(f, field(in, 54));
    static const uint32_t infoSizes[] = {40, 12, 56, 108, 124};
    const uint32_t info = field(in, infoSizes[in.next() % 5]);
    put32(f, info);
    if (info == 12) {
        put16(f, field(in, 4));
        put16(f, field(in, 4));
        put16(f, field(in, 1));
        put16(f, field(in, 24));
    } else {
        static const uint32_t depths[] = {1, 4, 8, 16, 24, 32};
        put32(f, field(in, 1 + in.next() % 16));
        put32(f, field(in, 1 + in.next() % 16));
        put16(f, field(in, 1));
        put16(f, field(in, depths[in.next() % 6]));
        put32(f, field(in, 0)); // compression: 0 none, 1 and 2 run lengths, 3 bit fields
        put32(f, field(in, 0));
        put32(f, field(in, 3780));
        put32(f, field(in, 3780));
        put32(f, field(in, 0)); // colours used
        put32(f, field(in, 0));
    }
    restOf(in, f);
    return f;
}

// An icon or cursor directory from the input, each entry with a bitmap header of its own.
QByteArray iconFrom(Bytes& in)
{
    QByteArray f;
    put16(f, 0);
    put16(f, 1 + in.next() % 2);
    const uint32_t count = field(in, 1 + in.next() % 3);
    put16(f, count);
    const int written = int(std::min<uint32_t>(count, 4));
    for (int i = 0; i < written; ++i) {
        f.append(char(field(in, 16)));
        f.append(char(field(in, 16)));
        f.append(char(field(in, 16)));
        f.append('\0');
        put16(f, field(in, 1));
        put16(f, field(in, 4));
        put32(f, field(in, 40 + 64 + 128 + 32));
        put32(f, field(in, uint32_t(6 + 16 * written + i * 40)));
    }
    for (int i = 0; i < written; ++i) {
        put32(f, field(in, 40));
        put32(f, field(in, 16));
        put32(f, field(in, 32));
        put16(f, field(in, 1));
        put16(f, field(in, 4));
        put32(f, field(in, 0));
        put32(f, field(in, 0));
        put32(f, 0);
        put32(f, 0);
        put32(f, field(in, 16));
        put32(f, 0);
    }
    restOf(in, f);
    return f;
}

// A GIF's screen and first image descriptor from the input, then the rest.
QByteArray gifFrom(Bytes& in)
{
    QByteArray f = in.next() % 2 ? "GIF89a" : "GIF87a";
    put16(f, field(in, 1));
    put16(f, field(in, 1));
    f.append(char(field(in, 0x80)));
    f.append(char(in.next()));
    f.append(char(in.next()));
    restOf(in, f);
    return f;
}

} // namespace

int pictureFile(const uint8_t* data, size_t size)
{
    // A first byte of 0xF1, 0xF2 or 0xF3 makes a bitmap, an icon or cursor, or a GIF with
    // headers from the input (absurd sizes, counts and offsets are likely then); any other
    // input is the file itself.
    QByteArray bytes;
    if (size > 0 && data[0] >= 0xF1 && data[0] <= 0xF3) {
        Bytes in(data + 1, size - 1);
        bytes = data[0] == 0xF1 ? bitmapFrom(in) : data[0] == 0xF2 ? iconFrom(in) : gifFrom(in);
    } else {
        bytes = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    }
    try {
        const shell::Picture p = shell::decodePicture(bytes);
        if (p.isNull() || p.image().isNull())
            broken("a decoded picture is empty");
        const QImage::Format f = p.image().format();
        if (f != QImage::Format_ARGB32 && f != QImage::Format_RGB32)
            broken("a decoded picture is not 32 bits deep");
        volatile QRgb sink = p.image().pixel(p.pixelWidth() - 1, p.pixelHeight() - 1);
        (void)sink;
    } catch (const shell::RuntimeError& e) {
        if (e.code() != shell::ErrorCode::InvalidPicture)
            broken("decoding raised an error other than an invalid picture");
    }
    return 0;
}

int iconWriting(const uint8_t* data, size_t size)
{
    Bytes in(data, size);
    const uint8_t mode = in.next();
    const bool cursor = mode & 1;
    const int count = cursor ? 1 : 1 + (mode >> 1) % 3;
    // A few colours make palette images; the high bit of a pixel byte picks a free colour.
    std::vector<QRgb> palette;
    for (int i = 0; i < 1 + (mode >> 3) % 16; ++i)
        palette.push_back(qRgba(in.next(), in.next(), in.next(), in.next() & 0x80 ? 255 : 0));
    std::vector<QImage> images;
    for (int i = 0; i < count; ++i) {
        const int w = 1 + in.next() % 48;
        const int h = 1 + in.next() % 48;
        QImage image(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t b = in.next();
                image.setPixel(x, y, b & 0x80 ? qRgba(b, in.next(), in.next(), 255) : palette[b % palette.size()]);
            }
        images.push_back(image);
    }
    const QPoint hotSpot(in.next() % images[0].width(), in.next() % images[0].height());
    const QByteArray file = cursor ? shell::encodeCursor(images[0], hotSpot) : shell::encodeIcon(images);

    shell::Picture p;
    try {
        p = shell::decodePicture(file);
    } catch (const shell::RuntimeError&) {
        broken("a written icon or cursor does not read back");
    }
    if (p.kind() != (cursor ? shell::Picture::Kind::Cursor : shell::Picture::Kind::Icon))
        broken("a written icon or cursor reads back as another kind of picture");
    if (cursor && p.hotSpot() != hotSpot)
        broken("a cursor's hot spot does not come back");
    // The loader picks the largest image.
    const QImage* largest = &images[0];
    for (const QImage& image : images)
        if (image.width() * image.height() > largest->width() * largest->height())
            largest = &image;
    if (p.image().width() * p.image().height() != largest->width() * largest->height())
        broken("the picture read back is not the largest image written");
    // Where one image holds the largest area and at most 256 colours, every pixel comes back.
    int sameArea = 0;
    for (const QImage& image : images)
        sameArea += image.width() * image.height() == largest->width() * largest->height();
    std::vector<QRgb> colours;
    for (int y = 0; y < largest->height(); ++y)
        for (int x = 0; x < largest->width(); ++x) {
            const QRgb c = qAlpha(largest->pixel(x, y)) < 128 ? 0 : largest->pixel(x, y);
            if (colours.size() <= 256 && std::find(colours.begin(), colours.end(), c) == colours.end())
                colours.push_back(c);
        }
    if (sameArea == 1 && colours.size() <= 256 && p.image().size() == largest->size()) {
        for (int y = 0; y < largest->height(); ++y)
            for (int x = 0; x < largest->width(); ++x) {
                const QRgb want = largest->pixel(x, y);
                const QRgb got = p.image().pixel(x, y);
                if (qAlpha(want) < 128 ? qAlpha(got) != 0 : got != (want | 0xFF000000u))
                    broken("a pixel of a written icon or cursor does not come back");
            }
    }
    return 0;
}

} // namespace fuzz
