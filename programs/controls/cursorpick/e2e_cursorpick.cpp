// cursorpick under a real window manager: a click on a picture makes that cursor the pointer
// over the form's margin, as the X server shows it, while over the frame and the pictures the
// pointer stays the ordinary one.
#include <harness.h>

#include <QByteArray>
#include <QFile>

#include <cstdlib>

namespace {

// Client-area pixels of the form table (15 twips to a pixel): the frame at (16, 24), the
// images inside it at (16, 32) and (144, 32), 113 pixels square.
const QPoint Margin(6, 8);
const QPoint Image1Centre(16 + 16 + 56, 24 + 32 + 56);
const QPoint Image2Centre(16 + 144 + 56, 24 + 32 + 56);
const QPoint FrameBetweenImages(16 + 136, 24 + 150);
// The margin above the frame, right of where the pointer goes.
const QRect AwayFromThePointer(200, 0, 80, 20);

struct CursorFile {
    QImage image;
    QPoint hotSpot;
};

// The cursor file of the program's folder: its picture and the hot spot it stores.
CursorFile readCursor(const char* name)
{
    QFile f(QString::fromLocal8Bit(std::getenv("FORMSUITE_BIN_DIR")) + "/" + name);
    if (!f.open(QIODevice::ReadOnly))
        throw e2e::Error(std::string("cannot read ") + name);
    QByteArray bytes = f.readAll();
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const QPoint hot(d[10] | d[11] << 8, d[12] | d[13] << 8);
    bytes[2] = 1; // read as an icon: the images are laid out the same way
    return {QImage::fromData(bytes, "ICO").convertToFormat(QImage::Format_ARGB32), hot};
}

// Whether the pointer on screen is that cursor: the same picture, the same hot spot.
bool shows(const e2e::Display::Pointer& p, const CursorFile& c)
{
    if (p.hotSpot != c.hotSpot || p.image.size() != c.image.size())
        return false;
    for (int y = 0; y < c.image.height(); ++y)
        for (int x = 0; x < c.image.width(); ++x) {
            const QRgb want = c.image.pixel(x, y);
            const QRgb got = p.image.pixel(x, y);
            if (qAlpha(want) != qAlpha(got) || (qAlpha(want) && (want & 0xFFFFFF) != (got & 0xFFFFFF)))
                return false;
        }
    return true;
}

} // namespace

TEST(CursorPickEndToEnd, TheClickedCursorShowsOverTheMarginOnly)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    const CursorFile arrow = readCursor("Normal01.cur");
    const CursorFile diagonal = readCursor("H_nw.cur");
    ASSERT_FALSE(arrow.image.isNull());
    ASSERT_FALSE(diagonal.image.isNull());
    ASSERT_NE(arrow.hotSpot, diagonal.hotSpot);

    e2e::App app(display, "cursorpick");
    e2e::Window w = app.waitForWindow("Выбор курсора");

    // Before any click the ordinary pointer shows over the margin.
    w.hover(Margin.x(), Margin.y());
    ASSERT_TRUE(e2e::waitUntil([&] { return !display.pointer().image.isNull(); }));
    EXPECT_FALSE(shows(display.pointer(), arrow));
    EXPECT_FALSE(shows(display.pointer(), diagonal));

    struct Step {
        const char* what;
        QPoint click;
        const CursorFile* chosen;
        const CursorFile* other;
    } steps[] = {
        {"Image2", Image2Centre, &diagonal, &arrow},
        {"Image1", Image1Centre, &arrow, &diagonal},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        w.click(s.click.x(), s.click.y());
        w.hover(Margin.x(), Margin.y());
        EXPECT_TRUE(e2e::waitUntil([&] { return shows(display.pointer(), *s.chosen); }))
            << "the margin does not show the clicked cursor with its hot spot";
        // Over the frame and over both pictures: the ordinary pointer.
        for (const QPoint& at : {FrameBetweenImages, Image1Centre, Image2Centre}) {
            w.hover(at.x(), at.y());
            EXPECT_TRUE(e2e::waitUntil([&] {
                const e2e::Display::Pointer p = display.pointer();
                return !shows(p, *s.chosen) && !shows(p, *s.other);
            })) << "the form's pointer shows over its controls at "
                << at.x() << ", " << at.y();
            // ...and stays so once the program has seen the move.
            w.waitUntilHandled(AwayFromThePointer);
            EXPECT_FALSE(shows(display.pointer(), *s.chosen)) << at.x() << ", " << at.y();
        }
        // And back over the margin the chosen one again.
        w.hover(Margin.x(), Margin.y());
        EXPECT_TRUE(e2e::waitUntil([&] { return shows(display.pointer(), *s.chosen); }));
    }
    EXPECT_TRUE(app.running());

    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
