// The hourglass over all of a program's windows (Screen.MousePointer 11) is the program's own:
// it goes when the program ends, also when a run-time error ended it with the hourglass on.

#include <shell.h>
#include <testing/programrun.h>

#include <QApplication>
#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ProgramRun;

namespace {

class BusyThenFails : public Form {
public:
    BusyThenFails() : Form("Form1")
    {
        design(3000, 2000).caption("Form1");
        onLoad = [this] {
            Screen::setMousePointer(11);
            show();
            raise(ErrorCode::FileNotFound);
        };
    }
};

} // namespace

TEST(ScreenPointer, TheHourglassGoesWithTheProgramThatEndedWithIt)
{
    auto run = ProgramRun::startForm<BusyThenFails>("busy");
    EXPECT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 1);
    // While the error box was up, the hourglass was still there.
    ASSERT_EQ(run->boxes().shown.size(), 1u);
    run.reset();
    EXPECT_EQ(Screen::MousePointer(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
