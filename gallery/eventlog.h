#pragma once
// The log of a started program's events beside its code: the trace read as it comes (trace.h),
// nested by the handler each event happened in, with a filter by event, a pause, clearing and
// saving as text. Choosing an entry tells which handler it names.

#include "trace.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;

namespace gallery {

class TraceChannel;

class EventLog : public QWidget {
public:
    explicit EventLog(QWidget* parent = nullptr);
    ~EventLog() override;

    // A fresh log for a program about to start: the write end of the channel it is to write its
    // trace into (-1 where none could be made). The last program's log and channel go.
    int attach(const QString& program);
    // The program started: the launcher's copy of the write end is closed, so that the log
    // ends when the program does. false: it did not start, and the log says so.
    void started(bool ok);

    TraceModel* model() const { return model_; }
    QTreeView* view() const { return view_; }
    QString program() const { return program_; }
    bool saveTo(const QString& path) const;

    // Called with the form and the handler of the chosen entry (empty for an entry without one).
    std::function<void(const QString& form, const QString& handler)> onChosen;

private:
    void setFilter(const QString& name);
    void chosen();
    void save();

    TraceModel* model_;
    QSortFilterProxyModel* filtered_;
    QTreeView* view_;
    QComboBox* filter_;
    QPushButton* pause_;
    QPushButton* clear_;
    QPushButton* save_;
    QLabel* state_;
    std::unique_ptr<TraceChannel> channel_;
    QString program_;
    bool following_ = true;
};

} // namespace gallery
