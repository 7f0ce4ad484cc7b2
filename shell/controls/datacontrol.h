#pragma once
#include "control.h"
#include "recordset.h"
#include "databinding.h"

#include <map>
#include <memory>

namespace shell {

// A data control: a bar with its caption between four arrow buttons (first, previous, next
// and last record) over a record set of one table. Text boxes whose DataSource names it
// show the current record's fields named by their DataField (any bound control does).
//
// When the form has loaded, the control opens the table named by RecordSource in the
// database file DatabaseName (Connect "SQLite") and shows the first record. Leaving a record
// whose bound boxes were edited saves the edits first, by an arrow button or by a move of
// the record set from code; only the fields of the boxes that changed are written, so a
// record merely browsed is never written. A new record (AddNew) left with every bound box
// empty is dropped. The arrows never leave the record set past either end. The control is a
// stop of the Tab round, and with the focus the arrow keys, Home and End move as its arrows
// do. A database that may be written is opened as the user's own copy where the user may
// not write the one in the program folder (see ownDataFile).
class DataControl : public Control, public BindingSource {
public:
    using Control::Control;
    ~DataControl() override;
    QString kind() const override { return QStringLiteral("data control"); }

    QString caption();
    void setCaption(const QString& text);
    QString connect();
    void setConnect(const QString& v);
    // The database file; a path as the programs write it (see paths.h).
    QString databaseName();
    void setDatabaseName(const QString& v);
    QString recordSource();
    void setRecordSource(const QString& v);
    bool exclusive();
    void setExclusive(bool on);
    bool readOnly();
    void setReadOnly(bool on);

    // The open record set (91 while none is open).
    Recordset& recordset();
    // Opens the record set again from DatabaseName and RecordSource, on its first record.
    void refresh();
    // Stores the bound boxes' contents in the current record, or in the new one after
    // AddNew (3021 without either).
    void updateRecord();

    // A bound box's DataField changed: it shows its field from now on.
    void bindingChanged() override;

protected:
    QWidget* create(QWidget* parent) override;
    void release() override;
    void loaded() override;

private:
    enum class Arrow { First, Previous, Next, Last };
    void arrow(Arrow a);
    void open();
    std::vector<BoundControl*> boundBoxes();
    // Fills the bound boxes from the current record (empty where there is none).
    void fill();
    bool boxesEdited();
    void saveEdits();
    QString designText(const char* name) const;

    QString connect_;
    QString databaseName_;
    QString recordSource_;
    bool exclusive_ = false;
    bool readOnly_ = false;
    std::unique_ptr<Recordset> recordset_;
    // What each bound box held after the last fill: a box that still holds it was not edited.
    std::map<BoundControl*, QString> shown_;
};

} // namespace shell
