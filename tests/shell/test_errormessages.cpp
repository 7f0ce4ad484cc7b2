// What a run-time error box says: the error's number and name, the handler it came out of
// (the innermost one, where handlers are nested) and, where the detail is a text from
// outside, that text on one readable line; standard error gets the same lines.

#include <shell.h>
#include <testing/programrun.h>
#include <testing/support.h>

#include <QWidget>
#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ProgramRun;

namespace {

// The handler that is to fail in this run, and how.
QString g_failIn;
// Set before each run, because Form_Initialize and Form_Load run while the program is still
// starting. An empty function makes failIn do nothing.
std::function<void()> g_failure;

// Each handler calls this with its own name, and only the one equal to g_failIn raises the error.
// The others run to their end, so the program reaches the handler under test normally.
void failIn(const char* procedure)
{
    if (g_failIn == QLatin1String(procedure) && g_failure)
        g_failure();
}

class Failing : public Form {
public:
    Failing() : Form("Form1")
    {
        design(4000, 3000);
        Command1.design(120, 120, 1200, 400).caption("Command1");
        VScroll1.design(3000, 120, 300, 1500).max(10);
        // Interval 0 keeps the timer quiet. runUntilFailure gives it 5 when Timer1_Timer is the
        // handler wanted.
        Timer1.design(0, 0, 0, 0).interval(0);
        // Two labels, so that a click on the second one shows that the message carries the index
        // of the element, 1 and not 0.
        for (int i = 0; i < 2; ++i)
            lblCell.add(i).design(120 + 700 * i, 1000, 615, 495).caption("Label1");

        onInitialize = [] { failIn("Form_Initialize"); };
        onLoad = [] { failIn("Form_Load"); };
        onClick = [] { failIn("Form_Click"); };
        onUnload = [](Integer&) { failIn("Form_Unload"); };
        Command1.onClick = [this] {
            failIn("Command1_Click");
            VScroll1.setValue(5); // its Change runs nested, inside this handler
        };
        VScroll1.onChange = [] { failIn("VScroll1_Change"); };
        Timer1.onTimer = [] { failIn("Timer1_Timer"); };
        lblCell.onClick = [](int16_t) { failIn("lblCell_Click"); };
    }
    CommandButton Command1{*this, "Command1"};
    VScrollBar VScroll1{*this, "VScroll1"};
    Timer Timer1{*this, "Timer1"};
    ControlArray<Label> lblCell{*this, "lblCell"};
};

// failIn has to be spelled exactly as in the constructor of Failing or in the Main function below.
// With any other name nothing fails, and the test stops at its check that the run has ended.
struct Case {
    const char* failIn;
    std::function<void()> failure;
    QStringList lines; // what the box says, line by line
};

// Starts the program and does what makes the handler run.
std::unique_ptr<ProgramRun> runUntilFailure(const QString& procedure)
{
    // Main needs a start function of its own: it fails after the form is shown, outside every
    // handler of the form.
    if (procedure == QLatin1String("Main"))
        return std::make_unique<ProgramRun>("failing", [] {
            Program::current().form<Failing>().show();
            failIn("Main");
        });
    auto run = ProgramRun::startForm<Failing>("failing");
    if (run->ended())
        return run; // failed at start-up
    // VScroll1_Change is also reached through the button, since Command1_Click sets the scroll
    // bar's value. The click for Form_Click lands at pixel (5, 190), which is 75 by 2850 twips:
    // left of the button, which starts at 120, and below all the controls.
    if (procedure == QLatin1String("Command1_Click") || procedure == QLatin1String("VScroll1_Change"))
        run->click("Command1");
    else if (procedure == QLatin1String("lblCell_Click"))
        run->click("lblCell", 1);
    else if (procedure == QLatin1String("Form_Click"))
        run->clickAt(run->window(), QPoint(5, 190));
    else if (procedure == QLatin1String("Form_Unload"))
        run->window()->close();
    else if (procedure == QLatin1String("Timer1_Timer"))
        run->form<Failing>().Timer1.setInterval(5);
    // The timer fires only while events are being processed, so the loop keeps settling until the
    // run ends. The limit of 50 rounds lets a run that never fails return and be reported by the
    // test.
    for (int i = 0; i < 50 && !run->ended(); ++i)
        run->settle(10);
    return run;
}

} // namespace

