// A window closed by the user while a handler loops with DoEvents (a screensaver's drawing
// loop) ends the program with status 0: the loop does not go on, and its next touch of the
// form does not load it again. Code that unloads its form and touches it on purpose loads
// it anew.

#include <shell.h>
#include <testing/programrun.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ProgramRun;

namespace {

class Looping : public Form {
public:
    Looping() : Form("Form1")
    {
        design(3000, 2000).caption("Form1");
        onInitialize = [this] {
            setBackColor(0);
            while (passes < 1000) {
                ++passes;
                line(0, 0, float(passes % 100), 100);
                if (passes == 5 && window())
                    // The window manager's close request, as the close box or wmctrl -c send it.
                    QCoreApplication::postEvent(window(), new QCloseEvent);
                DoEvents();
            }
        };
        onLoad = [this] {
            ++loads;
            show();
        };
        onUnload = [this](Integer&) { ++unloads; };
        onTerminate = [this] { ++terminates; };
    }
    int passes = 0;
    int loads = 0;
    int unloads = 0;
    int terminates = 0;
};

class Reloading : public Form {
public:
    Reloading() : Form("Form1")
    {
        design(3000, 2000).caption("Form1");
        onLoad = [this] { ++loads; };
        onClick = [this] {
            unload();
            setCaption("again"); // the touch loads the form again
            show();
        };
    }
    int loads = 0;
};

} // namespace

TEST(CloseInLoop, ClosingTheWindowWhileAHandlerLoopsEndsTheProgramWithStatusZero)
{
    auto run = ProgramRun::startForm<Looping>("looping");
    auto& f = run->form<Looping>();
    EXPECT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 0);
    EXPECT_LE(f.passes, 6) << "the loop went on after the window was closed";
    EXPECT_EQ(f.loads, 1) << "the loop's next touch loaded the form again";
    EXPECT_EQ(f.unloads, 1);
    EXPECT_EQ(f.terminates, 1);
    EXPECT_FALSE(f.isLoaded());
}

TEST(CloseInLoop, CodeThatUnloadsItsFormAndTouchesItLoadsItAgain)
{
    auto run = ProgramRun::startForm<Reloading>("reloading");
    auto& f = run->form<Reloading>();
    ASSERT_EQ(f.loads, 1);
    run->program().dispatch(f.onClick);
    EXPECT_FALSE(run->ended());
    EXPECT_EQ(f.loads, 2);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.caption(), "again");
}
