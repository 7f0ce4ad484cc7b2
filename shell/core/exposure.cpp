/*
 * Follows one window through mapping, resizing and exposure to tell which direct drawing is lost.
 */
#include "exposure.h"

namespace shell {

bool ExposureRule::mapped(QSize size)
{
    const bool lost = shown_ && unmapped_;
    shown_ = true;
    unmapped_ = false;
    mappingSeries_ = true;
    size_ = size;
    grown_ = {};
    return lost;
}

void ExposureRule::unmapped()
{
    if (shown_)
        unmapped_ = true;
    mappingSeries_ = false;
    grown_ = {};
}

void ExposureRule::configured(QSize size)
{
    if (size == size_)
        return;
    if (size_.isValid())
        grown_ += QRegion(0, 0, size.width(), size.height()) - QRegion(0, 0, size_.width(), size_.height());
    // Shrinking again drops pending strips outside the new size: widths 100, 150, then 120 leave
    // columns 100–119 pending.
    grown_ &= QRegion(0, 0, size.width(), size.height());
    size_ = size;
}

QRegion ExposureRule::exposed(const QRect& area, bool last)
{
    if (mappingSeries_) {
        if (last)
            mappingSeries_ = false;
        return {};
    }
    const QRegion lost = QRegion(area) - grown_;
    // Each added part is excused once; a second Expose there counts as a loss.
    grown_ -= area;
    return lost;
}

} // namespace shell
