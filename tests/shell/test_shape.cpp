// The shape control: each outline drawn without anti-aliasing inside the control (squares
// and circles centred), the fill styles and the border, the form's mouse under it, and its
// property checks.

#include <shell.h>
#include <testing/programrun.h>
#include <testing/support.h>

#include <QTest>
#include <gtest/gtest.h>

using namespace shell;
using shell::testing::errorOf;
using shell::testing::ProgramRun;

namespace {

// Shows one shape control on a white form and checks it by its pixels. The fixture starts the form
// anew for every test, a test changes Shape1 through its properties, and shot grabs the window as
// an image for px to read. Positions are set in twips but checked in pixels, at 15 twips to the
// pixel. The form counts its own clicks, which tells whether a click on the shape reached it.
class Shapes : public Form {
public:
    Shapes() : Form("Form1")
    {
        design(3000, 2000).caption("Shapes").backColor(RGB(255, 255, 255));
        // 60 x 40 pixels at (15, 10).
        Shape1.design(225, 150, 900, 600);
        onClick = [this] { ++clicks; };
    }
    Shape Shape1{*this, "Shape1"};
    int clicks = 0;
};

class ShapeTest : public ::testing::Test {
protected:
    void SetUp() override { run = ProgramRun::startForm<Shapes>("shapes"); }
    Shapes& form() { return run->form<Shapes>(); }
    QImage shot()
    {
        run->settle();
        return run->window()->grab().toImage();
    }
    // Forces the alpha to 255, as qRgb does for the constants below, so that a comparison depends
    // on the colour alone.
    static QRgb px(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000u; }
    std::unique_ptr<ProgramRun> run;
};

const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);
const QRgb Red = qRgb(255, 0, 0);

} // namespace

TEST_F(ShapeTest, DefaultsToABlackOneLineRectangleWithATransparentInside)
{
    Shape& s = form().Shape1;
    EXPECT_EQ(s.shape(), 0);
    EXPECT_EQ(s.fillStyle(), 1);
    EXPECT_EQ(s.borderStyle(), 1);
    EXPECT_EQ(s.borderColor(), 0);
    const QImage image = shot();
    // The control covers columns 15 to 74 (15 + 60 - 1) and rows 10 to 49, so 14 and 75 are the
    // first columns outside it.
    EXPECT_EQ(px(image, 15, 10), Black);
    EXPECT_EQ(px(image, 74, 49), Black);
    EXPECT_EQ(px(image, 40, 10), Black);
    EXPECT_EQ(px(image, 15, 30), Black);
    EXPECT_EQ(px(image, 40, 30), White) << "the inside is not transparent";
    EXPECT_EQ(px(image, 14, 10), White);
    EXPECT_EQ(px(image, 75, 49), White);
}

TEST_F(ShapeTest, SolidFillsWithoutOutlineCoverExactlyTheirFigure)
{
    Shape& s = form().Shape1;
    s.setFillStyle(0);
    s.setFillColor(RGB(255, 0, 0));
    s.setBorderStyle(0);
    // A centred square takes the shorter side, 40, and starts at 15 + (60 - 40) / 2 = 25.
    struct Case {
        int shape;
        QRect box;      // the figure's bounding box: the control, or the centred square
        bool cornersIn; // rectangles fill their corners, ovals and rounded ones do not
    } cases[] = {
        {0, {15, 10, 60, 40}, true},  {1, {25, 10, 40, 40}, true},  {2, {15, 10, 60, 40}, false},
        {3, {25, 10, 40, 40}, false}, {4, {15, 10, 60, 40}, false}, {5, {25, 10, 40, 40}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        s.setShape(c.shape);
        const QImage image = shot();
        // Starts empty and grows by each red pixel, ending as the bounding box of all the red; a
        // figure one pixel too large or too small fails the comparison.
        QRect red;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = px(image, x, y);
                ASSERT_TRUE(p == Red || p == White) << "a blended pixel at " << x << "," << y;
                if (p == Red)
                    red |= QRect(x, y, 1, 1);
            }
        EXPECT_EQ(red, c.box);
        EXPECT_EQ(px(image, c.box.left(), c.box.top()) == Red, c.cornersIn);
        EXPECT_EQ(px(image, c.box.center().x(), c.box.center().y()), Red);
    }
}

TEST_F(ShapeTest, MovesWithMoveAndLetsTheFormHaveTheClick)
{
    Shape& s = form().Shape1;
    s.setFillStyle(0);
    s.setFillColor(RGB(255, 0, 0));
    // 1500 and 750 twips are pixel (100, 50). The size is left out and must stay as it was.
    s.move(1500, 750);
    EXPECT_FLOAT_EQ(s.width(), 900);
    const QImage image = shot();
    EXPECT_EQ(px(image, 100 + 30, 50 + 20), Red);
    // This pixel lay inside the shape's old place, so it proves that the form was repainted there.
    EXPECT_EQ(px(image, 40, 30), White);
    // The point is inside the moved shape, yet the form must count the click.
    run->clickAt(run->window(), QPoint(130, 70));
    EXPECT_EQ(form().clicks, 1);
}

TEST_F(ShapeTest, RejectsValuesOutsideTheirRange)
{
    Shape& s = form().Shape1;
    EXPECT_EQ(errorOf([&] { s.setShape(6); }), 380);
    EXPECT_EQ(errorOf([&] { s.setShape(-1); }), 380);
    EXPECT_EQ(errorOf([&] { s.setFillStyle(8); }), 380);
    EXPECT_EQ(errorOf([&] { s.setBorderStyle(7); }), 380);
    // A refused value leaves the property at its default.
    EXPECT_EQ(s.shape(), 0);
    // A negative width in move gives error 5, not the 380 of a bad property value.
    EXPECT_EQ(errorOf([&] { s.move(0, 0, -1); }), 5);
}
