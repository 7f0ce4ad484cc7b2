// The record set on a table of 100 000 students against the same work done the plainest
// competent ways, in the same run: a forward QSqlQuery and a prepared sqlite3 statement.
//
//   walk         MoveFirst, then MoveNext to EOF, every field of every record read
//   move         to a record by its bookmark
//   search_hit   FindFirst of a surname that is there (the surname column is indexed)
//   search_miss  FindFirst of a surname that is not
//   add          AddNew, four fields, Update: one transaction
//   delete       MoveLast and Delete: one transaction
//
// The baselines read the same columns into the same Qt values and write with the same
// transactions (BEGIN IMMEDIATE ... COMMIT) as the record set.
//
//   build/bench/bench_recordset
//
// It prints Google Benchmark's table, then each record set time as a multiple of the two
// baselines' (medians of the repetitions).

#include <criteria.h>
#include <recordset.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "studentsdb.h"
#include "timings.h"

#include <cstdio>
#include <memory>

namespace {

// Besides sizing the table, this is the modulus of spread and the count a walk must reach, so all
// three change together.
constexpr int kRecords = 100000;
const QString kTable = QStringLiteral("ПервыйКурс");

QString g_file;   // read by the reading benchmarks
// A copy of its own, because adds and deletes run interleaved with the walks, and a walk fails
// unless it meets exactly kRecords records.
QString g_writes; // changed by add and delete

// The rowid comes first, so in each result column 0 is the key and columns 1 to 4 are the fields;
// both rowOf functions count on this order.
const QString kColumns = QStringLiteral("rowid, \"Фамилия\", \"Группа\", \"Предмет\", \"Оценка\"");
// Built from kColumns and used by kSearch and kAt, so the definitions must stay in this order:
// constants of one file are initialised from top to bottom. The closing space is needed because a
// WHERE or ORDER BY is appended directly.
const QString kSelect = QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM \"ПервыйКурс\" ");
// Ordering by rowid with a limit of one gives the matching record with the lowest key, the
// counterpart of the record set's findFirst.
const QString kSearch = kSelect + QStringLiteral("WHERE \"Фамилия\" = ? ORDER BY rowid LIMIT 1");
const QString kAt = kSelect + QStringLiteral("WHERE rowid = ?");
const QString kInsert = QStringLiteral(
    "INSERT INTO \"ПервыйКурс\" (\"Фамилия\", \"Группа\", \"Предмет\", \"Оценка\") VALUES (?, ?, ?, ?)");
const QString kLast = QStringLiteral("SELECT rowid FROM \"ПервыйКурс\" ORDER BY rowid DESC LIMIT 1");
const QString kDelete = QStringLiteral("DELETE FROM \"ПервыйКурс\" WHERE rowid = ?");

// The record each add writes, field by field.
const QString kFields[] = {QStringLiteral("Фамилия"), QStringLiteral("Группа"), QStringLiteral("Предмет"),
                           QStringLiteral("Оценка")};
// Matched to kFields by index, and to the column order of kInsert, since the baselines bind these
// values by position alone.
const QString kNew[] = {QStringLiteral("Новиков"), QStringLiteral("ИВТ-12"), QStringLiteral("Физика"),
                        QStringLiteral("5")};

// A bookmark spread over the table, the same sequence on each side.
qint64 spread(int i)
{
    // The result runs from 1 to kRecords: i = 0 gives 1, i = 1 gives 7920, and i = 13 gives 102947
    // % 100000 + 1 = 2948. As 7919 and 100000 share no factor, each key comes up once before the
    // sequence repeats. The multiplication is done in 64 bits because a 32-bit product would
    // overflow from i = 271182 on.
    return 1 + (qint64(i) * 7919) % kRecords;
}

