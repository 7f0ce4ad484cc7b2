// Printing over a form's picture: with FontTransparent the picture shows between the letters;
// without it the text's box is filled with BackColor first.

#include <shell.h>
#include <testing/programrun.h>

#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ProgramRun;

namespace {

class Printed : public Form {
public:
    Printed() : Form("Form1") { design(4500, 3000).caption("Printed"); }
};

// A picture of one colour, larger than the form.
Picture plain(QRgb colour)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(colour);
    return Picture(image);
}

} // namespace

TEST(FontTransparent, DecidesWhetherThePictureShowsBetweenTheLetters)
{
    auto run = ProgramRun::startForm<Printed>("printed");
    Printed& f = run->form<Printed>();
    const QRgb green = qRgb(0, 160, 0);
    f.setPicture(plain(green));
    f.setBackColor(RGB(255, 255, 0)); // the picture stays as background
    f.setFontSize(20);
    f.setFontBold(true);
    struct Case {
        bool transparent;
        QRgb between; // a pixel inside the text's box but not on a letter
    } cases[] = {{true, green}, {false, qRgb(255, 255, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transparent);
        f.cls();
        EXPECT_EQ(f.pixels().pixel(5, 5), green);
        f.setFontTransparent(c.transparent);
        EXPECT_EQ(f.fontTransparent(), c.transparent);
        f.setCurrentX(150);
        f.setCurrentY(150);
        f.print("I I");
        // Between the two letters, half way down the line.
        const int y = 10 + int(f.textHeight("I I") / 15 / 2);
        const int x = 10 + int(f.textWidth("I") / 15) + 3;
        EXPECT_EQ(f.pixels().pixel(x, y) & 0xFFFFFF, c.between & 0xFFFFFF);
        // The letters themselves are in ForeColor, and outside the box the picture stays.
        EXPECT_EQ(f.pixels().pixel(5, 5), green);
        int ink = 0;
        for (int i = 0; i < f.pixels().width(); ++i)
            ink += (f.pixels().pixel(i, y) & 0xFFFFFF) == 0;
        EXPECT_GT(ink, 2);
    }
}
