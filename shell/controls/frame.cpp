/*
 * Wraps a QGroupBox whose title is the caption, taken at first from the design or, without one,
 * from the control's name.
 */
#include "frame.h"

#include <QGroupBox>

namespace shell {

QWidget* Frame::create(QWidget* parent)
{
    auto* g = new QGroupBox(design_.caption.value_or(name()), parent);
    g->setFocusPolicy(Qt::NoFocus);
    return g;
}

QString Frame::caption()
{
    auto* g = live<QGroupBox>();
    return g ? g->title() : QString();
}

void Frame::setCaption(const QString& text)
{
    if (auto* g = live<QGroupBox>())
        g->setTitle(text);
}

} // namespace shell
