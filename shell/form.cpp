#include "form.h"
#include "accessibility.h"
#include "controls/commandbutton.h"
#include "eventwait.h"
#include "pointer.h"
#include "program.h"
#include "units.h"

#include <QApplication>
#include <QCloseEvent>
#include <QExposeEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#ifdef SHELL_HAVE_XCB
#include <QAbstractNativeEventFilter>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#endif

namespace shell {

namespace {

int16_t keyCode(const QKeyEvent* e)
{
    const int k = e->key();
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return int16_t(k);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return int16_t(112 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9; // Shift+Tab: Tab, with Shift in the shift state
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return int16_t(e->nativeVirtualKey() & 0xFF);
    }
}

// Keeps a window off the task bar through the window manager's skip-taskbar state. Before
// the window is mapped the state goes on the window itself (Qt keeps it when it maps the
// window); once mapped the window manager is asked, as it owns the state then. Only X11
// has such a state; elsewhere this does nothing.
void skipTaskbar(QWidget* widget, bool mapped)
{
#ifdef SHELL_HAVE_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();
    const auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    };
    const xcb_atom_t state = atom("_NET_WM_STATE");
    const xcb_atom_t skip = atom("_NET_WM_STATE_SKIP_TASKBAR");
    const auto window = xcb_window_t(widget->winId());
    if (!mapped) {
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
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
    }
    xcb_flush(c);
#else
    Q_UNUSED(widget);
    Q_UNUSED(mapped);
#endif
}

// The frame the window manager has put around the window, as it tells on the window
// (_NET_FRAME_EXTENTS); nothing where it has not (yet), or off X11.
std::optional<QMargins> frameExtents(QWidget* widget)
{
#ifdef SHELL_HAVE_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return std::nullopt;
    xcb_connection_t* c = x11->connection();
    const char* name = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t property = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    if (property == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(widget->winId()), property, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::optional<QMargins> extents;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        extents = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3])); // left, right, top, bottom
    }
    std::free(reply);
    return extents;
#else
    Q_UNUSED(widget);
    return std::nullopt;
#endif
}

// Whether the X server shows the window: mapped, and so are the frame the window manager has
// put it in and every other window above it (its map state is "viewable"). Qt takes the
// window's own MapNotify for its exposure, which comes before the window manager maps the
// frame. Off X11 the window system's exposure is all there is: true.
bool viewable(QWidget* widget)
{
#ifdef SHELL_HAVE_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return true;
    xcb_connection_t* c = x11->connection();
    xcb_get_window_attributes_reply_t* reply
        = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(widget->winId())), nullptr);
    const bool shown = !reply || reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return shown;
#else
    Q_UNUSED(widget);
    return true;
#endif
}

} // namespace

