#include "Form1.h"

#include <testing/support.h>
#include <testing/programrun.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using shell::testing::ProgramRun;

namespace {

QStringList numbers(int from, int to)
{
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << QString::number(i);
    return list;
}

class ComboList : public ::testing::Test {
protected:
    void SetUp() override { run = ProgramRun::startForm<combolist::Form1>("combolist"); }
    QComboBox* combo() { return qobject_cast<QComboBox*>(run->control("Combo1").widget()); }
    QPushButton* button(const char* name) { return qobject_cast<QPushButton*>(run->control(name).widget()); }
    QStringList items()
    {
        QStringList all;
        for (int i = 0; i < combo()->count(); ++i)
            all << combo()->itemText(i);
        return all;
    }
    QString field() { return combo()->lineEdit()->text(); }

    // Opens the drop-down list and clicks item i in it.
    void choose(int i)
    {
        combo()->showPopup();
        run->settle();
        QAbstractItemView* view = combo()->view();
        const QModelIndex index = view->model()->index(i, 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        run->settle();
    }
    // Replaces the edit field's text by typing, as a user who selects it all first.
    void typeInField(const QString& text)
    {
        QLineEdit* edit = combo()->lineEdit();
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        run->type("Combo1", text);
    }
    // Alt with a Cyrillic letter, the access key of a button. The button clicks itself
    // after showing itself pressed for a moment.
    void alt(char16_t letter)
    {
        QWindow* target = run->window()->windowHandle();
        const auto key = Qt::Key(QChar(letter).toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, target, key, QString(QChar(letter)), Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Release, target, key, QString(QChar(letter)), Qt::AltModifier);
        run->settle(300);
    }

    std::unique_ptr<ProgramRun> run;
};

} // namespace

TEST_F(ComboList, LoadSetsCaptionsTheDefaultButtonAndTheThirtyNumbers)
{
    ASSERT_NE(run->window(), nullptr);
    EXPECT_EQ(run->window()->windowTitle(), "Работа с комбинированным списком");
    EXPECT_EQ(button("Command1")->text(), "&Добавить");
    EXPECT_EQ(button("Command2")->text(), "&Удалить");
    EXPECT_EQ(button("Command3")->text(), "&Очистить");
    EXPECT_TRUE(button("Command1")->isDefault());
    EXPECT_FALSE(button("Command2")->isDefault());
    EXPECT_TRUE(combo()->isEditable());
    EXPECT_EQ(items(), numbers(1, 30));
    EXPECT_EQ(field(), "Combo1");
    EXPECT_EQ(run->form<combolist::Form1>().Combo1.listIndex(), -1);
    EXPECT_TRUE(combo()->hasFocus());
}

TEST_F(ComboList, EnterInTheFieldAddsItsTextThroughTheDefaultButton)
{
    typeInField("abc");
    run->key(combo()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(items(), numbers(1, 30) << "abc");
    EXPECT_EQ(field(), "abc");
    // The number pad's Enter as well (it comes with the keypad modifier).
    run->key(combo()->lineEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(items(), numbers(1, 30) + QStringList({"abc", "abc"}));
}

TEST_F(ComboList, AddStaysTheDefaultButtonAfterTheFocusHasBeenOnIt)
{
    // How «Добавить» looks with its default mark, the field having the focus.
    const auto look = [&] { return button("Command1")->grab().toImage(); };
    const QImage marked = look();

    // Clicked once: its own click adds, and then Enter in the field still does.
    run->click("Command1");
    EXPECT_TRUE(button("Command1")->hasFocus());
    typeInField("abc");
    run->key(combo()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(items(), numbers(1, 30) + QStringList({"Combo1", "abc"}));

    // A Tab round through the three buttons and back to the field.
    const auto tab = [&] { run->key(QApplication::focusWidget(), Qt::Key_Tab); };
    for (int i = 0; i < 4; ++i)
        tab();
    ASSERT_TRUE(combo()->lineEdit()->hasFocus());
    typeInField("def");
    run->key(combo()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(items(), numbers(1, 30) + QStringList({"Combo1", "abc", "def"}));
    EXPECT_TRUE(run->form<combolist::Form1>().Command1.isDefault());
    EXPECT_EQ(look(), marked) << "the default mark is gone";

    // A focused button takes its own Enter: «Очистить» empties list and field, and adds
    // nothing; Enter in the field then adds the empty text.
    for (int i = 0; i < 3; ++i)
        tab();
    ASSERT_TRUE(button("Command3")->hasFocus());
    EXPECT_NE(look(), marked) << "the mark stays on «Добавить» while Enter clicks «Очистить»";
    run->key(button("Command3"), Qt::Key_Return);
    EXPECT_TRUE(items().isEmpty());
    tab();
    ASSERT_TRUE(combo()->lineEdit()->hasFocus());
    run->key(combo()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(items(), QStringList{""});
    EXPECT_TRUE(run->boxes().shown.empty());
}

TEST_F(ComboList, RemovingTheChosenItemClosesTheGap)
{
    choose(4);
    EXPECT_EQ(field(), "5");
    run->click("Command2");
    EXPECT_EQ(items(), numbers(1, 4) << numbers(6, 30));
    // The removed item was the chosen one: a second press has nothing to remove.
    run->click("Command2");
    EXPECT_EQ(items(), numbers(1, 4) << numbers(6, 30));
    EXPECT_FALSE(run->ended());
}

TEST_F(ComboList, RemoveWithNothingChosenChangesNothing)
{
    run->click("Command2"); // right after start
    EXPECT_EQ(items(), numbers(1, 30));
    choose(2);
    typeInField("7"); // typing forgets the chosen item, even the text of another one
    run->click("Command2");
    EXPECT_EQ(items(), numbers(1, 30));
    EXPECT_FALSE(run->ended());
    EXPECT_TRUE(run->boxes().shown.empty());
}

TEST_F(ComboList, AddTakesAnyTextAsItIsAndClearEmptiesListAndField)
{
    // clang-format off
    struct Case {
        const char* name;
        std::function<void()> steps;
        QStringList list;
        QString field;
    } cases[] = {
        {"the design-time text twice", [&] { run->click("Command1"); run->click("Command1"); },
         numbers(1, 30) << "Combo1" << "Combo1", "Combo1"},
        {"a number already listed", [&] { typeInField("7"); run->click("Command1"); },
         numbers(1, 30) << "7", "7"},
        {"clear", [&] { run->click("Command3"); }, {}, ""},
        {"clear, then add the empty field", [&] { run->click("Command3"); run->click("Command1"); },
         {""}, ""},
        {"chosen, cleared, then remove", [&] { choose(0); run->click("Command3"); run->click("Command2"); },
         {}, ""},
    };
    // clang-format on
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        run.reset();
        SetUp();
        c.steps();
        EXPECT_FALSE(run->ended());
        EXPECT_EQ(items(), c.list);
        EXPECT_EQ(field(), c.field);
    }
}

TEST_F(ComboList, AltWithTheUnderlinedLetterPressesTheButton)
{
    choose(9);
    alt(u'у'); // Удалить
    EXPECT_EQ(items(), numbers(1, 9) << numbers(11, 30));
    typeInField("new");
    alt(u'д'); // Добавить
    EXPECT_EQ(items().last(), "new");
    alt(u'о'); // Очистить
    EXPECT_TRUE(items().isEmpty());
    EXPECT_EQ(field(), "");
}
