/*
 * Wraps a radio button and leaves the clearing of siblings to Qt's auto-exclusive mode. A user's
 * change arrives through the toggled signal, while setValue blocks signals and then updates the
 * tab stops and raises Click itself.
 */
#include "optionbutton.h"

#include <QRadioButton>

namespace shell {

namespace {

// Of a group only the selected button is a tab stop; with none selected, each is.
void updateTabStops(QWidget* container)
{
    if (!container)
        return;
    // Direct children only, so a nested container keeps a group of its own.
    const auto buttons = container->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    bool anyChecked = false;
    for (QRadioButton* b : buttons)
        anyChecked = anyChecked || b->isChecked();
    for (QRadioButton* b : buttons)
        b->setFocusPolicy(!anyChecked || b->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace

QWidget* OptionButton::create(QWidget* parent)
{
    auto* b = new QRadioButton(design_.caption.value_or(name()), parent);
    b->setAutoExclusive(true);
    // Set before the signal is connected, so the design value raises no Click.
    b->setChecked(design_.value.value_or(0) != 0);
    b->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(b, &QRadioButton::toggled, b, [this, b](bool on) {
        updateTabStops(b->parentWidget());
        // The button being cleared toggles too, but only the selected one raises Click.
        if (on)
            fire("Click", onClick);
    });
    updateTabStops(parent);
    return b;
}

bool OptionButton::value()
{
    auto* b = live<QRadioButton>();
    return b && b->isChecked();
}

void OptionButton::setValue(bool on)
{
    auto* b = live<QRadioButton>();
    if (!b || b->isChecked() == on)
        return;
    {
        const QSignalBlocker block(b);
        if (on) {
            // The sibling that gets cleared must not report a change of its own.
            for (QRadioButton* other : b->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                if (other != b)
                    other->blockSignals(true);
            b->setChecked(true);
            for (QRadioButton* other : b->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                if (other != b)
                    other->blockSignals(false);
        } else {
            // Qt refuses to uncheck the selected button of an exclusive group, so the mode is
            // lifted for a moment.
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
    }
    // The blocked signal did not run this update.
    updateTabStops(b->parentWidget());
    if (on)
        fireNested("Click", onClick);
}

QString OptionButton::caption()
{
    auto* b = live<QRadioButton>();
    return b ? b->text() : QString();
}

void OptionButton::setCaption(const QString& text)
{
    if (auto* b = live<QRadioButton>())
        b->setText(text);
}

} // namespace shell
