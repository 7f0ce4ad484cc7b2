// What a screen reader hears of controls without a caption of their own: the form table's
// accessible name, else the label beside, above or below the control; a picture box is a canvas.

#include <shell.h>
#include <testing/programrun.h>
#include <testing/support.h>

#include <QAccessible>
#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ProgramRun;

namespace {

class Labelled : public Form {
public:
    Labelled() : Form("Form1")
    {
        design(6000, 5000).caption("Form1");
        // Beside on the left.
        LabelLeft.design(120, 120, 1500, 375).caption("Первое число");
        Text1.design(1800, 120, 1500, 375).text("");
        // Above, with no label on the left.
        LabelAbove.design(120, 1000, 1500, 375).caption("Второе число");
        Text2.design(120, 1400, 1500, 375).text("");
        // Below, as under a scroll bar.
        VScroll1.design(4000, 120, 375, 1500);
        LabelBelow.design(3900, 1650, 900, 255).caption("Красный");
        // Too far from every label, and named by the table instead.
        Text3.design(3000, 4000, 1500, 375).text("").accessibleName("Результат");
        Picture1.design(120, 2400, 1500, 1500);
        Picture2.design(1800, 2400, 1000, 1000).accessibleName("Вложенные квадраты");
        // A label with an access key is never made a buddy: it would start to take Alt+letter.
        LabelAmp.design(120, 4500, 1000, 375).caption("Выход & вход");
        Text4.design(1200, 4500, 1000, 375).text("");
    }
    Label LabelLeft{*this, "LabelLeft"}, LabelAbove{*this, "LabelAbove"}, LabelBelow{*this, "LabelBelow"},
        LabelAmp{*this, "LabelAmp"};
    TextBox Text1{*this, "Text1"}, Text2{*this, "Text2"}, Text3{*this, "Text3"}, Text4{*this, "Text4"};
    VScrollBar VScroll1{*this, "VScroll1"};
    PictureBox Picture1{*this, "Picture1"}, Picture2{*this, "Picture2"};
};

QString heardName(QWidget* w)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

QAccessible::Role heardRole(QWidget* w)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->role() : QAccessible::NoRole;
}

} // namespace

TEST(ScreenReaderNames, ControlsWithoutCaptionsAreNamedByTheTableOrTheLabelBesideThem)
{
    auto run = ProgramRun::startForm<Labelled>("a11y");
    const struct {
        const char* control;
        const char* name;
    } cases[] = {
        {"Text1", "Первое число"}, {"Text2", "Второе число"},          {"VScroll1", "Красный"}, {"Text3", "Результат"},
        {"Picture1", "Рисунок"},   {"Picture2", "Вложенные квадраты"}, {"Text4", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(heardName(run->input(c.control)), QString::fromUtf8(c.name)) << c.control;
}

TEST(ScreenReaderNames, ALabelsNewCaptionIsWhatIsHeardNext)
{
    auto run = ProgramRun::startForm<Labelled>("a11y");
    run->form<Labelled>().LabelLeft.setCaption("Делимое");
    EXPECT_EQ(heardName(run->input("Text1")), "Делимое");
}

TEST(ScreenReaderNames, PictureBoxesAreCanvasesAndTheFormAWindow)
{
    auto run = ProgramRun::startForm<Labelled>("a11y");
    EXPECT_EQ(heardRole(run->input("Picture1")), QAccessible::Canvas);
    EXPECT_NE(heardRole(run->window()), QAccessible::Canvas);
}
