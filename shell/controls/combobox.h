#pragma once
#include "control.h"

namespace shell {

// A combo box. Style 0: an edit field with a drop-down list; 1: an edit field over an open
// list; 2: a drop-down list without an edit field.
class ComboBox : public Control {
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("combo box"); }

    // The edit field's text (style 2: the chosen item's).
    QString text();
    void setText(const QString& text);
    void addItem(const QString& text, std::optional<int> index = {});
    void removeItem(int index);
    // Empties the list and the edit field.
    void clear();
    QString list(int index);
    int listCount();
    // The item last chosen from the list; -1 when none is, or after typing in the field.
    int listIndex();
    void setListIndex(int index);

    // onClick: an item was chosen from the list. onChange: the user edited the text.
    std::function<void()> onChange;

protected:
    QWidget* create(QWidget* parent) override;

private:
    int listIndex_ = -1;
    bool finishingEdit_ = false;
};

} // namespace shell
