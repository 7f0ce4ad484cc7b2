// progicons FOLDER: draws the menu icon of each program and of the launcher, NAME-SIZE.png at
// 16, 32, 48, 64 and 128 pixels. Each is a small window, as every program is one, with the
// program's lesson drawn inside it: a button, a sum, a circle, a clock, a puzzle... Drawn on a
// 128-unit grid and scaled, with lines thick enough to stay visible at 16 pixels.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <numbers>
#include <string>

namespace {

using Draw = std::function<void(QPainter&)>;

const QColor ink(0x20, 0x20, 0x20);
const QColor blue(0x1c, 0x5c, 0xc8);
const QColor red(0xd0, 0x20, 0x20);
const QColor green(0x20, 0x98, 0x30);
const QColor yellow(0xf0, 0xc0, 0x10);

// The client area of the window every icon is: from (14, 34) to (114, 112).
const QRectF client(14, 34, 100, 78);

// Width is in grid units and shrinks with the painter's scale: a 4-unit pen is half a pixel wide
// in the 16-pixel icon and 4 pixels in the 128-pixel one.
QPen pen(QColor c, double width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Runs before the lesson is drawn and leaves the painter with no pen and a blue brush, so each
// drawing has to set the pen and brush it needs.
void window(QPainter& p)
{
    p.setPen(pen(ink, 4));
    p.setBrush(QColor(0xf4, 0xf4, 0xf4));
    p.drawRoundedRect(QRectF(10, 14, 108, 102), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawRoundedRect(QRectF(12, 16, 104, 18), 6, 6);
    // The rounded bar spans y 16 to 34. This plain rectangle covers its lower 8 units and squares
    // off the bottom corners, so the bar meets the client area in a straight edge at y 34.
    p.drawRect(QRectF(12, 26, 104, 8));
}

// Draws only the box; the caller puts the caption on it by passing the same rectangle to sign().
void button(QPainter& p, QRectF r)
{
    p.setPen(pen(ink, 4));
    p.setBrush(QColor(0xd8, 0xd8, 0xd8));
    p.drawRoundedRect(r, 6, 6);
}

// The pixel size counts grid units, because the painter is already scaled: size 80 comes out 10
// pixels high in the 16-pixel icon. If the named font is not installed, Qt substitutes another and
// the glyphs change shape.
void sign(QPainter& p, const QString& text, QRectF r, QColor c, int size)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(size);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

// The shoulders are at y 68 and y grows downwards, so armsUp is how far the hands are above them:
// 18 puts the hands at y 50, and -10 lets them hang at y 78.
void stickFigure(QPainter& p, double x, double armsUp)
{
    p.setPen(pen(ink, 6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(x, 52), 8, 8);
    p.drawLine(QPointF(x, 60), QPointF(x, 86));
    p.drawLine(QPointF(x, 68), QPointF(x - 16, 68 - armsUp));
    p.drawLine(QPointF(x, 68), QPointF(x + 16, 68 - armsUp));
    p.drawLine(QPointF(x, 86), QPointF(x - 12, 106));
    p.drawLine(QPointF(x, 86), QPointF(x + 12, 106));
}

// The long hand points straight up and the short one right, which reads three o'clock. Both scale
// with r (23.8 and 17 units for r = 34), but the pen stays 5 units wide, so a small face looks
// heavier.
void clockFace(QPainter& p, QPointF c, double r)
{
    p.setPen(pen(ink, 5));
    p.setBrush(Qt::white);
    p.drawEllipse(c, r, r);
    p.drawLine(c, c + QPointF(0, -r * 0.7));
    p.drawLine(c, c + QPointF(r * 0.5, 0));
}

// Raises the cosine and sine of each angle to the given power and keeps their signs. Power 1 would
// give a circle; power 3 pulls the sides inwards to a four-pointed star. At 45 degrees (i = 12)
// 0.707 cubed is 0.354, so with r = 34 the point is only 12 units from the centre on each axis.
QPolygonF astroid(QPointF c, double r, double power)
{
    QPolygonF poly;
    for (int i = 0; i <= 96; ++i) {
        const double t = 2 * std::numbers::pi * i / 96;
        const double x = std::cos(t), y = std::sin(t);
        // The power is taken of the absolute value and the sign put back afterwards, since
        // std::pow gives NaN for a negative base with a fractional exponent.
        poly << c
                    + QPointF(r * std::copysign(std::pow(std::abs(x), power), x),
                              r * std::copysign(std::pow(std::abs(y), power), y));
    }
    return poly;
}

// Draws one line more than there are columns and rows, so the outer border is included. Both
// counts must be above zero because they are divisors. Four columns over the client area give
// lines at x 14, 39, 64, 89 and 114.
void grid(QPainter& p, QRectF r, int columns, int rows, QColor c, double width)
{
    p.setPen(pen(c, width));
    for (int i = 0; i <= columns; ++i)
        p.drawLine(QPointF(r.left() + r.width() * i / columns, r.top()),
                   QPointF(r.left() + r.width() * i / columns, r.bottom()));
    for (int i = 0; i <= rows; ++i)
        p.drawLine(QPointF(r.left(), r.top() + r.height() * i / rows),
                   QPointF(r.right(), r.top() + r.height() * i / rows));
}

// Maps each program's name, which becomes the first part of its file names, to the code that draws
// its lesson. The map is built on the first call and shared afterwards. Keys must be unique, as a
// repeated one would be dropped silently. Drawings use grid units, should stay inside client, and
// may leave the painter in any state, since each icon gets a new one.
const std::map<std::string, Draw>& drawings()
{
    // clang-format off
    static const std::map<std::string, Draw> all = {
        {"pressme", [](QPainter& p) { button(p, QRectF(26, 54, 76, 38)); sign(p, "!", QRectF(26, 54, 76, 38), red, 30); }},
        {"adder", [](QPainter& p) { sign(p, "+", client, green, 80); }},
        {"sumproduct", [](QPainter& p) { sign(p, "+", QRectF(14, 34, 50, 78), green, 56); sign(p, "×", QRectF(64, 34, 50, 78), red, 56); }},
        {"checkstyles", [](QPainter& p) {
             p.setPen(pen(ink, 5)); p.setBrush(Qt::white); p.drawRect(QRectF(36, 50, 56, 50));
             p.setPen(pen(green, 9)); p.drawPolyline(QPolygonF({QPointF(44, 74), QPointF(58, 90), QPointF(86, 56)})); }},
        {"listaverage", [](QPainter& p) {
             for (int i = 0; i < 4; ++i) {
                 p.setPen(Qt::NoPen); p.setBrush(i % 2 ? QColor(blue) : QColor(0xc0, 0xc0, 0xc0));
                 p.drawRect(QRectF(26, 44 + i * 16, 76, 10)); } }},
        {"combolist", [](QPainter& p) {
             p.setPen(pen(ink, 4)); p.setBrush(Qt::white); p.drawRect(QRectF(22, 52, 84, 26));
             p.setBrush(QColor(0xd0, 0xd0, 0xd0)); p.drawRect(QRectF(82, 52, 24, 26));
             p.setPen(Qt::NoPen); p.setBrush(ink); p.drawPolygon(QPolygonF({QPointF(87, 60), QPointF(101, 60), QPointF(94, 70)}));
             p.setPen(pen(QColor(0x90, 0x90, 0x90), 5)); p.drawLine(QPointF(26, 90), QPointF(78, 90)); p.drawLine(QPointF(26, 102), QPointF(66, 102)); }},
        {"rgbtest", [](QPainter& p) {
             const QColor c[3] = {red, green, blue};
             // Each bar starts 12 units lower and is 12 units shorter than the one before, so all
             // three stand on the same base line: 44 + 60, 56 + 48 and 68 + 36 are all 104.
             for (int i = 0; i < 3; ++i) { p.setPen(Qt::NoPen); p.setBrush(c[i]); p.drawRect(QRectF(30 + i * 26, 44 + i * 12, 16, 60 - i * 12)); } }},
        {"cursorpick", [](QPainter& p) {
             p.setPen(pen(ink, 4)); p.setBrush(Qt::white);
             p.drawPolygon(QPolygonF({QPointF(44, 42), QPointF(44, 100), QPointF(58, 86), QPointF(70, 108), QPointF(80, 102), QPointF(68, 82), QPointF(88, 82)})); }},
        {"cardpick", [](QPainter& p) {
             p.setPen(pen(ink, 4)); p.setBrush(Qt::white); p.drawRoundedRect(QRectF(40, 40, 48, 68), 6, 6);
             // Two curves, mirrored about x = 64, run from the lower tip up to the notch at y 62
             // and back. To keep the heart symmetrical, change the control points in pairs: 30
             // with 98, and 52 with 76.
             QPainterPath heart; heart.moveTo(64, 92); heart.cubicTo(30, 66, 52, 46, 64, 62); heart.cubicTo(76, 46, 98, 66, 64, 92);
             p.setPen(Qt::NoPen); p.setBrush(red); p.drawPath(heart); }},
        {"formsample", [](QPainter& p) {
             p.setPen(Qt::NoPen); p.setBrush(QColor(0x80, 0xc0, 0xf0)); p.drawRect(client);
             p.setBrush(green); p.drawRect(QRectF(14, 90, 100, 22));
             p.setBrush(yellow); p.drawEllipse(QPointF(92, 54), 10, 10); }},
        {"circledraw", [](QPainter& p) {
             p.setPen(pen(blue, 6)); p.setBrush(Qt::NoBrush); p.drawEllipse(QPointF(64, 73), 30, 30);
             // The radius ends at (85, 52), 21 units right and 21 up from the centre, a length of
             // 29.7 that just reaches the circle of radius 30.
             p.setPen(pen(ink, 4)); p.drawLine(QPointF(64, 73), QPointF(85, 52)); p.drawPoint(QPointF(64, 73)); }},
        {"linesaver", [](QPainter& p) {
             p.setPen(Qt::NoPen); p.setBrush(Qt::black); p.drawRect(client);
             const QColor c[4] = {red, green, yellow, QColor(0x40, 0xa0, 0xff)};
             const QPointF corners[4] = {client.topLeft(), client.topRight(), client.bottomRight(), client.bottomLeft()};
             // The lines start exactly in the corners of the client area, so the clip set in
             // icon() trims the parts of their thick ends that stick out over the window's frame.
             for (int i = 0; i < 4; ++i) { p.setPen(pen(c[i], 5)); p.drawLine(corners[i], QPointF(70, 70)); } }},
        {"ringsaver", [](QPainter& p) {
             p.setPen(Qt::NoPen); p.setBrush(Qt::black); p.drawRect(client); p.setBrush(Qt::NoBrush);
             p.setPen(pen(yellow, 6)); p.drawEllipse(QPointF(64, 73), 34, 26);
             p.setPen(pen(QColor(0x40, 0xa0, 0xff), 6)); p.drawEllipse(QPointF(64, 73), 16, 16); }},
        {"gradient", [](QPainter& p) {
             QLinearGradient g(client.topLeft(), client.bottomLeft()); g.setColorAt(0, blue); g.setColorAt(1, Qt::white);
             p.setPen(Qt::NoPen); p.setBrush(g); p.drawRect(client); sign(p, "A", client, red, 50); }},
        {"nestedsquares", [](QPainter& p) {
             QPolygonF sq({QPointF(30, 40), QPointF(98, 40), QPointF(98, 108), QPointF(30, 108)});
             p.setBrush(Qt::NoBrush);
             for (int k = 0; k < 5; ++k) {
                 p.setPen(pen(k % 2 ? blue : ink, 4)); p.drawPolygon(sq);
                 // Each new corner lies a quarter of the way along the old side, so the square
                 // turns by about 18 degrees and its side shrinks to 0.79 of its length: 68, then
                 // 53.8, down to 26.6 for the fifth. The new corners go into a separate polygon
                 // because the last one still needs the old first corner.
                 QPolygonF next; for (int i = 0; i < 4; ++i) next << sq[i] + (sq[(i + 1) % 4] - sq[i]) * 0.25; sq = next; } }},
        {"polarplot", [](QPainter& p) { p.setPen(pen(blue, 5)); p.setBrush(Qt::NoBrush); p.drawPolygon(astroid(QPointF(64, 73), 34, 3)); }},
        {"polarsheet", [](QPainter& p) {
             grid(p, client, 4, 3, QColor(0x60, 0xb0, 0x60), 3);
             p.setPen(pen(blue, 5)); p.setBrush(Qt::NoBrush); p.drawPolygon(astroid(QPointF(64, 73), 30, 3)); }},
        {"picturescale", [](QPainter& p) {
             p.setPen(pen(ink, 3)); p.setBrush(green); p.drawRect(QRectF(20, 42, 52, 62));
             p.setBrush(QColor(0x60, 0xc0, 0x70)); p.drawRect(QRectF(80, 74, 26, 30)); }},
        {"mosaic", [](QPainter& p) {
             for (int i = 0; i < 3; ++i) for (int j = 0; j < 3; ++j) {
                 p.setPen(Qt::NoPen); p.setBrush((i + j) % 2 ? QColor(blue) : QColor(yellow));
                 // The step of 27 by 23 is one unit more than the tile each way, which leaves a
                 // thin gap between the tiles.
                 p.drawRect(QRectF(24 + i * 27, 40 + j * 23, 26, 22)); } }},
        {"dancerloop", [](QPainter& p) { stickFigure(p, 64, 18); }},
        {"dancerloop2", [](QPainter& p) { stickFigure(p, 56, -10); sign(p, "2", QRectF(78, 80, 34, 30), red, 28); }},
        {"dancertimer", [](QPainter& p) { stickFigure(p, 52, 18); clockFace(p, QPointF(92, 56), 14); }},
        {"clock", [](QPainter& p) { clockFace(p, QPointF(64, 73), 34); }},
        {"drunkshape", [](QPainter& p) {
             // The shape is drawn around the origin, so that it turns about its own centre, placed
             // at (64, 73). A negative angle turns it anticlockwise on screen.
             p.save(); p.translate(64, 73); p.rotate(-20); p.setPen(pen(ink, 4)); p.setBrush(red);
             p.drawRoundedRect(QRectF(-30, -18, 60, 36), 10, 10); p.restore(); }},
        {"filemanager", [](QPainter& p) {
             p.setPen(pen(ink, 4)); p.setBrush(yellow);
             p.drawPolygon(QPolygonF({QPointF(24, 50), QPointF(50, 50), QPointF(58, 58), QPointF(104, 58), QPointF(104, 104), QPointF(24, 104)})); }},
        {"students", [](QPainter& p) {
             p.setPen(pen(ink, 4)); p.setBrush(QColor(0x90, 0xc0, 0xf0));
             p.drawRect(QRectF(34, 52, 60, 44)); p.drawEllipse(QRectF(34, 42, 60, 20));
             // Angles are in sixteenths of a degree. Starting at 180 degrees and sweeping another
             // 180 anticlockwise gives the lower half of each ellipse. The first arc's box is
             // centred on y 96, the bottom edge of the rectangle, and so rounds off the cylinder's
             // base.
             p.drawArc(QRectF(34, 86, 60, 20), 180 * 16, 180 * 16); p.drawArc(QRectF(34, 66, 60, 20), 180 * 16, 180 * 16); }},
        {"sheetlink", [](QPainter& p) {
             grid(p, QRectF(20, 40, 88, 66), 4, 4, QColor(0x70, 0x70, 0x70), 3);
             const double h[3] = {20, 38, 30};
             // Subtracting the height from 104 makes the bars grow upwards from a common base
             // line; their tops are at y 84, 66 and 74.
             for (int i = 0; i < 3; ++i) { p.setPen(Qt::NoPen); p.setBrush(i == 1 ? red : blue); p.drawRect(QRectF(40 + i * 20, 104 - h[i], 14, h[i])); } }},
        {"fifteen", [](QPainter& p) {
             for (int i = 0; i < 4; ++i) for (int j = 0; j < 4; ++j) {
                 // i is the column and j the row, so the gap is at the bottom right and fifteen
                 // tiles remain.
                 if (i == 3 && j == 3) continue;
                 p.setPen(pen(ink, 2)); p.setBrush(QColor(0xe8, 0xc0, 0x80));
                 p.drawRect(QRectF(28 + i * 18, 40 + j * 17, 17, 16)); } }},
        {"gallery", [](QPainter& p) {
             const QColor c[4] = {red, green, blue, yellow};
             for (int i = 0; i < 4; ++i) {
                 // i % 2 picks the column and the whole-number division i / 2 the row; i = 3 gives
                 // the frame at (66, 78).
                 const QRectF r(22 + (i % 2) * 44, 42 + (i / 2) * 36, 38, 30);
                 p.setPen(pen(ink, 3)); p.setBrush(Qt::white); p.drawRect(r);
                 p.setPen(Qt::NoPen); p.setBrush(c[i]); p.drawRect(QRectF(r.left(), r.top(), r.width(), 8)); } }},
    };
    // clang-format on
    return all;
}

QImage icon(const Draw& draw, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared first; what lies outside the
    // window's rounded outline then stays transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 128.0, size / 128.0);
    window(p);
    p.save();
    // Set after the scaling, so the clip is in grid units too. It keeps the lesson off the frame
    // and the title bar, which window() has already painted.
    p.setClipRect(client);
    draw(p);
    p.restore();
    return image;
}

} // namespace

// Returns 2 for wrong usage and 1 when the folder or a picture cannot be written. It stops at the
// first failure, and the icons saved before it stay on disk.
int main(int argc, char** argv)
{
    // Must exist before any text is drawn, because Qt's fonts depend on it. It also removes Qt's
    // own options, such as -platform, from argc and argv, so the count below sees only what is
    // left.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: progicons FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates the folder with any missing parents, and also succeeds when it is already there.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "progicons: cannot make %s\n", argv[1]);
        return 1;
    }
    for (const auto& [name, draw] : drawings())
        for (int size : {16, 32, 48, 64, 128}) {
            // Gives names such as clock-16.png. The size is filled in after the name, so a program
            // name must not itself contain a marker like %1.
            const QString path = folder.filePath(
                QStringLiteral("%1-%2.png").arg(QString::fromStdString(name)).arg(size));
            if (!icon(draw, size).save(path, "PNG")) {
                std::fprintf(stderr, "progicons: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    return 0;
}
