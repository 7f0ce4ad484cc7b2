// A property set outside its range is one error, whatever object has the property: a form,
// a picture box (both drawing surfaces) or a plain control. The value stays as it was.

#include <shell.h>
#include <testing/programrun.h>
#include <testing/support.h>

#include <gtest/gtest.h>

#include <functional>

using namespace shell;
using shell::testing::ProgramRun;

namespace {

class Properties : public Form {
public:
    // The controls are members and so exist before this body runs, which is why it can lay them
    // out although they are declared further down.
    Properties() : Form("Form1")
    {
        design(4680, 3195).caption("Properties");
        Picture1.design(240, 240, 2000, 1500);
        Label1.design(2600, 240, 1200, 375).caption("Label1");
    }
    PictureBox Picture1{*this, "Picture1"};
    Label Label1{*this, "Label1"};
};

} // namespace

TEST(PropertyErrors, AValueOutOfRangeIsAnInvalidPropertyValueOnEveryObject)
{
    auto run = ProgramRun::startForm<Properties>("properties");
    // The table's lambdas hold f by reference, so run has to live until the last case is read.
    Properties& f = run->form<Properties>();
    // Reads come back as float so that font sizes and pointer numbers share one table. The font
    // rows take before from the object while the table is built, ahead of the first bad setting;
    // the pointer rows expect 0, as nothing here has set a pointer.
    struct Case {
        const char* what;
        std::function<void()> set;
        std::function<float()> read;
        float before;
    } cases[] = {
        {"form FontSize 0", [&] { f.setFontSize(0); }, [&] { return f.fontSize(); }, f.fontSize()},
        {"form FontSize 3000", [&] { f.setFontSize(3000); }, [&] { return f.fontSize(); }, f.fontSize()},
        {"picture box FontSize -1", [&] { f.Picture1.Surface::setFontSize(-1); },
         [&] { return f.Picture1.Surface::fontSize(); }, f.Picture1.Surface::fontSize()},
        {"label FontSize 0", [&] { f.Label1.setFontSize(0); }, [&] { return f.Label1.fontSize(); },
         f.Label1.fontSize()},
        {"form MousePointer -1", [&] { f.setMousePointer(-1); }, [&] { return float(f.mousePointer()); }, 0},
        {"form MousePointer 16", [&] { f.setMousePointer(16); }, [&] { return float(f.mousePointer()); }, 0},
        {"picture box MousePointer 100", [&] { f.Picture1.setMousePointer(100); },
         [&] { return float(f.Picture1.mousePointer()); }, 0},
        {"label MousePointer 16", [&] { f.Label1.setMousePointer(16); }, [&] { return float(f.Label1.mousePointer()); },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shell::testing::errorOf(c.set), 380);
        // Reading after the refusal catches a setter that stores the value first and checks it
        // afterwards.
        EXPECT_EQ(c.read(), c.before);
    }
}