// The surname a search looks for: one that is there, at a record spread over the table, or one
// that is not.
QString searched(bool hit, int i)
{
    // Keys count from 1 but studentSurname is given an index from 0, hence the subtraction: the
    // key 1 asks for surname 0. On a miss i plays no part and the same name is sought each time.
    return hit ? bench::studentSurname(int(spread(i)) - 1) : QStringLiteral("Нет такой");
}

// --- the record set ---------------------------------------------------------------------

void walkRecordset(benchmark::State& state)
{
    shell::Recordset rs(g_file, kTable);
    for (auto _ : state) {
        // The previous iteration left the record set at EOF, so without this a second walk would
        // count no records.
        rs.moveFirst();
        int n = 0;
        while (!rs.eof()) {
            benchmark::DoNotOptimize(rs.value(QStringLiteral("Оценка")));
            rs.moveNext();
            ++n;
        }
        if (n != kRecords)
            state.SkipWithError("not every record walked");
    }
}

void moveRecordset(benchmark::State& state)
{
    shell::Recordset rs(g_file, kTable);
    int i = 0;
    for (auto _ : state) {
        // The bookmark is set from the same numbers that the baselines bind as a rowid. Reading a
        // field afterwards makes the record's contents part of the measured move.
        rs.setBookmark(spread(i++));
        benchmark::DoNotOptimize(rs.value(QStringLiteral("Фамилия")));
    }
}

void searchRecordset(benchmark::State& state, bool hit)
{
    shell::Recordset rs(g_file, kTable);
    int i = 0;
    for (auto _ : state) {
        const QString name = searched(hit, i++);
        // The criterion is composed as text inside the timed loop, so its making counts towards
        // the search; the baselines bind the bare name to a statement prepared beforehand.
        rs.findFirst(QStringLiteral("[Фамилия] = ") + shell::criteriaText(name));
        // Equality is the error in both directions: noMatch true when a hit is expected, or false
        // when a miss is.
        if (rs.noMatch() == hit)
            state.SkipWithError("wrong search result");
    }
}

void addRecordset(benchmark::State& state)
{
    shell::Recordset rs(g_writes, kTable);
    for (auto _ : state) {
        rs.addNew();
        for (int f = 0; f < 4; ++f)
            rs.setValue(kFields[f], kNew[f]);
        rs.update();
    }
}

void deleteRecordset(benchmark::State& state)
{
    shell::Recordset rs(g_writes, kTable);
    for (auto _ : state) {
        // Repeated before each delete, so that every iteration removes the record that is last at
        // that moment, as the baselines do through kLast.
        rs.moveLast();
        rs.deleteRecord();
    }
}

// --- a forward QSqlQuery ----------------------------------------------------------------

struct Connection {
    // The connection is registered with Qt under one fixed name, so only one Connection may exist
    // at a time. The local handle is gone when the constructor returns, which the removal in the
    // destructor needs.
    explicit Connection(const QString& file) : name(QStringLiteral("baseline"))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
    }
    // Qt expects no query to be using the connection at this point. That is why the benchmarks
    // below keep their queries in an inner block, or inside the loop, which ends before the
    // Connection does.
    ~Connection() { QSqlDatabase::removeDatabase(name); }
    // Looks the handle up by name at each call instead of storing it, as a stored one would still
    // be in use during removeDatabase. The false keeps the lookup from opening a closed
    // connection.
    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
    QSqlQuery prepared(const QString& sql) const
    {
        QSqlQuery q(db());
        // Must come before prepare to take effect. It spares Qt from caching the rows already
        // passed, which would otherwise add to the walk's time.
        q.setForwardOnly(true);
        q.prepare(sql);
        return q;
    }
    QString name;
};

// Each write in a transaction of its own, as the record set makes it.
struct QueryTransactions {
    // Both statements are prepared once here, outside the timed loop; the Connection must outlive
    // them.
    explicit QueryTransactions(const Connection& c)
        : begin(c.prepared(QStringLiteral("BEGIN IMMEDIATE"))), commit(c.prepared(QStringLiteral("COMMIT")))
    {
    }
    template <class Write>
    void operator()(Write&& write)
    {
        begin.exec();
        write();
        commit.exec();
    }
    QSqlQuery begin, commit;
};

