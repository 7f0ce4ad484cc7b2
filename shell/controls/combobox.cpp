#include "combobox.h"

#include <QComboBox>
#include <QLineEdit>

namespace shell {

QWidget* ComboBox::create(QWidget* parent)
{
    auto* c = new QComboBox(parent);
    const int style = design_.style.value_or(0);
    c->setEditable(style != 2);
    if (style != 2) {
        // When the edit field loses the focus or takes Enter, QComboBox makes an item whose
        // text equals the typed one current and reports it as activated. Typing chooses no
        // item, so that report is dropped: the edit field's own handler, connected before
        // the combo box's, marks the span in which it comes.
        auto* edit = new QLineEdit(c);
        QObject::connect(edit, &QLineEdit::editingFinished, c, [this] { finishingEdit_ = true; });
        c->setLineEdit(edit);
        QObject::connect(edit, &QLineEdit::editingFinished, c, [this] { finishingEdit_ = false; });
    }
    // Enter in the edit field adds nothing by itself; it reaches the form's default button.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setFocusPolicy(Qt::StrongFocus);
    c->setMaxVisibleItems(8);
    listIndex_ = -1;
    if (c->lineEdit()) {
        c->lineEdit()->setText(design_.text.value_or(name()));
        QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [this] {
            listIndex_ = -1;
            fire("Change", onChange);
        });
    }
    QObject::connect(c, &QComboBox::activated, c, [this](int index) {
        if (finishingEdit_)
            return;
        listIndex_ = index;
        fire("Click", onClick);
    });
    return c;
}

QString ComboBox::text()
{
    auto* c = live<QComboBox>();
    if (!c)
        return {};
    if (c->lineEdit())
        return c->lineEdit()->text();
    return listIndex_ >= 0 ? c->itemText(listIndex_) : QString();
}

void ComboBox::setText(const QString& text)
{
    auto* c = live<QComboBox>();
    if (!c)
        return;
    if (!c->lineEdit()) {
        const int found = c->findText(text);
        if (found < 0)
            raise(ErrorCode::InvalidPropertyValue);
        setListIndex(found);
        return;
    }
    if (c->lineEdit()->text() == text)
        return;
    c->lineEdit()->setText(text);
    listIndex_ = c->findText(text, Qt::MatchExactly);
    fireNested("Change", onChange);
}

void ComboBox::addItem(const QString& text, std::optional<int> index)
{
    auto* c = live<QComboBox>();
    if (!c)
        return;
    if (index && (*index < 0 || *index > c->count()))
        raise(ErrorCode::InvalidCall);
    // Qt makes the first item of an empty list current and copies it into the edit field;
    // here the field keeps what it shows.
    const QString shown = c->lineEdit() ? c->lineEdit()->text() : QString();
    const QSignalBlocker block(c);
    const int at = index.value_or(c->count());
    c->insertItem(at, text);
    if (listIndex_ >= at)
        ++listIndex_;
    c->setCurrentIndex(listIndex_);
    if (c->lineEdit())
        c->lineEdit()->setText(shown);
}

void ComboBox::removeItem(int index)
{
    auto* c = live<QComboBox>();
    if (!c)
        return;
    if (index < 0 || index >= c->count())
        raise(ErrorCode::InvalidCall);
    const QString shown = c->lineEdit() ? c->lineEdit()->text() : QString();
    const QSignalBlocker block(c);
    c->removeItem(index);
    if (listIndex_ == index)
        listIndex_ = -1;
    else if (listIndex_ > index)
        --listIndex_;
    c->setCurrentIndex(listIndex_);
    if (c->lineEdit())
        c->lineEdit()->setText(shown);
}

void ComboBox::clear()
{
    auto* c = live<QComboBox>();
    if (!c)
        return;
    const QSignalBlocker block(c);
    c->clear();
    listIndex_ = -1;
    if (c->lineEdit())
        c->lineEdit()->clear();
}

QString ComboBox::list(int index)
{
    auto* c = live<QComboBox>();
    if (!c || index < 0 || index >= c->count())
        return {};
    return c->itemText(index);
}

int ComboBox::listCount()
{
    auto* c = live<QComboBox>();
    return c ? c->count() : 0;
}

int ComboBox::listIndex()
{
    return live<QComboBox>() ? listIndex_ : -1;
}

void ComboBox::setListIndex(int index)
{
    auto* c = live<QComboBox>();
    if (!c)
        return;
    if (index < -1 || index >= c->count())
        raise(ErrorCode::InvalidPropertyValue);
    if (index == listIndex_)
        return;
    {
        const QSignalBlocker block(c);
        c->setCurrentIndex(index);
        if (c->lineEdit())
            c->lineEdit()->setText(index >= 0 ? c->itemText(index) : QString());
    }
    listIndex_ = index;
    fireNested("Click", onClick);
}

} // namespace shell
