// The shell on a screen of 120 dots per inch, 12 twips to a pixel: twips, fonts and pictures
// follow the screen.

#include "olesheet.h"
#include "sheet.h"

#include <testing/programrun.h>
#include <testing/support.h>

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace shell;
using screens::Sheet;
using shell::testing::ProgramRun;
using shell::testing::shown;

// The offscreen screen at 120 dots per inch, set before the application starts.
static const bool screenSetUp = screens::setScreen({{"QT_ENABLE_HIGHDPI_SCALING", "0"}, {"QT_FONT_DPI", "120"}});

TEST(Dpi120, TwipsArePixelsOfThisScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 120);
    auto run = ProgramRun::startForm<Sheet>("dpi120");
    Sheet& f = run->form<Sheet>();
    EXPECT_EQ(f.pixels().size(), QSize(375, 250));
    EXPECT_FLOAT_EQ(f.scaleWidth(), 4500);
    EXPECT_EQ(f.Picture1.widget()->geometry().topLeft(), QPoint(125, 50));
    // A line 1500 twips from the left edge, on the screen.
    run->program().dispatch([&] { f.line(1500, 0, 1500, 3000, RGB(255, 0, 0)); });
    run->settle();
    const QImage screen = shown(f);
    EXPECT_EQ(screen.pixel(125, 10) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(screen.pixel(124, 10) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(screen.pixel(126, 10) & 0xFFFFFF, 0xFF0000u);
}

TEST(Dpi120, FontsAreAsLargeAsTheirPointsSay)
{
    auto run = ProgramRun::startForm<Sheet>("dpi120");
    Sheet& f = run->form<Sheet>();
    run->program().dispatch([&] {
        f.setFontSize(72); // an inch: 120 pixels of this screen
        f.setForeColor(RGB(0, 0, 0));
        f.print("Ж");
    });
    // A line of text a little taller than its inch, in twips.
    const float height = f.textHeight("Ж");
    EXPECT_GE(height, 1440);
    EXPECT_LE(height, 1440 * 1.25);
    // The letter's ink on the screen: a capital is about seven tenths of the inch.
    run->settle();
    const QImage screen = shown(f);
    int top = screen.height(), bottom = -1;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < 200 && x < screen.width(); ++x)
            if ((screen.pixel(x, y) & 0xFFFFFF) == 0) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GE(bottom - top + 1, 78) << "the letter is drawn for 96 dots per inch";
    EXPECT_LE(bottom - top + 1, 110);
}

TEST(Dpi120, PicturesKeepTheirPixels)
{
    auto run = ProgramRun::startForm<Sheet>("dpi120");
    Sheet& f = run->form<Sheet>();
    const QImage picture = screens::pattern();
    run->program().dispatch([&] { f.Picture1.setPicture(Picture(picture)); });
    run->settle();
    // The box takes the picture's size in pixels, which is fewer twips than at 96 dots per inch.
    EXPECT_FLOAT_EQ(f.Picture1.width(), 40 * 12);
    EXPECT_FLOAT_EQ(f.Picture1.height(), 30 * 12);
    // Inside the line that marks the box's focus.
    EXPECT_EQ(shown(f.Picture1).copy(1, 1, 38, 28), picture.copy(1, 1, 38, 28));
}

// The container's picture keeps its size in twips: at its natural size the item is its inch by
// half an inch, 120 x 60 pixels here, and a zoomed or stretched one fits the container's
// 150 x 90 pixels (148 x 88 inside the border) as at 96 dots per inch.
TEST(Dpi120, TheOlePictureHasItsSizeInTwips)
{
    screens::expectOlePictures(
        {
            {"clip", 0, QRect(1, 1, 120, 60)},
            {"stretch", 1, QRect(1, 1, 148, 88)},
            {"autosize", 2, QRect(1, 1, 120, 60), QSizeF((120 + 2) * 12, (60 + 2) * 12)},
            {"zoom", 3, QRect(1, 8, 148, 74)},
        },
        1);
}
