/*
 * Runs the form inside the test program through ProgramRun and checks its start state, its clicks
 * and its ending. Each test starts a run of its own, so message boxes are counted per test.
 */
#include "Form1.h"

#include <testing/programrun.h>

#include <QPushButton>
#include <gtest/gtest.h>

using shell::testing::ProgramRun;

TEST(PressMe, StartsWithTitleForm1AndTheButtonFocused)
{
    auto run = ProgramRun::startForm<pressme::Form1>("pressme");
    ASSERT_NE(run->window(), nullptr);
    EXPECT_EQ(run->window()->windowTitle(), "Form1");
    auto* button = qobject_cast<QPushButton*>(run->control("Command1").widget());
    // The cast gives null for a widget of another class, so the test must stop here before using
    // it.
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Нажми меня");
    EXPECT_TRUE(button->font().bold());
    EXPECT_TRUE(button->font().underline());
    EXPECT_EQ(button->font().pointSize(), 12);
    EXPECT_TRUE(button->hasFocus());
}

TEST(PressMe, EachClickShowsTheMessageUnderTheProgramTitle)
{
    auto run = ProgramRun::startForm<pressme::Form1>("pressme");
    run->click("Command1");
    run->click("Command1");
    // Checked before the loop, which would pass without testing anything if no box had been
    // recorded.
    ASSERT_EQ(run->boxes().shown.size(), 2u);
    for (const auto& box : run->boxes().shown) {
        EXPECT_EQ(box.prompt, "На меня нажали");
        EXPECT_EQ(box.title, "pressme");
        EXPECT_EQ(box.buttons, 0);
    }
    EXPECT_FALSE(run->ended());
}

TEST(PressMe, ClosingTheWindowEndsTheProgram)
{
    auto run = ProgramRun::startForm<pressme::Form1>("pressme");
    run->window()->close();
    run->settle();
    EXPECT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 0);
}
