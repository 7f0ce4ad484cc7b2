/*
 * Builds a push button that paints its own wrapped caption, and keeps a form's default button
 * apart from the mark Qt draws for it. The button reports focus changes through a hook that
 * create() installs, and both that hook and setDefault() end in markDefault(), which works out the
 * mark anew for the form's buttons. The default_ flags are the lasting state; Qt's flag is derived
 * from them and from the focus. Mouse and key clicks reach onClick through Qt's clicked signal,
 * while setValue() raises Click directly.
 */
#include "commandbutton.h"
#include "form.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace shell {

namespace {

// A push button that wraps its caption instead of cutting it off, and clicks itself on
// Enter while it has the focus.
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    std::function<void()> focusChanged;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Enter on the number pad carries KeypadModifier, so that bit is masked out; Enter with
        // Shift, Ctrl or Alt goes on to Qt's handling.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            click();
            return;
        }
        QPushButton::keyPressEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QPushButton::focusInEvent(e);
        if (focusChanged)
            focusChanged();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QPushButton::focusOutEvent(e);
        if (focusChanged)
            focusChanged();
    }

    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // With the text left in, the style would draw its own unwrapped caption beneath the one
        // drawn below.
        option.text.clear();
        p.drawControl(QStyle::CE_PushButton, option);
        const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(1, 0, -1, 0);
        int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
            flags |= Qt::TextHideMnemonic;
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(area, flags, text());
    }
};

} // namespace

QWidget* CommandButton::create(QWidget* parent)
{
    auto* b = new WrappingButton(design_.caption.value_or(name()), parent);
    // Qt's own default handling is for dialogs: outside one it drops an auto-default
    // button's flag when the button loses the focus. The shell keeps Default itself.
    b->setAutoDefault(false);
    default_ = design_.isDefault.value_or(false);
    b->setDefault(default_);
    b->focusChanged = [this] { markDefault(form()); };
    b->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(b, &QPushButton::clicked, b, [this] { fire("Click", onClick); });
    return b;
}

QString CommandButton::caption()
{
    auto* b = live<QPushButton>();
    return b ? b->text() : QString();
}

void CommandButton::setCaption(const QString& text)
{
    if (auto* b = live<QPushButton>())
        b->setText(text);
}

bool CommandButton::isDefault()
{
    return live<QPushButton>() && default_;
}

void CommandButton::setDefault(bool on)
{
    if (!live<QPushButton>())
        return;
    // One default button per form.
    if (on)
        for (Control* c : form().controls())
            if (auto* other = dynamic_cast<CommandButton*>(c))
                other->default_ = false;
    // The loop above clears this button's flag too, so it is set only afterwards.
    default_ = on;
    markDefault(form());
}

// Works in two passes, since the focus must be known before any mark is set. With A the default
// and B focused, B gets the mark and A loses it; once the focus moves to a text box, A has it
// again.
void CommandButton::markDefault(Form& form)
{
    std::vector<std::pair<CommandButton*, QPushButton*>> buttons;
    bool focused = false;
    for (Control* c : form.controls())
        if (auto* b = dynamic_cast<CommandButton*>(c); b && b->widget_) {
            buttons.emplace_back(b, static_cast<QPushButton*>(b->widget_.data()));
            focused = focused || buttons.back().second->hasFocus();
        }
    for (auto& [control, button] : buttons)
        button->setDefault(focused ? button->hasFocus() : control->default_);
}

// Gives no value when this is not the default button, false when it is but is disabled or hidden,
// and true once it has been clicked.
std::optional<bool> CommandButton::clickAsDefault()
{
    if (!default_ || !widget_)
        return std::nullopt;
    auto* button = static_cast<QPushButton*>(widget_.data());
    if (!button->isEnabled() || !button->isVisible())
        return false;
    button->click();
    return true;
}

void CommandButton::setValue(bool on)
{
    // This does not pass through the widget's click(), so Qt's own check for a disabled button
    // plays no part; False does nothing.
    if (on && live<QPushButton>())
        fireNested("Click", onClick);
}

} // namespace shell
