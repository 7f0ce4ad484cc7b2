// Draws the four card pictures of cardpick, 24-bit bitmaps 96 pixels high, and writes them
// into the folder given as the only argument:
//
//   seven.bmp  15 x 96: the left-hand edge of the seven of hearts: white card, black outline on
//              the left, top and bottom, a red 7 near the top-left corner and a red heart under it.
//   ten.bmp    15 x 96: the same strip of the ten of hearts, with the rank 10.
//   queen.bmp  16 x 96: the same strip of the queen of hearts, with the rank Q, and the edge of
//              the queen's picture frame along its right side.
//   king.bmp   70 x 96: the whole king of hearts: white card with a black outline, a red K and
//              heart at the top left, the king's figure in red, yellow and black in a frame (the
//              upper half turned round for the lower one, as court cards are), a large heart, and
//              the K and heart upside down at the bottom right.
//
// The ranks are pixel letters of this file, not a font, so the pictures are the same on every
// machine and every run.

#include <bmpfile.h>

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Yellow = qRgb(255, 255, 0);

constexpr int Height = 96;

using Art = std::vector<const char*>;

// 5 x 7 letters ('#' set).
const Art Seven = {"#####", "....#", "...#.", "..#..", "..#..", ".#...", ".#..."};
const Art One = {".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###"};
const Art Zero = {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."};
const Art Queen = {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"};
const Art King = {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"};
// The small heart under a rank.
const Art SmallHeart = {".#.#.", "#####", "#####", ".###.", "..#.."};

class Card {
public:
    explicit Card(int width) : image_(width, Height, QImage::Format_RGB32) { image_.fill(White); }

    void set(int x, int y, QRgb c)
    {
        if (x >= 0 && y >= 0 && x < image_.width() && y < image_.height())
            image_.setPixel(x, y, c);
    }
    void fill(int x0, int y0, int x1, int y1, QRgb c) // inclusive corners
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                set(x, y, c);
    }
    void art(const Art& a, int x0, int y0, QRgb c)
    {
        for (int y = 0; y < int(a.size()); ++y)
            for (int x = 0; a[size_t(y)][x] != '\0'; ++x)
                if (a[size_t(y)][x] == '#')
                    set(x0 + x, y0 + y, c);
    }
    // A heart whose bounding box starts at (x0, y0) and is size pixels wide, from the curve
    // (x^2 + y^2 - 1)^3 = x^2 y^3 tested on pixel centres.
    void heart(int x0, int y0, int size, QRgb c)
    {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double u = ((x + 0.5) / size - 0.5) * 2.5;
                const double v = (0.5 - (y + 0.5) / size) * 2.5 + 0.25;
                const double a = u * u + v * v - 1;
                if (a * a * a - u * u * v * v * v <= 0)
                    set(x0 + x, y0 + y, c);
            }
    }
    // A segment of single pixels.
    void line(int x0, int y0, int x1, int y1, QRgb c)
    {
        const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= n; ++i)
            set(int(std::lround(x0 + double(x1 - x0) * i / std::max(n, 1))),
                int(std::lround(y0 + double(y1 - y0) * i / std::max(n, 1))), c);
    }
    // The outline of the card: left, top and bottom; the right-hand side too for a whole card.
    void outline(bool right)
    {
        fill(0, 0, 0, Height - 1, Black);
        fill(0, 0, width() - 1, 0, Black);
        fill(0, Height - 1, width() - 1, Height - 1, Black);
        if (right)
            fill(width() - 1, 0, width() - 1, Height - 1, Black);
    }
    // The upper half turned round onto the lower half.
    void mirrorHalf()
    {
        for (int y = Height / 2; y < Height; ++y)
            for (int x = 0; x < width(); ++x)
                image_.setPixel(x, y, image_.pixel(width() - 1 - x, Height - 1 - y));
    }
    int width() const { return image_.width(); }
    const QImage& image() const { return image_; }

private:
    QImage image_;
};

