// Every program's tab order: when its window is shown, the keyboard focus is on the first
// control of the order that can take it, and Tab goes through the others in turn and back to
// the first. Disabled controls are passed over, and of a group of option buttons only the
// selected one is a stop. Where no control takes the focus, the form itself has it.
//
// One row per program: its form and its tab order. A program joins by a block
//   #ifdef WITH_<name> / #include its Form1.h / ROW(<name>, "Control1", ...) / #endif

#include <testing/inloop.h>
#include <testing/programrun.h>

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using shell::Form;
using shell::testing::ProgramRun;

namespace {

struct Row {
    const char* program;
    std::vector<QString> order;
    // Starts the program and calls the check with its start-up form shown.
    std::function<void(const std::function<void(Form&)>&)> run;
};

std::vector<Row>& rows()
{
    static std::vector<Row> all;
    return all;
}

template <class F>
struct Add {
    Add(const char* program, std::vector<QString> order)
    {
        rows().push_back({program, std::move(order), [program](const std::function<void(Form&)>& check) {
                              auto run = ProgramRun::startForm<F>(program);
                              if (run->ended()) {
                                  ADD_FAILURE() << program << " ended at start";
                                  return;
                              }
                              check(run->template form<F>());
                          }});
    }
};

// A program that loops in Initialize for ever (until a key): checked from inside the loop.
// It has no control, and a key would end it, so only the focus at start is looked at.
template <class F>
struct AddLooping {
    explicit AddLooping(const char* program)
    {
        rows().push_back({program, {}, [program](const std::function<void(Form&)>& check) {
                              shell::testing::InLoop<F> loop(program, 20000);
                              loop.at[2] = [&] {
                                  check(shell::testing::InLoop<F>::form());
                                  shell::testing::InLoop<F>::postKey();
                              };
                              loop.start();
                              EXPECT_FALSE(loop.timedOut);
                          }});
    }
};

#define ROW(name, ...) const Add<name::Form1> row_##name(#name, {__VA_ARGS__})
#define LOOPING_ROW(name) const AddLooping<name::Form1> row_##name(#name)

} // namespace

#ifdef WITH_pressme
#include "programs/controls/pressme/Form1.h"
ROW(pressme, "Command1");
#endif
#ifdef WITH_adder
#include "programs/controls/adder/Form1.h"
ROW(adder, "Text1", "Text2", "Text3", "Command1");
#endif
#ifdef WITH_sumproduct
#include "programs/controls/sumproduct/Form1.h"
ROW(sumproduct, "Text1", "Text2", "Text3", "Option1", "Option2", "Command1");
#endif
#ifdef WITH_checkstyles
#include "programs/controls/checkstyles/Form1.h"
ROW(checkstyles, "Check1", "Check2", "Check3", "Check4", "Check5");
#endif
#ifdef WITH_listaverage
#include "programs/controls/listaverage/Form1.h"
ROW(listaverage, "List1", "Command1", "Text1");
#endif
#ifdef WITH_combolist
#include "programs/controls/combolist/Form1.h"
ROW(combolist, "Combo1", "Command1", "Command2", "Command3");
#endif
#ifdef WITH_rgbtest
#include "programs/controls/rgbtest/Form1.h"
ROW(rgbtest, "VScroll1", "VScroll2", "VScroll3");
#endif
#ifdef WITH_cursorpick
#include "programs/controls/cursorpick/Form1.h"
ROW(cursorpick);
#endif
#ifdef WITH_cardpick
#include "programs/controls/cardpick/Form1.h"
ROW(cardpick);
#endif
#ifdef WITH_formsample
#include "programs/controls/formsample/Form1.h"
ROW(formsample);
#endif
#ifdef WITH_circledraw
#include "programs/drawing/circledraw/Form1.h"
ROW(circledraw);
#endif
#ifdef WITH_linesaver
#include "programs/drawing/linesaver/Form1.h"
LOOPING_ROW(linesaver);
#endif
#ifdef WITH_ringsaver
#include "programs/drawing/ringsaver/Form1.h"
LOOPING_ROW(ringsaver);
#endif
#ifdef WITH_gradient
#include "programs/drawing/gradient/Form1.h"
ROW(gradient);
#endif
#ifdef WITH_nestedsquares
#include "programs/drawing/nestedsquares/Form1.h"
ROW(nestedsquares, "Picture1", "VScroll1", "Command1");
#endif
#ifdef WITH_polarplot
#include "programs/drawing/polarplot/Form1.h"
ROW(polarplot, "Picture1", "Command1");
#endif
#ifdef WITH_picturescale
#include "programs/pictures/picturescale/Form1.h"
ROW(picturescale, "Picture1", "Picture2", "Option1", "Option2", "Option3");
#endif
#ifdef WITH_mosaic
#include "programs/pictures/mosaic/Form1.h"
ROW(mosaic, "Picture1", "VScroll1");
#endif
#ifdef WITH_dancerloop
#include "programs/pictures/dancerloop/Form1.h"
ROW(dancerloop, "Picture1");
#endif
#ifdef WITH_dancertimer
#include "programs/pictures/dancertimer/Form1.h"
ROW(dancertimer, "Picture1");
#endif
#ifdef WITH_clock
#include "programs/pictures/clock/Form1.h"
namespace {
const Add<clockprogram::Form1> row_clock("clock", {});
} // namespace
#endif
#ifdef WITH_drunkshape
#include "programs/pictures/drunkshape/Form1.h"
ROW(drunkshape);
#endif
#ifdef WITH_filemanager
#include "programs/files/filemanager/Form1.h"
ROW(filemanager, "Drive1", "Dir1", "File1", "Text1", "Command1", "Command2", "Command3");
#endif
#ifdef WITH_students
#include "programs/files/students/Form1.h"
ROW(students, "Text1", "Text2", "Text3", "Text4", "Command1", "Command2", "Command3", "Command4", "Text5", "Data1");
#endif
#ifdef WITH_fifteen
#include "programs/games/fifteen/Form1.h"
ROW(fifteen, "cmdNewState");
#endif

