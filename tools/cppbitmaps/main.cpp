// Draws the pictures of the picture programs and writes them as 24-bit BMP files into the
// folder given as the only argument:
//
//   Cpp.bmp   120 x 64: a small red dancer on the left, the blue letters C++ beside it, on white.
//   Cpp1.bmp   64 x 48: the dancer with both arms up, on pale yellow.
//   Cpp2.bmp   80 x 56: the dancer with the arms out to the sides, on pale cyan.
//   Cpp3.bmp   96 x 64: the dancer with the arms down and the legs apart, on pale pink.
//
// The three frames differ in size, so a program that stretches them over one box shows the
// stretching, and each has its own background, so a frame can be told by any corner pixel.
// Every pixel is decided by plain geometry on its centre (no font, no anti-aliasing), so the
// files come out the same on every machine.

#include <bmpfile.h>

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Red = qRgb(200, 0, 0);
const QRgb Blue = qRgb(0, 0, 192);
const QRgb Skin = qRgb(255, 200, 150);
const QRgb Black = qRgb(0, 0, 0);

struct Point {
    double x, y;
};

double distanceToSegment(Point p, Point a, Point b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// A dancer in a box of the given size at (left, top), in units of that box: the limbs are
// thick segments from the shoulders and the hips; the pose gives the hands and the feet.
struct Pose {
    Point leftHand, rightHand, leftFoot, rightFoot;
};

const Pose ArmsUp{{0.15, 0.05}, {0.85, 0.05}, {0.35, 0.98}, {0.65, 0.98}};
const Pose ArmsOut{{0.02, 0.38}, {0.98, 0.38}, {0.40, 0.98}, {0.60, 0.98}};
const Pose ArmsDown{{0.22, 0.62}, {0.78, 0.62}, {0.10, 0.98}, {0.90, 0.98}};

// The colour of the dancer at (x, y) of its unit box, or no colour (alpha 0).
QRgb dancer(Point p, const Pose& pose, double aspect)
{
    // Distances are measured in units of the box's height, so the limbs are as thick across
    // as down whatever the box's proportions.
    auto scaled = [aspect](Point q) { return Point{q.x * aspect, q.y}; };
    const Point at = scaled(p);
    const Point head = scaled({0.5, 0.16});
    if (std::hypot(at.x - head.x, at.y - head.y) <= 0.12) {
        // The face, with two eyes.
        const Point eyeL = scaled({0.5 - 0.05 / aspect, 0.14});
        const Point eyeR = scaled({0.5 + 0.05 / aspect, 0.14});
        if (std::hypot(at.x - eyeL.x, at.y - eyeL.y) <= 0.025 || std::hypot(at.x - eyeR.x, at.y - eyeR.y) <= 0.025)
            return Black;
        return Skin;
    }
    const Point neck = scaled({0.5, 0.28}), shoulders = scaled({0.5, 0.36}), hips = scaled({0.5, 0.66});
    if (distanceToSegment(at, neck, hips) <= 0.07)
        return Red;
    const double limb = 0.045;
    for (Point hand : {pose.leftHand, pose.rightHand})
        if (distanceToSegment(at, shoulders, scaled(hand)) <= limb)
            return Red;
    for (Point foot : {pose.leftFoot, pose.rightFoot})
        if (distanceToSegment(at, hips, scaled(foot)) <= limb)
            return Red;
    return qRgba(0, 0, 0, 0);
}

// The letters C++ in a box of unit height, 2.6 units wide: a C as a broken ring, two plus signs.
bool letters(Point p)
{
    const double cx = 0.45, cy = 0.5;
    const double d = std::hypot(p.x - cx, p.y - cy);
    if (d >= 0.28 && d <= 0.44) {
        const double angle = std::atan2(p.y - cy, p.x - cx);
        if (std::fabs(angle) > 0.75)
            return true;
    }
    for (double px : {1.35, 2.1}) {
        const bool across = std::fabs(p.y - 0.5) <= 0.07 && std::fabs(p.x - px) <= 0.3;
        const bool down = std::fabs(p.x - px) <= 0.07 && std::fabs(p.y - 0.5) <= 0.3;
        if (across || down)
            return true;
    }
    return false;
}

using Shader = std::function<QRgb(double x, double y)>;

QImage paint(int w, int h, const Shader& shader)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, shader(x + 0.5, y + 0.5));
    return image;
}

QImage logo()
{
    const int w = 120, h = 64;
    return paint(w, h, [=](double x, double y) {
        // The dancer in the left 40 pixels, the letters in the rest.
        const double boxW = 40, boxH = 60, top = 2, left = 2;
        if (x >= left && x < left + boxW && y >= top && y < top + boxH) {
            const QRgb c = dancer({(x - left) / boxW, (y - top) / boxH}, ArmsOut, boxW / boxH);
            if (qAlpha(c) != 0)
                return c;
        }
        const double unit = 30, lx = 44, ly = 17;
        if (letters({(x - lx) / unit, (y - ly) / unit}))
            return Blue;
        return White;
    });
}

QImage frame(int w, int h, const Pose& pose, QRgb background)
{
    return paint(w, h, [=](double x, double y) {
        const QRgb c = dancer({x / w, y / h}, pose, double(w) / h);
        return qAlpha(c) != 0 ? c : background;
    });
}

bool write(const QString& folder, const QString& name, const QImage& image)
{
    QFile f(folder + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(shell::encodeBmp24(image)) < 0) {
        std::fprintf(stderr, "cppbitmaps: cannot write %s\n", qPrintable(f.fileName()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cppbitmaps FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool ok = write(folder, QStringLiteral("Cpp.bmp"), logo());
    ok = write(folder, QStringLiteral("Cpp1.bmp"), frame(64, 48, ArmsUp, qRgb(255, 255, 192))) && ok;
    ok = write(folder, QStringLiteral("Cpp2.bmp"), frame(80, 56, ArmsOut, qRgb(192, 255, 255))) && ok;
    ok = write(folder, QStringLiteral("Cpp3.bmp"), frame(96, 64, ArmsDown, qRgb(255, 208, 224))) && ok;
    return ok ? 0 : 1;
}
