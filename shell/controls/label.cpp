#include "label.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>

namespace shell {

namespace {

Qt::Alignment toQt(int alignment)
{
    switch (alignment) {
    case 1: return Qt::AlignRight | Qt::AlignTop;
    case 2: return Qt::AlignHCenter | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
    }
}

void applyBorder(QLabel* l, int style)
{
    l->setFrameStyle(style == 1 ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    l->setLineWidth(1);
}

// A label that reaches past the edge of what holds it (a form table can put one a few pixels
// past the client area) lays its text out in the part that shows: its text wraps there
// instead of running under the edge. The label keeps its size; only its text area shrinks,
// and comes back when the window grows.
class KeepTextInside : public QObject {
public:
    explicit KeepTextInside(QLabel* label) : QObject(label), label_(label)
    {
        label->installEventFilter(this);
        if (QWidget* holder = label->parentWidget())
            holder->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || (watched == label_ && event->type() == QEvent::Move))
            update();
        return false;
    }

private:
    void update()
    {
        QWidget* holder = label_->parentWidget();
        if (!holder)
            return;
        const QRect at = label_->geometry();
        const int left = std::clamp(-at.left(), 0, at.width());
        const int right = std::clamp(at.right() - holder->rect().right(), 0, at.width() - left);
        const QMargins margins(left, 0, right, 0);
        if (label_->contentsMargins() != margins)
            label_->setContentsMargins(margins);
    }

    QLabel* label_;
};

} // namespace

QWidget* Label::create(QWidget* parent)
{
    auto* l = new QLabel(parent);
    new KeepTextInside(l);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setText(design_.caption.value_or(name()));
    l->setAlignment(toQt(design_.alignment.value_or(0)));
    applyBorder(l, design_.borderStyle.value_or(0));
    l->setFocusPolicy(Qt::NoFocus);
    return l;
}

QString Label::caption()
{
    auto* l = live<QLabel>();
    return l ? l->text() : QString();
}

void Label::setCaption(const QString& text)
{
    if (auto* l = live<QLabel>())
        l->setText(text);
}

int Label::alignment()
{
    auto* l = live<QLabel>();
    if (!l)
        return 0;
    const Qt::Alignment a = l->alignment();
    return a & Qt::AlignHCenter ? 2 : a & Qt::AlignRight ? 1 : 0;
}

void Label::setAlignment(int alignment)
{
    if (alignment < 0 || alignment > 2)
        raise(ErrorCode::InvalidPropertyValue);
    if (auto* l = live<QLabel>())
        l->setAlignment(toQt(alignment));
}

int Label::borderStyle()
{
    auto* l = live<QLabel>();
    return l && l->frameShape() == QFrame::Box ? 1 : 0;
}

void Label::setBorderStyle(int style)
{
    if (style < 0 || style > 1)
        raise(ErrorCode::InvalidPropertyValue);
    if (auto* l = live<QLabel>())
        applyBorder(l, style);
}

Colour Label::foreColor()
{
    auto* l = live<QLabel>();
    return l ? fromQColor(l->palette().color(QPalette::WindowText)) : 0;
}

void Label::setForeColor(Colour c)
{
    if (auto* l = live<QLabel>()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, toQColor(c));
        l->setPalette(p);
    }
}

Colour Label::backColor()
{
    auto* l = live<QLabel>();
    return l ? fromQColor(l->palette().color(QPalette::Window)) : 0;
}

void Label::setBackColor(Colour c)
{
    if (auto* l = live<QLabel>()) {
        QPalette p = l->palette();
        p.setColor(QPalette::Window, toQColor(c));
        l->setPalette(p);
        l->setAutoFillBackground(true);
    }
}

} // namespace shell
