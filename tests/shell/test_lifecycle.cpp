// The form lifecycle and the order of events: first touch, Load, Show, nested events,
// DoEvents, End, Unload with Cancel, Terminate, and run-time errors at the handler boundary.

#include <shell.h>
#include <testing/programrun.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ProgramRun;

namespace {

// Runs small forms through ProgramRun and checks in which order their handlers run and what state
// the program is left in. Handlers append to this one log, which the fixture empties before each
// of its tests; a test interested in a later step clears it again once the form has started.
// Members such as keep, busy and fail are switches that a test sets on the form before it raises
// the event. Nested events show in the log as entries that stand between two entries of the
// handler that caused them.
std::vector<std::string> g_log;

class Logged : public Form {
public:
    Logged() : Form("Form1")
    {
        design(3000, 2000).caption("Form1");
        Command1.design(120, 120, 1200, 400).caption("&Далее");
        Text1.design(120, 700, 1200, 400);
        VScroll1.design(2000, 120, 300, 1500).max(10);

        onInitialize = [this] {
            g_log.push_back("Initialize");
            counter = 5;                                              // a form-level variable: no touch
            // The argument is worked out before push_back runs, and caption() loads the form on
            // the way. Load and the show inside it are therefore logged ahead of this entry.
            g_log.push_back("caption is " + caption().toStdString()); // the first touch
            g_log.push_back("visible " + std::to_string(isVisible()));
        };
        onLoad = [this] {
            g_log.push_back("Load");
            show();
            g_log.push_back("shown in Load " + std::to_string(isVisible()));
        };
        // The handler answers through its reference parameter: a keep of -1 refuses the unload, 0
        // lets it go on.
        onUnload = [this](Integer& cancel) {
            g_log.push_back("Unload");
            cancel = keep;
        };
        onTerminate = [this] {
            g_log.push_back("Terminate");
            setCaption("gone"); // has no effect and does not load the form again
        };
        VScroll1.onChange = [this] { g_log.push_back("Change " + std::to_string(VScroll1.value())); };
        Command1.onClick = [] { g_log.push_back("Click"); };
    }
    // The controls are members with initialisers, so they exist before the constructor's body runs
    // and it can lay them out and attach handlers.
    CommandButton Command1{*this, "Command1"};
    TextBox Text1{*this, "Text1"};
    VScrollBar VScroll1{*this, "VScroll1"};
    int counter = 0;
    int keep = 0;
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    // Takes the program down while the fixture is still whole, and what its forms may log
    // meanwhile is cleared by the next SetUp.
    void TearDown() override { run.reset(); }
    void start() { run = ProgramRun::startForm<Logged>("lifecycle"); }
    Logged& form() { return run->form<Logged>(); }
    std::unique_ptr<ProgramRun> run;
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(Lifecycle, FirstTouchInInitializeLoadsAndShowsBeforeItGoesOn)
{
    start();
    EXPECT_EQ(g_log, (Log{"Initialize", "Load", "shown in Load 1", "caption is Form1", "visible 1"}));
    EXPECT_TRUE(form().isVisible());
}

TEST_F(Lifecycle, ShowOfAVisibleFormAndUnloadOfAnUnloadedFormChangeNothing)
{
    start();
    g_log.clear();
    form().show();
    EXPECT_TRUE(g_log.empty());
    form().unload();
    EXPECT_EQ(g_log, (Log{"Unload", "Terminate"}));
    EXPECT_TRUE(run->ended());
    g_log.clear();
    // The form is no longer loaded, so this call must not even raise Unload.
    form().unload();
    EXPECT_TRUE(g_log.empty());
}

TEST_F(Lifecycle, EventsRaisedByCodeRunNestedAtOnce)
{
    start();
    g_log.clear();
    form().VScroll1.setValue(3);
    g_log.push_back("after");
    form().VScroll1.setValue(3); // no change, no event
    form().VScroll1.setMax(2);   // clamps the value: a change
    // That "Change 3" stands before "after" shows setValue running the handler before it returns.
    // Lowering the maximum to 2 pulls the value down from 3 and raises the last entry.
    EXPECT_EQ(g_log, (Log{"Change 3", "after", "Change 2"}));
}

TEST_F(Lifecycle, UnloadCancelKeepsTheWindowAndTerminateComesLast)
{
    start();
    form().keep = -1;
    g_log.clear();
    run->window()->close();
    run->settle();
    EXPECT_EQ(g_log, (Log{"Unload"}));
    EXPECT_TRUE(form().isVisible());
    EXPECT_FALSE(run->ended());

    form().keep = 0;
    QWidget* window = run->window();
    window->close();
    run->settle();
    // The log was not cleared between the two attempts, so the refused Unload still stands first.
    EXPECT_EQ(g_log, (Log{"Unload", "Unload", "Terminate"}));
    EXPECT_FALSE(form().isLoaded());
    EXPECT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 0);
}

TEST_F(Lifecycle, AccessKeysAndEnterClickButtons)
{
    start();
    g_log.clear();
    // Alt with the underlined letter.
    ASSERT_EQ(QApplication::activeWindow(), run->window());
    // Qt numbers a letter key by the Unicode value of its capital, here 0x0414 for Д, the letter
    // after the & in the caption. The text carries the small letter, as typing without Shift
    // would.
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(0x0414), QStringLiteral("д"),
                        Qt::AltModifier);
    run->settle(200); // a button clicked by its access key shows itself pressed for a moment
    EXPECT_EQ(g_log, (Log{"Click"}));
    // Enter on the focused button, Space too.
    QWidget* button = run->control("Command1").widget();
    button->setFocus();
    run->key(button, Qt::Key_Return);
    run->key(button, Qt::Key_Space);
    // The first click is still the one from the access key; Return and Space add one each.
    EXPECT_EQ(g_log, (Log{"Click", "Click", "Click"}));
}

