// Where a coordinate lands: the nearest pixel, the far edge in the last one.

#include <shell.h>
#include <testing/programrun.h>

#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ProgramRun;

namespace {

// A form of 300 x 200 pixels, drawn on in twips (15 to a pixel).
class Grid : public Form {
public:
    Grid() : Form("Form1") { design(4500, 3000).caption("Grid"); }
};

class PixelRounding : public ::testing::Test {
protected:
    void SetUp() override { run = ProgramRun::startForm<Grid>("pixelrounding"); }
    Grid& form() { return run->form<Grid>(); }
    // The columns of row y that differ from the background.
    std::vector<int> inkedColumns(int y)
    {
        const QImage& image = form().pixels();
        const QRgb background = image.pixel(0, 199);
        std::vector<int> columns;
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                columns.push_back(x);
        return columns;
    }
    std::unique_ptr<ProgramRun> run;
};

} // namespace

TEST_F(PixelRounding, APointGoesToTheNearestPixelAndTheFarEdgeToTheLastOne)
{
    struct Case {
        float twips;
        int column; // -1: outside, nothing drawn
    } cases[] = {
        {0, 0},  {7, 0},   {7.4f, 0},   {7.5f, 1},   {8, 1},      {22, 1},     {23, 2},
        {-7, 0}, {-8, -1}, {4485, 299}, {4492, 299}, {4500, 299}, {4507, 299}, {4508, -1},
    };
    Grid& f = form();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.twips);
        f.cls();
        f.pset(c.twips, 150, RGB(255, 0, 0));
        const std::vector<int> inked = inkedColumns(10);
        if (c.column < 0) {
            EXPECT_TRUE(inked.empty());
            EXPECT_EQ(f.point(c.twips, 150), -1);
        } else {
            EXPECT_EQ(inked, std::vector<int>{c.column});
            EXPECT_EQ(f.point(c.twips, 150), RGB(255, 0, 0)) << "Point reads another pixel than PSet wrote";
        }
    }
}

TEST_F(PixelRounding, OfLinesOneTwipApartTheLastNearestToAColumnDecidesIt)
{
    // Fifteen lines to a pixel column, each in its own colour: twips 0 to 7 fall into column
    // 0 and 8 to 22 into column 1, so the first column is the colour of line 7.
    Grid& f = form();
    for (int i = 0; i <= 30; ++i)
        f.line(float(i), 0, float(i), f.scaleHeight(), RGB(i, 0, 255));
    const QImage& image = f.pixels();
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x0700FFu);
    EXPECT_EQ(image.pixel(1, 0) & 0xFFFFFF, 0x1600FFu);
    EXPECT_EQ(image.pixel(2, 199) & 0xFFFFFF, 0x1E00FFu); // 23 to 30 so far, to the bottom row
}
