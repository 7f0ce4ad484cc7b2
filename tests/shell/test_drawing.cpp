// Drawing surfaces, checked by their pixels on the offscreen platform.

#include <shell.h>
#include <testing/programrun.h>
#include <testing/support.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QWindow>
#include <gtest/gtest.h>

using namespace shell;
using shell::testing::errorOf;
using shell::testing::ProgramRun;
using shell::testing::shown;
using shell::testing::uncover;

namespace {

// A form of 300 x 200 pixels with a picture box of 104 x 84 pixels (100 x 80 inside its
// two-pixel border).
class Canvas : public Form {
public:
    Canvas() : Form("Form1")
    {
        design(4500, 3000).caption("Canvas");
        Picture1.design(150, 150, 1560, 1260);
    }
    PictureBox Picture1{*this, "Picture1"};
};

class Drawing : public ::testing::Test {
protected:
    void SetUp() override { run = ProgramRun::startForm<Canvas>("drawing"); }
    Canvas& form() { return run->form<Canvas>(); }
    QRgb at(Surface& s, int x, int y) { return s.pixels().pixel(x, y) & 0xFFFFFF; }
    // Minimising and restoring: the window system repaints the whole window.
    void systemRepaint()
    {
        QWidget* w = run->window();
        w->hide();
        w->show();
        run->settle(20);
    }
    std::unique_ptr<ProgramRun> run;
};

} // namespace

