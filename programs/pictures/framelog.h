#pragma once
// What the dancing-picture tests read off the window: which of the three frames a picture box
// shows at each of its repaints, and the area each repaint covers. Each frame file has a
// background of its own, which the box's top-left pixel shows.

#include <picturebox.h>

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QPointer>
#include <QRect>

#include <vector>

namespace dancetest {

inline const QRgb Cpp1 = qRgb(255, 255, 192);
inline const QRgb Cpp2 = qRgb(192, 255, 255);
inline const QRgb Cpp3 = qRgb(255, 208, 224);

// 1, 2 or 3 for the frame whose background the pixel is; 0 for none of them.
inline int frameOf(QRgb pixel)
{
    pixel |= 0xFF000000u;
    return pixel == Cpp1 ? 1 : pixel == Cpp2 ? 2 : pixel == Cpp3 ? 3 : 0;
}

class FrameLog : public QObject {
public:
    explicit FrameLog(shell::PictureBox& box) : box_(box), widget_(box.widget()) { widget_->installEventFilter(this); }
    ~FrameLog() override
    {
        if (widget_)
            widget_->removeEventFilter(this);
    }
    std::vector<int> frames;
    std::vector<QRect> areas;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            if (const int frame = frameOf(box_.pixels().pixel(0, 0))) {
                frames.push_back(frame);
                areas.push_back(static_cast<QPaintEvent*>(event)->region().boundingRect());
            }
        }
        return false;
    }

private:
    shell::PictureBox& box_;
    QPointer<QWidget> widget_;
};

} // namespace dancetest