#ifdef SHELL_HAVE_XCB
// Hands what the X server tells about the forms' windows (mapped, unmapped, exposed) to their
// forms, before Qt reads it: Qt exposes a window on its own when the server maps it, and so
// its exposures cannot tell a mapping from contents that are gone.
class ServerEvents : public QAbstractNativeEventFilter {
public:
    // Starts watching the form's window; false where the windows are not on an X server.
    static bool watch(Form& form, QWidget* window)
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection())
            return false;
        static ServerEvents events;
        if (!events.installed_) {
            QCoreApplication::instance()->installNativeEventFilter(&events);
            events.installed_ = true;
        }
        forget(form);
        all().push_back({xcb_window_t(window->winId()), &form});
        return true;
    }
    static void forget(Form& form)
    {
        std::erase_if(all(), [&form](const auto& w) { return w.second == &form; });
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* e = static_cast<const xcb_generic_event_t*>(message);
        const bool fromServer = (e->response_type & 0x80) == 0;
        switch (e->response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
            if (Form* f = formOf(reinterpret_cast<const xcb_map_notify_event_t*>(e)->window))
                f->windowMapped();
            break;
        case XCB_UNMAP_NOTIFY:
            if (Form* f = formOf(reinterpret_cast<const xcb_unmap_notify_event_t*>(e)->window))
                f->windowUnmapped();
            break;
        case XCB_DESTROY_NOTIFY:
            // The form's own window is destroyed only by another client: the form stops
            // watching its window before it lets Qt destroy it. A notice another client sent
            // (not the server) destroys nothing.
            if (Form* f = formOf(reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window); f && fromServer)
                f->windowDestroyed();
            break;
        case XCB_CONFIGURE_NOTIFY:
            if (const auto* x = reinterpret_cast<const xcb_configure_notify_event_t*>(e); fromServer)
                if (Form* f = formOf(x->window))
                    f->windowConfigured(QSize(x->width, x->height));
            break;
        case XCB_EXPOSE:
            if (const auto* x = reinterpret_cast<const xcb_expose_event_t*>(e); fromServer)
                if (Form* f = formOf(x->window))
                    f->windowExposed(QRect(x->x, x->y, x->width, x->height), x->count == 0);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static std::vector<std::pair<xcb_window_t, Form*>>& all()
    {
        static std::vector<std::pair<xcb_window_t, Form*>> windows;
        return windows;
    }
    static Form* formOf(xcb_window_t window)
    {
        for (const auto& w : all())
            if (w.first == window)
                return w.second;
        return nullptr;
    }
    bool installed_ = false;
};
#else
class ServerEvents {
public:
    static bool watch(Form&, QWidget*) { return false; }
    static void forget(Form&) {}
};
#endif

// The window of a form: its client area is the form's drawing surface, its children the
// controls. It turns the window's own events into the form's.
class FormWindow : public SurfaceWidget {
public:
    FormWindow(Form& form, Qt::WindowFlags flags) : SurfaceWidget(form, nullptr), form_(form)
    {
        setWindowFlags(flags);
        setFrameStyle(QFrame::NoFrame);
        setMouseTracking(true);
        setAttribute(Qt::WA_KeyCompression, false);
    }

    void watchExposure()
    {
        if (QWindow* w = windowHandle())
            w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched == windowHandle()) {
            auto* e = static_cast<QExposeEvent*>(event);
            if (windowHandle()->isExposed()) {
                QT_WARNING_PUSH
                QT_WARNING_DISABLE_DEPRECATED
                form_.exposed(e->region());
                QT_WARNING_POP
            }
        }
        return false;
    }

    void closeEvent(QCloseEvent* event) override
    {
        // The form decides: Unload may cancel, and the window goes away through unload().
        event->ignore();
        form_.closeRequested();
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        pressed_ = e->button() == Qt::LeftButton;
        mouse(form_.onMouseDown, "MouseDown", e, button(e->button()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        mouse(form_.onMouseUp, "MouseUp", e, button(e->button()));
        if (pressed_ && e->button() == Qt::LeftButton)
            form_.fire("Click", form_.onClick);
        pressed_ = false;
    }
    // A second press within the double-click interval is still a press: MouseDown now, and
    // Click on its release, as for the first one; DblClick follows the press.
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        mousePressEvent(e);
        form_.fire("DblClick", form_.onDblClick);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const Qt::MouseButtons b = e->buttons();
        mouse(form_.onMouseMove, "MouseMove", e, int16_t((b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0)));
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        // Enter that no control used clicks the form's default button.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && CommandButton::clickDefault(form_))
            return;
        QWidget* focus = focusWidget();
        if (focus == nullptr || focus == this)
            key("KeyDown", form_.onKeyDown, e);
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        QWidget* focus = focusWidget();
        if (focus == nullptr || focus == this)
            key("KeyUp", form_.onKeyUp, e);
    }

    void changeEvent(QEvent* e) override
    {
        SurfaceWidget::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange) {
            const Qt::WindowStates s = windowState();
            form_.windowState_ = s & Qt::WindowMinimized ? 1 : (s & (Qt::WindowMaximized | Qt::WindowFullScreen) ? 2 : 0);
        }
    }

private:
    static int16_t button(Qt::MouseButton b)
    {
        return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0;
    }

    void mouse(const MouseHandler& handler, const char* event, QMouseEvent* e, int16_t buttons)
    {
        if (!handler && !trace::on())
            return;
        const QPointF at = form_.toUser(e->position());
        const float x = float(at.x());
        const float y = float(at.y());
        const int16_t shift = shiftState(e->modifiers());
        form_.fire(event, handler ? [handler, buttons, shift, x, y] { handler(buttons, shift, x, y); } : std::function<void()>(),
                   trace::Args::mouse(buttons, shift, x, y));
    }
    void key(const char* event, const KeyHandler& handler, QKeyEvent* e)
    {
        if (!handler && !trace::on())
            return;
        const int16_t code = keyCode(e);
        const int16_t shift = shiftState(e->modifiers());
        form_.fire(event, handler ? [handler, code, shift] { handler(code, shift); } : std::function<void()>(),
                   trace::Args::key(code, shift));
    }

    Form& form_;
    bool pressed_ = false;
};

