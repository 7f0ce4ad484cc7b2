/*
 * Backs the control with a vertical QScrollBar, which alone holds the value, range and steps. User
 * movement reaches the Change and Scroll handlers through Qt's signals, while setValue() and
 * setRange() block those signals and raise Change themselves. When live() gives no widget, getters
 * return fixed defaults and setters change nothing.
 */
#include "vscrollbar.h"

#include <QScrollBar>

namespace shell {

namespace {
bool inRange(int v)
{
    return v >= -32768 && v <= 32767;
}
} // namespace

QWidget* VScrollBar::create(QWidget* parent)
{
    auto* s = new QScrollBar(Qt::Vertical, parent);
    // The range comes first because Qt clamps a value to the range in force. The signals are
    // connected last, so these starting values raise no Change.
    s->setRange(design_.min.value_or(0), design_.max.value_or(32767));
    s->setSingleStep(design_.smallChange.value_or(1));
    s->setPageStep(design_.largeChange.value_or(1));
    s->setValue(design_.value.value_or(design_.min.value_or(0)));
    // A dragged thumb reports its value once, on release.
    s->setTracking(false);
    s->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(s, &QScrollBar::valueChanged, s, [this] { fire("Change", onChange); });
    QObject::connect(s, &QScrollBar::sliderMoved, s, [this] { fire("Scroll", onScroll); });
    return s;
}

int VScrollBar::value()
{
    auto* s = live<QScrollBar>();
    return s ? s->value() : 0;
}

void VScrollBar::setValue(int v)
{
    auto* s = live<QScrollBar>();
    if (!s)
        return;
    if (v < s->minimum() || v > s->maximum())
        raise(ErrorCode::InvalidPropertyValue);
    if (v == s->value())
        return;
    {
        // Unblocked, valueChanged would also run the handler through the connection made in
        // create(), giving two Change events for one assignment.
        const QSignalBlocker block(s);
        s->setValue(v);
    }
    fireNested("Change", onChange);
}

void VScrollBar::setRange(int min, int max)
{
    auto* s = live<QScrollBar>();
    if (!s)
        return;
    if (!inRange(min) || !inRange(max))
        raise(ErrorCode::InvalidPropertyValue);
    const int before = s->value();
    {
        const QSignalBlocker block(s);
        // A maximum below the minimum is lifted to it: setMin(200) with a maximum of 100 gives 200
        // to 200. Qt then moves the value into the new range.
        s->setRange(min, std::max(min, max));
    }
    if (s->value() != before)
        fireNested("Change", onChange);
}

int VScrollBar::min()
{
    auto* s = live<QScrollBar>();
    return s ? s->minimum() : 0;
}

void VScrollBar::setMin(int v)
{
    setRange(v, max());
}

int VScrollBar::max()
{
    auto* s = live<QScrollBar>();
    return s ? s->maximum() : 0;
}

void VScrollBar::setMax(int v)
{
    setRange(min(), v);
}

int VScrollBar::smallChange()
{
    auto* s = live<QScrollBar>();
    return s ? s->singleStep() : 1;
}

void VScrollBar::setSmallChange(int v)
{
    if (v < 1 || !inRange(v))
        raise(ErrorCode::InvalidPropertyValue);
    if (auto* s = live<QScrollBar>())
        s->setSingleStep(v);
}

int VScrollBar::largeChange()
{
    auto* s = live<QScrollBar>();
    return s ? s->pageStep() : 1;
}

void VScrollBar::setLargeChange(int v)
{
    if (v < 1 || !inRange(v))
        raise(ErrorCode::InvalidPropertyValue);
    if (auto* s = live<QScrollBar>())
        s->setPageStep(v);
}

} // namespace shell