// The record's values as the record set keeps them.
QVariantList rowOf(const QSqlQuery& q)
{
    QVariantList row;
    // Starts at 1 to skip the rowid, which callers read separately if they need it.
    for (int c = 1; c <= 4; ++c)
        row << q.value(c);
    return row;
}

void walkQuery(benchmark::State& state)
{
    Connection c(g_file);
    for (auto _ : state) {
        // Prepared anew for each walk, so preparation is part of the time, though small beside 100
        // 000 records. The query also dies with each iteration, before the connection is removed.
        QSqlQuery q = c.prepared(kSelect + QStringLiteral("ORDER BY rowid"));
        q.exec();
        int n = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(0).toLongLong());
            benchmark::DoNotOptimize(rowOf(q));
            ++n;
        }
        if (n != kRecords)
            state.SkipWithError("not every record walked");
    }
}

void moveQuery(benchmark::State& state)
{
    Connection c(g_file);
    {
        QSqlQuery q = c.prepared(kAt);
        int i = 0;
        for (auto _ : state) {
            // Qt numbers placeholders from 0, whereas the sqlite3 functions further down number
            // them from 1.
            q.bindValue(0, spread(i++));
            q.exec();
            q.next();
            benchmark::DoNotOptimize(rowOf(q));
            // Gives up the result while keeping the statement prepared, so the next iteration only
            // binds and executes.
            q.finish();
        }
    }
}

void searchQuery(benchmark::State& state, bool hit)
{
    Connection c(g_file);
    {
        QSqlQuery q = c.prepared(kSearch);
        int i = 0;
        for (auto _ : state) {
            q.bindValue(0, searched(hit, i++));
            q.exec();
            // A miss has no row, so the values are read only after an expected hit.
            if (q.next() != hit)
                state.SkipWithError("wrong search result");
            else if (hit)
                benchmark::DoNotOptimize(rowOf(q));
            q.finish();
        }
    }
}

void addQuery(benchmark::State& state)
{
    Connection c(g_writes);
    {
        QueryTransactions inTransaction(c);
        QSqlQuery q = c.prepared(kInsert);
        for (auto _ : state)
            inTransaction([&] {
                for (int f = 0; f < 4; ++f)
                    q.bindValue(f, kNew[f]);
                q.exec();
                // The new key is fetched inside the transaction, straight after the insert;
                // addSqlite does the same, so the two baselines do equal work.
                benchmark::DoNotOptimize(q.lastInsertId());
                q.finish();
            });
    }
}

void deleteQuery(benchmark::State& state)
{
    Connection c(g_writes);
    {
        QueryTransactions inTransaction(c);
        QSqlQuery last = c.prepared(kLast);
        QSqlQuery q = c.prepared(kDelete);
        for (auto _ : state) {
            last.exec();
            last.next();
            // The key is copied out before finish, which gives up the row it is read from.
            const qint64 key = last.value(0).toLongLong();
            last.finish();
            inTransaction([&] {
                q.bindValue(0, key);
                q.exec();
                q.finish();
            });
        }
    }
}

// --- a prepared sqlite3 statement -------------------------------------------------------

struct Sqlite {
    explicit Sqlite(const QString& file)
    {
        // Without the create flag, a missing file is an error and not a new, empty database.
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    }
    // Statements are declared after their Sqlite in each benchmark, so they are finalized first
    // and the connection then closes at once.
    ~Sqlite() { sqlite3_close_v2(db); }
    sqlite3* db = nullptr;
};

struct Statement {
    Statement(sqlite3* db, const QString& sql)
    {
        const QByteArray text = sql.toUtf8();
        // The persistent flag tells SQLite that the statement will be kept and reused many times.
        // The length is in bytes of UTF-8, not in characters, which matters for the Cyrillic
        // names.
        sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt); }
    sqlite3_stmt* stmt = nullptr;
};

