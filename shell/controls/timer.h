#pragma once
#include "control.h"

#include <QPointer>
#include <QTimer>

namespace shell {

// A timer: while Enabled and Interval above 0 it raises Timer every Interval milliseconds.
// A tick that falls due while a handler runs waits until the handler returns (or calls
// DoEvents); ticks missed meanwhile are not made up.
class Timer : public Control {
public:
    using Control::Control;
    ~Timer() override;
    QString kind() const override { return QStringLiteral("timer"); }

    int interval();
    void setInterval(int milliseconds);
    bool enabled() override;
    void setEnabled(bool on) override;

    std::function<void()> onTimer;

    // Tests drive time by hand: while the manual clock is on, no timer ticks by itself, and
    // advanceClock() moves the clock on by the given time, raising every tick that falls due
    // meanwhile, in the order they fall due, each through the handler boundary.
    static void useManualClock(bool on);
    static void advanceClock(int milliseconds);

protected:
    QWidget* create(QWidget* parent) override;
    void release() override;

private:
    bool live();
    void apply();
    QPointer<QTimer> timer_;
    int interval_ = 0;
    bool enabled_ = true;
    // The manual clock's time of the next tick, or -1 when none is due.
    long long due_ = -1;
};

} // namespace shell
