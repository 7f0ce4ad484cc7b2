// A form kept off the task bar (ShowInTaskbar False) stays an ordinary window: the shell
// gives it the window manager's skip-taskbar state instead of making it a tool window,
// which a window manager may refuse to make full screen (the screensavers). The state
// itself is an X11 property, checked by the screensavers' end-to-end tests.

#include <shell.h>
#include <testing/programrun.h>

#include <QScreen>
#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ProgramRun;

namespace {

class OffTaskbar : public Form {
public:
    OffTaskbar() : Form("Form1")
    {
        design(4680, 3195).caption("Form1").borderStyle(0).windowState(2).showInTaskbar(false);
    }
};

class OnTaskbar : public Form {
public:
    OnTaskbar() : Form("Form1") { design(4680, 3195).caption("Form1"); }
};

} // namespace

TEST(Taskbar, OffTaskbarFormIsAnOrdinaryWindowNotAToolWindow)
{
    auto run = ProgramRun::startForm<OffTaskbar>("taskbar");
    QWidget* w = run->window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowFlags() & Qt::WindowType_Mask, Qt::Window);
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    // Borderless and maximised, it covers the screen.
    EXPECT_TRUE(w->isFullScreen());
    EXPECT_EQ(w->geometry(), w->screen()->geometry());
    EXPECT_EQ(run->form<OffTaskbar>().windowState(), 2);
    run.reset();

    run = ProgramRun::startForm<OnTaskbar>("taskbar");
    EXPECT_EQ(run->window()->windowFlags() & Qt::WindowType_Mask, Qt::Window);
    EXPECT_FALSE(run->window()->windowFlags() & Qt::FramelessWindowHint);
}
