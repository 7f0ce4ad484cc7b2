// An editable combo box's ListIndex: choosing an item from the list sets it and raises
// Click; typing, even the exact text of an item, chooses nothing, also once the edit field
// loses the focus or takes Enter.

#include <shell.h>
#include <testing/programrun.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ProgramRun;

namespace {

class Chooser : public Form {
public:
    Chooser() : Form("Form1")
    {
        design(3000, 2000).caption("Form1");
        Combo1.design(120, 120, 1500, 315).text("Combo1");
        Command1.design(120, 700, 1200, 400).caption("Command1");
        onLoad = [this] {
            for (const char* item : {"one", "two", "three"})
                Combo1.addItem(item);
        };
        Combo1.onClick = [this] { ++clicks; };
    }
    ComboBox Combo1{*this, "Combo1"};
    CommandButton Command1{*this, "Command1"};
    int clicks = 0;
};

class ComboTyping : public ::testing::Test {
protected:
    void SetUp() override { run = ProgramRun::startForm<Chooser>("combo"); }
    Chooser& form() { return run->form<Chooser>(); }
    QComboBox* combo() { return qobject_cast<QComboBox*>(run->control("Combo1").widget()); }
    void typeOver(const QString& text)
    {
        combo()->lineEdit()->setFocus(Qt::MouseFocusReason);
        combo()->lineEdit()->selectAll();
        run->type("Combo1", text);
    }
    std::unique_ptr<ProgramRun> run;
};

} // namespace

TEST_F(ComboTyping, TypedTextOfAnItemIsNotChosenWhenTheFieldLosesTheFocus)
{
    typeOver("two");
    run->click("Command1");
    EXPECT_EQ(form().Combo1.listIndex(), -1);
    EXPECT_EQ(form().clicks, 0);
    EXPECT_EQ(form().Combo1.text(), "two");
}

TEST_F(ComboTyping, TypedTextOfAnItemIsNotChosenByEnter)
{
    typeOver("three");
    run->key(combo()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form().Combo1.listIndex(), -1);
    EXPECT_EQ(form().clicks, 0);
}

TEST_F(ComboTyping, ChoosingFromTheListStillSetsListIndexAndClicks)
{
    typeOver("two");
    run->click("Command1");
    // The same item, now picked from the drop-down list.
    combo()->showPopup();
    run->settle();
    QAbstractItemView* view = combo()->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
    run->settle();
    EXPECT_EQ(form().Combo1.listIndex(), 1);
    EXPECT_EQ(form().clicks, 1);
    // And with the keyboard: Down moves to the next item.
    run->key(combo(), Qt::Key_Down);
    EXPECT_EQ(form().Combo1.listIndex(), 2);
    EXPECT_EQ(form().clicks, 2);
}
