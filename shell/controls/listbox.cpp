/*
 * Wraps a QListWidget, which holds all the items and the selection. The design's multi-select
 * value sets the selection mode in create and, with it, the signal that raises Click for the user.
 * Methods that add, remove or select rows block the signals of both the list and its selection
 * model, so that these raise no Click; setListIndex and setSelected then raise it themselves.
 */
#include "listbox.h"

#include <QListWidget>

namespace shell {

QWidget* ListBox::create(QWidget* parent)
{
    auto* l = new QListWidget(parent);
    l->setFocusPolicy(Qt::StrongFocus);
    // Lets the view measure one item instead of every one, which matters in long lists.
    l->setUniformItemSizes(true);
    switch (design_.multiSelect.value_or(0)) {
    case 1:
        l->setSelectionMode(QAbstractItemView::MultiSelection);
        QObject::connect(l->selectionModel(), &QItemSelectionModel::selectionChanged, l,
                         [this] { fire("Click", onClick); });
        break;
    case 2:
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        QObject::connect(l->selectionModel(), &QItemSelectionModel::selectionChanged, l,
                         [this] { fire("Click", onClick); });
        break;
    default:
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        // With single selection the current row is the selected one. In the other modes rows can
        // be selected without regard to it, so there Click follows the selection.
        QObject::connect(l, &QListWidget::currentRowChanged, l, [this] { fire("Click", onClick); });
        break;
    }
    QObject::connect(l, &QListWidget::itemDoubleClicked, l, [this] { fire("DblClick", onDblClick); });
    return l;
}

void ListBox::addItem(const QString& text, std::optional<int> index)
{
    auto* l = live<QListWidget>();
    if (!l)
        return;
    // An index equal to the count is allowed and appends: with three items 0 to 3 are valid.
    if (index && (*index < 0 || *index > l->count()))
        raise(ErrorCode::InvalidCall);
    const QSignalBlocker block(l);
    const QSignalBlocker blockSelection(l->selectionModel());
    l->insertItem(index.value_or(l->count()), text);
}

void ListBox::removeItem(int index)
{
    auto* l = live<QListWidget>();
    if (!l)
        return;
    if (index < 0 || index >= l->count())
        raise(ErrorCode::InvalidCall);
    // Removing the current row makes another one current, which would otherwise raise Click.
    const QSignalBlocker block(l);
    const QSignalBlocker blockSelection(l->selectionModel());
    // takeItem hands the item over to the caller, who has to delete it.
    delete l->takeItem(index);
}

void ListBox::clear()
{
    auto* l = live<QListWidget>();
    if (!l)
        return;
    const QSignalBlocker block(l);
    const QSignalBlocker blockSelection(l->selectionModel());
    l->clear();
}

QString ListBox::list(int index)
{
    auto* l = live<QListWidget>();
    // Out of range gives an empty string, not an error; text relies on this when listIndex is -1.
    if (!l || index < 0 || index >= l->count())
        return {};
    return l->item(index)->text();
}

void ListBox::setList(int index, const QString& text)
{
    auto* l = live<QListWidget>();
    if (!l)
        return;
    if (index < 0 || index >= l->count())
        raise(ErrorCode::InvalidPropertyIndex);
    l->item(index)->setText(text);
}

int ListBox::listCount()
{
    auto* l = live<QListWidget>();
    return l ? l->count() : 0;
}

int ListBox::listIndex()
{
    auto* l = live<QListWidget>();
    return l ? l->currentRow() : -1;
}

void ListBox::setListIndex(int index)
{
    auto* l = live<QListWidget>();
    if (!l)
        return;
    if (index < -1 || index >= l->count())
        raise(ErrorCode::InvalidPropertyValue);
    // In the multi-select modes a row can be current yet not selected; then the call goes on and
    // selects it.
    if (index == l->currentRow() && (index < 0 || l->item(index)->isSelected()))
        return;
    {
        const QSignalBlocker block(l);
        const QSignalBlocker blockSelection(l->selectionModel());
        if (index < 0) {
            // NoUpdate leaves the selection alone, so multi-select lists keep their selected rows;
            // a single selection is cleared next.
            l->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
            if (l->selectionMode() == QAbstractItemView::SingleSelection)
                l->clearSelection();
        } else {
            // A single-selection list replaces its selection, the others add the row to theirs.
            const auto command = l->selectionMode() == QAbstractItemView::SingleSelection
                                     ? QItemSelectionModel::ClearAndSelect
                                     : QItemSelectionModel::Select;
            l->setCurrentRow(index, command);
        }
        // The view learns of selection changes through the signals blocked here, so it must be
        // told to repaint.
        l->viewport()->update();
    }
    // The blockers ended with the scope above, so signals work again while the handler runs.
    fireNested("Click", onClick);
}

bool ListBox::selected(int index)
{
    auto* l = live<QListWidget>();
    if (!l)
        return false;
    if (index < 0 || index >= l->count())
        raise(ErrorCode::InvalidPropertyIndex);
    return l->item(index)->isSelected();
}

void ListBox::setSelected(int index, bool on)
{
    auto* l = live<QListWidget>();
    if (!l)
        return;
    if (index < 0 || index >= l->count())
        raise(ErrorCode::InvalidPropertyIndex);
    {
        const QSignalBlocker block(l);
        const QSignalBlocker blockSelection(l->selectionModel());
        // Makes the row current too, so that listIndex follows; otherwise the current row stays
        // where it is.
        if (on && l->selectionMode() == QAbstractItemView::SingleSelection)
            l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        else
            l->item(index)->setSelected(on);
        l->viewport()->update();
    }
    // Raised even where the row already had this state, unlike in setListIndex.
    fireNested("Click", onClick);
}

int ListBox::selCount()
{
    auto* l = live<QListWidget>();
    return l ? int(l->selectedItems().size()) : 0;
}

QString ListBox::text()
{
    return list(listIndex());
}

} // namespace shell
