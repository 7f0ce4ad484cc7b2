/*
 * Drives adder's form through ProgramRun and reads the outcome from the Qt widgets behind its
 * controls. Each test calls start() first, then inspects the widgets or clicks, types and presses
 * keys through run. The checks cover the texts and look that Form_Initialize leaves, the Tab
 * order, and the sum or error box that a click on Command1 leads to. Number conversion follows the
 * locale, so the tests that add numbers set up a LocaleScope before start().
 */
#include "Form1.h"

#include <testing/support.h>
#include <testing/programrun.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

using shell::testing::LocaleScope;
using shell::testing::ProgramRun;

namespace {

class Adder : public ::testing::Test {
protected:
    void start() { run = ProgramRun::startForm<adder::Form1>("adder"); }
    // Needs start() to have run, as run is empty until then; a control that is not a line edit
    // gives null.
    QLineEdit* edit(const char* name) { return qobject_cast<QLineEdit*>(run->control(name).widget()); }
    QString label(const char* name) { return qobject_cast<QLabel*>(run->control(name).widget())->text(); }

    // Owned by the fixture, which gtest builds anew for each test, so no typed text or focus
    // carries over.
    std::unique_ptr<ProgramRun> run;
};

} // namespace

TEST_F(Adder, InitializeReplacesEveryDesignTimeText)
{
    start();
    // Stops the test here on a null window, because the next lines dereference it.
    ASSERT_NE(run->window(), nullptr);
    EXPECT_TRUE(run->window()->isVisible());
    EXPECT_EQ(run->window()->windowTitle(), "Сумма двух чисел");
    EXPECT_EQ(label("Label1"), "Первое слагаемое");
    EXPECT_EQ(label("Label2"), "Второе слагаемое");
    EXPECT_EQ(label("Label3"), "Сумма");
    EXPECT_EQ(qobject_cast<QPushButton*>(run->control("Command1").widget())->text(), "OK");
    // The design gave each box its own name as text, so an empty box shows that the initialize
    // handler ran.
    for (const char* name : {"Text1", "Text2", "Text3"})
        EXPECT_EQ(edit(name)->text(), "") << name;
}

TEST_F(Adder, SumBoxIsBoldOnTheFormColourAndOutOfReach)
{
    start();
    QLineEdit* sum = edit("Text3");
    EXPECT_FALSE(sum->isEnabled());
    EXPECT_TRUE(sum->font().bold());
    // What the user sees: the inside of the box is painted in the form's own colour.
    const QColor formColour = shell::toQColor(run->form<adder::Form1>().backColor());
    const QImage shot = sum->grab().toImage();
    // The centre pixel lies clear of the frame, and the empty box has no glyph there to hide the
    // background.
    const QRgb inside = shot.pixel(shot.width() / 2, shot.height() / 2);
    EXPECT_EQ(QColor(inside).rgb(), formColour.rgb());

    // Neither a click nor typing reaches it.
    run->click("Text3");
    EXPECT_FALSE(sum->hasFocus());
    run->type("Text3", "9");
    EXPECT_EQ(sum->text(), "");
}

// Text3 comes between Text2 and Command1 in the form, but Qt's Tab skips disabled widgets.
TEST_F(Adder, TabGoesFromText1ToText2ToTheButtonPassingOverTheSumBox)
{
    start();
    QWidget* first = edit("Text1");
    EXPECT_TRUE(first->hasFocus());
    run->key(first, Qt::Key_Tab);
    EXPECT_TRUE(edit("Text2")->hasFocus());
    run->key(edit("Text2"), Qt::Key_Tab);
    EXPECT_TRUE(run->control("Command1").widget()->hasFocus());
}

TEST_F(Adder, TermsAreReadInTheUsersLocaleAndBadOnesEndTheProgram)
{
    // The error box names the error, the handler and the term that is not a number.
    const auto notANumber = [](const char* text) {
        return QString("Ошибка 13: несоответствие типов\nв процедуре Command1_Click\nтекст «%1» не является числом")
            .arg(QString::fromUtf8(text));
    };
    const QString empty =
        "Ошибка 13: несоответствие типов\nв процедуре Command1_Click\nпустой текст не является числом";
    // Each 1E308 converts on its own; their sum, 2E308, exceeds the largest double (about
    // 1.8E308), so the addition fails and the box quotes no text.
    const QString overflow = "Ошибка 6: переполнение\nв процедуре Command1_Click";
    struct Case {
        const char* locale;
        const char* a;
        const char* b;
        const char* sum; // or nullptr where the program ends with the error box below
        QString box;
    } cases[] = {
        {"ru_RU.UTF-8", "2", "3", "5", {}},
        {"ru_RU.UTF-8", "-1,5", "1,5", "0", {}},
        {"ru_RU.UTF-8", "0,1", "0,2", "0,3", {}},
        {"ru_RU.UTF-8", "  2,5 ", " 1  ", "3,5", {}},
        {"ru_RU.UTF-8", "1E3", "-0,5", "999,5", {}},
        {"ru_RU.UTF-8", "2.5", "1", nullptr, notANumber("2.5")}, // a point is no separator here
        {"ru_RU.UTF-8", "", "", nullptr, empty},                 // OK right after start
        {"ru_RU.UTF-8", "1", "", nullptr, empty},
        {"ru_RU.UTF-8", "12a", "3", nullptr, notANumber("12a")},
        {"ru_RU.UTF-8", "1E308", "1E308", nullptr, overflow},
        {"C", "0.1", "0.2", "0.3", {}},
        {"C", " -7 ", "2.25", "-4.75", {}},
        {"C", "2,5", "1", nullptr, notANumber("2,5")}, // a comma is no separator here
        {"C", "abc", "1", nullptr, notANumber("abc")},
        {"C", "1E308", "1E308", nullptr, overflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + ": \"" + c.a + "\" + \"" + c.b + "\"");
        LocaleScope locale(c.locale);
        // Ends the previous case's program before the next is built; assigning in start() alone
        // would create the new one while the old still lived.
        run.reset();
        start();
        run->type("Text1", QString::fromUtf8(c.a));
        run->type("Text2", QString::fromUtf8(c.b));
        run->click("Command1");
        if (c.sum) {
            EXPECT_FALSE(run->ended());
            EXPECT_EQ(edit("Text3")->text(), QString::fromUtf8(c.sum));
            EXPECT_TRUE(run->boxes().shown.empty());
        } else {
            EXPECT_TRUE(run->ended());
            EXPECT_EQ(run->exitCode(), 1);
            // Must be an ASSERT: shown[0] is read next and needs an entry to exist.
            ASSERT_EQ(run->boxes().shown.size(), 1u);
            EXPECT_EQ(run->boxes().shown[0].title, "adder");
            EXPECT_EQ(run->boxes().shown[0].prompt, c.box);
        }
    }
}

TEST_F(Adder, ANewClickReplacesTheSumAndTypingDoesNotClearIt)
{
    LocaleScope locale("ru_RU.UTF-8");
    start();
    run->type("Text1", "2");
    run->type("Text2", "3");
    run->click("Command1");
    // Typing adds to what the box holds: "2" becomes "20", so the old sum 5 stays until the click
    // gives 20 + 3 = 23.
    run->type("Text1", "0");
    EXPECT_EQ(edit("Text3")->text(), "5");
    run->click("Command1");
    EXPECT_EQ(edit("Text3")->text(), "23");
}
