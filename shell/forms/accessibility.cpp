#include "accessibility.h"

#include "control.h"
#include "surface.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

#include <limits>

namespace shell {

namespace {

// How far a label may be from the control it names, in pixels: beside it on the left, or just
// above or below it.
constexpr int besideGap = 160;
constexpr int aboveGap = 60;

QAccessibleInterface* surfaceAsCanvas(const QString& className, QObject* object)
{
    // Surfaces have no meta-object of their own: they show up as frames.
    if (className != QLatin1String("QFrame"))
        return nullptr;
    auto* surface = dynamic_cast<SurfaceWidget*>(object);
    // A form's own window stays a window to a listener.
    if (!surface || surface->isWindow())
        return nullptr;
    return new QAccessibleWidget(surface, QAccessible::Canvas);
}

bool overlaps(int a1, int a2, int b1, int b2)
{
    return a1 < b2 && b1 < a2;
}

// The label that names `c`: the nearest one beside it on the left, or else just above it, or
// else just below it (a caption under a scroll bar).
QLabel* labelFor(const ListenerControl& c, const std::vector<ListenerControl>& all)
{
    const QRect r = c.outer->geometry();
    QLabel* best = nullptr;
    int bestScore = std::numeric_limits<int>::max();
    for (const ListenerControl& l : all) {
        auto* label = l.isLabel ? qobject_cast<QLabel*>(l.outer) : nullptr;
        if (!label || label->parentWidget() != c.outer->parentWidget() || label->buddy()
            || label->text().contains(QLatin1Char('&')) || label->text().trimmed().isEmpty())
            continue;
        const QRect lr = label->geometry();
        int score = std::numeric_limits<int>::max();
        if (overlaps(lr.top(), lr.bottom() + 1, r.top(), r.bottom() + 1) && lr.right() <= r.left() + 2
            && r.left() - lr.right() <= besideGap)
            score = r.left() - lr.right();
        else if (overlaps(lr.left(), lr.right() + 1, r.left(), r.right() + 1) && lr.bottom() <= r.top() + 2
                 && r.top() - lr.bottom() <= aboveGap)
            score = besideGap + r.top() - lr.bottom(); // beside comes first
        else if (overlaps(lr.left(), lr.right() + 1, r.left(), r.right() + 1) && lr.top() + 2 >= r.bottom()
                 && lr.top() - r.bottom() <= aboveGap)
            score = besideGap + aboveGap + lr.top() - r.bottom();
        if (score < bestScore) {
            bestScore = score;
            best = label;
        }
    }
    return best;
}

} // namespace

void nameForListeners(const std::vector<ListenerControl>& controls)
{
    static const bool installed = [] {
        QAccessible::installFactory(surfaceAsCanvas);
        return true;
    }();
    (void)installed;

    for (const ListenerControl& c : controls) {
        if (!c.outer || !c.input || c.isLabel)
            continue;
        if (const auto& name = c.control->designed().accessibleName) {
            c.input->setAccessibleName(*name);
            continue;
        }
        if (c.input->focusPolicy() == Qt::NoFocus || !c.input->accessibleName().isEmpty())
            continue;
        if (QLabel* label = labelFor(c, controls))
            label->setBuddy(c.input);
        else if (dynamic_cast<SurfaceWidget*>(c.input))
            c.input->setAccessibleName(QStringLiteral("Рисунок"));
    }
}

} // namespace shell