TEST_F(Drawing, ScaleMapsTheCornersOfTheClientArea)
{
    PictureBox& p = form().Picture1;
    ASSERT_EQ(p.pixels().size(), QSize(100, 80));
    p.scale(-1, -1, 1, 1);
    p.pset(-1, -1, RGB(255, 0, 0));
    p.pset(1, 1, RGB(0, 255, 0));
    p.pset(0, 0, RGB(0, 0, 255));
    EXPECT_EQ(at(p, 0, 0), 0xFF0000u);
    EXPECT_EQ(at(p, 99, 79), 0x00FF00u); // the far edge is the last pixel
    EXPECT_EQ(at(p, 50, 40), 0x0000FFu);
    EXPECT_EQ(p.point(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(p.point(5, 5), -1);
    // Twips by default: 15 to a pixel.
    form().pset(150, 300, RGB(1, 2, 3));
    EXPECT_EQ(at(form(), 10, 20), 0x010203u);
    EXPECT_FLOAT_EQ(form().scaleWidth(), 4500);
    // A scale with no width or height is an invalid call, and the scale stays as it was.
    EXPECT_EQ(errorOf([&] { p.scale(0, 0, 0, 1); }), 5);
    EXPECT_EQ(errorOf([&] { p.scale(0, 1, 1, 1); }), 5);
    EXPECT_EQ(errorOf([&] { p.setScaleWidth(0); }), 5);
    EXPECT_FLOAT_EQ(p.scaleWidth(), 2);
}

TEST_F(Drawing, XorDrawnTwiceRestoresThePixels)
{
    Form& f = form();
    f.setBackColor(RGB(10, 20, 30));
    f.setDrawWidth(5);
    f.setDrawMode(7);
    f.scale(-1, -1, 1, 1);
    const QImage before = f.pixels().copy();
    for (int twice = 0; twice < 2; ++twice) {
        f.circle(0, 0, 1, RGB(255, 255, 0), 0.3f);
        f.circle(0, 0, 0.2f, RGB(255, 255, 0));
        f.circle(0, 0, 0, RGB(255, 255, 0));
        f.line(-1, -1, 1, 1, RGB(255, 0, 255));
        if (twice == 0) {
            EXPECT_NE(f.pixels(), before);
            // Exclusive-or: background (10, 20, 30) with yellow gives (245, 235, 30).
            EXPECT_EQ(at(f, 150, 100 - 30), qRgb(245, 235, 30) & 0xFFFFFF);
        }
    }
    EXPECT_EQ(f.pixels(), before);
}

TEST_F(Drawing, ACircleIsRoundWhateverTheAxisScales)
{
    Form& f = form();
    f.scale(0, 0, 3, 1);                        // 100 pixels to a unit across, 200 down
    f.circle(1.5f, 0.5f, 0.4f, RGB(255, 0, 0)); // 40 pixels
    EXPECT_EQ(at(f, 150 + 40, 100), 0xFF0000u);
    EXPECT_EQ(at(f, 150, 100 + 40), 0xFF0000u);
    EXPECT_EQ(at(f, 150, 100 - 40), 0xFF0000u);
    EXPECT_NE(at(f, 150, 100 + 60), 0xFF0000u);
}

TEST_F(Drawing, DirectDrawingIsLostOnASystemRepaintAndTheImageIsNot)
{
    PictureBox& kept = form().Picture1;
    kept.setAutoRedraw(true);
    kept.line(0, 0, 1000, 0, RGB(255, 0, 0));
    form().line(0, 2900, 4000, 2900, RGB(0, 0, 255));
    run->settle();
    EXPECT_EQ(at(kept, 10, 0), 0xFF0000u);
    EXPECT_EQ(at(form(), 10, 193), 0x0000FFu);
    systemRepaint();
    EXPECT_EQ(at(kept, 10, 0), 0xFF0000u);
    EXPECT_NE(at(form(), 10, 193), 0x0000FFu);
    // What the window shows is what the surfaces hold.
    EXPECT_EQ(shown(kept), kept.pixels());
    EXPECT_EQ(shown(run->window()).pixel(10, 193) & 0xFFFFFF, at(form(), 10, 193));
}

// Another window lay over the left of the form and of the box and goes away: with AutoRedraw
// off, the drawing there is gone from the screen at once, on the form and in the box alike,
// and only there; with it on, the screen shows what was drawn, and nothing repaints.
TEST_F(Drawing, WhatAnotherWindowUncoversShowsAtOnceWhatTheSurfaceHolds)
{
    for (const bool autoRedraw : {false, true}) {
        SCOPED_TRACE(autoRedraw ? "AutoRedraw on" : "AutoRedraw off");
        run.reset();
        SetUp();
        Canvas& f = form();
        PictureBox& box = f.Picture1;
        // Drawn by a handler, which shows it when it returns.
        run->program().dispatch([&] {
            f.setAutoRedraw(autoRedraw);
            box.setAutoRedraw(autoRedraw);
            f.box(0, 0, 4500, 3000, RGB(0, 0, 255), true);
            box.box(0, 0, 1500, 1200, RGB(255, 0, 0), true);
        });
        run->settle();
        ASSERT_EQ(shown(box).pixel(5, 40) & 0xFFFFFF, 0xFF0000u);

        shell::testing::RepaintLog log;
        box.widget()->installEventFilter(&log);
        // The box lies at (10, 10) of the window, its client area 2 pixels further in: the
        // first 28 of its 100 columns are uncovered.
        uncover(run->window(), QRect(0, 0, 40, 200));
        run->settle();
        box.widget()->removeEventFilter(&log);

        const QRgb boxBack = shell::toPixel(box.backColor()) & 0xFFFFFF;
        const QRgb formBack = shell::toPixel(f.backColor()) & 0xFFFFFF;
        const QImage inBox = shown(box);
        EXPECT_EQ(inBox, box.pixels()) << "the screen shows what Point does not read";
        EXPECT_EQ(inBox.pixel(27, 40) & 0xFFFFFF, autoRedraw ? 0xFF0000u : boxBack);
        EXPECT_EQ(inBox.pixel(28, 40) & 0xFFFFFF, 0xFF0000u);
        const QImage inWindow = shown(run->window());
        EXPECT_EQ(inWindow.pixel(39, 150) & 0xFFFFFF, autoRedraw ? 0x0000FFu : formBack);
        EXPECT_EQ(inWindow.pixel(40, 150) & 0xFFFFFF, 0x0000FFu);
        // Only the lost part of the box repainted.
        EXPECT_TRUE((log.painted - QRegion(0, 0, 30, 84)).isEmpty()) << "more than the lost part repainted";
        if (!autoRedraw)
            EXPECT_TRUE((QRegion(2, 2, 28, 80) - log.painted).isEmpty()) << "the lost part did not repaint";
        else
            EXPECT_TRUE(log.painted.isEmpty());
    }
}

TEST_F(Drawing, ClsFillsWithBackColourAndKeepsThePicture)
{
    Form& f = form();
    QImage tile(4, 4, QImage::Format_RGB32);
    tile.fill(qRgb(0, 200, 0));
    f.setPicture(Picture(tile));
    f.setBackColor(RGB(200, 0, 0));
    f.setCurrentX(100);
    f.cls();
    EXPECT_EQ(at(f, 1, 1), qRgb(0, 200, 0) & 0xFFFFFF);
    EXPECT_EQ(at(f, 10, 10), qRgb(200, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(f.currentX(), 0);
}

TEST_F(Drawing, PrintDrawsAtTheCurrentPointAndMovesToTheNextLine)
{
    Form& f = form();
    f.setForeColor(RGB(255, 0, 0));
    f.setFontSize(20);
    f.setFontBold(true);
    const float h = f.textHeight("Язык C++");
    const float w = f.textWidth("Язык C++");
    EXPECT_GT(h, 20 * 15);
    EXPECT_GT(w, h);
    f.setCurrentX(300);
    f.setCurrentY(450);
    f.print("Язык C++");
    EXPECT_FLOAT_EQ(f.currentY(), 450 + h);
    int red = 0;
    const QImage& img = f.pixels();
    for (int y = 30; y < 30 + int(h / 15); ++y)
        for (int x = 20; x < 20 + int(w / 15); ++x)
            red += (img.pixel(x, y) & 0xFFFFFF) == 0xFF0000u;
    EXPECT_GT(red, 50); // no smoothing: the glyphs are pure red
}

TEST_F(Drawing, PaintPictureStretchesIntoTheRectangle)
{
    QImage two(2, 1, QImage::Format_RGB32);
    two.setPixel(0, 0, qRgb(255, 0, 0));
    two.setPixel(1, 0, qRgb(0, 0, 255));
    PictureBox& p = form().Picture1;
    p.setScaleMode(3);
    p.paintPicture(Picture(two), 10, 10, 40, 20);
    EXPECT_EQ(at(p, 10, 10), 0xFF0000u);
    EXPECT_EQ(at(p, 29, 29), 0xFF0000u);
    EXPECT_EQ(at(p, 30, 10), 0x0000FFu);
    EXPECT_EQ(at(p, 49, 29), 0x0000FFu);
    EXPECT_NE(at(p, 50, 30), 0x0000FFu);
}

TEST(Pictures, LoadPictureReadsFilesAndRaisesForBadOnes)
{
    QTemporaryDir dir;
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(img.save(dir.filePath("a.bmp")));
    ASSERT_TRUE(img.save(dir.filePath("a.gif")) || true);
    QFile junk(dir.filePath("junk.bmp"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();

    EXPECT_TRUE(LoadPicture("").isNull());
    const Picture p = LoadPicture(dir.path() + "\\a.bmp");
    EXPECT_EQ(p.image().size(), QSize(3, 2));
    EXPECT_EQ(errorOf([&] { LoadPicture(dir.path() + "/missing.bmp"); }), 53);
    EXPECT_EQ(errorOf([&] { LoadPicture(dir.path() + "/junk.bmp"); }), 481);
}

TEST(Pictures, IconsAndCursorsWeWriteReadBack)
{
    QTemporaryDir dir;
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int i = 0; i < 16; ++i)
        img.setPixel(i, i, qRgb(255, 0, 0));
    QFile ico(dir.filePath("x.ico"));
    ASSERT_TRUE(ico.open(QIODevice::WriteOnly));
    ico.write(encodeIcon({img}));
    ico.close();
    QFile cur(dir.filePath("x.cur"));
    ASSERT_TRUE(cur.open(QIODevice::WriteOnly));
    cur.write(encodeCursor(img, QPoint(3, 4)));
    cur.close();

    const Picture i = LoadPicture(dir.filePath("x.ico"));
    EXPECT_EQ(i.kind(), Picture::Kind::Icon);
    EXPECT_EQ(i.image().pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(i.image().pixel(5, 6)), 0);
    const Picture c = LoadPicture(dir.filePath("x.cur"));
    EXPECT_EQ(c.kind(), Picture::Kind::Cursor);
    EXPECT_EQ(c.hotSpot(), QPoint(3, 4));
    EXPECT_EQ(c.image().pixel(7, 7), qRgb(255, 0, 0));

    // A cursor file with a small and a large image: the large one is shown, with its own hot spot.
    QImage large(32, 32, QImage::Format_ARGB32);
    large.fill(qRgb(0, 0, 255));
    QByteArray two = encodeIcon({img, large});
    two[2] = 2; // a cursor file
    const auto setHotSpot = [&](int entry, quint16 x, quint16 y) {
        qToLittleEndian(x, reinterpret_cast<uchar*>(two.data()) + 6 + 16 * entry + 4);
        qToLittleEndian(y, reinterpret_cast<uchar*>(two.data()) + 6 + 16 * entry + 6);
    };
    setHotSpot(0, 1, 2);
    setHotSpot(1, 20, 10);
    QFile both(dir.filePath("two.cur"));
    ASSERT_TRUE(both.open(QIODevice::WriteOnly));
    both.write(two);
    both.close();
    const Picture t = LoadPicture(dir.filePath("two.cur"));
    EXPECT_EQ(t.image().size(), QSize(32, 32));
    EXPECT_EQ(t.hotSpot(), QPoint(20, 10));
}

TEST(Pictures, SavePictureWritesA24BitBitmapAndReportsFailures)
{
    QTemporaryDir dir;
    QImage img(5, 3, QImage::Format_RGB32);
    img.fill(qRgb(9, 8, 7));
    img.setPixel(4, 2, qRgb(255, 0, 0));
    const QString path = dir.filePath("out.bmp");
    SavePicture(Picture(img), path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.left(2), "BM");
    EXPECT_EQ(uchar(bytes[28]), 24);
    const QImage back(path);
    EXPECT_EQ(back.pixel(4, 2), qRgb(255, 0, 0));
    EXPECT_EQ(errorOf([&] { SavePicture(Picture(img), dir.filePath("no/such/folder/x.bmp")); }), 76);
    // A read-only file of that name is not replaced.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    QImage other(2, 2, QImage::Format_RGB32);
    other.fill(Qt::white);
    EXPECT_EQ(errorOf([&] { SavePicture(Picture(other), path); }), 70);
    EXPECT_EQ(QImage(path).size(), QSize(5, 3));
}

TEST(Paths, BackslashesAndDriveCAreCarriedOver)
{
    EXPECT_EQ(systemPath("/opt/bin\\Cpp.bmp"), "/opt/bin/Cpp.bmp");
    EXPECT_EQ(systemPath("/\\Cpp.bmp"), "/Cpp.bmp");
    EXPECT_EQ(systemPath("C:\\Polar.bmp"), QDir::homePath() + "/Polar.bmp");
    EXPECT_EQ(systemPath("c:\\Polar.bmp"), QDir::homePath() + "/Polar.bmp");
}
