// The mouse goes to the object under the pointer: a form sees it only where none of its
// controls covers the point; an image sees it with its own coordinates; over a label (which
// handles no mouse event here) nobody does.

#include <shell.h>
#include <testing/programrun.h>
#include <testing/support.h>

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ProgramRun;

namespace {

class Mice : public Form {
public:
    Mice() : Form("Form1")
    {
        design(4680, 3195).caption("Mice");
        Image1.design(480, 360, 1050, 1440);
        Label1.design(480, 2160, 2175, 375).caption("Label1");
        onMouseMove = [this](int16_t, int16_t, float x, float y) { seen.push_back({"Form1", x, y}); };
        Image1.onMouseMove = [this](int16_t, int16_t, float x, float y) { seen.push_back({"Image1", x, y}); };
    }
    Image Image1{*this, "Image1"};
    Label Label1{*this, "Label1"};

    struct Seen {
        QString who;
        float x, y;
    };
    std::vector<Seen> seen;
};

} // namespace

TEST(MouseRouting, TheObjectUnderThePointerGetsTheMoveInItsOwnCoordinates)
{
    auto run = ProgramRun::startForm<Mice>("mice");
    Mice& f = run->form<Mice>();
    // The image covers pixels 32 to 101 across and 24 to 119 down; the label 32 to 176
    // across and 144 to 168 down.
    // clang-format off
    struct Case {
        QPoint pixel;
        const char* who; // nullptr: nobody
        float x, y;
    } cases[] = {
        {QPoint(10, 10), "Form1", 150, 150},
        {QPoint(32, 24), "Image1", 0, 0},
        {QPoint(101, 119), "Image1", 1035, 1425},
        {QPoint(102, 60), "Form1", 1530, 900},
        {QPoint(60, 120), "Form1", 900, 1800},
        {QPoint(60, 150), nullptr, 0, 0},
        {QPoint(60, 170), "Form1", 900, 2550},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pixel.x() << ", " << c.pixel.y());
        f.seen.clear();
        QTest::mouseMove(run->window()->windowHandle(), c.pixel);
        run->settle();
        if (!c.who) {
            EXPECT_TRUE(f.seen.empty()) << f.seen.front().who.toStdString();
            continue;
        }
        ASSERT_EQ(f.seen.size(), 1u);
        EXPECT_EQ(f.seen[0].who, c.who);
        EXPECT_FLOAT_EQ(f.seen[0].x, c.x);
        EXPECT_FLOAT_EQ(f.seen[0].y, c.y);
    }

    // In a scale of the form's own, the image's distances from its corner come in its units:
    // 100 units across the form's 312 pixels, 50 down its 213.
    f.scale(0, 0, 100, 50);
    f.seen.clear();
    QTest::mouseMove(run->window()->windowHandle(), QPoint(32 + 78, 24 + 64));
    QTest::mouseMove(run->window()->windowHandle(), QPoint(32 + 39, 24 + 64));
    run->settle();
    ASSERT_FALSE(f.seen.empty());
    EXPECT_EQ(f.seen.back().who, "Image1");
    EXPECT_NEAR(f.seen.back().x, 39 * 100.0 / f.pixels().width(), 1e-3);
    EXPECT_NEAR(f.seen.back().y, 64 * 50.0 / f.pixels().height(), 1e-3);
}

namespace {

// Every press, release and click of the form, an image, a label and a button, in order.
class Clicks : public Form {
public:
    Clicks() : Form("Form1")
    {
        design(4680, 3195).caption("Clicks");
        Image1.design(480, 360, 1050, 1440);
        Label1.design(480, 2160, 2175, 375).caption("Label1");
        Command1.design(2880, 360, 1200, 495).caption("Command1");
        watch("Form1", onMouseDown, onMouseUp, onClick, onDblClick);
        watch("Image1", Image1.onMouseDown, Image1.onMouseUp, Image1.onClick, Image1.onDblClick);
        Label1.onClick = [this] { log.push_back("Label1.Click"); };
        Command1.onClick = [this] { log.push_back("Command1.Click"); };
    }
    Image Image1{*this, "Image1"};
    Label Label1{*this, "Label1"};
    CommandButton Command1{*this, "Command1"};
    QStringList log;

private:
    void watch(const QString& who, MouseHandler& down, MouseHandler& up, std::function<void()>& click,
               std::function<void()>& dblClick)
    {
        down = [this, who](int16_t, int16_t, float, float) { log.push_back(who + ".MouseDown"); };
        up = [this, who](int16_t, int16_t, float, float) { log.push_back(who + ".MouseUp"); };
        click = [this, who] { log.push_back(who + ".Click"); };
        dblClick = [this, who] { log.push_back(who + ".DblClick"); };
    }
};

} // namespace

TEST(MouseRouting, ASecondPressSoonAfterTheFirstIsAPressAndItsReleaseAClick)
{
    auto run = ProgramRun::startForm<Clicks>("clicks");
    Clicks& f = run->form<Clicks>();
    // The image covers pixels 32 to 101 across and 24 to 119 down, the label 32 to 176 across
    // and 144 to 168 down, the button 192 to 271 across and 24 to 56 down.
    const char* formTwice =
        "Form1.MouseDown Form1.MouseUp Form1.Click Form1.MouseDown Form1.DblClick Form1.MouseUp Form1.Click";
    const char* formClicks = "Form1.MouseDown Form1.MouseUp Form1.Click Form1.MouseDown Form1.MouseUp Form1.Click";
    struct Case {
        const char* what;
        QPoint first, second;
        int apart;
        const char* log;
    } cases[] = {
        {"the form, 250 ms apart", QPoint(250, 150), QPoint(250, 150), 250, formTwice},
        {"the form, past the interval", QPoint(250, 150), QPoint(250, 150), 450, formClicks},
        {"the form, too far from the first", QPoint(250, 150), QPoint(260, 150), 100, formClicks},
        {"an image, 150 ms apart", QPoint(50, 50), QPoint(50, 50), 150,
         "Image1.MouseDown Image1.MouseUp Image1.Click Image1.MouseDown Image1.DblClick Image1.MouseUp Image1.Click"},
        {"the image, then the form two pixels right of it", QPoint(100, 50), QPoint(102, 50), 150,
         "Image1.MouseDown Image1.MouseUp Image1.Click Form1.MouseDown Form1.DblClick Form1.MouseUp Form1.Click"},
        {"a label", QPoint(60, 150), QPoint(60, 150), 150, "Label1.Click Label1.Click"},
        {"a button", QPoint(230, 40), QPoint(230, 40), 150, "Command1.Click Command1.Click"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.log.clear();
        run->clickTwice(run->window(), c.first, c.second, c.apart);
        EXPECT_EQ(f.log.join(' '), QString(c.log));
    }
}
