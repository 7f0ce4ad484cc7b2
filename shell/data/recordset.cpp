#include "recordset.h"
#include "criteria.h"
#include "errors.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>

namespace shell {

struct Recordset::Queries {
    explicit Queries(const QSqlDatabase& db)
        : first(db), last(db), next(db), previous(db), previousOrAt(db), at(db), insert(db), remove(db), walk(db)
    {
    }
    QSqlQuery first, last, next, previous, previousOrAt, at, insert, remove, walk;
    // The statements of the searches made so far, by their condition: a search that is
    // repeated with other values (the same criteria with another surname) is prepared once.
    std::map<QString, QSqlQuery> finds;
};

namespace {

std::atomic<int> g_connections{0};

// How long a walk may hold the file's read lock before it lets go and reads on afresh, so
// that another program's writer, which waits for the lock, gets its turn.
constexpr qint64 kWalkHoldMs = 20;
// The searches kept prepared per record set.
constexpr size_t kKeptFinds = 16;

// The record sets of this thread whose walk is open.
thread_local std::vector<Recordset*> t_walking;
thread_local QPointer<QAbstractEventDispatcher> t_watchedDispatcher;

// The error of a failed statement as a run-time error, by SQLite's primary result code. The
// message names the file or table; the engine's own (English) text goes to the log only.
[[noreturn]] void raiseSql(const QSqlError& e, const QString& what)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok) & 0xff;
    const QString detail = what;
    std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(e.text()));
    switch (ok ? code : -1) {
    case 5: // busy
    case 6: // locked
        raise(ErrorCode::DatabaseLocked, detail);
    case 11: // corrupt
    case 26: // not a database
        raise(ErrorCode::DatabaseDamaged, detail);
    case 8: // read-only
        raise(ErrorCode::DatabaseReadOnly, detail);
    case 14: // cannot open
        raise(ErrorCode::DatabaseNotFound, detail);
    default: raise(ErrorCode::DatabaseFailed, detail);
    }
}

void prepareOrFail(QSqlQuery& q, const QString& sql)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        raiseSql(q.lastError(), QStringLiteral("prepare"));
}

} // namespace

Recordset::Recordset(const QString& file, const QString& table, const Options& options)
    : connection_(QStringLiteral("shell-recordset-%1").arg(++g_connections)), file_(file), options_(options)
{
    const QFileInfo info(file);
    if (!info.exists())
        raise(ErrorCode::DatabaseNotFound, file);
    // Only a regular file (or a link to one) can be a database: never a folder, a pipe or a device.
    if (!info.isFile())
        raise(ErrorCode::DatabaseNotFound, file);
    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        if (!db.isValid())
            raise(ErrorCode::DriverNotFound, QStringLiteral("QSQLITE"));
        // A URI with mode=rw (or ro) opens the file without ever creating it.
        QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("mode"), options.readOnly ? QStringLiteral("ro") : QStringLiteral("rw"));
        url.setQuery(query);
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        QString connect = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1")
                              .arg(std::max(0, options.busyTimeoutMs));
        if (options.readOnly)
            connect += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(connect);
        if (!db.open())
            raiseSql(db.lastError(), file);
        if (options.exclusive)
            exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));

        // The table by its name in any letter case; the name reaches SQL only as a value.
        QSqlQuery found = exec(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {table});
        if (!found.next())
            raise(ErrorCode::TableNotFound, table);
        table_ = found.value(0).toString();
        found.finish();
        QSqlQuery columns = exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table_});
        while (columns.next())
            fields_ << columns.value(0).toString();
        columns.finish();
        if (fields_.isEmpty())
            raise(ErrorCode::TableNotFound, table);
        // The rowid under a name that no column takes.
        for (const char* alias : {"rowid", "_rowid_", "oid"})
            if (fieldIndex(QLatin1String(alias)) < 0) {
                rowid_ = QLatin1String(alias);
                break;
            }
        if (rowid_.isEmpty())
            raise(ErrorCode::DatabaseFailed, table_);
        prepare();
        if (!take(q_->first))
            eof_ = bof_ = true;
    } catch (...) {
        q_.reset();
        QSqlDatabase::removeDatabase(connection_);
        throw;
    }
}

