#include "picture.h"
#include "datafile.h"
#include "errors.h"
#include "paths.h"

#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QSaveFile>
#include <QtEndian>

#include <cstdlib>

namespace shell {

Picture::Picture(QImage image, Kind kind, QPoint hotSpot)
    : data_(std::make_shared<const Data>(Data{std::move(image), kind, hotSpot}))
{
}

const QImage& Picture::image() const
{
    static const QImage none;
    return data_ ? data_->image : none;
}

Picture::Kind Picture::kind() const
{
    return data_ ? data_->kind : Kind::None;
}
QPoint Picture::hotSpot() const
{
    return data_ ? data_->hotSpot : QPoint();
}

namespace {

// The hot spot of one image of a cursor file: its directory entry's "planes" and "bit
// count" fields hold x and y.
QPoint cursorHotSpot(const QByteArray& bytes, int image)
{
    const qsizetype entry = 6 + 16 * qsizetype(image);
    if (image < 0 || bytes.size() < entry + 16)
        return {};
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData()) + entry;
    return QPoint(qFromLittleEndian<quint16>(d + 4), qFromLittleEndian<quint16>(d + 6));
}

// The largest, deepest image of an icon or cursor file, and its place in the file's
// directory (the reader gives them in that order).
QImage bestIconImage(QImageReader& reader, int* index)
{
    QImage best;
    int at = 0;
    do {
        QImage candidate = reader.read();
        if (candidate.isNull())
            break;
        if (best.isNull() || candidate.width() * candidate.height() > best.width() * best.height()
            || (candidate.size() == best.size() && candidate.depth() > best.depth())) {
            best = candidate;
            *index = at;
        }
        ++at;
    } while (reader.jumpToNextImage());
    return best;
}

// The image of an icon or cursor file that the icon reader would choose (the first of the
// largest), where every image in the file is a plain one; otherwise a null image.
QImage plainIconImage(const QByteArray& bytes, int* index)
{
    if (bytes.size() < 6)
        return {};
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const int count = qFromLittleEndian<quint16>(d + 4);
    if (count == 0 || bytes.size() < 6 + 16 * qsizetype(count))
        return {};
    QImage best;
    for (int i = 0; i < count; ++i) {
        const uchar* entry = d + 6 + 16 * i;
        QImage candidate = decodePlainIconImage(bytes, qFromLittleEndian<quint32>(entry + 12),
                                                qFromLittleEndian<quint32>(entry + 8));
        if (candidate.isNull())
            return {};
        if (best.isNull() || candidate.width() * candidate.height() > best.width() * best.height()) {
            best = std::move(candidate);
            *index = i;
        }
    }
    return best;
}

// An uncompressed bitmap whose pixel rows end beyond the end of the file: cut short, or a
// header that claims a size the file cannot hold. (The decoder would fill in what is missing,
// or first make room for an absurd size.)
bool bitmapCutShort(const QByteArray& bytes)
{
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const quint32 offset = qFromLittleEndian<quint32>(d + 10);
    const quint32 header = qFromLittleEndian<quint32>(d + 14);
    qint64 width = 0, height = 0;
    quint32 bits = 0, compression = 0;
    if (header == 12) {
        width = qFromLittleEndian<quint16>(d + 18);
        height = qFromLittleEndian<quint16>(d + 20);
        bits = qFromLittleEndian<quint16>(d + 24);
    } else if (header >= 40 && bytes.size() >= 34) {
        width = qFromLittleEndian<qint32>(d + 18);
        height = qFromLittleEndian<qint32>(d + 22);
        bits = qFromLittleEndian<quint16>(d + 28);
        compression = qFromLittleEndian<quint32>(d + 30);
    } else {
        return false;
    }
    if (compression != 0 && compression != 3 && compression != 6)
        return false; // run lengths: the rows have no fixed size
    // A row longer than the whole file is cut short whatever the height; otherwise the product
    // stays far inside 64 bits.
    const qint64 stride = (std::abs(width) * bits + 31) / 32 * 4;
    if (height != 0 && stride > bytes.size())
        return true;
    return qint64(offset) + stride * std::abs(height) > bytes.size();
}

} // namespace

Picture LoadPicture(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString file = systemPath(path);
    // Only a regular file, and none larger than any picture a program shows.
    return decodePicture(readDataFile(file, MaxDataFileBytes, ErrorCode::InvalidPicture), file);
}

Picture decodePicture(const QByteArray& bytes, const QString& name)
{
    // Icon and cursor files share one layout: reserved 0, then type 1 (icon) or 2 (cursor).
    Picture::Kind kind = Picture::Kind::Bitmap;
    if (bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[3] == 0 && (bytes[2] == 1 || bytes[2] == 2))
        kind = bytes[2] == 1 ? Picture::Kind::Icon : Picture::Kind::Cursor;

    QImage image;
    int chosen = 0;
    if (kind == Picture::Kind::Bitmap) {
        if (!bitmapCutShort(bytes)) {
            image = decodePlainBitmap(bytes);
            if (image.isNull())
                image.loadFromData(bytes, bytes.startsWith("BM") ? "BMP" : nullptr);
        }
    } else {
        image = plainIconImage(bytes, &chosen);
        if (image.isNull()) {
            QByteArray copy = bytes;
            // The icon reader wants type 1; a cursor's images are laid out the same way.
            if (kind == Picture::Kind::Cursor)
                copy[2] = 1;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "ico");
            image = bestIconImage(reader, &chosen);
        }
    }
    if (image.isNull())
        raise(ErrorCode::InvalidPicture, name);
    if (kind == Picture::Kind::Bitmap)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    else
        image = image.convertToFormat(QImage::Format_ARGB32);
    return Picture(std::move(image), kind, kind == Picture::Kind::Cursor ? cursorHotSpot(bytes, chosen) : QPoint());
}

void SavePicture(const Picture& picture, const QString& path)
{
    if (picture.isNull())
        raise(ErrorCode::InvalidPicture);
    // Written beside and renamed over the old file, so a failure never leaves half a bitmap;
    // a read-only file is refused by its permission bit.
    replaceFile(systemPath(path), encodeBmp24(picture.image()));
}

} // namespace shell
