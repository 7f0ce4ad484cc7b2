/*
 * Implements a check box with the values 0 (cleared), 1 (set) and 2 (grey) on one of two Qt
 * widgets: a checkable tool button when graphical, otherwise a three-state QCheckBox. create()
 * builds the widget from the design values, and the accessors branch on graphical() to cast to the
 * matching type. User clicks and changes of value from code both end in the Click event. The
 * pictures are kept in fields and reach the screen only through updateIcon().
 */
#include "checkbox.h"

#include <QCheckBox>
#include <QToolButton>

namespace shell {

namespace {

// A user's click on a grey box clears it; otherwise clicks go between cleared and set.
class ThreeStateBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Qt's own tristate cycle would let a click reach grey; here only setValue or the design value
    // can.
    void nextCheckState() override { setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked); }
};

Qt::CheckState toState(int v)
{
    return v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

} // namespace

QWidget* CheckBox::create(QWidget* parent)
{
    picture_ = design_.picture.value_or(Picture());
    downPicture_ = {};
    disabledPicture_ = {};
    const int initial = design_.value.value_or(0);
    if (graphical()) {
        auto* b = new QToolButton(parent);
        b->setText(design_.caption.value_or(name()));
        b->setCheckable(true);
        b->setChecked(initial != 0);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(32, 32));
        b->setFocusPolicy(Qt::StrongFocus);
        // A tool button is only checked or not, so the property holds the real value and keeps 2
        // apart from 1.
        b->setProperty("value", initial);
        QObject::connect(b, &QToolButton::clicked, b, [this, b](bool checked) {
            // Stored before Click fires, so a handler reading value() gets the new state. A grey
            // button counts as checked, so a click on it gives 0.
            b->setProperty("value", checked ? 1 : 0);
            fire("Click", onClick);
        });
        // updateIcon() returns early while widget_ is null, so the assignment has to come first.
        widget_ = b;
        updateIcon();
        return b;
    }
    auto* box = new ThreeStateBox(design_.caption.value_or(name()), parent);
    box->setTristate(true);
    box->setCheckState(toState(initial));
    box->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(box, &QCheckBox::clicked, box, [this] { fire("Click", onClick); });
    return box;
}

int CheckBox::value()
{
    QWidget* w = widget();
    if (!w)
        return 0;
    if (graphical())
        return w->property("value").toInt();
    const Qt::CheckState s = static_cast<QCheckBox*>(w)->checkState();
    return s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0;
}

void CheckBox::setValue(int v)
{
    // Checked before the widget is looked up, so a bad value raises the error even when there is
    // no widget.
    if (v < 0 || v > 2)
        raise(ErrorCode::InvalidPropertyValue);
    QWidget* w = widget();
    // Setting the current value again fires no Click.
    if (!w || value() == v)
        return;
    {
        // Qt's signals stay blocked only while the widget changes; the block ends before Click is
        // fired explicitly below.
        const QSignalBlocker block(w);
        if (graphical()) {
            auto* b = static_cast<QToolButton*>(w);
            b->setProperty("value", v);
            b->setChecked(v != 0);
        } else {
            static_cast<QCheckBox*>(w)->setCheckState(toState(v));
        }
    }
    fireNested("Click", onClick);
}

QString CheckBox::caption()
{
    QWidget* w = widget();
    if (!w)
        return {};
    return graphical() ? static_cast<QToolButton*>(w)->text() : static_cast<QCheckBox*>(w)->text();
}

void CheckBox::setCaption(const QString& text)
{
    QWidget* w = widget();
    if (!w)
        return;
    if (graphical())
        static_cast<QToolButton*>(w)->setText(text);
    else
        static_cast<QCheckBox*>(w)->setText(text);
}

// clang-format off
Picture CheckBox::picture() { widget(); return picture_; }
// create() resets this field, so widget() is called before the field is read; the setters keep the
// same order so that a new picture is not overwritten.
Picture CheckBox::downPicture() { widget(); return downPicture_; }
Picture CheckBox::disabledPicture() { widget(); return disabledPicture_; }
// clang-format on

void CheckBox::setPicture(const Picture& p)
{
    if (!widget())
        return;
    picture_ = p;
    updateIcon();
}

void CheckBox::setDownPicture(const Picture& p)
{
    if (!widget())
        return;
    downPicture_ = p;
    updateIcon();
}

void CheckBox::setDisabledPicture(const Picture& p)
{
    if (!widget())
        return;
    disabledPicture_ = p;
    updateIcon();
}

void CheckBox::updateIcon()
{
    if (!graphical() || !widget_)
        return;
    // Released shows Picture, pressed shows DownPicture (or Picture where none is given).
    QIcon icon;
    if (!picture_.isNull())
        icon.addPixmap(QPixmap::fromImage(picture_.image()), QIcon::Normal, QIcon::Off);
    const Picture& down = downPicture_.isNull() ? picture_ : downPicture_;
    if (!down.isNull())
        icon.addPixmap(QPixmap::fromImage(down.image()), QIcon::Normal, QIcon::On);
    // Registered for both Off and On, so a disabled button looks the same whether pressed or
    // released.
    if (!disabledPicture_.isNull()) {
        icon.addPixmap(QPixmap::fromImage(disabledPicture_.image()), QIcon::Disabled, QIcon::Off);
        icon.addPixmap(QPixmap::fromImage(disabledPicture_.image()), QIcon::Disabled, QIcon::On);
    }
    static_cast<QToolButton*>(widget_.data())->setIcon(icon);
}

} // namespace shell
