// A form that resizes its own window and then draws keeps the drawing: the window system's
// later confirmation of the new size only echoes the resize. A real repaint still wipes it.

#include <shell.h>
#include <testing/programrun.h>

#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ProgramRun;

namespace {

class Resizable : public Form {
public:
    Resizable() : Form("Form1") { design(4680, 3195).caption("Resizable"); }
};

} // namespace

TEST(FormResize, DrawingAfterTheFormsOwnResizeSurvivesItsConfirmation)
{
    auto run = ProgramRun::startForm<Resizable>("formresize");
    Resizable& f = run->form<Resizable>();
    ASSERT_FALSE(f.autoRedraw());
    struct Case {
        const char* what;
        float width, height;
    } cases[] = {
        {"smaller", 4000, 3200},
        {"larger", 6000, 4500},
        {"only higher", 6000, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.setHeight(c.height);
        f.setWidth(c.width);
        // Drawn at once after the resize, before the window system has answered it.
        f.box(0, 0, f.scaleWidth() - 15, f.scaleHeight() - 15, RGB(0, 0, 255), true);
        run->settle(30);
        const QImage shown = f.pixels();
        EXPECT_EQ(shown.pixel(2, 2) & 0xFFFFFF, 0x0000FFu);
        EXPECT_EQ(shown.pixel(shown.width() - 2, shown.height() - 2) & 0xFFFFFF, 0x0000FFu);
    }
    // Hidden and shown again, the window is repainted by the system: the drawing is gone.
    QWidget* w = run->window();
    w->hide();
    w->show();
    run->settle(30);
    EXPECT_EQ(f.pixels().pixel(2, 2) & 0xFFFFFF, toPixel(f.backColor()) & 0xFFFFFF);
}
