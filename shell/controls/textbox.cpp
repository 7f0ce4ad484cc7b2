#include "textbox.h"
#include "form.h"

#include <QLineEdit>

#include <limits>

namespace shell {

QWidget* TextBox::create(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    // The box sets no length limit of its own: Qt's default of 32,767 characters would cut a
    // longer text that code or a bound field gives it, and the cut text would then be saved.
    e->setMaxLength(std::numeric_limits<int>::max());
    e->setText(design_.text.value_or(name()));
    e->setCursorPosition(0);
    e->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(e, &QLineEdit::textEdited, e, [this] { fire("Change", onChange); });
    return e;
}

QString TextBox::text()
{
    auto* e = live<QLineEdit>();
    return e ? e->text() : QString();
}

void TextBox::setText(const QString& text)
{
    auto* e = live<QLineEdit>();
    if (!e)
        return;
    // Qt leaves the cursor after the last character and scrolls a long text to its end; a
    // text that code assigns shows from its start instead, the cursor before its first
    // character, as a fresh text does. Typing moves the cursor as usual.
    const bool changed = e->text() != text;
    if (changed)
        e->setText(text);
    e->setCursorPosition(0);
    if (changed)
        fireNested("Change", onChange);
}

Colour TextBox::backColor()
{
    auto* e = live<QLineEdit>();
    return e ? fromQColor(e->palette().color(QPalette::Base)) : 0;
}

void TextBox::setBackColor(Colour c)
{
    if (auto* e = live<QLineEdit>()) {
        QPalette p = e->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(group, QPalette::Base, toQColor(c));
        e->setPalette(p);
    }
}

Colour TextBox::foreColor()
{
    auto* e = live<QLineEdit>();
    return e ? fromQColor(e->palette().color(QPalette::Text)) : 0;
}

void TextBox::setForeColor(Colour c)
{
    if (auto* e = live<QLineEdit>()) {
        QPalette p = e->palette();
        p.setColor(QPalette::Active, QPalette::Text, toQColor(c));
        p.setColor(QPalette::Inactive, QPalette::Text, toQColor(c));
        e->setPalette(p);
    }
}

bool TextBox::locked()
{
    auto* e = live<QLineEdit>();
    return e && e->isReadOnly();
}

void TextBox::setLocked(bool on)
{
    if (auto* e = live<QLineEdit>())
        e->setReadOnly(on);
}

int TextBox::selStart()
{
    auto* e = live<QLineEdit>();
    if (!e)
        return 0;
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

void TextBox::setSelStart(int start)
{
    if (start < 0)
        raise(ErrorCode::InvalidPropertyValue);
    if (auto* e = live<QLineEdit>())
        e->setCursorPosition(std::min(start, int(e->text().size())));
}

int TextBox::selLength()
{
    auto* e = live<QLineEdit>();
    return e ? int(e->selectedText().size()) : 0;
}

void TextBox::setSelLength(int length)
{
    if (length < 0)
        raise(ErrorCode::InvalidPropertyValue);
    if (auto* e = live<QLineEdit>())
        e->setSelection(e->cursorPosition(), length);
}

QString TextBox::dataSource() const
{
    const auto it = design_.extra.find(QStringLiteral("DataSource"));
    return it == design_.extra.end() ? QString() : it->second.toString();
}

void TextBox::setDataField(const QString& field)
{
    if (!widget())
        return;
    dataField_ = field;
    if (auto* data = dynamic_cast<BindingSource*>(form().control(dataSource())))
        data->bindingChanged();
}

} // namespace shell
