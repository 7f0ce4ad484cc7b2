// polarsheet under Xvfb and openbox with the real spreadsheet office: the window comes once the
// office has started and quit, with polarplot's figure in it.
#include "harness.h"

#include "../../../tests/support/testing/officeprobe.h"

namespace office = shell::testing::office;

TEST(PolarSheetE2E, TheWindowComesAfterTheOfficeHasQuitAndShowsTheFigure)
{
    e2e::Display display;
    E2E_SKIP_UNLESS_READY(display);
    e2e::App app(display, "polarsheet");
    e2e::Window w = app.waitForWindow("Полярные координаты");
    // By now the office has been asked for pi and has quit: nothing of it is left.
    EXPECT_TRUE(office::childrenOf(app.pid(), "calcagent").empty());
    // The first segment, (2, 0) to (1, 0), inside the box's two-pixel border at (24, 8).
    EXPECT_EQ(e2e::pixelCount(w.screenshot(), qRgb(0, 0, 0), QRect(24 + 2 + 134, 8 + 2 + 87, 26, 1)), 26);
    w.close();
    EXPECT_EQ(app.waitForExit(), 0);
}
