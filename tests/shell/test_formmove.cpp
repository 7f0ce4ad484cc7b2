// Moving a form keeps what was drawn straight onto it; a repaint by the window system does not.

#include <shell.h>
#include <testing/programrun.h>

#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ProgramRun;

namespace {

class Movable : public Form {
public:
    Movable() : Form("Form1") { design(3000, 1500).caption("Movable"); }
};

} // namespace

TEST(FormMove, DirectDrawingSurvivesMovingTheWindowButNotARepaint)
{
    auto run = ProgramRun::startForm<Movable>("formmove");
    Movable& f = run->form<Movable>();
    ASSERT_FALSE(f.autoRedraw());
    f.box(0, 0, 1500, 750, RGB(0, 0, 255), true);
    const QRgb drawn = f.pixels().pixel(10, 10);
    ASSERT_EQ(drawn & 0xFFFFFF, 0x0000FFu);

    f.setTop(f.top() + 300);
    f.setLeft(f.left() + 450);
    f.move(f.left() + 150, f.top() + 150);
    run->settle(30);
    EXPECT_EQ(f.pixels().pixel(10, 10), drawn) << "a move of the window lost the drawing";

    // Hidden and shown again, the window is repainted by the system: direct drawing is gone.
    QWidget* w = run->window();
    w->hide();
    w->show();
    run->settle(30);
    EXPECT_EQ(f.pixels().pixel(10, 10) & 0xFFFFFF, toPixel(f.backColor()) & 0xFFFFFF);
}