namespace {

QString nameOf(const Form& form, const QWidget* w)
{
    if (!w)
        return QStringLiteral("(nothing)");
    if (w == form.window())
        return QStringLiteral("(the form)");
    // The control itself, or the one that holds the widget (a combo box's line edit), but
    // not its container (a frame round option buttons).
    for (shell::Control* c : form.controls())
        if (c->widget() == w)
            return c->name();
    for (shell::Control* c : form.controls()) {
        if (c->widget() && c->widget()->isAncestorOf(w) && !form.control(w->objectName()))
            return c->name();
    }
    return QStringLiteral("(other: %1)").arg(w->metaObject()->className());
}

} // namespace

TEST(Programs, FocusStartsOnTheFirstStopOfTheTabOrderAndTabGoesRound)
{
    ASSERT_FALSE(rows().empty());
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.program);
        row.run([&](Form& form) {
            // The stops: the order without disabled controls and unselected option buttons.
            std::vector<QString> stops;
            for (const QString& name : row.order) {
                shell::Control* c = form.control(name);
                ASSERT_NE(c, nullptr) << name.toStdString();
                QWidget* w = c->widget();
                ASSERT_NE(w, nullptr) << name.toStdString() << " has no window";
                if (!w->isEnabled())
                    continue;
                if (auto* option = qobject_cast<QRadioButton*>(w); option && !option->isChecked())
                    continue;
                stops.push_back(name);
            }
            const auto focused = [&] { return nameOf(form, QApplication::focusWidget()); };
            if (stops.empty()) {
                EXPECT_EQ(focused(), "(the form)");
                return;
            }
            EXPECT_EQ(focused(), stops.front()) << "at start";
            std::vector<QString> seen;
            for (size_t i = 0; i < stops.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCoreApplication::processEvents();
                seen.push_back(focused());
            }
            std::vector<QString> expected(stops.begin() + 1, stops.end());
            expected.push_back(stops.front());
            EXPECT_EQ(seen, expected) << "Tab";
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCoreApplication::processEvents();
            EXPECT_EQ(focused(), stops.back()) << "Shift+Tab from the first stop";
        });
    }
}
