/*
 * Drives the calculator with typed text and clicks and reads the outcome back from the Qt widgets
 * behind its controls. The fixture holds one run, which start() creates and the other helpers use,
 * so start() comes first in each test. Where the decimal separator matters, a LocaleScope is
 * opened before start(). The table test repeats this cycle for each case, including those that end
 * the program with an error box.
 */
#include "Form1.h"

#include <testing/support.h>
#include <testing/programrun.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

using shell::testing::LocaleScope;
using shell::testing::ProgramRun;

namespace {

class SumProduct : public ::testing::Test {
protected:
    // Called by each test rather than from a SetUp, so that a test can set the locale before the
    // form exists.
    void start() { run = ProgramRun::startForm<sumproduct::Form1>("sumproduct"); }
    // This and the next two helpers look the widget up at each call, so they stay valid after a
    // restart. The cast gives null if the named control has another widget class, so the name must
    // fit the helper.
    QLineEdit* edit(const char* name) { return qobject_cast<QLineEdit*>(run->control(name).widget()); }
    QLabel* label(const char* name) { return qobject_cast<QLabel*>(run->control(name).widget()); }
    QRadioButton* option(const char* name) { return qobject_cast<QRadioButton*>(run->control(name).widget()); }
    QString sign() { return label("Label4")->text(); }
    QString result() { return edit("Text3")->text(); }
    // Empties both boxes first, so that a second call replaces the earlier numbers instead of
    // adding to them. The operation is left as the test chose it.
    void compute(const QString& a, const QString& b)
    {
        edit("Text1")->clear();
        edit("Text2")->clear();
        run->type("Text1", a);
        run->type("Text2", b);
        run->click("Command1");
    }

    std::unique_ptr<ProgramRun> run;
};

} // namespace

TEST_F(SumProduct, StartsWithAdditionChosenAndABoldPlusSign)
{
    start();
    ASSERT_NE(run->window(), nullptr);
    EXPECT_EQ(run->window()->windowTitle(), "Сумма и произведение двух чисел");
    EXPECT_EQ(label("Label1")->text(), "Первое число");
    EXPECT_EQ(label("Label2")->text(), "Второе число");
    EXPECT_EQ(label("Label3")->text(), "Результат");
    EXPECT_EQ(qobject_cast<QPushButton*>(run->control("Command1").widget())->text(), "OK");
    EXPECT_EQ(option("Option1")->text(), "Сложение");
    EXPECT_EQ(option("Option2")->text(), "Умножение");
    EXPECT_TRUE(option("Option1")->isChecked());
    EXPECT_FALSE(option("Option2")->isChecked());
    EXPECT_EQ(sign(), "+");
    EXPECT_TRUE(label("Label4")->font().bold());
    EXPECT_EQ(label("Label4")->font().pointSize(), 12);
    for (const char* name : {"Text1", "Text2", "Text3"})
        EXPECT_EQ(edit(name)->text(), "") << name;
    EXPECT_FALSE(edit("Text3")->isEnabled());
    EXPECT_TRUE(edit("Text3")->font().bold());
}

TEST_F(SumProduct, TabStopsAreText1Text2TheChosenOperationAndTheButton)
{
    start();
    // Text3 is absent because it is disabled, and Option2 because Tab stops only at the chosen
    // button of the group.
    QWidget* expected[] = {edit("Text1"), edit("Text2"), option("Option1"), run->control("Command1").widget()};
    EXPECT_TRUE(expected[0]->hasFocus());
    for (int i = 1; i < 4; ++i) {
        run->key(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected[i]) << "stop " << i;
    }
}

TEST_F(SumProduct, ChoosingAnOperationChangesTheSignButNotTheShownResult)
{
    LocaleScope locale("ru_RU.UTF-8");
    start();
    // Addition is still chosen from the start, so 2 and 3 give 5. Choosing Option2 leaves that 5
    // in place, and only the next OK turns it into 6.
    compute("2", "3");
    EXPECT_EQ(result(), "5");
    run->click("Option2");
    EXPECT_TRUE(option("Option2")->isChecked());
    EXPECT_FALSE(option("Option1")->isChecked());
    EXPECT_EQ(sign(), "x");
    EXPECT_EQ(result(), "5");
    run->click("Command1");
    EXPECT_EQ(result(), "6");
    run->click("Option1");
    EXPECT_EQ(sign(), "+");
    EXPECT_EQ(result(), "6");
}

