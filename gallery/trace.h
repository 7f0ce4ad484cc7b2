#pragma once
// Reading a program's event trace (docs/trace.md) into the launcher's log: one entry for every
// event, unanswered event and step of the frame, nested under the handler (or the DoEvents) it
// happened in, a handler marked as running until its return line comes, and a burst of the
// same event (MouseMove, Timer) folded into one entry with a count.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStandardItemModel>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace gallery {

// One line of a trace, its fields decoded.
struct TraceRecord {
    double time = 0; // milliseconds since the program started
    int depth = 0;   // handlers running when it happened
    QString kind;    // "event", "unanswered", "return" or "step"
    QString form;    // "" for none ("-" in the line)
    QString control; // "" for the form itself
    QString index;   // "" for a control that is not an element of an array
    QString name;    // the event or the step
    QString handler; // "" for none
    QList<QPair<QString, QString>> args;

    QString arg(const QString& key) const;
};

// A value of the args as written: "%20" and the like back to their characters.
QString percentDecoded(const QByteArray& value);
// The record of one line (without its "\n"), or nothing for a line that is not one.
std::optional<TraceRecord> parseTraceLine(const QByteArray& line);

// The log as a tree model, fed with the bytes as they arrive.
class TraceModel : public QStandardItemModel {
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // the record's kind
        EventRole,                   // the event's or step's name
        FormRole,
        HandlerRole,
        CountRole,   // how many records a folded entry stands for
        RunningRole, // true while its handler has not returned
        LineRole,    // the entry's text without its count and state
    };

    // The most entries kept at one level of the log (at the top, or inside one handler).
    static constexpr int mostEntries = 5000;

    explicit TraceModel(QObject* parent = nullptr);

    // Takes what the channel gave; whole lines are read, a line's beginning waits for its end.
    void feed(const QByteArray& bytes);
    // The channel has closed: a last line without its end was cut off and is not read, and a
    // handler still running never returned.
    void finish();
    // Forgets every entry (what is running stays known, so that its return is understood).
    void clearLog();
    // Paused, what comes is kept and shown once the log goes on.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // The program named by the trace's header, and whether the channel has closed.
    QString program() const { return program_; }
    bool finished() const { return finished_; }
    // The names of the events and steps seen, in the order they first came.
    QStringList names() const { return names_; }

    // The log as text, one entry a line, indented by its nesting.
    QString text() const;

    // Called with each name the first time it comes (for the log's filter).
    std::function<void(const QString&)> onNewName;

private:
    struct Open {
        QStandardItem* item;
        int depth;      // of the record that opened it
        int childDepth; // of the records inside it
        bool doEvents;
    };

    void take(const QByteArray& line);
    void apply(const TraceRecord& r);
    void closeUntil(int depth, bool doEvents);
    QStandardItem* parentFor(int depth);
    bool isOpen(const QStandardItem* item) const;
    void trim(QStandardItem* parent);
    void refresh(QStandardItem* item);
    void appendText(QString& out, const QStandardItem* item, int level) const;

    QByteArray partial_;
    std::vector<QByteArray> waiting_; // while paused
    std::vector<Open> open_;
    QStringList names_;
    QString program_;
    bool header_ = false;
    bool unknownFormat_ = false;
    bool paused_ = false;
    bool finished_ = false;
};

} // namespace gallery