Recordset::~Recordset()
{
    endWalk();
    q_.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

void Recordset::prepare()
{
    QStringList quoted;
    for (const QString& f : fields_)
        quoted << quoteIdentifier(f);
    quotedFields_ = quoted;
    columnList_ = quoted.join(QStringLiteral(", "));
    const QString t = quoteIdentifier(table_);
    const QString id = rowid_;
    const QString select = QStringLiteral("SELECT %1, %2 FROM %3 ").arg(id, columnList_, t);
    q_ = std::make_unique<Queries>(QSqlDatabase::database(connection_, false));
    prepareOrFail(q_->first, select + QStringLiteral("ORDER BY %1 LIMIT 1").arg(id));
    prepareOrFail(q_->last, select + QStringLiteral("ORDER BY %1 DESC LIMIT 1").arg(id));
    prepareOrFail(q_->next, select + QStringLiteral("WHERE %1 > ? ORDER BY %1 LIMIT 1").arg(id));
    prepareOrFail(q_->previous, select + QStringLiteral("WHERE %1 < ? ORDER BY %1 DESC LIMIT 1").arg(id));
    prepareOrFail(q_->previousOrAt, select + QStringLiteral("WHERE %1 <= ? ORDER BY %1 DESC LIMIT 1").arg(id));
    prepareOrFail(q_->at, select + QStringLiteral("WHERE %1 = ?").arg(id));
    QStringList marks;
    for (int i = 0; i < quoted.size(); ++i)
        marks << QStringLiteral("?");
    prepareOrFail(
        q_->insert,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t, columnList_, marks.join(QStringLiteral(", "))));
    prepareOrFail(q_->remove, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t, id));
    prepareOrFail(q_->walk, select + QStringLiteral("WHERE %1 > ? ORDER BY %1").arg(id));
}

bool Recordset::walkNext()
{
    const qint64 now = QDeadlineTimer::current().deadline();
    if (walking_ && (walkKey_ != key_ || !onRecord_ || now - walkStartedMs_ > kWalkHoldMs))
        endWalk();
    QSqlQuery& q = q_->walk;
    if (!walking_) {
        q.bindValue(0, key_);
        if (!q.exec())
            fail(q, file_);
        walking_ = true;
        walkStartedMs_ = now;
        t_walking.push_back(this);
        // Waiting for events is the end of a walk: the lock is never held while the program
        // idles.
        if (auto* dispatcher = QAbstractEventDispatcher::instance(); dispatcher && t_watchedDispatcher != dispatcher) {
            t_watchedDispatcher = dispatcher;
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, &Recordset::endWalks);
        }
    }
    if (!q.next()) {
        const QSqlError e = q.lastError();
        endWalk();
        if (e.isValid())
            raiseSql(e, file_);
        return false;
    }
    key_ = walkKey_ = q.value(0).toLongLong();
    current_.clear();
    for (int i = 0; i < fields_.size(); ++i)
        current_ << q.value(i + 1);
    onRecord_ = true;
    bof_ = eof_ = false;
    return true;
}

void Recordset::endWalk()
{
    if (!walking_)
        return;
    walking_ = false;
    if (q_)
        q_->walk.finish();
    t_walking.erase(std::remove(t_walking.begin(), t_walking.end(), this), t_walking.end());
}

void Recordset::endWalks()
{
    while (!t_walking.empty())
        t_walking.back()->endWalk();
}

QSqlQuery Recordset::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        raiseSql(q.lastError(), file_);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        raiseSql(q.lastError(), file_);
    return q;
}

void Recordset::fail(const QSqlQuery& q, const QString& what) const
{
    raiseSql(q.lastError(), what.isEmpty() ? file_ : what);
}

bool Recordset::take(QSqlQuery& q)
{
    if (!q.exec())
        fail(q, file_);
    if (!q.next()) {
        const QSqlError e = q.lastError();
        q.finish();
        if (e.isValid())
            raiseSql(e, file_);
        return false;
    }
    key_ = q.value(0).toLongLong();
    cameByNext_ = false;
    current_.clear();
    for (int i = 0; i < fields_.size(); ++i)
        current_ << q.value(i + 1);
    // A finished statement holds no lock that would keep another program from writing.
    q.finish();
    onRecord_ = true;
    bof_ = eof_ = false;
    return true;
}

void Recordset::reread()
{
    q_->at.bindValue(0, key_);
    if (!take(q_->at)) {
        // Gone meanwhile: the position stays where it was, between records.
        onRecord_ = false;
        current_.clear();
    }
}

