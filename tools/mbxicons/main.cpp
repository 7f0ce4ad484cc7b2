// Draws the icons Mbx01.ico (a red stop sign with a white cross) and Mbx03.ico (a yellow
// warning triangle with an exclamation mark), 32 x 32 pixels in sixteen colours, each with
// a grey drop shadow and a transparent surround, and writes them into the folder given as
// the only argument.
//
// Every pixel is decided by plain geometry on its centre, so the pictures have hard edges
// and use only colours of the standard sixteen-colour palette.

#include <icofile.h>

#include <QFile>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr int Size = 32;

const QRgb Transparent = qRgba(0, 0, 0, 0);
const QRgb Black = qRgb(0, 0, 0);
const QRgb DarkRed = qRgb(128, 0, 0);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Yellow = qRgb(255, 255, 0);
const QRgb DarkGrey = qRgb(128, 128, 128);
const QRgb White = qRgb(255, 255, 255);

using Shader = std::function<QRgb(double x, double y)>; // Transparent where nothing is drawn

QImage paint(const Shader& shader)
{
    QImage image(Size, Size, QImage::Format_ARGB32);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            image.setPixel(x, y, shader(x + 0.5, y + 0.5));
    return image;
}

// A figure over its own shadow: where the figure leaves a pixel empty, the figure moved by
// (dx, dy) decides whether the shadow falls there.
Shader withShadow(const Shader& figure, double dx, double dy)
{
    return [=](double x, double y) {
        const QRgb c = figure(x, y);
        if (qAlpha(c) != 0)
            return c;
        return qAlpha(figure(x - dx, y - dy)) != 0 ? DarkGrey : Transparent;
    };
}

QRgb stopSign(double x, double y)
{
    const double dx = x - 15.0;
    const double dy = y - 15.0;
    const double d = std::hypot(dx, dy);
    if (d > 14.0)
        return Transparent;
    if (d > 12.8)
        return DarkRed;
    const bool inCross = std::fabs(dx) <= 6.5 && std::fabs(dy) <= 6.5
                         && (std::fabs(dx - dy) <= 2.2 || std::fabs(dx + dy) <= 2.2);
    return inCross ? White : Red;
}

// Distance from (x, y) to the line through a and b, signed: positive on the left of a -> b.
double side(double x, double y, double ax, double ay, double bx, double by)
{
    return ((bx - ax) * (y - ay) - (by - ay) * (x - ax)) / std::hypot(bx - ax, by - ay);
}

QRgb warningSign(double x, double y)
{
    // Corners clockwise on screen: apex, bottom right, bottom left.
    const double ax = 15.0, ay = 1.0, bx = 29.0, by = 28.0, cx = 1.0, cy = 28.0;
    const double e1 = side(x, y, ax, ay, bx, by);
    const double e2 = side(x, y, bx, by, cx, cy);
    const double e3 = side(x, y, cx, cy, ax, ay);
    if (e1 < 0 || e2 < 0 || e3 < 0)
        return Transparent;
    if (e1 < 1.3 || e2 < 1.3 || e3 < 1.3)
        return Black;
    const bool bar = std::fabs(x - 15.0) <= 1.6 && y >= 9.0 && y <= 20.0;
    const bool dot = std::fabs(x - 15.0) <= 1.6 && y >= 22.0 && y <= 25.0;
    return bar || dot ? Black : Yellow;
}

bool write(const QString& path, const QImage& image)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = shell::encodeIcon({image});
    return f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool ok = write(folder + "/Mbx01.ico", paint(withShadow(stopSign, 2, 2)))
                    && write(folder + "/Mbx03.ico", paint(withShadow(warningSign, 2, 2)));
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the icons into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