void bindText(sqlite3_stmt* s, int i, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because bytes is destroyed when this
    // function returns, before the statement is stepped.
    sqlite3_bind_text(s, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

QVariantList rowOf(sqlite3_stmt* s)
{
    QVariantList row;
    // The text is converted into Qt strings here, so the list stays valid after the next step or
    // reset, when SQLite's own buffers do not.
    for (int c = 1; c <= 4; ++c)
        row << QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c)));
    return row;
}

void walkSqlite(benchmark::State& state)
{
    Sqlite c(g_file);
    Statement walk(c.db, kSelect + QStringLiteral("ORDER BY rowid"));
    for (auto _ : state) {
        int n = 0;
        while (sqlite3_step(walk.stmt) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(walk.stmt, 0));
            benchmark::DoNotOptimize(rowOf(walk.stmt));
            ++n;
        }
        // Rewinds the statement so that the next iteration starts again from the first record.
        sqlite3_reset(walk.stmt);
        if (n != kRecords)
            state.SkipWithError("not every record walked");
    }
}

void moveSqlite(benchmark::State& state)
{
    Sqlite c(g_file);
    Statement at(c.db, kAt);
    int i = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(at.stmt, 1, spread(i++));
        if (sqlite3_step(at.stmt) == SQLITE_ROW)
            benchmark::DoNotOptimize(rowOf(at.stmt));
        sqlite3_reset(at.stmt);
    }
}

void searchSqlite(benchmark::State& state, bool hit)
{
    Sqlite c(g_file);
    Statement search(c.db, kSearch);
    int i = 0;
    for (auto _ : state) {
        bindText(search.stmt, 1, searched(hit, i++));
        const bool found = sqlite3_step(search.stmt) == SQLITE_ROW;
        if (found != hit)
            state.SkipWithError("wrong search result");
        else if (hit)
            benchmark::DoNotOptimize(rowOf(search.stmt));
        // With LIMIT 1 a hit stops on its row, leaving the statement active. SQLite refuses to
        // bind to an active statement, so the reset must come before the next bindText.
        sqlite3_reset(search.stmt);
    }
}

// For statements that return no rows, where a single step does the whole work. The reset makes
// them ready to run again and keeps their bindings.
void run(sqlite3_stmt* s)
{
    sqlite3_step(s);
    sqlite3_reset(s);
}

// Each write in a transaction of its own, as the record set makes it.
struct SqliteTransactions {
    // Takes the bare handle, so the Sqlite that owns it must be declared before this object and
    // outlive it.
    explicit SqliteTransactions(sqlite3* db)
        : begin(db, QStringLiteral("BEGIN IMMEDIATE")), commit(db, QStringLiteral("COMMIT"))
    {
    }
    template <class Write>
    void operator()(Write&& write)
    {
        run(begin.stmt);
        write();
        run(commit.stmt);
    }
    Statement begin, commit;
};

void addSqlite(benchmark::State& state)
{
    Sqlite c(g_writes);
    SqliteTransactions inTransaction(c.db);
    Statement insert(c.db, kInsert);
    for (auto _ : state)
        inTransaction([&] {
            for (int f = 0; f < 4; ++f)
                bindText(insert.stmt, f + 1, kNew[f]);
            run(insert.stmt);
            benchmark::DoNotOptimize(sqlite3_last_insert_rowid(c.db));
        });
}

