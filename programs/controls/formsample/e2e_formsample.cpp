// formsample under a real window manager: the flag as the window's icon, the pointing hand
// over the window, the background picture with the two printed lines over it, and a close
// that asks first: "Нет" keeps the window, "Да" closes it and ends the program.
#include <harness.h>

#include <QByteArray>
#include <QFile>

#include <cstdlib>

namespace {

QString binFile(const char* name)
{
    return QString::fromLocal8Bit(std::getenv("FORMSUITE_BIN_DIR")) + "/" + name;
}

// The other visible window of the program: the question.
std::optional<e2e::Window> question(e2e::App& app, const e2e::Window& main)
{
    for (const e2e::Window& w : app.windows())
        if (w.id() != main.id())
            return w;
    return std::nullopt;
}

bool isInk(QRgb p)
{
    return qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) < 40;
}

int inkIn(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += isInk(image.pixel(x, y));
    return n;
}

} // namespace

TEST(FormSampleEndToEnd, LooksAsSetUpAndClosesOnlyOnYes)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    const QImage kro(binFile("kro.bmp"));
    ASSERT_FALSE(kro.isNull());

    e2e::App app(display, "formsample");
    e2e::Window w = app.waitForWindow("Пример формы");

    // The picture from the top-left corner, and both printed lines over it: the lines were
    // printed after the resize and survive it. The window is 4000 x 3200 twips outside
    // (267 x 213 pixels), so its client area is a little smaller.
    QImage shot;
    const auto settled = [&] {
        shot = w.screenshot();
        const int h = shot.height();
        return shot.width() <= 267 && h <= 213 && shot.width() > 240 && h > 160 && shot.pixel(4, 4) == kro.pixel(4, 4)
               && inkIn(shot, QRect(0, 0, shot.width(), h / 3 + 1)) > 100
               && inkIn(shot, QRect(0, h / 3 + 1, shot.width(), h / 3)) > 200
               && inkIn(shot, QRect(0, 2 * h / 3 + 2, shot.width(), h - 2 * h / 3 - 2)) == 0;
    };
    EXPECT_TRUE(e2e::waitUntil(settled)) << "the window shows " << shot.width() << " x " << shot.height()
                                         << " pixels, the picture or the two lines missing";

    // The flag is the window's icon.
    const QImage icon = w.icon();
    ASSERT_FALSE(icon.isNull()) << "no _NET_WM_ICON";
    const QImage flag = QImage(binFile("Flgrus.ico")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(flag.isNull());
    EXPECT_EQ(icon.scaled(flag.size()), flag);

    // The pointing hand over the form, with its hot spot.
    w.hover(200, 150);
    EXPECT_TRUE(e2e::waitUntil([&] {
        const e2e::Display::Pointer p = display.pointer();
        return p.hotSpot == QPoint(11, 1) && p.image.size() == QSize(32, 32);
    })) << "hot spot "
        << display.pointer().hotSpot.x() << ", " << display.pointer().hotSpot.y();

    // "Нет" keeps the window and the program; the question comes again on the next close.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        w.close();
        std::optional<e2e::Window> box;
        ASSERT_TRUE(e2e::waitUntil([&] { return (box = question(app, w)).has_value(); })) << "no question";
        EXPECT_EQ(box->title(), "Пример формы");
        box->key("Escape"); // "Нет"
        EXPECT_TRUE(e2e::waitUntil([&] { return !question(app, w); }));
        EXPECT_TRUE(w.visible());
        EXPECT_TRUE(app.running());
    }
    // Covered by the question and uncovered, the window shows its picture again.
    EXPECT_TRUE(e2e::waitUntil([&] { return w.screenshot().pixel(4, 4) == kro.pixel(4, 4); }));

    // Made larger by the user, the window loses the printed lines and keeps its picture.
    ASSERT_TRUE(w.resize(340, 260));
    EXPECT_TRUE(e2e::waitUntil([&] {
        shot = w.screenshot();
        return shot.width() > 300 && shot.pixel(4, 4) == kro.pixel(4, 4) && inkIn(shot, shot.rect()) == 0;
    })) << "the lines survived the resize, or the picture went";

    // "Да" closes the window and ends the program normally.
    w.close();
    std::optional<e2e::Window> box;
    ASSERT_TRUE(e2e::waitUntil([&] { return (box = question(app, w)).has_value(); }));
    box->key("Return"); // "Да", the default button
    EXPECT_EQ(app.waitForExit(), 0);
}
