/*
 * Talks to the X server over Qt's own xcb connection, and falls back to fixed answers where there
 * is none or the build has no xcb. The free functions send a request or wait for a reply about one
 * widget's native window. The rest is a listener table keyed by window id: watch() fills it and
 * installs one application-wide native event filter, which looks up each notice's window there and
 * calls the listener before Qt handles the event. The table holds plain pointers, so a listener
 * must call forget() before it goes away.
 */
#include "x11window.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef SHELL_HAVE_XCB
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>
#endif

namespace shell {

void skipTaskbar(QWidget* widget, bool mapped)
{
#ifdef SHELL_HAVE_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();
    // Waits for the server's reply, one round trip for each name. The 0 lets the server create an
    // atom that does not exist yet; a failed request gives XCB_ATOM_NONE. The reply is malloc'ed
    // by xcb, hence free().
    const auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    };
    const xcb_atom_t state = atom("_NET_WM_STATE");
    const xcb_atom_t skip = atom("_NET_WM_STATE_SKIP_TASKBAR");
    const auto window = xcb_window_t(widget->winId());
    if (!mapped) {
        // Append rather than replace, so that states already set on the window stay.
        xcb_change_property(c, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 1, &skip);
    } else {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = window;
        e.type = state;
        e.data.data32[0] = 1; // add
        e.data.data32[1] = skip;
        e.data.data32[3] = 1; // asked by an application
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        // The message names the widget's window but goes to the root: the window manager selects
        // substructure redirection there, and so receives it.
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
    }
    // xcb only queues requests that have no reply to wait for; without the flush the change could
    // sit in the buffer.
    xcb_flush(c);
#else
    Q_UNUSED(widget);
    Q_UNUSED(mapped);
#endif
}

std::optional<QMargins> frameExtents(QWidget* widget)
{
#ifdef SHELL_HAVE_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return std::nullopt;
    xcb_connection_t* c = x11->connection();
    const char* name = "_NET_FRAME_EXTENTS";
    // The 1 asks for an existing atom only. If nothing on this server has ever used the name, no
    // window can carry the property, and the function ends without asking for it.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name),
                                                          nullptr);
    const xcb_atom_t property = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    if (property == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(widget->winId()), property, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::optional<QMargins> extents;
    // Four 32-bit values make 16 bytes. A missing property comes back with format 0, so it leaves
    // the result empty, as a failed request does.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        // The property's order differs from QMargins' left, top, right, bottom, hence the swapped
        // middle indices: 1, 2, 30, 4 on the window becomes QMargins(1, 30, 2, 4).
        extents = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3])); // left, right, top, bottom
    }
    std::free(reply);
    return extents;
#else
    Q_UNUSED(widget);
    return std::nullopt;
#endif
}

bool viewable(QWidget* widget)
{
#ifdef SHELL_HAVE_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return true;
    xcb_connection_t* c = x11->connection();
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, xcb_window_t(widget->winId())), nullptr);
    // A failed query counts as shown, the same answer as without an X connection.
    const bool shown = !reply || reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return shown;
#else
    Q_UNUSED(widget);
    return true;
#endif
}

#ifdef SHELL_HAVE_XCB

namespace {

class ServerEventFilter : public QAbstractNativeEventFilter {
public:
    // Returns false on every path, so Qt still processes each event after the listener has heard
    // of it.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* e = static_cast<const xcb_generic_event_t*>(message);
        // The top bit of the response type marks an event made by a client's SendEvent. It is
        // masked off below to get the event's kind, so map and unmap notices reach the listener
        // from either origin, while the other kinds must come from the server.
        const bool fromServer = (e->response_type & 0x80) == 0;
        switch (e->response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
            if (ServerWindowListener* f = listenerOf(reinterpret_cast<const xcb_map_notify_event_t*>(e)->window))
                f->windowMapped();
            break;
        case XCB_UNMAP_NOTIFY:
            if (ServerWindowListener* f = listenerOf(reinterpret_cast<const xcb_unmap_notify_event_t*>(e)->window))
                f->windowUnmapped();
            break;
        case XCB_DESTROY_NOTIFY:
            // A notice another client sent (not the server) destroys nothing.
            if (ServerWindowListener* f = listenerOf(reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window);
                f && fromServer)
                f->windowDestroyed();
            break;
        case XCB_CONFIGURE_NOTIFY:
            if (const auto* x = reinterpret_cast<const xcb_configure_notify_event_t*>(e); fromServer)
                if (ServerWindowListener* f = listenerOf(x->window))
                    f->windowConfigured(QSize(x->width, x->height));
            break;
        case XCB_EXPOSE:
            if (const auto* x = reinterpret_cast<const xcb_expose_event_t*>(e); fromServer)
                if (ServerWindowListener* f = listenerOf(x->window))
                    f->windowExposed(QRect(x->x, x->y, x->width, x->height), x->count == 0);
            // A count of 0 means no more expose events follow in this series, which the listener
            // gets as its "last" flag.
            break;
        default: break;
        }
        return false;
    }

    static std::vector<std::pair<xcb_window_t, ServerWindowListener*>>& all()
    {
        static std::vector<std::pair<xcb_window_t, ServerWindowListener*>> windows;
        return windows;
    }
    // The search is over before the listener is called, so a callback may itself call watch() or
    // forget() and change the table.
    static ServerWindowListener* listenerOf(xcb_window_t window)
    {
        for (const auto& w : all())
            if (w.first == window)
                return w.second;
        return nullptr;
    }
    bool installed = false;
};

ServerEventFilter& filter()
{
    static ServerEventFilter events;
    return events;
}

} // namespace

bool ServerEvents::watch(ServerWindowListener& listener, QWidget* window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    ServerEventFilter& events = filter();
    if (!events.installed) {
        QCoreApplication::instance()->installNativeEventFilter(&events);
        events.installed = true;
    }
    // Drops the listener's earlier entry first, so that it has at most one window.
    forget(listener);
    // The id is stored as it is now; a widget that gets a new native window has to be watched
    // again. winId() creates the native window if there is none yet.
    ServerEventFilter::all().push_back({xcb_window_t(window->winId()), &listener});
    return true;
}

void ServerEvents::forget(ServerWindowListener& listener)
{
    std::erase_if(ServerEventFilter::all(), [&listener](const auto& w) { return w.second == &listener; });
}

#else

bool ServerEvents::watch(ServerWindowListener&, QWidget*)
{
    return false;
}

void ServerEvents::forget(ServerWindowListener&) {}

#endif

} // namespace shell