int Recordset::fieldIndex(const QString& name) const
{
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Recordset::value(const QString& field) const
{
    const int i = fieldIndex(field);
    if (i < 0)
        raise(ErrorCode::ItemNotFound, field);
    if (mode_ != EditMode::None)
        return buffer_.value(i);
    if (!onRecord_)
        raise(ErrorCode::NoCurrentRecord);
    return current_.value(i);
}

void Recordset::setValue(const QString& field, const QVariant& v)
{
    const int i = fieldIndex(field);
    if (i < 0)
        raise(ErrorCode::ItemNotFound, field);
    if (mode_ == EditMode::None)
        raise(ErrorCode::InvalidCall, field);
    // Empty text is text: Qt's null string would reach the table as a missing value.
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        buffer_[i] = QStringLiteral("");
    else
        buffer_[i] = v;
    changed_[size_t(i)] = true;
}

void Recordset::requireWritable() const
{
    if (options_.readOnly)
        raise(ErrorCode::DatabaseReadOnly, table_);
}

void Recordset::notify()
{
    if (repositioned)
        repositioned();
}

void Recordset::leave()
{
    if (leaving && (onRecord_ || mode_ != EditMode::None))
        leaving();
    // A new record nobody saved is dropped: back to where AddNew started.
    endEdit();
}

void Recordset::endEdit()
{
    if (mode_ == EditMode::AddNew)
        restoreBeforeNew();
    mode_ = EditMode::None;
    buffer_.clear();
}

void Recordset::restoreBeforeNew()
{
    onRecord_ = beforeNew_.onRecord;
    bof_ = beforeNew_.bof;
    eof_ = beforeNew_.eof;
    key_ = beforeNew_.key;
}

void Recordset::edit()
{
    requireWritable();
    if (mode_ == EditMode::AddNew)
        return;
    if (!onRecord_)
        raise(ErrorCode::NoCurrentRecord);
    buffer_ = current_;
    changed_.assign(size_t(fields_.size()), false);
    mode_ = EditMode::Edit;
}

void Recordset::addNew()
{
    requireWritable();
    leave();
    beforeNew_ = {onRecord_, bof_, eof_, key_};
    mode_ = EditMode::AddNew;
    buffer_ = QVariantList(fields_.size());
    changed_.assign(size_t(fields_.size()), false);
    notify();
}

void Recordset::cancelUpdate()
{
    endEdit();
    notify();
}

void Recordset::write(const std::function<void()>& statement)
{
    requireWritable();
    // No open walk of this thread may hold the read lock the write needs.
    endWalks();
    // The write lock is taken at the start, so that waiting for another writer happens
    // here, under the busy timeout, and the statement then runs alone.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        statement();
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        QSqlQuery rollback(QSqlDatabase::database(connection_, false));
        rollback.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void Recordset::update()
{
    if (mode_ == EditMode::None)
        raise(ErrorCode::InvalidCall);
    if (mode_ == EditMode::Edit) {
        write([this] {
            // Only the fields set since Edit; with none, the record is still written to (a
            // field to itself), so that a record deleted meanwhile is told all the same.
            QStringList sets;
            QVariantList values;
            for (int i = 0; i < fields_.size(); ++i) {
                if (changed_[size_t(i)]) {
                    sets << quotedFields_[i] + QStringLiteral(" = ?");
                    values << buffer_.value(i);
                }
            }
            if (sets.isEmpty())
                sets << quotedFields_[0] + QStringLiteral(" = ") + quotedFields_[0];
            QSqlQuery q(QSqlDatabase::database(connection_, false));
            prepareOrFail(q, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                 .arg(quoteIdentifier(table_), sets.join(QStringLiteral(", ")), rowid_));
            for (const QVariant& v : values)
                q.addBindValue(v);
            q.addBindValue(key_);
            if (!q.exec())
                fail(q, table_);
            if (q.numRowsAffected() == 0)
                raise(ErrorCode::RecordDeleted, table_);
        });
        mode_ = EditMode::None;
        buffer_.clear();
        haveLastModified_ = true;
        lastModified_ = key_;
        reread();
        notify();
        return;
    }
    Bookmark added = 0;
    write([this, &added] {
        QSqlQuery& q = q_->insert;
        for (int i = 0; i < fields_.size(); ++i)
            q.bindValue(i, buffer_.value(i));
        if (!q.exec())
            fail(q, table_);
        added = q.lastInsertId().toLongLong();
        q.finish();
    });
    mode_ = EditMode::None;
    buffer_.clear();
    haveLastModified_ = true;
    lastModified_ = added;
    restoreBeforeNew();
    if (onRecord_)
        reread();
    notify();
}

void Recordset::deleteRecord()
{
    requireWritable();
    if (mode_ == EditMode::AddNew) {
        // Nothing of it is in the table: the new record is dropped, and the gap lies just
        // before the record that was current, so MoveNext shows that one again.
        mode_ = EditMode::None;
        buffer_.clear();
        onRecord_ = false;
        current_.clear();
        if (beforeNew_.onRecord) {
            bof_ = eof_ = false;
            key_ = beforeNew_.key - 1;
        } else {
            bof_ = beforeNew_.bof;
            eof_ = beforeNew_.eof;
            key_ = beforeNew_.key;
        }
        notify();
        return;
    }
    mode_ = EditMode::None;
    buffer_.clear();
    if (!onRecord_)
        raise(ErrorCode::NoCurrentRecord);
    write([this] {
        QSqlQuery& q = q_->remove;
        q.bindValue(0, key_);
        if (!q.exec())
            fail(q, table_);
        q.finish();
    });
    onRecord_ = false;
    bof_ = eof_ = false;
    current_.clear();
    notify();
}

void Recordset::moveFirst()
{
    moveToEnd(q_->first);
}

void Recordset::moveLast()
{
    moveToEnd(q_->last);
}

void Recordset::moveToEnd(QSqlQuery& end)
{
    leave();
    if (!take(end)) { // an empty table: no current record, at both ends
        onRecord_ = false;
        bof_ = eof_ = true;
    }
    notify();
}

void Recordset::moveNext()
{
    leave();
    if (eof_)
        raise(ErrorCode::NoCurrentRecord);
    bool found;
    const bool fromStart = bof_;
    if (fromStart) {
        found = take(q_->first);
    } else if (onRecord_ && cameByNext_) {
        // The second MoveNext in a row: a walk through the records.
        found = walkNext();
    } else {
        q_->next.bindValue(0, key_);
        found = take(q_->next);
    }
    cameByNext_ = found;
    if (!found) {
        onRecord_ = false;
        current_.clear();
        eof_ = true;
        bof_ = fromStart; // an empty table: both
    }
    notify();
}

void Recordset::movePrevious()
{
    leave();
    if (bof_)
        raise(ErrorCode::NoCurrentRecord);
    bool found;
    const bool fromEnd = eof_;
    if (fromEnd) {
        found = take(q_->last);
    } else if (onRecord_) {
        q_->previous.bindValue(0, key_);
        found = take(q_->previous);
    } else {
        q_->previousOrAt.bindValue(0, key_);
        found = take(q_->previousOrAt);
    }
    if (!found) {
        onRecord_ = false;
        current_.clear();
        bof_ = true;
        eof_ = fromEnd;
    }
    notify();
}

Bookmark Recordset::bookmark() const
{
    if (!onRecord_)
        raise(ErrorCode::NoCurrentRecord);
    return key_;
}

void Recordset::setBookmark(Bookmark b)
{
    leave();
    q_->at.bindValue(0, b);
    if (!take(q_->at))
        raise(ErrorCode::InvalidBookmark, QString::number(b));
    notify();
}

Bookmark Recordset::lastModified() const
{
    if (!haveLastModified_)
        raise(ErrorCode::NoCurrentRecord);
    return lastModified_;
}

void Recordset::findFirst(const QString& criteria)
{
    // The criteria are read first: a syntax error leaves everything as it was.
    const ParsedCriteria parsed = parseCriteria(criteria, fields_);
    // Leaving a new record nobody filled in goes back to the record before it: the bound
    // boxes must show that one, found or not.
    const bool leftNew = mode_ == EditMode::AddNew;
    leave();
    auto found = q_->finds.find(parsed.condition);
    if (found == q_->finds.end()) {
        if (q_->finds.size() >= kKeptFinds)
            q_->finds.clear();
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        prepareOrFail(q, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %1 LIMIT 1")
                             .arg(rowid_, columnList_, quoteIdentifier(table_), parsed.condition));
        found = q_->finds.emplace(parsed.condition, std::move(q)).first;
    }
    QSqlQuery& q = found->second;
    for (int i = 0; i < parsed.values.size(); ++i)
        q.bindValue(i, parsed.values[i]);
    noMatch_ = !take(q);
    if (!noMatch_ || leftNew)
        notify();
}

} // namespace shell