// The rank and the small heart in the top-left corner.
void corner(Card& card, const std::vector<const Art*>& rank)
{
    int x = 2;
    for (const Art* letter : rank) {
        card.art(*letter, x, 3, Red);
        x += int(std::strlen((*letter)[0])) + 1;
    }
    card.art(SmallHeart, 2, 12, Red);
}

// The picture frame of a court card: a black line from (10, 10) to (59, 85).
void frame(Card& card)
{
    card.fill(10, 10, 59, 10, Black);
    card.fill(10, 85, 59, 85, Black);
    card.fill(10, 10, 10, 85, Black);
    card.fill(59, 10, 59, 85, Black);
}

QImage seven()
{
    Card card(15);
    card.outline(false);
    corner(card, {&Seven});
    return card.image();
}

QImage ten()
{
    Card card(15);
    card.outline(false);
    corner(card, {&One, &Zero});
    return card.image();
}

QImage queen()
{
    Card card(16);
    card.outline(false);
    corner(card, {&Queen});
    frame(card);
    // What shows of the queen inside the frame: the yellow edge of her veil above and her red
    // sleeve with its yellow cuff below, the same turned round in the lower half.
    card.fill(11, 14, 15, 15, Yellow);
    card.fill(11, 30, 15, 46, Red);
    card.fill(11, 30, 15, 31, Yellow);
    card.fill(11, 49, 15, 65, Red);
    card.fill(11, 64, 15, 65, Yellow);
    card.fill(11, 80, 15, 81, Yellow);
    return card.image();
}

QImage king()
{
    Card card(70);
    card.outline(true);
    corner(card, {&King});
    frame(card);

    // The crown: a yellow band with three points, outlined in black, with red stones.
    card.fill(24, 17, 45, 20, Yellow);
    for (int tip : {26, 34, 42})
        for (int y = 13; y < 17; ++y)
            card.fill(tip - (y - 13) / 2 - 1, y, tip + (y - 13) / 2 + 1, y, Yellow);
    card.fill(23, 21, 46, 21, Black);
    for (int x : {27, 34, 41})
        card.fill(x, 18, x + 1, 19, Red);
    // Hair at the sides of the face, the face with its eyes, nose and mouth.
    card.fill(23, 22, 25, 33, Black);
    card.fill(44, 22, 46, 33, Black);
    card.fill(26, 22, 26, 29, Black);
    card.fill(43, 22, 43, 29, Black);
    card.fill(29, 24, 31, 25, Black);
    card.fill(38, 24, 40, 25, Black);
    card.fill(34, 25, 35, 27, Black);
    card.fill(32, 29, 37, 29, Red);
    // The beard.
    card.fill(27, 30, 42, 34, Yellow);
    card.fill(26, 30, 26, 34, Black);
    card.fill(43, 30, 43, 34, Black);
    card.fill(27, 35, 42, 35, Black);
    // The robe: red, with a yellow band down the middle and a black collar.
    card.fill(13, 37, 56, 47, Red);
    card.fill(13, 36, 56, 36, Black);
    card.fill(33, 37, 36, 47, Yellow);
    for (int x = 15; x <= 54; x += 6)
        card.fill(x, 41, x + 1, 42, Yellow);
    // The sword behind the head, its hilt yellow.
    card.line(18, 12, 20, 34, Black);
    card.line(19, 12, 21, 34, Black);
    card.fill(15, 31, 24, 32, Yellow);

    card.mirrorHalf();
    // One large heart, in the upper right of the frame.
    card.heart(47, 12, 11, Red);
    return card.image();
}

bool write(const QString& path, const QImage& image)
{
    QFile f(path);
    const QByteArray bytes = shell::encodeBmp24(image);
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
    const bool ok = write(folder + "/seven.bmp", seven()) && write(folder + "/ten.bmp", ten())
                    && write(folder + "/queen.bmp", queen()) && write(folder + "/king.bmp", king());
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the pictures into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
