#pragma once
// Pictures loaded from bitmap, GIF, icon and cursor files, or drawn by a surface.

#include "bmpfile.h"

#include <QImage>
#include <QPoint>
#include <QString>

#include <memory>

namespace shell {

class Picture {
public:
    enum class Kind { None, Bitmap, Icon, Cursor };

    Picture() = default;
    explicit Picture(QImage image, Kind kind = Kind::Bitmap, QPoint hotSpot = {});

    bool isNull() const { return !data_; }
    explicit operator bool() const { return !isNull(); }
    const QImage& image() const;
    Kind kind() const;
    QPoint hotSpot() const;
    int pixelWidth() const { return image().width(); }
    int pixelHeight() const { return image().height(); }

private:
    struct Data {
        QImage image;
        Kind kind;
        QPoint hotSpot;
    };
    std::shared_ptr<const Data> data_;
};

// Reads a bitmap, GIF, icon or cursor file. An empty path gives no picture; a missing file
// raises "file not found", an unreadable one "invalid picture".
Picture LoadPicture(const QString& path = {});
// The picture in the bytes of a bitmap, GIF, icon or cursor file; "invalid picture" (naming
// `name`) when they hold none.
Picture decodePicture(const QByteArray& bytes, const QString& name = {});

// A picture stored with a form: a bitmap built into the executable as a Qt resource
// (":/program/name.bmp"); no file is read.
Picture storedPicture(const QString& resource);

// Writes the picture as a 24-bit BMP file, replacing any file of that name.
void SavePicture(const Picture& picture, const QString& path);

} // namespace shell
