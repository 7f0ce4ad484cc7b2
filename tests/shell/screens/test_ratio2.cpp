// The shell on a screen with two device pixels to each pixel: twips count pixels as at 96 dots per inch, and what a
// surface holds is shown with each of its pixels as a block of two by two, sharp, pictures included.

#include "olesheet.h"
#include "sheet.h"

#include <testing/programrun.h>
#include <testing/support.h>

#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

using namespace shell;
using screens::Sheet;
using shell::testing::ProgramRun;

// Two device pixels to a pixel, set before the application starts.
static const bool screenSetUp = screens::setScreen({{"QT_SCALE_FACTOR", "2"}});

namespace {

// Where the screen (in device pixels) does not show `held` at `at` with each pixel as a
// two-by-two block: the first such pixel of the held image, or (-1, -1). Only the part that
// the screen's picture covers is compared, and nothing inside `apart`.
QPoint firstUnlike(const QImage& screen, const QImage& held, QPoint at, const QRect& apart = {})
{
    for (int y = 0; y < held.height(); ++y)
        for (int x = 0; x < held.width(); ++x)
            for (int d = 0; apart.contains(at + QPoint(x, y)) ? false : d < 4; ++d) {
                const QPoint device(2 * (at.x() + x) + d % 2, 2 * (at.y() + y) + d / 2);
                if (screen.rect().contains(device)
                    && (screen.pixel(device) & 0xFFFFFF) != (held.pixel(x, y) & 0xFFFFFF))
                    return QPoint(x, y);
            }
    return QPoint(-1, -1);
}

} // namespace

TEST(Ratio2, TheScreenShowsEveryPixelOfTheSurfaceAsASharpBlock)
{
    auto run = ProgramRun::startForm<Sheet>("ratio2");
    Sheet& f = run->form<Sheet>();
    ASSERT_EQ(f.window()->devicePixelRatio(), 2);
    // Twips are pixels of 96 dots per inch: the client area is 300 x 200 of them.
    EXPECT_EQ(f.pixels().size(), QSize(300, 200));
    EXPECT_EQ(f.Picture1.widget()->geometry().topLeft(), QPoint(100, 40));
    run->program().dispatch([&] {
        f.line(0, 0, 4500, 3000, RGB(255, 0, 0));
        f.circle(750, 1500, 600, RGB(0, 0, 255));
        f.setFontSize(12);
        f.print("Ж");
        f.Picture1.setPicture(Picture(screens::pattern()));
    });
    run->settle();
    // The offscreen platform's picture of the window holds the window's device pixels, but
    // gives only as many of them as the window has pixels: the top-left quarter here, which
    // holds the picture and parts of each figure.
    const QImage screen = shell::testing::shown(f.window());
    ASSERT_GE(screen.width(), 2 * (100 + 40));
    ASSERT_GE(screen.height(), 2 * (40 + 30));
    // The form's drawing around the box, and the picture inside the line that marks the box's focus.
    const QRect box(QPoint(100, 40), QSize(40, 30));
    EXPECT_EQ(firstUnlike(screen, f.pixels(), QPoint(0, 0), box), QPoint(-1, -1)) << "the form's drawing";
    EXPECT_EQ(firstUnlike(screen, screens::pattern().copy(1, 1, 38, 28), QPoint(101, 41)), QPoint(-1, -1))
        << "the picture";
    // The box has the focus: its mark covers the ring of pixels along its edge, both device
    // pixels of each, and no more.
    ASSERT_TRUE(f.Picture1.widget()->hasFocus());
    const QRgb mark = f.Picture1.widget()->palette().color(QPalette::Active, QPalette::Highlight).rgb() & 0xFFFFFF;
    for (int y = 1; y < 29; ++y)
        for (int d = 0; d < 2; ++d) {
            SCOPED_TRACE(::testing::Message() << "row " << y << ", device column " << d);
            EXPECT_EQ(screen.pixel(2 * (100 + 39) + d, 2 * (40 + y)) & 0xFFFFFF, mark);
            EXPECT_EQ(screen.pixel(2 * (100 + 38) + d, 2 * (40 + y)) & 0xFFFFFF,
                      screens::pattern().pixel(38, y) & 0xFFFFFF);
        }
}

// The container's picture is rendered at the screen's device pixels and shown sharp, at its
// size in twips: at its natural size the item is its inch by half an inch, 96 x 48 pixels here,
// and a zoomed or stretched one fits the container's 120 x 72 pixels (118 x 70 inside the
// border) as at one device pixel a pixel.
TEST(Ratio2, TheOlePictureIsSharpAtItsSizeInTwips)
{
    screens::expectOlePictures(
        {
            {"clip", 0, QRect(1, 1, 96, 48)},
            {"stretch", 1, QRect(1, 1, 118, 70)},
            {"autosize", 2, QRect(1, 1, 96, 48), QSizeF((96 + 2) * 15, (48 + 2) * 15)},
            {"zoom", 3, QRect(1, 6, 118, 59)},
        },
        2);
}
