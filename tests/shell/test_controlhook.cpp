// A control's widget may outlive the control: the window is deleted once the event loop comes
// back to it, after the program and its forms are gone. Events that its destruction sends
// (a layout among the children reports its removal) must not reach the control any more; the
// sanitizer build sees it if they do.

#include <shell.h>
#include <testing/programrun.h>

#include <QHBoxLayout>
#include <QLabel>
#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ProgramRun;

namespace {

class Laid : public Control {
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("laid out"); }

protected:
    QWidget* create(QWidget* parent) override
    {
        auto* w = new QWidget(parent);
        auto* row = new QHBoxLayout(w);
        row->addWidget(new QLabel(QStringLiteral("a"), w));
        row->addWidget(new QLabel(QStringLiteral("b"), w));
        return w;
    }
};

class HookForm : public Form {
public:
    HookForm() : Form("Form1")
    {
        design(3000, 2000).caption("Form1");
        Box.design(120, 120, 2000, 400);
    }
    Laid Box{*this, "Box"};
};

} // namespace

TEST(ControlHook, AWidgetDeletedAfterItsControlSendsItNothing)
{
    auto run = ProgramRun::startForm<HookForm>("hook");
    ASSERT_NE(run->window(), nullptr);
    run->clickAt(run->control("Box").widget(), QPoint(5, 5));
    run.reset(); // the forms go first, the window with its layout afterwards
    SUCCEED();
}
