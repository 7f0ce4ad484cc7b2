#include "timer.h"
#include "form.h"
#include "eventframe.h"

#include <algorithm>
#include <vector>

namespace shell {

namespace {

struct ManualClock {
    bool on = false;
    long long now = 0;
    std::vector<Timer*> live; // timers whose form is loaded
};

ManualClock& manual()
{
    static ManualClock clock;
    return clock;
}

} // namespace

QWidget* Timer::create(QWidget* parent)
{
    interval_ = design_.interval.value_or(0);
    enabled_ = design_.enabled.value_or(true);
    timer_ = new QTimer(parent);
    timer_->setTimerType(Qt::PreciseTimer);
    // A tick that waits for the running handler (or a message box) comes once, and not at
    // all when the timer was stopped meanwhile.
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
        if (!onTimer)
            return trace::unanswered(site("Timer"));
        EventFrame::current().dispatchTick(
            this,
            [this] {
                if (timer_ && timer_->isActive() && onTimer)
                    trace::run(site("Timer"), {}, onTimer);
            },
            procedure("Timer"));
    });
    manual().live.push_back(this);
    apply();
    return nullptr;
}

Timer::~Timer()
{
    std::erase(manual().live, this);
    // The form's window may outlive this object for a moment: no tick may reach it.
    delete timer_.data();
}

void Timer::release()
{
    std::erase(manual().live, this);
    due_ = -1;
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
    if (manual().on) {
        timer_->stop();
        due_ = enabled_ && interval_ > 0 ? manual().now + interval_ : -1;
        return;
    }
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

void Timer::useManualClock(bool on)
{
    manual().on = on;
    manual().now = 0;
    for (Timer* t : manual().live)
        t->apply();
}

void Timer::advanceClock(int milliseconds)
{
    ManualClock& clock = manual();
    const long long until = clock.now + std::max(0, milliseconds);
    for (;;) {
        Timer* next = nullptr;
        for (Timer* t : clock.live)
            if (t->due_ >= 0 && t->due_ <= until && (!next || t->due_ < next->due_))
                next = t;
        if (!next)
            break;
        clock.now = next->due_;
        next->due_ += next->interval_;
        next->fire("Timer", next->onTimer);
    }
    clock.now = until;
}

} // namespace shell
