// The in-process runner types as a Russian user would: Cyrillic letters reach a text box as
// they do from a keyboard layout, mixed with Latin letters and digits.

#include <shell.h>
#include <testing/programrun.h>

#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ProgramRun;

namespace {

class OneBox : public Form {
public:
    OneBox() : Form("Form1")
    {
        design(4000, 2000).caption("Form1");
        Text1.design(120, 120, 3000, 375).text("");
    }
    TextBox Text1{*this, "Text1"};
};

} // namespace

TEST(ProgramRunTyping, CyrillicAndLatinTextReachesTheTextBox)
{
    auto run = ProgramRun::startForm<OneBox>("typing");
    run->type("Text1", "Иванов-2 O'Brien Ёж");
    EXPECT_EQ(run->form<OneBox>().Text1.text(), "Иванов-2 O'Brien Ёж");
}
