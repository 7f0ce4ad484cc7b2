#include "commandbutton.h"
#include "../form.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace shell {

namespace {

// A push button that wraps its caption instead of cutting it off.
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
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
    // Enter clicks the focused button, as Space does.
    b->setAutoDefault(true);
    b->setDefault(design_.isDefault.value_or(false));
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
    auto* b = live<QPushButton>();
    return b && b->isDefault();
}

void CommandButton::setDefault(bool on)
{
    auto* b = live<QPushButton>();
    if (!b)
        return;
    // One default button per form.
    if (on)
        for (Control* c : form().controls())
            if (auto* other = dynamic_cast<CommandButton*>(c); other && other != this && other->widget_)
                static_cast<QPushButton*>(other->widget_.data())->setDefault(false);
    b->setDefault(on);
}

void CommandButton::setValue(bool on)
{
    if (on && live<QPushButton>())
        fireNested("Click", onClick);
}

} // namespace shell
