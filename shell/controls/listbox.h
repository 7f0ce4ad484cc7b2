#pragma once
#include "control.h"

namespace shell {

// A list of text items. MultiSelect 0 selects one item, 1 turns each clicked item's
// selection on or off, 2 extends the selection with Shift and Ctrl.
class ListBox : public Control {
public:
    using Control::Control;
    QString kind() const override { return QStringLiteral("list box"); }

    // Appends the item, or inserts it at index.
    void addItem(const QString& text, std::optional<int> index = {});
    void removeItem(int index);
    void clear();
    QString list(int index);
    void setList(int index, const QString& text);
    int listCount();
    // The current item, -1 for none. Setting it selects that item and raises Click.
    int listIndex();
    void setListIndex(int index);
    bool selected(int index);
    void setSelected(int index, bool on);
    int selCount();
    // The text of the current item.
    QString text();

    // onClick: the selection changed, by the user or by setting ListIndex.

protected:
    QWidget* create(QWidget* parent) override;
};

} // namespace shell