namespace {

// A handler that fails, a handler that never yields, a timer.
class Looping : public Form {
public:
    Looping() : Form("Form1")
    {
        design(3000, 2000);
        Text1.design(120, 120, 1200, 400);
        Command1.design(120, 700, 1200, 400).caption("OK").isDefault(true);
        Timer1.design(0, 0, 0, 0).interval(5);
        Command1.onClick = [this] {
            g_log.push_back("Click");
            if (busy) {
                // A handler that never yields: the timer's ticks wait.
                const int before = ticks;
                // The loop below spends 60 ms without returning to the event loop, so a tick
                // counted in that time could only have run nested in this handler.
                QElapsedTimer t;
                t.start();
                while (t.elapsed() < 60) {
                }
                ticksDuringBusy = ticks - before;
            }
            // CDbl raises error 13 for text that is no number, and nothing here catches it, so it
            // leaves the handler.
            if (fail)
                Text1.setText(CStr(CDbl(Text1.text()) + 1));
        };
        Timer1.onTimer = [this] { ++ticks; };
    }
    TextBox Text1{*this, "Text1"};
    CommandButton Command1{*this, "Command1"};
    Timer Timer1{*this, "Timer1"};
    bool busy = false;
    bool fail = false;
    int ticks = 0;
    // Starts at -1 so that the expected 0 can come only from a handler that really went through
    // the busy loop.
    int ticksDuringBusy = -1;
};

} // namespace

namespace {

// A form without controls that loops in DoEvents from Initialize until a key ends the
// program, as a screensaver does.
class Saver : public Form {
public:
    Saver() : Form("Form1")
    {
        design(3000, 2000);
        onLoad = [this] { show(); };
        onInitialize = [this] {
            setBackColor(0);
            // The loop has no exit of its own. Control leaves it only through End, called by the
            // key handler while DoEvents is running.
            for (;;) {
                ++passes;
                DoEvents();
                g_log.push_back("resumed"); // never after End
                g_log.pop_back();
            }
        };
        onKeyDown = [](int16_t, int16_t) {
            g_log.push_back("KeyDown");
            End();
        };
        onUnload = [](Integer&) { g_log.push_back("Unload"); };
        onTerminate = [] { g_log.push_back("Terminate"); };
    }
    int passes = 0;
};

} // namespace

TEST_F(Lifecycle, EndInsideANestedDoEventsStopsTheOuterHandler)
{
    // Has to be set up before the form starts, because startForm does not return until this key
    // has ended the program. The event loop inside DoEvents fires it.
    QTimer::singleShot(30, [] {
        QWidget* w = Program::current().forms().front()->window();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QApplication::sendEvent(w, &press);
    });
    run = ProgramRun::startForm<Saver>("saver"); // returns when the key has ended it
    // Unload and Terminate have handlers that would log, so their absence shows that End raises
    // neither.
    EXPECT_EQ(g_log, (Log{"KeyDown"}));
    EXPECT_GT(run->form<Saver>().passes, 0);
    EXPECT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 0);
    EXPECT_EQ(run->shownWindow(), nullptr);
}

TEST_F(Lifecycle, TimerTicksWaitWhileAHandlerRuns)
{
    run = ProgramRun::startForm<Looping>("looping");
    auto& f = run->form<Looping>();
    run->settle(30);
    // Proves that the timer is running. Without this, the 0 expected below could also come from a
    // timer that never ticked.
    EXPECT_GT(f.ticks, 0);
    f.busy = true;
    run->click("Command1");
    EXPECT_EQ(f.ticksDuringBusy, 0);
}

TEST_F(Lifecycle, ARunTimeErrorIsReportedAndEndsTheProgramWithStatusOne)
{
    run = ProgramRun::startForm<Looping>("looping");
    auto& f = run->form<Looping>();
    f.fail = true;
    f.Text1.setText("не число");
    g_log.clear();
    run->type("Text1", "");
    run->key(run->control("Text1").widget(), Qt::Key_Return); // Enter clicks the default button
    ASSERT_EQ(run->boxes().shown.size(), 1u);
    EXPECT_EQ(run->boxes().shown[0].title, "looping");
    // Only the first line of the prompt is compared; further lines may follow it.
    EXPECT_EQ(run->boxes().shown[0].prompt.section(QLatin1Char('\n'), 0, 0), "Ошибка 13: несоответствие типов");
    EXPECT_EQ(g_log, (Log{"Click"})); // no Unload, no Terminate
    EXPECT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 1);
    EXPECT_EQ(run->shownWindow(), nullptr);
}

