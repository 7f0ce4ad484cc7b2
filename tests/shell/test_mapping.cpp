// Drawing done on a form right after Show stays on it until the window system repaints the
// window. Show returns once the window is mapped and painted; where the X server reports on
// the window, its events decide what is lost (see ExposureRule, tested on its own, and
// circledraw's and rgbtest's end-to-end tests). Here, on the offscreen platform, Qt's
// exposures decide: the first maps the window, later ones repaint it.

#include <shell.h>
#include <testing/programrun.h>

#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ProgramRun;

namespace {

// Load shows the form, and Initialize draws on the visible window.
class DrawsInInitialize : public Form {
public:
    DrawsInInitialize() : Form("Form1")
    {
        design(3000, 1500).caption("Form1");
        onInitialize = [this] {
            setCaption("Mapped");
            box(0, 0, 1500, 750, RGB(0, 0, 255), true);
        };
        onLoad = [this] { show(); };
    }
};

} // namespace

TEST(Mapping, DrawingAfterShowSurvivesTheMappingButNotALaterRepaint)
{
    auto run = ProgramRun::startForm<DrawsInInitialize>("mapping");
    auto& f = run->form<DrawsInInitialize>();
    run->settle(60);
    ASSERT_TRUE(f.isVisible());
    EXPECT_EQ(f.pixels().pixel(10, 10) & 0xFFFFFF, 0x0000FFu) << "the mapping of the window wiped the drawing";

    // Once mapped, exposures are repaints: hidden and shown again, the drawing is gone...
    QWidget* w = run->window();
    w->hide();
    f.show();
    run->settle(30);
    EXPECT_EQ(f.pixels().pixel(10, 10) & 0xFFFFFF, toPixel(f.backColor()) & 0xFFFFFF);

    // ...and what is drawn after that stays again.
    f.box(0, 0, 1500, 750, RGB(255, 0, 0), true);
    run->settle(60);
    EXPECT_EQ(f.pixels().pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
}
