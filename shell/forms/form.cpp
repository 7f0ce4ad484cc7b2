#include "form.h"
#include "accessibility.h"
#include "eventframe.h"
#include "eventwait.h"
#include "formwindow.h"
#include "pointer.h"
#include "units.h"
#include "x11window.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace shell {

Form::Form(QString name) : name_(std::move(name)) {}

Form::~Form()
{
    ServerEvents::forget(*this);
    if (window_) {
        for (Control* c : controls_)
            c->destroy(FormPass());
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

void Form::registerControl(Control* control, ControlPass)
{
    controls_.push_back(control);
}

void Form::unregisterControl(Control* control, ControlPass)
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

bool Form::ensureLoaded()
{
    if (state_ == State::Loaded || state_ == State::Loading)
        return true;
    if (terminating_)
        return false;
    if (EventFrame* frame = EventFrame::currentOrNull(); !frame || frame->ending())
        return false;
    load();
    return true;
}

bool Form::ensureSurface()
{
    return ensureLoaded();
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

    auto* w = new Window(*this, flags);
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
    if (design_.font)
        changeFont([&spec = *design_.font](QFont& f) { f = designedFont(spec); });
    if (design_.autoRedraw)
        setAutoRedraw(*design_.autoRedraw);
    if (design_.picture)
        Surface::setPicture(*design_.picture);
    windowState_ = design_.windowState.value_or(0);
    resetPointer();
    icon_ = {};

    for (Control* c : controls_) {
        QWidget* parent = w;
        if (Control* container = c->designed().container)
            if (QWidget* frame = container->currentWidget(FormPass()))
                parent = frame;
        c->instantiate(parent, FormPass());
    }
    QWidget* previous = nullptr;
    bool anyFocus = false;
    for (Control* c : tabOrder()) {
        QWidget* input = c->currentInputWidget(FormPass());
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
        listened.push_back(
            {c, c->currentWidget(FormPass()), c->currentInputWidget(FormPass()), c->kind() == QLatin1String("label")});
    nameForListeners(listened);

    if (trace::on())
        trace::step(&name_, "Load", {{"by", trace::runningHandler()}});
    fireNested("Load", onLoad);
    for (Control* c : controls_)
        c->formLoaded(FormPass());
    if (state_ == State::Loading)
        state_ = State::Loaded;
}

bool Form::isVisible() const
{
    return window_ && window_->isVisible();
}

void Form::show()
{
    if (!ensureLoaded())
        return;
    auto* w = static_cast<Window*>(window_.data());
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
        const EventFrame::InputHold hold(EventFrame::current());
        waitUntilExposed();
    }
    if (!window_)
        return;
    // Qt painted the whole window as it handled the exposure; what changed since then is
    // painted now. Painting it all again would only delay the window's look on the screen.
    QCoreApplication::sendPostedEvents(w, QEvent::UpdateRequest);
    if (!design_.showInTaskbar.value_or(true))
        skipTaskbar(w, true);
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        w->raise();
    w->activateWindow();
    if (!shownOnce_)
        focusFirstControl();
    shownOnce_ = true;
    showPointer();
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
    const auto shown = [this] {
        if (!window_ || !window_->windowHandle())
            return true;
        if (!window_->windowHandle()->isExposed())
            return false;
        return window_->isMinimized() || viewable(window_);
    };
    // The wait sleeps until the next event and asks again after it. Qt's exposure is an
    // event of this program. The frame being mapped is an event of the window manager's
    // window, which this program does not watch; but the server exposes this window as it
    // becomes visible with the frame, and that wakes the wait. The map state is asked of the
    // server at every wake, never taken from an event, so a frame mapped before the question
    // is not missed. Nothing promises that exposure (a server that kept the window's contents
    // sends none), so the state is also asked again every recheckMs while the wait lasts.
    constexpr int recheckMs = 20;
    waitForEvents(shown, 30000, watchedByServer_ ? recheckMs : 0);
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
    if (EventFrame* frame = EventFrame::currentOrNull())
        frame->formClosed();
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
    eraseLost(region);
    for (Control* c : controls_)
        if (auto* s = dynamic_cast<Surface*>(c); s && c->currentWidget(FormPass()) && window_) {
            const auto* area = static_cast<SurfaceWidget*>(c->currentInputWidget(FormPass()));
            const QPoint origin = c->currentWidget(FormPass())->mapTo(window_, QPoint(0, 0))
                                  + area->surfaceRect().topLeft();
            s->eraseLost(region.translated(-origin));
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
        QWidget* input = c->currentInputWidget(FormPass());
        if (input && (input->focusPolicy() & Qt::TabFocus) && input->isEnabled() && input->isVisibleTo(window_)) {
            input->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    window_->setFocus(Qt::ActiveWindowFocusReason);
}

void Form::hide()
{
    if (ensureLoaded() && window_)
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
    if (EventFrame* frame = EventFrame::currentOrNull())
        frame->formUnloaded();
}

void Form::closeRequested()
{
    EventFrame::current().dispatch([this] {
        unload();
        // The user closed the last window: the program ends now, also where a handler is
        // still running (it let the close in through DoEvents) and would load the form again
        // at its next touch. Code that unloads a form itself may touch it and load it anew.
        if (!isLoaded())
            EventFrame::current().formClosed();
    });
}

void Form::destroyWindow()
{
    for (Control* c : controls_)
        c->destroy(FormPass());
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

bool Form::clickDefault()
{
    for (Control* c : controls_)
        if (const std::optional<bool> clicked = c->defaultClick(FormPass()))
            return *clicked;
    return false;
}

void Form::closeWindow()
{
    if (window_)
        destroyWindow();
}

void Form::fire(const char* event, const std::function<void()>& handler, const trace::Args& args)
{
    if (!handler)
        return trace::unanswered(site(event), args);
    EventFrame::current().dispatchEvent(site(event), handler, trace::handlerName(nullptr, event), args);
}

void Form::fireNested(const char* event, const std::function<void()>& handler)
{
    callEvent(site(event), handler, trace::handlerName(nullptr, event));
}

void Form::initialize()
{
    fireNested("Initialize", onInitialize);
}

void Form::terminate()
{
    terminating_ = true;
    fire("Terminate", onTerminate);
}

QString Form::caption()
{
    if (!ensureLoaded() || !window_)
        return design_.caption.value_or(name_);
    return window_->windowTitle();
}

void Form::setCaption(const QString& text)
{
    if (ensureLoaded() && window_)
        window_->setWindowTitle(text);
}

float Form::left()
{
    if (!ensureLoaded() || !window_)
        return 0;
    return float(pixelsToTwips(outerFrame().x()));
}
float Form::top()
{
    if (!ensureLoaded() || !window_)
        return 0;
    return float(pixelsToTwips(outerFrame().y()));
}
float Form::width()
{
    if (!ensureLoaded() || !window_)
        return 0;
    return float(pixelsToTwips(outerFrame().width()));
}
float Form::height()
{
    if (!ensureLoaded() || !window_)
        return 0;
    return float(pixelsToTwips(outerFrame().height()));
}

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
    if (!ensureLoaded() || !window_)
        return;
    checkSize(width, height);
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
    ensureLoaded();
    return windowState_;
}

void Form::setWindowState(int state)
{
    if (state < 0 || state > 2)
        raise(ErrorCode::InvalidCall);
    if (!ensureLoaded())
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
    return ensureLoaded() && window_ && window_->isEnabled();
}

void Form::setEnabled(bool on)
{
    if (ensureLoaded() && window_)
        window_->setEnabled(on);
}

void Form::showPointer()
{
    if (!window_)
        return;
    // The pointer shows over the form's own surface only: every control sets a pointer of
    // its own (Control::showPointer), so the form's does not reach into them.
    if (pointerSetting() == 0 || (pointerSetting() == 99 && pointerIcon().isNull()))
        window_->unsetCursor();
    else
        window_->setCursor(pointerCursor(pointerSetting(), pointerIcon(), Qt::ArrowCursor));
}

Picture Form::icon()
{
    ensureLoaded();
    return icon_;
}

void Form::setIcon(const Picture& picture)
{
    if (!ensureLoaded() || !window_)
        return;
    icon_ = picture;
    window_->setWindowIcon(picture.isNull() ? QApplication::windowIcon() : QIcon(QPixmap::fromImage(picture.image())));
}

} // namespace shell
