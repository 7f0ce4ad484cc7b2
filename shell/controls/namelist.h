#pragma once
// What the folder and file lists share: a list model over plain names (a view asks only for
// the rows it shows, so a folder of 100 000 files costs one string each), and a list view
// that opens an item on double-click or Enter.

#include <QAbstractListModel>
#include <QIcon>
#include <QListView>
#include <QStringList>

#include <functional>
#include <vector>

namespace shell {

class NameListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    struct Row {
        int indent = 0; // steps to the right
        QIcon icon;
    };
    // Replaces every row. rows may be empty (no icons, no indents) or one per name.
    void reset(QStringList names, std::vector<Row> rows = {});
    const QStringList& names() const { return names_; }
    int indentOf(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QStringList names_;
    std::vector<Row> rows_;
};

class NameListView : public QListView {
public:
    explicit NameListView(QWidget* parent);
    NameListModel& names() { return *model_; }
    // The current row, -1 for none.
    int currentRow() const;
    // Makes row current and selected (-1: none) without raising anything.
    void setCurrentRowQuietly(int row);
    // Replaces the rows, none current, without raising anything.
    void resetRows(QStringList names, std::vector<NameListModel::Row> rows = {});

    // Double-click or Enter on a row.
    std::function<void(int row)> onOpen;
    // The user chose a row: selected another one (a click, the arrow keys), or clicked the
    // selected one again.
    std::function<void(int row)> onChoose;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    NameListModel* model_;
    bool quiet_ = false;
    bool pressSelected_ = false; // the last mouse press selected a row
};

// Folder pictures drawn here: an open one for the folders on the way down, a closed one
// for the folders inside.
QIcon folderIcon(bool open);

} // namespace shell
