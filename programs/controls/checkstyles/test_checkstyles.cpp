/*
 * Drives the check box form inside the test process and compares the form's own values with the Qt
 * widgets behind them and with the pixels they draw. Tests of the normal program begin with
 * start(); those that must hook in before Load build a ProgramRun with their own start-up lambda.
 * The icon tests read Mbx01.ico and Mbx03.ico from the program's folder, and the failure test
 * swaps in a folder that lacks one of them or holds a bad one.
 */
#include "Form1.h"

#include <testing/programrun.h>
#include <testing/support.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using shell::testing::ProgramFolder;
using shell::testing::ProgramRun;

namespace {

const QRgb StopRed = qRgb(255, 0, 0);
const QRgb WarningYellow = qRgb(255, 255, 0);

std::unique_ptr<ProgramRun> start()
{
    return ProgramRun::startForm<checkstyles::Form1>("checkstyles");
}

// Counts exact matches only: the mask drops the alpha byte, so 0xFFFF0000 and 0x00FF0000 both
// count as red, while a blended edge pixel such as 0xFFFE0000 does not.
int pixelsOf(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

// Looks at every top-level widget of the process, not just the form, so a window shown by anything
// else counts too.
bool anyWindowVisible()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

} // namespace

TEST(CheckStyles, StartsWithEachBoxInItsStateAndCaption)
{
    auto run = start();
    ASSERT_NE(run->window(), nullptr);
    EXPECT_EQ(run->window()->windowTitle(), "Состояния и стили флажка");

    struct Case {
        const char* name;
        Qt::CheckState state;
        const char* caption;
    } standard[] = {
        {"Check1", Qt::Unchecked, "Сброшен"},
        {"Check2", Qt::Checked, "Установлен"},
        {"Check3", Qt::PartiallyChecked, "Недоступен"},
    };
    for (const Case& c : standard) {
        SCOPED_TRACE(c.name);
        // The cast gives null for another widget class, so the assertion below also proves that
        // this is a standard box and not a graphical one.
        auto* box = qobject_cast<QCheckBox*>(run->control(c.name).widget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->checkState(), c.state);
        EXPECT_EQ(box->text(), c.caption);
        // The grey box is a state, not a disabled control.
        EXPECT_TRUE(box->isEnabled());
    }
    // The form's numbers are not Qt's: value 1 is Qt::Checked (2 in Qt) and value 2 is
    // Qt::PartiallyChecked (1 in Qt). Both sides are therefore checked separately.
    auto& form = run->form<checkstyles::Form1>();
    EXPECT_EQ(form.Check1.value(), 0);
    EXPECT_EQ(form.Check2.value(), 1);
    EXPECT_EQ(form.Check3.value(), 2);

    // The graphical boxes are push buttons: Check4 raised, Check5 pressed.
    auto* raised = qobject_cast<QToolButton*>(run->control("Check4").widget());
    auto* pressed = qobject_cast<QToolButton*>(run->control("Check5").widget());
    ASSERT_NE(raised, nullptr);
    ASSERT_NE(pressed, nullptr);
    EXPECT_FALSE(raised->isChecked());
    EXPECT_TRUE(pressed->isChecked());
    EXPECT_EQ(raised->text(), "Сброшен");
    EXPECT_EQ(pressed->text(), "Установлен");
    EXPECT_EQ(form.Check4.value(), 0);
    EXPECT_EQ(form.Check5.value(), 1);

    // The keyboard starts on the first box.
    EXPECT_TRUE(run->control("Check1").widget()->hasFocus());
}

TEST(CheckStyles, EachGraphicalBoxShowsItsOwnIconInItsState)
{
    auto run = start();
    // What is on screen: the raised button shows the stop sign, the pressed one the warning.
    const QImage raised = run->control("Check4").widget()->grab().toImage();
    const QImage pressed = run->control("Check5").widget()->grab().toImage();
    // The grab covers the whole button, caption included, so the zero counts mean that neither the
    // other icon nor the text brings in the wrong colour.
    EXPECT_GT(pixelsOf(raised, StopRed), 100);
    EXPECT_EQ(pixelsOf(raised, WarningYellow), 0);
    EXPECT_GT(pixelsOf(pressed, WarningYellow), 100);
    EXPECT_EQ(pixelsOf(pressed, StopRed), 0);

    // Check4's icon is its released picture, Check5's its pressed picture, read from the files.
    auto& form = run->form<checkstyles::Form1>();
    const QString folder = shell::App::Path();
    EXPECT_EQ(form.Check4.picture().image(), shell::LoadPicture(folder + "/Mbx01.ico").image());
    EXPECT_EQ(form.Check5.downPicture().image(), shell::LoadPicture(folder + "/Mbx03.ico").image());
    // With no released picture set, the yellow counted above can only come from the pressed one.
    EXPECT_TRUE(form.Check5.picture().isNull());
}

TEST(CheckStyles, IconsAreThirtyTwoPixelSixteenColourIcons)
{
    for (const char* name : {"Mbx01.ico", "Mbx03.ico"}) {
        SCOPED_TRACE(name);
        QFile f(shell::App::Path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // File header (6 bytes), one directory entry (16) and the bitmap header (40): at least 62
        // bytes, which also keeps the fixed indexes below in range.
        ASSERT_GE(bytes.size(), 6 + 16 + 40);
        // One image in the directory: 32 x 32, 16 colours, 4 bits per pixel.
        EXPECT_EQ(bytes[2], 1);
        EXPECT_EQ(bytes[4], 1);
        EXPECT_EQ(uchar(bytes[6]), 32);
        EXPECT_EQ(uchar(bytes[7]), 32);
        EXPECT_EQ(uchar(bytes[8]), 16);
        const shell::Picture p = shell::LoadPicture(shell::App::Path() + "\\" + name);
        EXPECT_EQ(p.kind(), shell::Picture::Kind::Icon);
        EXPECT_EQ(p.image().size(), QSize(32, 32));
    }
}

TEST(CheckStyles, LoadLeavesShowingTheWindowToTheFrame)
{
    // Starts as true so that the test fails if the wrapped handler never runs.
    bool visibleAtEndOfLoad = true;
    auto run = std::make_unique<ProgramRun>("checkstyles", [&] {
        auto& form = shell::Program::current().form<checkstyles::Form1>();
        // A copy of the handler the constructor installed. Calling form.onLoad from inside its
        // replacement would recurse without end.
        auto load = form.onLoad;
        form.onLoad = [&form, load, &visibleAtEndOfLoad] {
            load();
            visibleAtEndOfLoad = form.isVisible();
        };
        form.show();
    });
    EXPECT_FALSE(visibleAtEndOfLoad);
    ASSERT_NE(run->window(), nullptr);
    EXPECT_TRUE(run->window()->isVisible());
}

// Each case starts a fresh program, so one click is judged against the initial values 0, 1, 2, 0,
// 1, and the four boxes not clicked must keep theirs.
TEST(CheckStyles, ClicksChangeTheBoxesWithoutAnyReaction)
{
    // clang-format off
    struct Case {
        const char* name;
        int after;
    } cases[] = {
        {"Check1", 1},
        {"Check2", 0},
        {"Check3", 0}, // a click on the grey box clears it
        {"Check4", 1},
        {"Check5", 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = start();
        auto& form = run->form<checkstyles::Form1>();
        const std::vector<int> before = {form.Check1.value(), form.Check2.value(), form.Check3.value(),
                                         form.Check4.value(), form.Check5.value()};
        run->click(c.name);
        const std::vector<int> now = {form.Check1.value(), form.Check2.value(), form.Check3.value(),
                                      form.Check4.value(), form.Check5.value()};
        for (size_t i = 0; i < now.size(); ++i) {
            // Index 0 stands for Check1, hence i + 1.
            const bool clicked = QString("Check%1").arg(i + 1) == c.name;
            EXPECT_EQ(now[i], clicked ? c.after : before[i]) << "Check" << i + 1;
        }
        EXPECT_TRUE(run->boxes().shown.empty());
        EXPECT_FALSE(run->ended());
        run.reset();
    }
}

TEST(CheckStyles, AMissingOrBadIconEndsTheProgramBeforeAnyWindowAppears)
{
    // Load reads Mbx01.ico first, so in the second case Check4 already has its picture when the
    // error comes. The third case leaves mbx01 false because its file is written, not copied.
    struct Case {
        const char* what;
        bool mbx01;          // Mbx01.ico copied
        bool mbx03;          // Mbx03.ico copied
        QByteArray badMbx01; // written in place of Mbx01.ico where not empty
        const char* error;
    } cases[] = {
        {"Mbx01.ico missing", false, true, {}, "Ошибка 53"},
        {"Mbx03.ico missing", true, false, {}, "Ошибка 53"},
        {"Mbx01.ico not a picture", false, true, "not an icon", "Ошибка 481"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        if (c.mbx01) {
            ASSERT_TRUE(folder.copy("Mbx01.ico"));
        }
        if (c.mbx03) {
            ASSERT_TRUE(folder.copy("Mbx03.ico"));
        }
        if (!c.badMbx01.isEmpty()) {
            ASSERT_TRUE(folder.write("Mbx01.ico", c.badMbx01));
        }

        // Whether a window is on screen while the error is reported.
        bool windowWhileReporting = true;
        auto run = std::make_unique<ProgramRun>("checkstyles", [&] {
            // The reference cast throws if the message boxes are not the scripted ones, rather
            // than leaving the hook unset.
            auto& boxes = dynamic_cast<shell::testing::ScriptedMessageBoxes&>(shell::Program::current().messageBoxes());
            // Must be in place before show(), during which Load fails and reports. The flag starts
            // as true, so a report that never came would fail the test.
            boxes.whileOpen = [&](const auto&) { windowWhileReporting = anyWindowVisible(); };
            shell::Program::current().form<checkstyles::Form1>().show();
        });
        EXPECT_TRUE(run->ended());
        EXPECT_EQ(run->exitCode(), 1);
        // An assertion, since the lines below index the first box.
        ASSERT_EQ(run->boxes().shown.size(), 1u);
        // Only the start of the prompt is compared, the error number; the text after it is free to
        // vary.
        EXPECT_TRUE(run->boxes().shown[0].prompt.startsWith(c.error)) << run->boxes().shown[0].prompt.toStdString();
        EXPECT_EQ(run->boxes().shown[0].title, "checkstyles");
        EXPECT_FALSE(windowWhileReporting);
        EXPECT_EQ(run->shownWindow(), nullptr);
        EXPECT_FALSE(anyWindowVisible());
        run.reset();
    }
}