TEST(ErrorMessages, SayWhichHandlerFailedAndShowTheTextFromOutsideSafely)
{
    // The expected lines are Russian, so the locale has to be set before the first program starts
    // and stay until the last case is done.
    const shell::testing::LocaleScope russian("ru_RU.UTF-8");
    // The two picture cases expect App::Path() to lead here, with the backslash turned into a
    // slash.
    const shell::testing::ProgramFolder folder;
    // Five characters and 50 nines make 55. The message shows the five and 35 nines, then an
    // ellipsis: the cut comes after 40 characters of the source, and an escape such as \x01 counts
    // as one.
    const QString tooLong = QStringLiteral("1\n2\t\x01") + QString(50, u'9');
    const Case cases[] = {
        {"Command1_Click",
         [] { CDbl("12а"); },
         {"Ошибка 13: несоответствие типов", "в процедуре Command1_Click", "текст «12а» не является числом"}},
        {"Command1_Click",
         [] { CDbl(""); },
         {"Ошибка 13: несоответствие типов", "в процедуре Command1_Click", "пустой текст не является числом"}},
        {"Command1_Click",
         [&] { CDbl(tooLong); },
         {"Ошибка 13: несоответствие типов", "в процедуре Command1_Click",
          "текст «1\\n2\\t\\x01" + QString(35, u'9') + "…» не является числом"}},
        {"lblCell_Click",
         [] { CDbl(decodePath("5\xff")); },
         {"Ошибка 13: несоответствие типов", "в процедуре lblCell_Click (Index = 1)",
          "текст «5\\xff» не является числом"}},
        {"VScroll1_Change",
         [] { CDbl("1E400"); },
         {"Ошибка 6: переполнение", "в процедуре VScroll1_Change", "текст «1E400»: число вне допустимого диапазона"}},
        {"Form_Load", [] { CInt(40000.0); }, {"Ошибка 6: переполнение", "в процедуре Form_Load"}},
        {"Form_Initialize", [] { CLng(3e9); }, {"Ошибка 6: переполнение", "в процедуре Form_Initialize"}},
        {"Timer1_Timer", [] { IntDiv(1, 0); }, {"Ошибка 11: деление на ноль", "в процедуре Timer1_Timer"}},
        {"Form_Click",
         [] { LoadPicture(App::Path() + "\\nothere.bmp"); },
         {"Ошибка 53: файл не найден", "в процедуре Form_Click", folder.path() + "/nothere.bmp"}},
        {"Form_Unload",
         [] { LoadPicture(App::Path() + "\\two\nlines.bmp"); },
         {"Ошибка 53: файл не найден", "в процедуре Form_Unload", folder.path() + "/two\\nlines.bmp"}},
        {"Main", [] { Mod(7, 0); }, {"Ошибка 11: деление на ноль", "в процедуре Main"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(" | ").toStdString());
        g_failIn = QString::fromLatin1(c.failIn);
        g_failure = c.failure;
        ::testing::internal::CaptureStderr();
        auto run = runUntilFailure(g_failIn);
        // The capture ends before the first assertion, so that a failing check prints to the real
        // standard error.
        const QString written = QString::fromStdString(::testing::internal::GetCapturedStderr());
        ASSERT_TRUE(run->ended());
        EXPECT_EQ(run->exitCode(), 1);
        // One box, also for VScroll1_Change, where the error passes out through Command1_Click as
        // well.
        ASSERT_EQ(run->boxes().shown.size(), 1u);
        EXPECT_EQ(run->boxes().shown[0].title, "failing");
        EXPECT_EQ(run->boxes().shown[0].prompt, c.lines.join('\n'));
        // Joining with the prefix inside the separator puts "failing: " before each line, so lines
        // A and B become "failing: A", then "failing: B".
        EXPECT_TRUE(written.contains("failing: " + c.lines.join("\nfailing: ") + "\n")) << written.toStdString();
    }
    // A stored failure may refer to locals of this test, as the one using tooLong does, so none is
    // kept after it.
    g_failIn.clear();
    g_failure = nullptr;
}

TEST(ErrorMessages, ShownTextKeepsOrdinaryTextAndMakesTheRestVisible)
{
    // A limit of -1 means no cut. The ellipsis appears only when something was dropped: with limit
    // 3, "abc" stays whole and "abcd" becomes "abc…".
    struct Row {
        QString text;
        qsizetype limit;
        QString shown;
    } rows[] = {
        {"Сумма 1,5", -1, "Сумма 1,5"},
        {"a\r\nb\x7f", -1, "a\\r\\nb\\x7f"},
        {QString(QChar(0x202E)) + "cba", -1, "\\u202ecba"},                          // a right-to-left override
        {QString::fromUtf16(u"\U0001F600x"), 1, QString::fromUtf16(u"\U0001F600…")}, // one character, not cut in half
        {QString(QChar(0xD800)) + "z", -1, "\\ud800z"},
        {"abc", 3, "abc"},
        {"abcd", 3, "abc…"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(shownText(r.text, r.limit), r.shown) << r.text.toStdString();
}
