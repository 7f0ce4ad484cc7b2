/*
 * Shows a flat list of names in which a row may carry an indent and an icon, and reports what the
 * user does with it through two callbacks. The model owns the names and the per-row extras; the
 * delegate reads the indent back from it while painting and measuring. Selection changes and
 * clicks end in onChoose, double clicks and Enter in onOpen. Changes made by the program run with
 * quiet_ set, which keeps them from reaching onChoose.
 */
#include "namelist.h"
#include "paths.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace shell {

void NameListModel::reset(QStringList names, std::vector<Row> rows)
{
    beginResetModel();
    names_ = std::move(names);
    rows_ = std::move(rows);
    // A shorter rows list is padded with plain rows and a longer one cut: three names with two
    // rows leave the third without indent or icon. An empty list stays empty, so readers of rows_
    // must check its size.
    if (!rows_.empty())
        rows_.resize(size_t(names_.size()));
    endResetModel();
}

int NameListModel::indentOf(int row) const
{
    return row >= 0 && size_t(row) < rows_.size() ? rows_[size_t(row)].indent : 0;
}

int NameListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: no row has children.
    return parent.isValid() ? 0 : int(names_.size());
}

QVariant NameListModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= names_.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole: return displayPath(names_[row]);
    case Qt::DecorationRole:
        // With an invalid variant instead of a null icon, the delegate reserves no room for a
        // picture.
        if (size_t(row) < rows_.size() && !rows_[size_t(row)].icon.isNull())
            return rows_[size_t(row)].icon;
        return {};
    default: return {};
    }
}

namespace {

// Shifts each row right by its indent.
class IndentDelegate : public QStyledItemDelegate {
public:
    IndentDelegate(NameListModel& model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        // Only the left edge moves: an indent of 2 starts the row 16 pixels further right.
        o.rect.adjust(model_.indentOf(index.row()) * 8, 0, 0, 0);
        QStyledItemDelegate::paint(painter, o, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // The same 8 pixels a step as in paint; change the two together.
        s.rwidth() += model_.indentOf(index.row()) * 8;
        return s;
    }

private:
    NameListModel& model_;
};

} // namespace

NameListView::NameListView(QWidget* parent) : QListView(parent), model_(new NameListModel(this))
{
    // Comes before the connections below, because setModel gives the view a new selection model.
    setModel(model_);
    // The view does not take ownership of a delegate, hence the parent.
    setItemDelegate(new IndentDelegate(*model_, this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setIconSize(QSize(16, 16));
    connect(this, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && onOpen)
            onOpen(index.row());
    });
    // A row the user selects (a click, the arrow keys); the focus alone makes a row current
    // without selecting it, and that is no choice.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this](const QItemSelection& selected) {
        // A change that only deselects arrives with an empty selection and is no choice.
        if (quiet_ || selected.indexes().isEmpty())
            return;
        pressSelected_ = true;
        if (onChoose)
            onChoose(selected.indexes().first().row());
    });
    // A click on the row that was selected already chooses it again.
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        // After a press that selected a new row the flag is set, and onChoose has already run for
        // it.
        if (!pressSelected_ && index.isValid() && selectionModel()->isSelected(index) && onChoose)
            onChoose(index.row());
    });
}

void NameListView::mousePressEvent(QMouseEvent* event)
{
    // Must precede the base handler, which selects the row and thereby sets the flag; cleared
    // afterwards, one click would choose twice.
    pressSelected_ = false;
    QListView::mousePressEvent(event);
}

int NameListView::currentRow() const
{
    const QModelIndex i = currentIndex();
    // A row that is current through focus alone counts as none.
    return i.isValid() && selectionModel()->isSelected(i) ? i.row() : -1;
}

void NameListView::setCurrentRowQuietly(int row)
{
    quiet_ = true;
    if (row < 0) {
        // Drops the current index as well as the selection.
        selectionModel()->clear();
    } else {
        const QModelIndex i = model_->index(row, 0);
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
        scrollTo(i);
    }
    quiet_ = false;
    viewport()->update();
}

void NameListView::resetRows(QStringList names, std::vector<NameListModel::Row> rows)
{
    quiet_ = true;
    model_->reset(std::move(names), std::move(rows));
    selectionModel()->clear();
    quiet_ = false;
}

void NameListView::keyPressEvent(QKeyEvent* event)
{
    // The number pad's Enter comes with the keypad modifier.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // The current row is enough here: Enter also opens a row that has focus without being
        // selected, for which currentRow gives -1.
        const int row = currentIndex().isValid() ? currentIndex().row() : -1;
        if (row >= 0 && onOpen) {
            onOpen(row);
            event->accept();
            return;
        }
    }
    QListView::keyPressEvent(event);
}

QIcon folderIcon(bool open)
{
    // A 16 x 16 yellow folder: a tab at the top left, the open one with its front flap
    // tilted down.
    QImage image(16, 16, QImage::Format_ARGB32);
    // A new QImage starts with undefined pixels.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QColor(128, 96, 0));
    p.setBrush(QColor(240, 200, 64));
    p.drawPolygon(QPolygon({{1, 3}, {6, 3}, {7, 5}, {14, 5}, {14, 13}, {1, 13}}));
    if (open) {
        p.setBrush(QColor(255, 232, 128));
        p.drawPolygon(QPolygon({{3, 7}, {15, 7}, {13, 13}, {1, 13}}));
    } else {
        p.setPen(QColor(255, 240, 160));
        p.drawLine(2, 6, 13, 6);
    }
    // The painter has to let go of the image before it is converted.
    p.end();
    return QIcon(QPixmap::fromImage(image));
}

} // namespace shell
