// Timer ticks wait while a handler runs, also while it waits for the answer of a message
// box, whose own loop would otherwise run them nested; the box itself stays usable. A tick
// that waited comes once, after the handler, and ticks missed meanwhile are not made up.

#include <shell.h>
#include <testing/programrun.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ProgramRun;

namespace {

class Ticking : public Form {
public:
    Ticking() : Form("Form1")
    {
        design(3000, 2000).caption("Form1");
        Timer1.design(120, 120, 420, 420).interval(5);
        Timer1.onTimer = [this] {
            ++ticks;
            if (inHandler)
                ++nested;
        };
    }
    Timer Timer1{*this, "Timer1"};
    int ticks = 0;
    int nested = 0;
    bool inHandler = false;
};

// Clicks the button of the open message box that reads `text`, once the box has been open
// for a while; remembers whether it found one.
void answerBoxLater(const QString& text, bool& answered)
{
    QTimer::singleShot(300, [text, &answered] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton* b : box->buttons())
            if (b->text() == text) {
                QTest::mouseClick(b, Qt::LeftButton);
                answered = true;
            }
    });
}

} // namespace

TEST(TimerWait, TicksWaitWhileAHandlerWaitsInAMessageBoxAndComeOnceAfterIt)
{
    auto run = ProgramRun::startForm<Ticking>("ticks");
    auto& f = run->form<Ticking>();
    run->program().setMessageBoxes(nullptr); // real boxes, with their own loop
    run->settle(50);
    ASSERT_GT(f.ticks, 0) << "the timer ticks while no handler runs";

    bool answered = false;
    int answer = 0;
    int ticksAfterBox = -1;
    answerBoxLater(QStringLiteral("Нет"), answered);
    run->program().dispatch([&] {
        f.inHandler = true;
        answer = MsgBox("Дальше?", 36);
        ticksAfterBox = f.ticks;
        f.inHandler = false;
    });
    EXPECT_TRUE(answered) << "the box took the click on its button";
    EXPECT_EQ(answer, vbNo);
    EXPECT_EQ(f.nested, 0) << "ticks ran nested inside the message box";
    // The tick that fell due while the box was open came once, when the handler returned.
    EXPECT_EQ(f.ticks, ticksAfterBox + 1);
    const int after = f.ticks;
    run->settle(50);
    EXPECT_GT(f.ticks, after) << "the timer goes on ticking";
    run->program().setMessageBoxes(&run->boxes());
}

TEST(TimerWait, ATickThatWaitedDoesNotComeWhenTheTimerWasStoppedMeanwhile)
{
    auto run = ProgramRun::startForm<Ticking>("ticks");
    auto& f = run->form<Ticking>();
    run->settle(20);
    const int before = f.ticks;
    // The timer's own clock says when a tick falls due, so the test knows that one waited.
    QTimer* clock = nullptr;
    for (QTimer* t : run->window()->findChildren<QTimer*>())
        if (t->interval() == 5 && t->isActive())
            clock = t;
    ASSERT_NE(clock, nullptr);
    int fellDue = 0;
    QObject::connect(clock, &QTimer::timeout, clock, [&] { ++fellDue; });
    run->boxes().whileOpen = [&](const auto&) {
        QElapsedTimer open;
        open.start();
        while (fellDue == 0 && open.elapsed() < 5000)
            run->settle();
        run->settle(30);
    };
    run->program().dispatch([&] {
        MsgBox("Стоп");
        f.Timer1.setEnabled(false);
    });
    ASSERT_GT(fellDue, 0) << "no tick fell due while the box was open";
    EXPECT_EQ(f.ticks, before);
    run->settle(30);
    EXPECT_EQ(f.ticks, before);
}