Form::Form(QString name) : name_(std::move(name)) {}

Form::~Form()
{
    ServerEvents::forget(*this);
    if (window_) {
        for (Control* c : controls_)
            c->destroy();
        detachSurface();
        delete window_.data();
    }
}

DesignRow Form::design(int clientWidth, int clientHeight)
{
    design_.width = clientWidth;
    design_.height = clientHeight;
    return DesignRow(design_);
}

void Form::registerControl(Control* control)
{
    controls_.push_back(control);
}

void Form::unregisterControl(Control* control)
{
    std::erase(controls_, control);
}

Control* Form::control(const QString& name, int index) const
{
    for (Control* c : controls_)
        if (c->name() == name && c->index() == index)
            return c;
    return nullptr;
}

QWidget* Form::window() const
{
    return window_;
}

bool Form::touch()
{
    if (state_ == State::Loaded || state_ == State::Loading)
        return true;
    if (terminating_)
        return false;
    if (Program* program = Program::running(); !program || program->ending())
        return false;
    load();
    return true;
}

bool Form::ensureSurface()
{
    return touch();
}

void Form::load()
{
    state_ = State::Loading;
    const int border = design_.borderStyle.value_or(2);
    Qt::WindowFlags flags = Qt::Window;
    if (border == 0) {
        flags |= Qt::FramelessWindowHint;
    } else if (border == 1 || design_.maxButton || design_.minButton) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (design_.minButton.value_or(border != 1))
            flags |= Qt::WindowMinimizeButtonHint;
        if (design_.maxButton.value_or(border != 1))
            flags |= Qt::WindowMaximizeButtonHint;
    }

    auto* w = new FormWindow(*this, flags);
    window_ = w;
    w->setObjectName(name_);
    w->setWindowTitle(design_.caption.value_or(name_));
    const QSize client(twipsToPixels(design_.width), twipsToPixels(design_.height));
    w->resize(client);
    if (border == 1 || border == 3)
        w->setFixedSize(client);
    // An ordinary window that stays off the task bar: a tool window instead is one that the
    // window manager may refuse to make full screen.
    if (!design_.showInTaskbar.value_or(true))
        skipTaskbar(w, false);

    resetDrawingState();
    attachSurface(w, client);
    if (design_.backColor)
        setBackColor(*design_.backColor);
    if (design_.foreColor)
        setForeColor(*design_.foreColor);
    if (design_.font) {
        const FontSpec& f = *design_.font;
        if (!f.name.isEmpty())
            setFontName(f.name);
        if (f.size > 0)
            setFontSize(float(f.size));
        setFontBold(f.bold);
        setFontItalic(f.italic);
        setFontUnderline(f.underline);
    }
    if (design_.autoRedraw)
        setAutoRedraw(*design_.autoRedraw);
    if (design_.picture)
        Surface::setPicture(*design_.picture);
    windowState_ = design_.windowState.value_or(0);
    mousePointer_ = 0;
    mouseIcon_ = {};
    icon_ = {};

    for (Control* c : controls_) {
        QWidget* parent = w;
        if (c->designed().container && c->designed().container->widget_)
            parent = c->designed().container->widget_;
        c->instantiate(parent);
    }
    QWidget* previous = nullptr;
    bool anyFocus = false;
    for (Control* c : tabOrder()) {
        QWidget* input = c->widget_ ? c->inputWidget() : nullptr;
        if (!input || input->focusPolicy() == Qt::NoFocus)
            continue;
        anyFocus = true;
        if (previous)
            QWidget::setTabOrder(previous, input);
        previous = input;
    }
    // Without a control that can take the focus, the form itself receives the keyboard.
    w->setFocusPolicy(anyFocus ? Qt::NoFocus : Qt::StrongFocus);
    std::vector<ListenerControl> listened;
    for (Control* c : controls_)
        listened.push_back({c, c->widget_, c->widget_ ? c->inputWidget() : nullptr, c->kind() == QLatin1String("label")});
    nameForListeners(listened);

    if (trace::on())
        trace::step(&name_, "Load", {{"by", trace::runningHandler()}});
    fireNested("Load", onLoad);
    for (Control* c : controls_)
        if (c->widget_)
            c->loaded();
    if (state_ == State::Loading)
        state_ = State::Loaded;
}

