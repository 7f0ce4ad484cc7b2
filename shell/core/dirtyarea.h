#pragma once
// The part of a surface drawn since it last reached the screen. It is kept as a region of small
// boxes along what was drawn (not one bounding box), so that a diagonal line across the window
// flushes a narrow band; each new box is first merged into the one before when the two overlap
// without their union growing past them, so that a gradient's thousands of columns make one
// box and the region is touched only when a box lies apart.

#include <QPointF>
#include <QRect>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace shell {

class DirtyArea {
public:
    // Pixels drawn, already clipped to the surface.
    void add(const QRect& box)
    {
        if (box.isEmpty())
            return;
        if (last_.isEmpty()) {
            last_ = box;
            return;
        }
        const QRect both = last_.united(box);
        if (area(both) <= area(last_) + area(box)) {
            last_ = both;
        } else {
            region_ += last_;
            last_ = box;
        }
    }
    bool isEmpty() const { return last_.isEmpty() && region_.isEmpty(); }
    // What the window system repainted is no longer waiting for the flush.
    void subtract(const QRegion& repainted)
    {
        settle();
        region_ -= repainted;
    }
    QRegion region() const { return last_.isEmpty() ? region_ : region_ + last_; }
    // The whole area, which then starts anew.
    QRegion take()
    {
        settle();
        QRegion all;
        all.swap(region_);
        return all;
    }
    void clear()
    {
        region_ = {};
        last_ = {};
    }

    // The boxes along a segment drawn with a pen of the given width, in pixels, handed to
    // `box` one by one: one box along an axis, otherwise a chain of boxes over pieces of at
    // most 48 pixels.
    template <class Box>
    static void alongSegment(QPointF a, QPointF b, int penWidth, Box&& box)
    {
        const int pad = penWidth / 2 + 2;
        if (a.x() == b.x() || a.y() == b.y()) {
            box(QRect(QPoint(int(std::floor(std::min(a.x(), b.x()))), int(std::floor(std::min(a.y(), b.y())))),
                      QPoint(int(std::ceil(std::max(a.x(), b.x()))), int(std::ceil(std::max(a.y(), b.y())))))
                    .adjusted(-pad, -pad, pad, pad));
            return;
        }
        const double length = std::max(std::fabs(b.x() - a.x()), std::fabs(b.y() - a.y()));
        const int pieces = std::max(1, int(std::ceil(length / 48.0)));
        for (int k = 0; k < pieces; ++k) {
            const QPointF p = a + (b - a) * (double(k) / pieces);
            const QPointF q = a + (b - a) * (double(k + 1) / pieces);
            box(QRectF(p, q).normalized().toAlignedRect().adjusted(-pad, -pad, pad, pad));
        }
    }

private:
    static qint64 area(const QRect& b) { return qint64(b.width()) * b.height(); }
    void settle()
    {
        if (!last_.isEmpty()) {
            region_ += last_;
            last_ = {};
        }
    }

    QRegion region_;
    QRect last_;
};

} // namespace shell
