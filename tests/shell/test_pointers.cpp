// Mouse pointers: a form's pointer shows over the form's own surface only, and each control
// keeps its own, whatever the form shows.

#include <shell.h>
#include <testing/programrun.h>
#include <testing/support.h>

#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ProgramRun;

namespace {

class Pointers : public Form {
public:
    Pointers() : Form("Form1")
    {
        design(4680, 3195).caption("Pointers");
        Frame1.design(240, 360, 2400, 1800).caption("Frame1");
        Image1.design(240, 480, 960, 960).in(Frame1);
        Label1.design(3000, 360, 1200, 375).caption("Label1");
        Text1.design(3000, 960, 1200, 375);
    }
    Frame Frame1{*this, "Frame1"};
    Image Image1{*this, "Image1"};
    Label Label1{*this, "Label1"};
    TextBox Text1{*this, "Text1"};
};

// A 32 x 32 cursor picture, a black square on transparent, with its hot spot.
Picture cursorPicture(QPoint hotSpot)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 4; y < 20; ++y)
        for (int x = 4; x < 20; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    return Picture(image, Picture::Kind::Cursor, hotSpot);
}

// The pointer the window system is asked to show over the widget: its own, or the one it
// inherits from its parent.
QCursor shown(QWidget* w)
{
    return w->cursor();
}

} // namespace

TEST(Pointers, AFormsPointerShowsOverItsOwnSurfaceOnly)
{
    auto run = ProgramRun::startForm<Pointers>("pointers");
    Pointers& f = run->form<Pointers>();
    QWidget* window = run->window();
    ASSERT_NE(window, nullptr);

    struct Case {
        const char* what;
        int pointer;
        bool icon;
        Qt::CursorShape form; // the shape over the form's margin
    } cases[] = {
        {"default", 0, false, Qt::ArrowCursor},
        {"cross-hair", 2, false, Qt::CrossCursor},
        {"hourglass", 11, false, Qt::WaitCursor},
        {"custom without an icon yet", 99, false, Qt::ArrowCursor},
        {"custom with its icon", 99, true, Qt::BitmapCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.setMouseIcon(c.icon ? cursorPicture(QPoint(7, 9)) : Picture());
        f.setMousePointer(c.pointer);
        EXPECT_EQ(f.mousePointer(), c.pointer);
        const QCursor margin = shown(window);
        EXPECT_EQ(margin.shape(), c.form);
        if (c.icon) {
            EXPECT_EQ(margin.hotSpot(), QPoint(7, 9));
            EXPECT_EQ(margin.pixmap().size(), QSize(32, 32));
        }
        // The frame, the image inside it and the label keep the ordinary arrow; the text box
        // its text cursor.
        EXPECT_EQ(shown(f.Frame1.widget()).shape(), Qt::ArrowCursor);
        EXPECT_EQ(shown(f.Image1.widget()).shape(), Qt::ArrowCursor);
        EXPECT_EQ(shown(f.Label1.widget()).shape(), Qt::ArrowCursor);
        EXPECT_EQ(shown(run->input("Text1")).shape(), Qt::IBeamCursor);
    }
}

TEST(Pointers, EachControlKeepsItsOwnPointer)
{
    auto run = ProgramRun::startForm<Pointers>("pointers");
    Pointers& f = run->form<Pointers>();
    QWidget* window = run->window();
    f.setMousePointer(2);

    f.Image1.setMousePointer(11);
    EXPECT_EQ(f.Image1.mousePointer(), 11);
    EXPECT_EQ(shown(f.Image1.widget()).shape(), Qt::WaitCursor);
    EXPECT_EQ(shown(f.Frame1.widget()).shape(), Qt::ArrowCursor);
    EXPECT_EQ(shown(window).shape(), Qt::CrossCursor);

    // A control's custom pointer is its own MouseIcon with its hot spot.
    f.Label1.setMouseIcon(cursorPicture(QPoint(3, 5)));
    f.Label1.setMousePointer(99);
    EXPECT_EQ(shown(f.Label1.widget()).shape(), Qt::BitmapCursor);
    EXPECT_EQ(shown(f.Label1.widget()).hotSpot(), QPoint(3, 5));
    EXPECT_EQ(shown(window).shape(), Qt::CrossCursor);

    // Back to 0: the control's own default, not the form's.
    f.Image1.setMousePointer(0);
    f.Label1.setMousePointer(0);
    f.Text1.setMousePointer(2);
    EXPECT_EQ(shown(run->input("Text1")).shape(), Qt::CrossCursor);
    f.Text1.setMousePointer(0);
    EXPECT_EQ(shown(f.Image1.widget()).shape(), Qt::ArrowCursor);
    EXPECT_EQ(shown(f.Label1.widget()).shape(), Qt::ArrowCursor);
    EXPECT_EQ(shown(run->input("Text1")).shape(), Qt::IBeamCursor);

    // A setting that does not exist is refused, on the form as on a control, and changes
    // nothing.
    EXPECT_EQ(shell::testing::errorOf([&] { f.Image1.setMousePointer(16); }), 380);
    EXPECT_EQ(f.Image1.mousePointer(), 0);
    EXPECT_EQ(shell::testing::errorOf([&] { f.setMousePointer(-1); }), 380);
    EXPECT_EQ(f.mousePointer(), 2);
}
