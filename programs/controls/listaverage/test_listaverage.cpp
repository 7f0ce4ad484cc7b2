/*
 * Drives the list-averaging form through its real widgets and checks the selection, the mean and
 * the text box. Each test calls start() first, because the fixture's helpers all reach the widgets
 * through the run it creates. Selections are changed by simulated mouse clicks, so a click on an
 * already selected item takes it out again, and expected means must count the first item, which
 * starts selected.
 */
#include "Form1.h"

#include <testing/support.h>
#include <testing/programrun.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

using shell::testing::LocaleScope;
using shell::testing::ProgramRun;

namespace {

class ListAverage : public ::testing::Test {
protected:
    void start() { run = ProgramRun::startForm<listaverage::Form1>("listaverage"); }
    // Looked up on every call, so after a restart the pointer belongs to the current run.
    QListWidget* list() { return qobject_cast<QListWidget*>(run->control("List1").widget()); }
    QLineEdit* text() { return qobject_cast<QLineEdit*>(run->control("Text1").widget()); }
    // A mouse click on item i, scrolled into view first as a user would.
    void clickItem(int i)
    {
        QListWidget* l = list();
        // visualItemRect is relative to the viewport, so an item scrolled out of view would give a
        // point outside it.
        l->scrollToItem(l->item(i));
        run->clickAt(l->viewport(), l->visualItemRect(l->item(i)).center());
    }
    std::vector<int> selectedRows()
    {
        std::vector<int> rows;
        for (int i = 0; i < list()->count(); ++i)
            if (list()->item(i)->isSelected())
                rows.push_back(i);
        return rows;
    }

    std::unique_ptr<ProgramRun> run;
};

} // namespace

TEST_F(ListAverage, StartsWithTheEightNumbersAndOnlyTheFirstSelected)
{
    start();
    ASSERT_NE(run->window(), nullptr);
    EXPECT_EQ(run->window()->windowTitle(), "Form1");
    EXPECT_EQ(qobject_cast<QPushButton*>(run->control("Command1").widget())->text(), "Command1");
    QStringList items;
    for (int i = 0; i < list()->count(); ++i)
        items << list()->item(i)->text();
    EXPECT_EQ(items, QStringList({"1", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(selectedRows(), std::vector<int>{0});
    // In a multi-select list the current row is separate from the selection, so both are checked.
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(text()->text(), "");
    EXPECT_TRUE(list()->hasFocus());
}

TEST_F(ListAverage, EachClickTogglesOneItemOnly)
{
    start();
    clickItem(2);
    clickItem(6);
    EXPECT_EQ(selectedRows(), (std::vector<int>{0, 2, 6}));
    // Items 0 and 6 are already selected, so these clicks remove them and leave only item 2.
    clickItem(0);
    clickItem(6);
    EXPECT_EQ(selectedRows(), std::vector<int>{2});
}

TEST_F(ListAverage, MeanOfTheSelectedNumbersInTheUsersLocale)
{
    struct Case {
        const char* locale;
        std::vector<int> clicks; // items clicked after start, when the first one is selected
        const char* mean;
    } cases[] = {
        {"ru_RU.UTF-8", {}, "1"},
        {"ru_RU.UTF-8", {1, 2}, "2,66666666666667"}, // 1, 3 and 4: 8 / 3 to 15 digits
        {"C", {1, 2}, "2.66666666666667"},
        {"ru_RU.UTF-8", {0, 1, 3}, "4"}, // 3 and 5
        {"ru_RU.UTF-8", {1, 2, 3, 4, 5, 6, 7}, "5,375"},
        {"C", {1, 2, 3, 4, 5, 6, 7}, "5.375"},
        {"ru_RU.UTF-8", {0, 7}, "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + ", expecting " + c.mean);
        // Set before the form starts and kept through the button press, when the mean is turned
        // into text.
        LocaleScope locale(c.locale);
        // Drops the previous case's program first; otherwise it would still exist while start()
        // creates the next one.
        run.reset();
        start();
        for (int i : c.clicks)
            clickItem(i);
        run->click("Command1");
        EXPECT_FALSE(run->ended());
        EXPECT_EQ(text()->text(), QString::fromUtf8(c.mean));
    }
}

TEST_F(ListAverage, NothingSelectedEmptiesTheBoxInsteadOfDividingZeroByZero)
{
    start();
    // Filling the box with 1 first shows that the later press really clears it.
    run->click("Command1");
    EXPECT_EQ(text()->text(), "1");
    clickItem(0);
    ASSERT_TRUE(selectedRows().empty());
    run->click("Command1");
    EXPECT_FALSE(run->ended());
    EXPECT_TRUE(run->boxes().shown.empty());
    EXPECT_EQ(text()->text(), "");
}

TEST_F(ListAverage, TypedTextIsReplacedAtTheNextPress)
{
    start();
    run->type("Text1", "42");
    run->click("Command1");
    EXPECT_EQ(text()->text(), "1");
}
