// Draws the pictures of cursorpick and formsample and writes them into the folder given as
// the only argument:
//
//   Normal01.cur  32 x 32: the ordinary arrow, white with a black outline, hot spot at its tip (1, 1).
//   H_nw.cur      32 x 32: a diagonal two-headed arrow (north-west to south-east), black with a
//                 white outline, hot spot in its centre (15, 15).
//   H_point.cur   32 x 32: a hand pointing up with its index finger, white with a black outline,
//                 hot spot at the fingertip (11, 1).
//   Flgrus.ico    32 x 32 and 16 x 16: a white, blue and red flag on a grey pole.
//   kro.bmp       208 x 144, 24 bits: a tree with a round green crown on a meadow under a blue sky.
//
// Every pixel is decided by plain geometry on its centre or by the pixel art below, so the
// pictures are the same on every run and have hard edges.

#include <icofile.h>

#include <bmpfile.h>

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QRgb Transparent = qRgba(0, 0, 0, 0);
const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(255, 255, 255);

// Pixel art: 'X' black, '.' white, anything else transparent; the art's top-left lands on at.
QImage fromArt(const std::vector<const char*>& art, QPoint at)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Transparent);
    for (int y = 0; y < int(art.size()); ++y)
        for (int x = 0; art[size_t(y)][x] != '\0'; ++x) {
            const char c = art[size_t(y)][x];
            if (c == 'X' || c == '.')
                image.setPixel(at.x() + x, at.y() + y, c == 'X' ? Black : White);
        }
    return image;
}

// A figure given by a test on pixel centres, filled with fill and outlined (the pixels
// around it, diagonals included) with outline.
QImage outlined(const std::function<bool(double x, double y)>& inside, QRgb fill, QRgb outline)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            QRgb c = Transparent;
            if (inside(x + 0.5, y + 0.5)) {
                c = fill;
            } else {
                for (int dy = -1; dy <= 1 && c == Transparent; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (inside(x + dx + 0.5, y + dy + 0.5)) {
                            c = outline;
                            break;
                        }
            }
            image.setPixel(x, y, c);
        }
    return image;
}

QImage arrow()
{
    // clang-format off
    return fromArt({
                       "X",
                       "XX",
                       "X.X",
                       "X..X",
                       "X...X",
                       "X....X",
                       "X.....X",
                       "X......X",
                       "X.......X",
                       "X........X",
                       "X.........X",
                       "X......XXXXX",
                       "X...X..X",
                       "X..XX..X",
                       "X.X  X..X",
                       "XX   X..X",
                       "X     X..X",
                       "      X..X",
                       "       XX",
                   },
                   QPoint(1, 1));
    // clang-format on
}

QImage diagonalArrow()
{
    return outlined(
        [](double x, double y) {
            // Along the diagonal (u) and across it (v), from the centre of pixel (15, 15).
            const double u = ((x - 15.5) + (y - 15.5)) / std::sqrt(2.0);
            const double v = ((x - 15.5) - (y - 15.5)) / std::sqrt(2.0);
            const double a = std::fabs(u);
            if (a > 13.0)
                return false;
            if (a >= 7.0)
                return std::fabs(v) <= 13.0 - a; // the two heads
            return std::fabs(v) <= 1.1;          // the shaft
        },
        Black, White);
}

QImage pointingHand()
{
    // clang-format off
    return fromArt({
                       " XX",
                       "X..X",
                       "X..X",
                       "X..X",
                       "X..X",
                       "X..XXX",
                       "X..X..XXX",
                       "X..X..X..XX",
                       "X..X..X..X.X",
                       "X..X..X..X..X",
                       "X...........X",
                       "X...........X",
                       "X...........X",
                       "X..........X",
                       "X..........X",
                       "X.........X",
                       "X.........X",
                       "XXXXXXXXXXX",
                   },
                   QPoint(10, 1));
    // clang-format on
}

QImage withThumb(QImage hand)
{
    // clang-format off
    const char* thumb[] = {
        " XX",
        "X..X",
        "X...X",
        " X...X",
        "  X..X",
        "   X.X",
    };
    // clang-format on
    for (int y = 0; y < 6; ++y)
        for (int x = 0; thumb[y][x] != '\0'; ++x) {
            const char c = thumb[y][x];
            if (c == 'X' || c == '.')
                hand.setPixel(5 + x, 9 + y, c == 'X' ? Black : White);
        }
    // Where the thumb meets the palm the outline between them goes.
    for (int y = 11; y <= 14; ++y)
        hand.setPixel(10, y, White);
    return hand;
}

QImage flag(int size)
{
    // Proportions of the 32-pixel picture, scaled for the smaller one.
    const double k = size / 32.0;
    const QRgb Pole = qRgb(96, 96, 96);
    const QRgb Blue = qRgb(0, 57, 166);
    const QRgb Red = qRgb(213, 43, 30);
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double px = (x + 0.5) / k;
            const double py = (y + 0.5) / k;
            QRgb c = Transparent;
            if (px >= 2 && px < 5 && py >= 2 && py < 31)
                c = Pole;
            else if (px >= 5 && px < 31 && py >= 4 && py < 22) {
                const bool edge = px < 5 + 1 / k || px >= 31 - 1 / k || py < 4 + 1 / k || py >= 22 - 1 / k;
                c = edge ? Black : py < 10 ? White : py < 16 ? Blue : Red;
            }
            image.setPixel(x, y, c);
        }
    return image;
}

QImage tree()
{
    const int w = 208, h = 144;
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // Sky, lighter towards the horizon in four bands; a meadow below a gentle hill.
            const double hill = 104 - 10 * std::sin(px / w * M_PI);
            QRgb c;
            if (py >= hill)
                c = int(py) % 12 < 6 ? qRgb(60, 160, 60) : qRgb(70, 176, 64);
            else
                c = qRgb(96 + int(py / hill * 4) * 24, 160 + int(py / hill * 4) * 16, 255);
            // The sun in the upper right.
            if (std::hypot(px - 176, py - 28) <= 14)
                c = qRgb(255, 224, 0);
            // Trunk and round crown.
            if (px >= 92 && px < 108 && py >= 70 && py < 122)
                c = qRgb(120, 72, 32);
            const double d = std::hypot(px - 100, py - 54);
            if (d <= 40)
                c = d <= 38 ? (int(px / 9 + py / 7) % 3 == 0 ? qRgb(24, 120, 24) : qRgb(32, 140, 32))
                            : qRgb(16, 80, 16);
            image.setPixel(x, y, c);
        }
    return image;
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool ok = write(folder + "/Normal01.cur", shell::encodeCursor(arrow(), QPoint(1, 1)))
                    && write(folder + "/H_nw.cur", shell::encodeCursor(diagonalArrow(), QPoint(15, 15)))
                    && write(folder + "/H_point.cur", shell::encodeCursor(withThumb(pointingHand()), QPoint(11, 1)))
                    && write(folder + "/Flgrus.ico", shell::encodeIcon({flag(32), flag(16)}))
                    && write(folder + "/kro.bmp", shell::encodeBmp24(tree()));
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the pictures into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
