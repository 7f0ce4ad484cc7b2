#pragma once
// The X11 calls that Qt has no call for: keeping a window off the task bar, the frame the
// window manager put around a window, and what the X server tells about a window before Qt
// reads it. Off X11 (the offscreen platform) each does nothing.

#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace shell {

// Keeps a window off the task bar through the window manager's skip-taskbar state. Before
// the window is mapped the state goes on the window itself (Qt keeps it when it maps the
// window); once mapped the window manager is asked, as it owns the state then.
void skipTaskbar(QWidget* widget, bool mapped);

// The frame the window manager has put around the window, as it tells on the window
// (_NET_FRAME_EXTENTS); nothing where it has not (yet), or off X11.
std::optional<QMargins> frameExtents(QWidget* widget);

// Whether the X server shows the window: mapped, and so are the frame the window manager has
// put it in and every other window above it (its map state is "viewable"). Qt takes the
// window's own MapNotify for its exposure, which comes before the window manager maps the
// frame. Off X11 the window system's exposure is all there is: true.
bool viewable(QWidget* widget);

// What the X server tells about a watched window (mapped, unmapped, destroyed, configured,
// exposed), handed over before Qt reads it: Qt exposes a window on its own when the server
// maps it, and so its exposures cannot tell a mapping from contents that are gone.
class ServerWindowListener {
public:
    virtual void windowMapped() = 0;
    virtual void windowUnmapped() = 0;
    // Only another client destroys a watched window: its owner stops watching it before it
    // lets Qt destroy it.
    virtual void windowDestroyed() = 0;
    virtual void windowConfigured(QSize size) = 0;
    virtual void windowExposed(const QRect& rect, bool last) = 0;

protected:
    ~ServerWindowListener() = default;
};

namespace ServerEvents {
// Starts watching the window for the listener (in place of any window it watched);
// false where the windows are not on an X server.
bool watch(ServerWindowListener& listener, QWidget* window);
void forget(ServerWindowListener& listener);
} // namespace ServerEvents

} // namespace shell