namespace {

class Splash : public Form {
public:
    Splash() : Form("frmScreen") { design(3000, 900).caption("Form2"); }
};
class Main : public Form {
public:
    Main() : Form("frmMain")
    {
        design(3000, 2000);
        onLoad = [] { g_log.push_back("main Load"); };
    }
};

} // namespace

TEST_F(Lifecycle, AStartUpProcedureShowsFormsAndTheProgramLivesOnAfterIt)
{
    run = std::make_unique<ProgramRun>("procedure", [] {
        Program& p = Program::current();
        p.form<Splash>().show();
        p.form<Main>().show();
        // Main is already shown, so unloading Splash does not leave the program without a form and
        // must not end it.
        p.form<Splash>().unload();
        g_log.push_back("procedure done");
    });
    EXPECT_EQ(g_log, (Log{"main Load", "procedure done"}));
    EXPECT_FALSE(run->ended());
    // Main sets no caption, so its window bears the form's name. The title also shows that
    // window() now gives Main and not the unloaded Splash.
    EXPECT_EQ(run->window()->windowTitle(), "frmMain");
    run->window()->close();
    run->settle();
    EXPECT_TRUE(run->ended());
}

TEST_F(Lifecycle, AProcedureThatShowsNoFormEndsTheProgram)
{
    run = std::make_unique<ProgramRun>("nothing", [] { g_log.push_back("ran"); });
    EXPECT_TRUE(run->ended());
    EXPECT_EQ(run->exitCode(), 0);
}

namespace {

class Tabbing : public Form {
public:
    Tabbing() : Form("Form1")
    {
        design(4000, 3000);
        Text1.design(120, 120, 1200, 300);
        Text2.design(120, 500, 1200, 300).enabled(false);
        Option1.design(120, 900, 1200, 300);
        Option2.design(120, 1300, 1200, 300);
        Label1.design(120, 1700, 1200, 300);
        Command1.design(120, 2100, 1200, 300);
    }
    TextBox Text1{*this, "Text1"};
    TextBox Text2{*this, "Text2"};
    OptionButton Option1{*this, "Option1"};
    OptionButton Option2{*this, "Option2"};
    Label Label1{*this, "Label1"};
    CommandButton Command1{*this, "Command1"};
};

} // namespace

TEST_F(Lifecycle, TabPassesOverDisabledControlsAndStopsOnceInAnOptionGroup)
{
    run = ProgramRun::startForm<Tabbing>("tabs");
    auto& f = run->form<Tabbing>();
    // The chosen button is the group's only stop: Tab enters at Option2 and passes over Option1,
    // although that comes first.
    f.Option2.setValue(true);
    // No focused widget gives an empty name, which fails the comparison instead of following a
    // null pointer.
    auto focused = [&] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    EXPECT_EQ(focused(), "Text1");
    std::vector<QString> order;
    for (int i = 0; i < 3; ++i) {
        run->key(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(focused());
    }
    // Three steps make a full round: the disabled Text2, the unchosen Option1 and the label are
    // left out, and the third Tab is back at the start.
    EXPECT_EQ(order, (std::vector<QString>{"Option2", "Command1", "Text1"}));
}

// translate gives back the source text when it finds no translation. No program is started here,
// so the Russian texts must already be installed in the application.
TEST(Application, QtsOwnTextsAreRussian)
{
    // The context menu of a text box, for one.
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), QString("&Копировать"));
}

TEST_F(Lifecycle, InputThatComesWhileAWindowIsShownWaitsForTheRunningHandler)
{
    start();
    Program& program = run->program();
    g_log.clear();
    // This outer handler is still running when the hold inside it ends, so the two events must
    // wait for its return too.
    program.dispatch([&] {
        g_log.push_back("handler");
        {
            const Program::InputHold hold(program);
            // A click while the window is being mapped: held back, not run nested.
            program.dispatch([] { g_log.push_back("click"); });
            program.dispatch([] { g_log.push_back("key"); });
        }
        g_log.push_back("handler goes on");
    });
    // The waiting events run once the handler is done, in the order they came.
    EXPECT_EQ(g_log, (Log{"handler", "handler goes on", "click", "key"}));

    // Outside any handler the held events run as soon as the hold ends.
    g_log.clear();
    {
        const Program::InputHold hold(program);
        program.dispatch([] { g_log.push_back("close"); });
        // Has to be checked inside the block: the hold's destructor at the closing brace is what
        // lets the event run.
        EXPECT_TRUE(g_log.empty());
    }
    EXPECT_EQ(g_log, (Log{"close"}));
}
