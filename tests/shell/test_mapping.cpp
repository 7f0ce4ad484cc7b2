// Drawing done on a form right after Show stays on it until the window system repaints the
// window. Show returns once the window is mapped and painted; where the X server reports on
// the window, its events decide what is lost (see ExposureRule, tested on its own, and
// circledraw's and rgbtest's end-to-end tests). Here, on the offscreen platform, Qt's
// exposures decide: the first maps the window, later ones repaint it.

#include <shell.h>
#include <testing/programrun.h>

#include <QApplication>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ProgramRun;

namespace {

// Load shows the form, and Initialize draws on the visible window.
class DrawsInInitialize : public Form {
public:
    DrawsInInitialize() : Form("Form1")
    {
        design(3000, 1500).caption("Form1");
        onInitialize = [this] {
            setCaption("Mapped");
            box(0, 0, 1500, 750, RGB(0, 0, 255), true);
        };
        onLoad = [this] { show(); };
    }
};

// Load shows the form with a label on it.
class ShowsInLoad : public Form {
public:
    ShowsInLoad() : Form("Form1")
    {
        design(3000, 1500).caption("Form1");
        Label1.design(120, 120, 1500, 300).caption("Label1");
        onLoad = [this] { show(); };
    }
    Label Label1{*this, "Label1"};
};

// Counts the paints of the widgets of one name.
class PaintCount : public QObject {
public:
    explicit PaintCount(QString name) : name_(std::move(name)) {}
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        count += event->type() == QEvent::Paint && watched->objectName() == name_;
        return false;
    }

private:
    QString name_;
};

} // namespace

// Show paints the window once: Qt paints it whole as it handles the exposure, and painting it
// all again would only delay its look on the screen.
TEST(Mapping, ShowPaintsTheWindowOnce)
{
    PaintCount paints(QStringLiteral("Label1"));
    qApp->installEventFilter(&paints);
    const auto removed = qScopeGuard([&] { qApp->removeEventFilter(&paints); });
    auto run = ProgramRun::startForm<ShowsInLoad>("mapping");
    ASSERT_TRUE(run->form<ShowsInLoad>().isVisible());
    EXPECT_EQ(paints.count, 1);
}

TEST(Mapping, DrawingAfterShowSurvivesTheMappingButNotALaterRepaint)
{
    auto run = ProgramRun::startForm<DrawsInInitialize>("mapping");
    auto& f = run->form<DrawsInInitialize>();
    run->settle(60);
    ASSERT_TRUE(f.isVisible());
    EXPECT_EQ(f.pixels().pixel(10, 10) & 0xFFFFFF, 0x0000FFu) << "the mapping of the window wiped the drawing";

    // Once mapped, exposures are repaints: hidden and shown again, the drawing is gone...
    QWidget* w = run->window();
    w->hide();
    f.show();
    run->settle(30);
    EXPECT_EQ(f.pixels().pixel(10, 10) & 0xFFFFFF, toPixel(f.backColor()) & 0xFFFFFF);

    // ...and what is drawn after that stays again.
    f.box(0, 0, 1500, 750, RGB(255, 0, 0), true);
    run->settle(60);
    EXPECT_EQ(f.pixels().pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
}
