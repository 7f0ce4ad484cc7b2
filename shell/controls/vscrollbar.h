#pragma once
#include "control.h"

namespace shell {

// A vertical scroll bar, its minimum at the top. Value stays within Min to Max; an arrow
// click moves it by SmallChange, a click in the track by LargeChange. Change follows each
// change, for a dragged thumb once on release; setting Value, Min or Max from code raises
// it at once where the value changes.
class VScrollBar : public Control {
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("vertical scroll bar"); }

    int value();
    void setValue(int v);
    int min();
    void setMin(int v);
    int max();
    void setMax(int v);
    int smallChange();
    void setSmallChange(int v);
    int largeChange();
    void setLargeChange(int v);

    std::function<void()> onChange;
    // The thumb is being dragged.
    std::function<void()> onScroll;

protected:
    QWidget* create(QWidget* parent) override;

private:
    void setRange(int min, int max);
};

} // namespace shell
