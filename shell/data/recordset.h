#pragma once
// A record set over one table of a SQLite database file: an updatable set of the table's
// records in rowid order, with a current record, the edit buffer of AddNew and Edit, and
// the Find methods. The rowid is the bookmark.
//
// It keeps no copy of the table: each move reads just the record it moves to, by the rowid
// index (MoveNext after MoveNext steps on through one open statement), so opening and moving
// cost the same for a dozen records as for a hundred thousand, and a move shows what another
// program saved meanwhile. Every save and delete is one
// transaction of its own. Values reach SQL only as bound parameters.
//
// The file must exist: it is opened without ever creating it, so a missing file is an error
// and never turns into an empty database. A database locked by another writer is waited for.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;

namespace shell {

using Bookmark = qint64;

class Recordset {
public:
    struct Options {
        bool readOnly = false;
        bool exclusive = false;   // keeps the file locked for this record set alone
        int busyTimeoutMs = 5000; // how long to wait for another writer's lock
    };

    // Opens the table (its name in any letter case) and makes the first record current.
    // A missing file (3024), a file that is no database (3343), a missing table (3078).
    Recordset(const QString& file, const QString& table, const Options& options);
    Recordset(const QString& file, const QString& table) : Recordset(file, table, Options()) {}
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    const QString& table() const { return table_; }
    const QStringList& fieldNames() const { return fields_; }
    // The field's position, or -1 when the record set has none of that name (any letter case).
    int fieldIndex(const QString& name) const;

    // A field of the current record, or of the edit buffer while editing: text, a number, or
    // a null QVariant. No current record: 3021; no such field: 3265.
    QVariant value(const QString& field) const;
    // Sets a field of the edit buffer (after Edit or AddNew); an invalid QVariant stores a
    // missing value, any text (empty text too) stores text.
    void setValue(const QString& field, const QVariant& v);

    enum class EditMode { None, Edit, AddNew };
    EditMode editMode() const { return mode_; }
    // Starts editing the current record (3021 without one).
    void edit();
    // Starts a new, empty record in the edit buffer; it becomes current until saved or left.
    void addNew();
    // Saves the edit buffer in one transaction. After AddNew the record that was current
    // before it becomes current again; LastModified names the saved record either way.
    void update();
    // Drops the edit buffer.
    void cancelUpdate();
    // Removes the current record in one transaction; afterwards there is no current record
    // until a move, and MoveNext goes to the record that followed it. A new record not yet
    // saved is dropped instead, and MoveNext then shows the record that was current before it.
    void deleteRecord();

    void moveFirst();
    void moveLast();
    void moveNext();     // past the last record: EOF; at EOF already: 3021
    void movePrevious(); // before the first record: BOF; at BOF already: 3021

    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool hasCurrent() const { return onRecord_; }
    Bookmark bookmark() const;
    // Makes the record with this bookmark current (3159 when there is none).
    void setBookmark(Bookmark b);
    // The record added or changed last through this record set (3021 before any).
    Bookmark lastModified() const;

    // Makes the first record that meets the criteria (see criteria.h) current; where none
    // does, NoMatch is True and the current record stays as it was.
    void findFirst(const QString& criteria);
    bool noMatch() const { return noMatch_; }

    // Called before every move, Find, Bookmark and AddNew while there is a record to leave
    // (a data control saves its bound controls' edits here); it may throw to stop the move.
    std::function<void()> leaving;
    // Called after the current record changed or went away.
    std::function<void()> repositioned;

private:
    struct Queries;
    void prepare();
    // The walk: a forward read of the records after the current one, kept open while
    // MoveNext follows MoveNext, so a walk through the table steps one statement instead of
    // running a query for every record. It holds the file's read lock, so it is let go
    // before any write through any record set of this thread, when the event loop waits,
    // after a few milliseconds of holding, and on every other move.
    bool walkNext();
    void endWalk();
    static void endWalks();
    // Runs the query (bound already) and takes its first row as the current record.
    bool take(QSqlQuery& q);
    // Moves to the first or the last record, as the query names it.
    void moveToEnd(QSqlQuery& end);
    void reread();
    void leave();
    // Drops the edit buffer; after AddNew the position goes back to where it started.
    void endEdit();
    void restoreBeforeNew();
    void notify();
    void requireWritable() const;
    void write(const std::function<void()>& statement);
    QSqlQuery exec(const QString& sql, const QVariantList& values = {});
    [[noreturn]] void fail(const QSqlQuery& q, const QString& what) const;

    QString connection_;
    QString file_;
    QString table_;
    QStringList fields_;
    QString rowid_;      // the name through which the rowid is read
    QString columnList_; // the quoted field names, comma-separated
    QStringList quotedFields_;
    Options options_;
    std::unique_ptr<Queries> q_;

    // Position: on a record (key its rowid), or between records (key: the gap lies after
    // the rowid key, before the next), or BOF/EOF.
    bool onRecord_ = false;
    bool bof_ = true;
    bool eof_ = true;
    Bookmark key_ = 0;
    QVariantList current_;

    EditMode mode_ = EditMode::None;
    QVariantList buffer_;
    // The fields set since Edit: an update writes only those, so that what another copy of
    // the program saved meanwhile in the other fields stays.
    std::vector<bool> changed_;
    // Where AddNew started, to come back to.
    struct Saved {
        bool onRecord, bof, eof;
        Bookmark key;
    } beforeNew_{};

    bool walking_ = false; // the walk query is open, its last row the record walkKey_
    Bookmark walkKey_ = 0;
    qint64 walkStartedMs_ = 0;
    bool cameByNext_ = false; // the current record was reached by MoveNext

    bool noMatch_ = false;
    bool haveLastModified_ = false;
    Bookmark lastModified_ = 0;
};

} // namespace shell
