#pragma once
// A form: one window of a program, described by its form table, with its own handlers and
// form-level variables in the program's subclass.
//
// Lifecycle: created (Initialize runs) -> loaded on first touch or by Show (the window and
// controls are made from the table, then Load runs) -> visible -> unloaded (Unload may
// cancel) -> Terminate when the program ends normally.

#include "control.h"
#include "convert.h"
#include "design.h"
#include "exposure.h"
#include "surface.h"
#include "x11window.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace shell {

using KeyHandler = std::function<void(int16_t keyCode, int16_t shift)>;

class Form : public Surface, public Placement, public PointerProperties, private ServerWindowListener {
public:
    explicit Form(QString name);
    ~Form() override;

    const QString& name() const { return name_; }

    // Events
    std::function<void()> onInitialize;
    std::function<void()> onLoad;
    std::function<void(Integer& cancel)> onUnload;
    std::function<void()> onTerminate;
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    MouseHandler onMouseDown;
    MouseHandler onMouseMove;
    MouseHandler onMouseUp;
    KeyHandler onKeyDown;
    KeyHandler onKeyUp;

    // Frame operations
    // Loads the form if needed, makes the window visible, paints and activates it.
    void show();
    void hide();
    // Raises Unload; unless the handler cancels, destroys the window and its controls.
    void unload();
    bool isLoaded() const { return state_ == State::Loaded || state_ == State::Loading; }
    bool isVisible() const;

    // Properties of the window. Left, Top, Width and Height are the outer frame in twips.
    QString caption();
    void setCaption(const QString& text);
    float left() override;
    float top() override;
    float width() override;
    float height() override;
    void move(float left, std::optional<float> top = {}, std::optional<float> width = {},
              std::optional<float> height = {}) override;
    int windowState();
    // 0 normal, 1 minimised, 2 maximised (a borderless form then covers the screen).
    void setWindowState(int state);
    bool enabled();
    void setEnabled(bool on);
    // MousePointer: 0 default, 2 cross-hair, 11 hourglass, 99 the MouseIcon; others map to the
    // nearest shape. It shows over the form's own surface only.
    Picture icon();
    void setIcon(const Picture& picture);

    // The controls in table order; by name and index.
    const std::vector<Control*>& controls() const { return controls_; }
    // The controls in tab order: by their TabIndex, then in table order.
    std::vector<Control*> tabOrder() const;
    Control* control(const QString& name, int index = -1) const;
    // The live window; nullptr while the form is not loaded.
    QWidget* window() const;

    // The frame that owns the form begins and ends it: initialize raises Initialize, the
    // form's first event; closeWindow destroys the window and its controls without asking
    // (the program is ending); terminate raises Terminate, the form's last event.
    void initialize();
    void closeWindow();
    void terminate();

    // What a control asks of its form (ControlPass): to join the form's controls and leave
    // them, and to load the form at the control's first touch (false where it cannot load).
    void registerControl(Control* control, ControlPass);
    void unregisterControl(Control* control, ControlPass);
    bool ensureLoaded(ControlPass) { return ensureLoaded(); }

protected:
    // The form row: the client area in twips and the form's design-time properties.
    DesignRow design(int clientWidth, int clientHeight);

    bool ensureSurface() override;

private:
    // The form's window (formwindow.h).
    class Window;
    enum class State { Created, Loading, Loaded, Unloaded };

    // Raises the form's event that came from outside, through the handler boundary, and one
    // that code caused, nested (see Control::fire); traced where the trace is on.
    void fire(const char* event, const std::function<void()>& handler, const trace::Args& args = {});
    void fireNested(const char* event, const std::function<void()>& handler);
    trace::Site site(const char* event) const { return {&name_, nullptr, -1, event}; }
    // The first touch: loads the form now unless it is loaded; false where it cannot load
    // (while it terminates, or once the program ends).
    bool ensureLoaded();
    void load();
    void destroyWindow();
    void closeRequested();
    void exposed(const QRegion& region);
    // What the X server tells about the window (see ExposureRule).
    void windowMapped() override;
    void windowUnmapped() override;
    void windowDestroyed() override;
    void windowConfigured(QSize size) override;
    void windowExposed(const QRect& rect, bool last) override;
    // Direct drawing in this region of the window is gone.
    void lose(const QRegion& region);
    bool pointerOwnerLive() override { return ensureLoaded(); }
    void showPointer() override;
    void applyWindowState();
    // The window's outer frame in pixels.
    QRect outerFrame() const;
    void waitUntilExposed();
    void focusFirstControl();
    // Enter that no control took clicks the default button; false where there is none or it
    // cannot be clicked.
    bool clickDefault();

    QString name_;
    Design design_;
    State state_ = State::Created;
    bool terminating_ = false;
    bool shownOnce_ = false;
    bool exposureSeen_ = false;
    // Where the X server tells about the window (X11), its events decide what is lost, and
    // Qt's own exposures are not looked at.
    bool watchedByServer_ = false;
    ExposureRule exposure_;
    // Exposures still to come that only echo the form's own move (see move()).
    int moveEchoes_ = 0;
    // Client sizes the form gave its visible window whose exposures are still to come.
    std::vector<QSize> resizeEchoes_;
    std::vector<Control*> controls_;
    QPointer<QWidget> window_;
    int windowState_ = 0;
    Picture icon_;
};

} // namespace shell