void deleteSqlite(benchmark::State& state)
{
    Sqlite c(g_writes);
    SqliteTransactions inTransaction(c.db);
    Statement last(c.db, kLast);
    Statement remove(c.db, kDelete);
    for (auto _ : state) {
        sqlite3_step(last.stmt);
        // The column can be read only while the statement stands on its row, so the key is taken
        // before the reset.
        const sqlite3_int64 key = sqlite3_column_int64(last.stmt, 0);
        sqlite3_reset(last.stmt);
        inTransaction([&] {
            sqlite3_bind_int64(remove.stmt, 1, key);
            run(remove.stmt);
        });
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Both databases live here and are removed with the folder when main returns.
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    g_file = dir.filePath(QStringLiteral("students.db"));
    g_writes = dir.filePath(QStringLiteral("writes.db"));
    bench::makeStudentsDatabase(g_file, kRecords);
    // Copied once the table is filled and before any benchmark runs, so both files start with the
    // same records.
    QFile::copy(g_file, g_writes);

    // The benchmarks are held as plain function pointers, so the search lambdas below capture
    // nothing and fix the hit argument in their bodies.
    struct Case {
        const char* name;
        void (*recordset)(benchmark::State&);
        void (*query)(benchmark::State&);
        void (*sqlite)(benchmark::State&);
        benchmark::TimeUnit unit;
    };
    const Case cases[] = {
        {"walk", walkRecordset, walkQuery, walkSqlite, benchmark::kMillisecond},
        {"move", moveRecordset, moveQuery, moveSqlite, benchmark::kMicrosecond},
        {"search_hit", [](benchmark::State& s) { searchRecordset(s, true); },
         [](benchmark::State& s) { searchQuery(s, true); }, [](benchmark::State& s) { searchSqlite(s, true); },
         benchmark::kMicrosecond},
        {"search_miss", [](benchmark::State& s) { searchRecordset(s, false); },
         [](benchmark::State& s) { searchQuery(s, false); }, [](benchmark::State& s) { searchSqlite(s, false); },
         benchmark::kMicrosecond},
        {"add", addRecordset, addQuery, addSqlite, benchmark::kMicrosecond},
        {"delete", deleteRecordset, deleteQuery, deleteSqlite, benchmark::kMicrosecond},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        const bool walk = name == "walk";
        const bool write = name == "add" || name == "delete";
        // The suffixes make names such as "add/recordset", which the report at the end looks up
        // again; the two places must agree.
        for (const auto& [side, fn] :
             {std::pair{"/recordset", c.recordset}, {"/qsqlquery", c.query}, {"/sqlite3", c.sqlite}}) {
            // Wall-clock time is used because a commit may wait for the disk, and processor time
            // would not show it.
            auto* b =
                benchmark::RegisterBenchmark((name + side).c_str(), fn)->UseRealTime()->Unit(c.unit)->Repetitions(5);
            // Fixed counts replace the library's own choice: three walks read 300 000 records in a
            // repetition. For writes, 200 iterations, 5 repetitions and 3 sides make 3000 adds and
            // 3000 deletes by default, so whatever their order the table stays between 97 000 and
            // 103 000 records.
            if (walk)
                b->Iterations(3);
            else if (write)
                b->Iterations(200);
        }
    }
    bench::Timings timings;
    // Interleaving mixes the repetitions of the different benchmarks, so a spell of load on the
    // machine does not fall on one side alone.
    bench::runBenchmarks(argc, argv, timings, {"--benchmark_enable_random_interleaving=true"});

    std::printf("\n%d records, median of the repetitions\n", kRecords);
    for (const Case& c : cases) {
        const std::string name = c.name;
        double rs, q, s;
        // A case is printed only when both comparisons succeed, since the line needs all three
        // times. The ratios put the record set on top: 30 against 20 prints 1.50, so a figure
        // above 1 means that it is the slower.
        if (bench::Timings::pair(timings.median, name + "/recordset", name + "/qsqlquery", rs, q)
            && bench::Timings::pair(timings.median, name + "/recordset", name + "/sqlite3", rs, s))
            std::printf(
                "%-12s record set %10.2f, QSqlQuery %10.2f, sqlite3 %10.2f: %.2f times QSqlQuery's, %.2f times sqlite3's\n",
                c.name, rs, q, s, rs / q, rs / s);
    }
    return 0;
}