bool Form::isVisible() const
{
    return window_ && window_->isVisible();
}

void Form::show()
{
    if (!touch())
        return;
    auto* w = static_cast<FormWindow*>(window_.data());
    if (!w || w->isVisible())
        return;
    if (trace::on())
        trace::step(&name_, "Show");
    watchedByServer_ = ServerEvents::watch(*this, w);
    applyWindowState();
    w->watchExposure();
    {
        // Input that comes while the window is being mapped waits, as it does while any
        // handler runs, and is handled once the running handler returns or yields.
        const Program::InputHold hold(Program::current());
        waitUntilExposed();
    }
    if (!window_)
        return;
    w->repaint();
    if (!design_.showInTaskbar.value_or(true))
        skipTaskbar(w, true);
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        w->raise();
    w->activateWindow();
    if (!shownOnce_)
        focusFirstControl();
    shownOnce_ = true;
    applyMousePointer();
}

void Form::waitUntilExposed()
{
    // Show returns with the window visible and painted: wait for the window system to map
    // it, and no longer. All events are read meanwhile (Qt would keep input it was told to
    // exclude in a queue it reads again only when the next event comes: a close request
    // could wait for the next mouse move), and the program holds back the handlers that
    // input raises. The server's own exposure of the new window may come after Show has
    // returned; it wipes nothing (see ExposureRule). A window manager that is busy can take
    // seconds to map a window; only one that never does is given up on. On X11 the window
    // counts as mapped once the server shows it (in the window manager's frame, which is
    // mapped after the window itself): a splash unloaded after Show leaves no moment without
    // a window. A minimised window is not shown, only mapped as an icon.
    const auto waiting = [this] {
        if (!window_ || !window_->windowHandle())
            return false;
        if (!window_->windowHandle()->isExposed())
            return true;
        return !window_->isMinimized() && !viewable(window_);
    };
    // The window manager's mapping of its frame makes the window viewable without an event
    // that reaches the program every time: the server is asked again every millisecond.
    waitForEvents([&] { return !waiting(); }, 30000, 1);
    exposureSeen_ = true;
}

void Form::exposed(const QRegion& region)
{
    // Without the server's word (the offscreen platform), Qt's exposures decide: the first
    // maps the window, later ones repaint what was covered, and direct drawing there is lost.
    if (watchedByServer_ || !exposureSeen_)
        return;
    if (moveEchoes_ > 0) {
        --moveEchoes_;
        return;
    }
    // A resize the form asked for cleared its surface at once (direct drawing is lost with
    // the resize itself); the window system's exposure of the whole window at that size
    // comes later and repaints it, keeping what the program has drawn since.
    if (!resizeEchoes_.empty() && window_ && region.boundingRect().topLeft() == QPoint(0, 0)) {
        const auto echo = std::find(resizeEchoes_.begin(), resizeEchoes_.end(), region.boundingRect().size());
        if (echo != resizeEchoes_.end()) {
            resizeEchoes_.erase(echo);
            window_->update(region);
            return;
        }
    }
    lose(region);
}

void Form::windowMapped()
{
    if (window_ && exposure_.mapped(window_->size() * window_->devicePixelRatio()))
        lose(QRegion(window_->rect()));
}

void Form::windowUnmapped()
{
    exposure_.unmapped();
}

void Form::windowDestroyed()
{
    // Another client destroyed the window (xdotool windowclose, a session tool). Nothing of it
    // is left to keep, so the form is unloaded at once without asking: Unload, whose Cancel
    // could not keep the window, is not raised. Where it was the last form the program ends,
    // as when the user closes it, also inside a handler that is waiting in DoEvents or in a
    // message box.
    if (!window_)
        return;
    destroyWindow();
    if (Program* program = Program::running())
        program->finishIfNoFormLeft();
}

void Form::windowConfigured(QSize size)
{
    exposure_.configured(size);
}

void Form::windowExposed(const QRect& rect, bool last)
{
    const QRegion lost = exposure_.exposed(rect, last);
    if (lost.isEmpty() || !window_)
        return;
    const qreal ratio = window_->devicePixelRatio();
    if (ratio == 1) {
        lose(lost);
        return;
    }
    QRegion scaled;
    for (const QRect& r : lost)
        scaled += QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio).toAlignedRect();
    lose(scaled);
}

