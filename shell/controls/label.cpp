#include "label.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>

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

// A label lays its text out in the part of it that shows: a form table can put a label past
// the edge of what holds it (a few pixels past the client area), and its text then wraps
// inside the window instead of running under the edge. The label keeps its size, and its
// text has the whole label again once the window is wide enough.
class ShownPartLabel : public QLabel {
public:
    explicit ShownPartLabel(QWidget* parent) : QLabel(parent)
    {
        if (parent)
            parent->installEventFilter(this);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const QRect inside = parentWidget() ? rect() & parentWidget()->rect().translated(-pos()) : rect();
        if (inside.left() <= 0 && inside.right() >= width() - 1) {
            QLabel::paintEvent(event);
            return;
        }
        // As QLabel lays out plain text: contents less the margin and the indent (half an
        // "x" on the aligned sides of a framed label, unless set), then what shows of that.
        QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        const int in = indent() >= 0      ? indent()
                       : frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                                          : 0;
        const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
        area.adjust(align & Qt::AlignLeft ? in : 0, align & Qt::AlignTop ? in : 0, align & Qt::AlignRight ? -in : 0,
                    align & Qt::AlignBottom ? -in : 0);
        area.setLeft(std::max(area.left(), inside.left()));
        area.setRight(std::min(area.right(), inside.right()));
        QPainter painter(this);
        drawFrame(&painter);
        style()->drawItemText(&painter, area, int(align) | (wordWrap() ? Qt::TextWordWrap : 0), palette(), isEnabled(),
                              text(), foregroundRole());
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The holder grew or shrank across the label: lay the text out again.
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            const auto* resize = static_cast<QResizeEvent*>(event);
            if (x() < 0 || geometry().right() >= std::min(resize->oldSize().width(), resize->size().width()))
                update();
        }
        return QLabel::eventFilter(watched, event);
    }
};

} // namespace

QWidget* Label::create(QWidget* parent)
{
    auto* l = new ShownPartLabel(parent);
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
