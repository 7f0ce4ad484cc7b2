#include "eventwait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <algorithm>

namespace shell {

bool waitForEvents(const std::function<bool()>& done, int timeoutMs, int recheckMs)
{
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    // Wakes the wait at the deadline (or the next recheck) when no event comes before it.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    for (;;) {
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        const qint64 left = std::max<qint64>(1, deadline.remainingTime());
        wake.start(int(recheckMs > 0 ? std::min<qint64>(left, recheckMs) : left));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

} // namespace shell