void Form::lose(const QRegion& region)
{
    // Each surface, the form's own and every picture box's, clears its part and repaints that
    // part on the screen itself; the rest of the window keeps what the screen shows.
    systemRepaint(region);
    for (Control* c : controls_)
        if (auto* s = dynamic_cast<Surface*>(c); s && c->widget_ && window_) {
            const QPoint origin = c->widget_->mapTo(window_, QPoint(0, 0))
                                  + static_cast<SurfaceWidget*>(c->inputWidget())->surfaceRect().topLeft();
            s->systemRepaint(region.translated(-origin));
        }
}

std::vector<Control*> Form::tabOrder() const
{
    // The form table's TabIndex fixes the order; a control without one keeps its place in
    // the table after those that have one.
    std::vector<Control*> order = controls_;
    std::stable_sort(order.begin(), order.end(), [](const Control* a, const Control* b) {
        const auto& ta = a->designed().tabIndex;
        const auto& tb = b->designed().tabIndex;
        if (ta.has_value() != tb.has_value())
            return ta.has_value();
        return ta.has_value() && *ta < *tb;
    });
    return order;
}

void Form::focusFirstControl()
{
    for (Control* c : tabOrder()) {
        QWidget* input = c->widget_ ? c->inputWidget() : nullptr;
        if (input && (input->focusPolicy() & Qt::TabFocus) && input->isEnabled() && input->isVisibleTo(window_)) {
            input->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    window_->setFocus(Qt::ActiveWindowFocusReason);
}

void Form::hide()
{
    if (touch() && window_)
        window_->hide();
}

void Form::unload()
{
    if (!isLoaded() || !window_)
        return;
    Integer cancel = 0;
    if (onUnload) {
        callHandler(QStringLiteral("Form_Unload"), [&] {
            trace::Call call(site("Unload"));
            onUnload(cancel);
            call.setResult(QStringLiteral("Cancel"), QString::number(cancel));
        });
    } else if (trace::on()) {
        trace::unansweredLine(site("Unload"), {});
    }
    if (cancel != 0 || !window_)
        return;
    destroyWindow();
    if (Program* program = Program::running())
        program->formUnloaded();
}

void Form::closeRequested()
{
    Program::current().dispatch([this] {
        unload();
        // The user closed the last window: the program ends now, also where a handler is
        // still running (it let the close in through DoEvents) and would load the form again
        // at its next touch. Code that unloads a form itself may touch it and load it anew.
        if (!isLoaded())
            Program::current().finishIfNoFormLeft();
    });
}

void Form::destroyWindow()
{
    for (Control* c : controls_)
        c->destroy();
    detachSurface();
    if (window_) {
        window_->hide();
        window_->deleteLater();
    }
    window_ = nullptr;
    state_ = State::Unloaded;
    shownOnce_ = false;
    exposureSeen_ = false;
    moveEchoes_ = 0;
    ServerEvents::forget(*this);
    watchedByServer_ = false;
    exposure_.reset();
    resizeEchoes_.clear();
}

void Form::fire(const char* event, const std::function<void()>& handler, const trace::Args& args)
{
    if (!handler)
        return trace::unanswered(site(event), args);
    Program::current().dispatchEvent(site(event), handler, trace::handlerName(nullptr, event), args);
}

void Form::fireNested(const char* event, const std::function<void()>& handler)
{
    callEvent(site(event), handler, trace::handlerName(nullptr, event));
}

void Form::terminate()
{
    terminating_ = true;
    fire("Terminate", onTerminate);
}

QString Form::caption()
{
    if (!touch() || !window_)
        return design_.caption.value_or(name_);
    return window_->windowTitle();
}

void Form::setCaption(const QString& text)
{
    if (touch() && window_)
        window_->setWindowTitle(text);
}

float Form::left()
{
    if (!touch() || !window_)
        return 0;
    return float(pixelsToTwips(outerFrame().x()));
}
float Form::top()
{
    if (!touch() || !window_)
        return 0;
    return float(pixelsToTwips(outerFrame().y()));
}
float Form::width()
{
    if (!touch() || !window_)
        return 0;
    return float(pixelsToTwips(outerFrame().width()));
}
float Form::height()
{
    if (!touch() || !window_)
        return 0;
    return float(pixelsToTwips(outerFrame().height()));
}
void Form::setLeft(float v) { move(v); }
void Form::setTop(float v) { move(left(), v); }
void Form::setWidth(float v) { move(left(), top(), v); }
void Form::setHeight(float v) { move(left(), top(), width(), v); }

QRect Form::outerFrame() const
{
    // Right after the window has shown, Qt may not know yet the frame that the window
    // manager has put around it; then the window manager's own word counts.
    const QRect frame = window_->frameGeometry();
    const QRect client = window_->geometry();
    if (frame == client && window_->isVisible() && design_.borderStyle.value_or(2) != 0)
        if (const std::optional<QMargins> extents = frameExtents(window_))
            return client.marginsAdded(*extents);
    return frame;
}

void Form::move(float left, std::optional<float> top, std::optional<float> width, std::optional<float> height)
{
    if (!touch() || !window_)
        return;
    if ((width && *width < 0) || (height && *height < 0))
        raise(ErrorCode::InvalidCall);
    QWidget* w = window_;
    const QRect frame = outerFrame();
    const QRect client = w->geometry();
    const int extraW = frame.width() - client.width();
    const int extraH = frame.height() - client.height();
    if (width || height) {
        const int cw = width ? std::max(1, twipsToPixels(*width) - extraW) : client.width();
        const int ch = height ? std::max(1, twipsToPixels(*height) - extraH) : client.height();
        if (w->minimumSize() == w->maximumSize())
            w->setFixedSize(cw, ch);
        else
            w->resize(cw, ch);
        // The window system confirms the new size later, with an exposure of the whole
        // window; that exposure only echoes this resize (see exposed()).
        // An exposure of the old size that is still on its way is as stale.
        if (w->isVisible() && QSize(cw, ch) != client.size()) {
            if (resizeEchoes_.empty())
                resizeEchoes_.push_back(client.size());
            resizeEchoes_.push_back(QSize(cw, ch));
        }
    }
    const QPoint to(twipsToPixels(left), top ? twipsToPixels(*top) : frame.y());
    // The offscreen platform exposes the whole window again when it moves, where a window
    // system keeps the contents of a moved window: that exposure repaints nothing.
    if (to != frame.topLeft() && w->isVisible() && QGuiApplication::platformName() == QLatin1String("offscreen"))
        ++moveEchoes_;
    w->move(to);
}

int Form::windowState()
{
    touch();
    return windowState_;
}

void Form::setWindowState(int state)
{
    if (state < 0 || state > 2)
        raise(ErrorCode::InvalidCall);
    if (!touch())
        return;
    windowState_ = state;
    if (window_ && window_->isVisible())
        applyWindowState();
}

void Form::applyWindowState()
{
    QWidget* w = window_;
    if (!w)
        return;
    const bool borderless = design_.borderStyle.value_or(2) == 0;
    switch (windowState_) {
    case 1: w->showMinimized(); break;
    case 2:
        // A borderless form covers the whole screen.
        if (borderless)
            w->showFullScreen();
        else
            w->showMaximized();
        break;
    default: w->showNormal(); break;
    }
}

bool Form::enabled()
{
    return touch() && window_ && window_->isEnabled();
}

void Form::setEnabled(bool on)
{
    if (touch() && window_)
        window_->setEnabled(on);
}

int Form::mousePointer()
{
    touch();
    return mousePointer_;
}

void Form::setMousePointer(int pointer)
{
    if (!validPointer(pointer))
        raise(ErrorCode::InvalidCall);
    if (!touch())
        return;
    mousePointer_ = pointer;
    applyMousePointer();
}

Picture Form::mouseIcon()
{
    touch();
    return mouseIcon_;
}

void Form::setMouseIcon(const Picture& picture)
{
    if (!touch())
        return;
    mouseIcon_ = picture;
    applyMousePointer();
}

void Form::applyMousePointer()
{
    if (!window_)
        return;
    // The pointer shows over the form's own surface only: every control sets a pointer of
    // its own (Control::applyMousePointer), so the form's does not reach into them.
    if (mousePointer_ == 0 || (mousePointer_ == 99 && mouseIcon_.isNull()))
        window_->unsetCursor();
    else
        window_->setCursor(pointerCursor(mousePointer_, mouseIcon_, Qt::ArrowCursor));
}

Picture Form::icon()
{
    touch();
    return icon_;
}

void Form::setIcon(const Picture& picture)
{
    if (!touch() || !window_)
        return;
    icon_ = picture;
    window_->setWindowIcon(picture.isNull() ? QApplication::windowIcon() : QIcon(QPixmap::fromImage(picture.image())));
}

void Form::setPicture(const Picture& p)
{
    Surface::setPicture(p);
}

} // namespace shell
