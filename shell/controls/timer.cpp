#include "timer.h"
#include "../form.h"

namespace shell {

QWidget* Timer::create(QWidget* parent)
{
    interval_ = design_.interval.value_or(0);
    enabled_ = design_.enabled.value_or(true);
    timer_ = new QTimer(parent);
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { fire(onTimer); });
    apply();
    return nullptr;
}

void Timer::release()
{
    delete timer_.data();
    timer_ = nullptr;
}

bool Timer::live()
{
    widget(); // the first touch loads the form
    return timer_ != nullptr;
}

void Timer::apply()
{
    if (!timer_)
        return;
    if (enabled_ && interval_ > 0)
        timer_->start(interval_);
    else
        timer_->stop();
}

int Timer::interval()
{
    live();
    return interval_;
}

void Timer::setInterval(int milliseconds)
{
    if (milliseconds < 0 || milliseconds > 65535)
        raise(ErrorCode::InvalidPropertyValue);
    if (!live())
        return;
    interval_ = milliseconds;
    apply();
}

bool Timer::enabled()
{
    live();
    return enabled_;
}

void Timer::setEnabled(bool on)
{
    if (!live())
        return;
    enabled_ = on;
    apply();
}

} // namespace shell
