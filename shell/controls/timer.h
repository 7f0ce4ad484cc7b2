#pragma once
#include "../control.h"

#include <QPointer>
#include <QTimer>

namespace shell {

// A timer: while Enabled and Interval above 0 it raises Timer every Interval milliseconds.
// A tick that falls due while a handler runs waits until the handler returns (or calls
// DoEvents); ticks missed meanwhile are not made up.
class Timer : public Control {
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("timer"); }

    int interval();
    void setInterval(int milliseconds);
    bool enabled() override;
    void setEnabled(bool on) override;

    std::function<void()> onTimer;

protected:
    QWidget* create(QWidget* parent) override;
    void release() override;

private:
    bool live();
    void apply();
    QPointer<QTimer> timer_;
    int interval_ = 0;
    bool enabled_ = true;
};

} // namespace shell
