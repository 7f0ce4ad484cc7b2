#pragma once
// What wipes direct drawing, decided from what the window system tells about a window, never
// from a quiet period.
//
// An X server sends Expose exactly where a window's contents are gone: the parts that come
// out from under another window, that come back on screen, or that the window grew by. So an
// Expose of the server loses the direct drawing there, with two exceptions: the series of
// exposures that follows each mapping of the window (Show, or a restore from minimised)
// paints a window that nobody has seen yet, and the parts a resize adds are exposed after
// the resize, which lost the direct drawing itself (the surface starts again at its new
// size): what the program drew once Show or the resize was done stays. A window that was
// unmapped after it had been shown (minimised, hidden) has lost all of it when it comes
// back. Exposures that another program sends, not the server, lose nothing.

#include <QRegion>
#include <QSize>

namespace shell {

class ExposureRule {
public:
    // The window was mapped at this size; true where everything drawn on it is lost.
    bool mapped(QSize size);
    // The window was unmapped (minimised or hidden).
    void unmapped();
    // The server reports the window's size (a ConfigureNotify).
    void configured(QSize size);
    // An Expose of the server; last is true for the last of a series (its count is 0).
    // Gives the area whose direct drawing is lost.
    QRegion exposed(const QRect& area, bool last);
    // The window is gone; a new one starts afresh.
    void reset() { *this = ExposureRule(); }

private:
    bool shown_ = false;
    bool unmapped_ = false;
    bool mappingSeries_ = false;
    QSize size_;
    // What a resize added and the server has not exposed yet.
    QRegion grown_;
};

} // namespace shell