TEST_F(SumProduct, SettingAnOptionFromCodeRaisesItsClickAtOnce)
{
    start();
    // Goes through the form's own control, not the mouse. Nothing runs between this call and the
    // check, so the sign must have changed by the time setValue returns.
    run->form<sumproduct::Form1>().Option2.setValue(true);
    EXPECT_EQ(sign(), "x");
    run->form<sumproduct::Form1>().Option1.setValue(true);
    EXPECT_EQ(sign(), "+");
}

TEST_F(SumProduct, BothNumbersAreReadInTheUsersLocaleWhicheverOperationIsChosen)
{
    // An error of 0 goes with an expected result. Error 13 stands for text that is no number in
    // the locale, and 6 for overflow: 1E200 times 1E200 would be 1E400, past the double limit of
    // about 1.8E308, while their sum, 2E+200, fits.
    struct Case {
        const char* locale;
        const char* option; // the operation chosen before OK
        const char* a;
        const char* b;
        const char* result; // or nullptr where the program ends with the error below
        int error;
    } cases[] = {
        {"ru_RU.UTF-8", "Option1", "2", "3", "5", 0},
        {"ru_RU.UTF-8", "Option2", "2", "3", "6", 0},
        {"ru_RU.UTF-8", "Option2", "0,5", "0,5", "0,25", 0},
        {"ru_RU.UTF-8", "Option1", " 0,1 ", "  0,2", "0,3", 0},
        {"ru_RU.UTF-8", "Option2", "-4", "2,5", "-10", 0},
        {"ru_RU.UTF-8", "Option1", "1E200", "1E200", "2E+200", 0},
        {"ru_RU.UTF-8", "Option2", "0.5", "2", nullptr, 13}, // a point is no separator here
        {"ru_RU.UTF-8", "Option1", "", "", nullptr, 13},     // OK right after start
        {"ru_RU.UTF-8", "Option1", "1", "x", nullptr, 13},   // b is read for a sum too
        {"ru_RU.UTF-8", "Option2", "", "2", nullptr, 13},    // and a for a product
        {"ru_RU.UTF-8", "Option2", "1E200", "1E200", nullptr, 6},
        {"C", "Option2", "0.5", "0.5", "0.25", 0},
        {"C", "Option1", " 1.25 ", "1", "2.25", 0},
        {"C", "Option2", "0,5", "2", nullptr, 13}, // a comma is no separator here
        {"C", "Option1", "abc", "1", nullptr, 13},
        {"C", "Option2", "1E200", "-1E200", nullptr, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.option + ": \"" + c.a + "\", \"" + c.b + "\"");
        LocaleScope locale(c.locale);
        // Destroys the previous run before the next one is created; the assignment in start()
        // alone would build the new run while the old one still existed.
        run.reset();
        start();
        run->click(c.option);
        compute(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        if (c.result) {
            EXPECT_FALSE(run->ended());
            EXPECT_EQ(result(), QString::fromUtf8(c.result));
        } else {
            EXPECT_TRUE(run->ended());
            EXPECT_EQ(run->exitCode(), 1);
            // Must hold before the box is indexed below, and also shows that the failure was
            // reported just once.
            ASSERT_EQ(run->boxes().shown.size(), 1u);
            EXPECT_EQ(run->boxes().shown[0].title, "sumproduct");
            // Compares the beginning alone, such as "Ошибка 13:", so the wording after the colon
            // is left open.
            EXPECT_TRUE(run->boxes().shown[0].prompt.startsWith(QString("Ошибка %1:").arg(c.error)))
                << run->boxes().shown[0].prompt.toStdString();
        }
    }
}
