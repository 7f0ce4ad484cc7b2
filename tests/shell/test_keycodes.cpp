// KeyDown of a form that takes the keyboard: the key's code and the shift state, as a
// handler reads them.

#include <shell.h>
#include <testing/programrun.h>

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace shell;
using shell::testing::ProgramRun;

namespace {

// No control: the form itself takes the keyboard.
class Keys : public Form {
public:
    Keys() : Form("Form1")
    {
        design(3000, 2000).caption("Keys");
        onKeyDown = [this](int16_t code, int16_t shift) { seen.push_back({code, shift}); };
    }
    std::vector<std::pair<int16_t, int16_t>> seen;
};

} // namespace

TEST(KeyCodes, AKeyComesWithItsCodeAndTheShiftState)
{
    auto run = ProgramRun::startForm<Keys>("keys");
    Keys& f = run->form<Keys>();
    // clang-format off
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        int16_t code, shift;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", 65, 0},
        {Qt::Key_A, Qt::ShiftModifier, "A", 65, 1},
        {Qt::Key_Tab, Qt::NoModifier, "\t", 9, 0},
        {Qt::Key_Backtab, Qt::ShiftModifier, "", 9, 1}, // Shift+Tab
        {Qt::Key_Return, Qt::NoModifier, "\r", 13, 0},
        {Qt::Key_Escape, Qt::NoModifier, "", 27, 0},
        {Qt::Key_F10, Qt::NoModifier, "", 121, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        f.seen.clear();
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString::fromLatin1(c.text));
        QApplication::sendEvent(run->window(), &press);
        run->settle();
        ASSERT_EQ(f.seen.size(), 1u);
        EXPECT_EQ(f.seen[0].first, c.code);
        EXPECT_EQ(f.seen[0].second, c.shift);
    }
}
