// The record set over a SQLite table: moves in rowid order with EOF and BOF, AddNew, Edit,
// Update and Delete each in a transaction of their own, literal searches, a second record
// set that sees saved records, waiting for another writer's lock, and files that are no
// database (missing, damaged, empty), which are never created or changed.

#include <recordset.h>
#include <errors.h>
#include <testing/support.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace shell;
using shell::testing::errorOf;

namespace {

using Row = std::vector<QString>;

// A database file in a fresh folder, with the table t (a, b) and the given rows.
class Db {
public:
    explicit Db(const std::vector<Row>& rows = std::vector<Row>())
    {
        path = dir.filePath("test.db");
        run({"CREATE TABLE t (a TEXT, b TEXT)"});
        for (const Row& r : rows)
            run({"INSERT INTO t VALUES (?, ?)"}, {r[0], r[1]});
    }

    // Runs statements on a connection of its own, as another program would.
    void run(const std::vector<QString>& sql, const QVariantList& values = {})
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            for (const QString& s : sql) {
                QSqlQuery q(db);
                ASSERT_TRUE(q.prepare(s)) << q.lastError().text().toStdString();
                for (const QVariant& v : values)
                    q.addBindValue(v.toString().isNull() ? QVariant(QStringLiteral("")) : v);
                ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            }
        }
        QSqlDatabase::removeDatabase("fixture");
    }

    std::vector<Row> rows()
    {
        std::vector<Row> all;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery q("SELECT a, b FROM t ORDER BY rowid", db);
            while (q.next())
                all.push_back({q.value(0).isNull() ? "<null>" : q.value(0).toString(),
                               q.value(1).isNull() ? "<null>" : q.value(1).toString()});
        }
        QSqlDatabase::removeDatabase("fixture");
        return all;
    }

    QTemporaryDir dir;
    QString path;
};

QString a(const Recordset& rs)
{
    return rs.value("a").toString();
}

} // namespace

TEST(Recordset, MovesInRowidOrderAndStopsPastEitherEnd)
{
    Db db({{"1", "x"}, {"2", "y"}, {"3", "z"}});
    Recordset rs(db.path, "T"); // the table's name in any letter case
    EXPECT_EQ(rs.table(), "t");
    EXPECT_EQ(rs.fieldNames(), QStringList({"a", "b"}));
    EXPECT_EQ(a(rs), "1");
    EXPECT_FALSE(rs.bof());
    EXPECT_FALSE(rs.eof());
    rs.moveNext();
    rs.moveNext();
    EXPECT_EQ(a(rs), "3");
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(rs.hasCurrent());
    EXPECT_EQ(errorOf([&] { rs.value("a"); }), 3021);
    EXPECT_EQ(errorOf([&] { rs.moveNext(); }), 3021);
    rs.movePrevious();
    EXPECT_EQ(a(rs), "3");
    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(errorOf([&] { rs.movePrevious(); }), 3021);
    rs.moveNext();
    EXPECT_EQ(a(rs), "1");
    rs.moveLast();
    EXPECT_EQ(a(rs), "3");
    EXPECT_EQ(errorOf([&] { rs.value("c"); }), 3265);

    Db empty;
    Recordset none(empty.path, "t");
    EXPECT_TRUE(none.bof());
    EXPECT_TRUE(none.eof());
    EXPECT_EQ(errorOf([&] { none.bookmark(); }), 3021);
    EXPECT_EQ(errorOf([&] { none.deleteRecord(); }), 3021);
    none.moveLast();
    EXPECT_TRUE(none.eof());
}

TEST(Recordset, AddNewEditAndUpdateWriteTheTableAndLastModifiedNamesTheRecord)
{
    Db db({{"1", "x"}, {"2", QString()}});
    db.run({"UPDATE t SET b = NULL WHERE a = '2'"});
    Recordset rs(db.path, "t");
    EXPECT_EQ(errorOf([&] { rs.lastModified(); }), 3021);

    rs.addNew();
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::AddNew);
    EXPECT_TRUE(rs.value("a").isNull());
    rs.setValue("a", "new");
    rs.setValue("B", "rec");
    rs.update();
    // The record that was current before AddNew is current again.
    EXPECT_EQ(a(rs), "1");
    rs.setBookmark(rs.lastModified());
    EXPECT_EQ(a(rs), "new");
    EXPECT_EQ(db.rows(), (std::vector<Row>{{"1", "x"}, {"2", "<null>"}, {"new", "rec"}}));

    rs.moveFirst();
    rs.moveNext();
    rs.edit();
    rs.setValue("a", "two");
    rs.update();
    EXPECT_EQ(a(rs), "two");
    EXPECT_EQ(rs.bookmark(), rs.lastModified());
    // The field nobody set keeps its missing value.
    EXPECT_EQ(db.rows(), (std::vector<Row>{{"1", "x"}, {"two", "<null>"}, {"new", "rec"}}));

    // A new record that is left unsaved is dropped.
    rs.addNew();
    rs.setValue("a", "dropped");
    rs.moveFirst();
    EXPECT_EQ(db.rows().size(), 3u);
    EXPECT_EQ(errorOf([&] { rs.setBookmark(12345); }), 3159);
    EXPECT_EQ(a(rs), "1");
    EXPECT_EQ(errorOf([&] { rs.update(); }), 5);
}

TEST(Recordset, DeleteLeavesAGapBeforeTheFollowingRecord)
{
    Db db({{"1", ""}, {"2", ""}, {"3", ""}});
    Recordset rs(db.path, "t");
    rs.moveNext();
    rs.deleteRecord();
    EXPECT_FALSE(rs.hasCurrent());
    EXPECT_FALSE(rs.eof());
    EXPECT_EQ(errorOf([&] { rs.deleteRecord(); }), 3021);
    rs.moveNext();
    EXPECT_EQ(a(rs), "3");
    // The last record: MoveNext then leaves the record set past its end.
    rs.deleteRecord();
    EXPECT_FALSE(rs.eof());
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(rs.hasCurrent());
    rs.moveLast();
    EXPECT_EQ(a(rs), "1");
    EXPECT_EQ(db.rows(), (std::vector<Row>{{"1", ""}}));

    // Deleting a new record that was never saved writes nothing; the one before it follows.
    rs.addNew();
    rs.setValue("a", "never");
    rs.deleteRecord();
    EXPECT_FALSE(rs.eof());
    rs.moveNext();
    EXPECT_EQ(a(rs), "1");
    EXPECT_EQ(db.rows().size(), 1u);
}

TEST(Recordset, FindFirstComparesTextLiterallyAndKeepsTheRecordWhenNothingMatches)
{
    Db db({{"Иванов", "1"}, {"О'Нил", "2"}, {"100%", "3"}, {"a_b", "4"}, {"axb", "5"}, {"Иванов", "6"}, {"", "7"}});
    Recordset rs(db.path, "t");
    struct Case {
        QString criteria;
        const char* b; // the record found, or nullptr
    } cases[] = {
        {"a = 'Иванов'", "1"},
        {"[a] = 'О''Нил'", "2"},
        {"a = '100%'", "3"},
        {"a = '100'", nullptr},
        {"a = 'a_b'", "4"},
        {"a = 'a%b'", nullptr},
        {"a = 'иванов'", nullptr}, // letter case counts
        {"a = ''", "7"},
        {"a = ''' OR ''1''=''1'", nullptr},
        {"a LIKE 'a?b' AND b > '4'", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criteria.toStdString());
        rs.moveLast();
        rs.findFirst(c.criteria);
        EXPECT_EQ(rs.noMatch(), c.b == nullptr);
        EXPECT_EQ(rs.value("b").toString(), c.b ? QString(c.b) : QString("7"));
    }
    EXPECT_EQ(errorOf([&] { rs.findFirst("a = 'x"); }), 3077);
    EXPECT_EQ(db.rows().size(), 7u);
}

TEST(Recordset, ASecondRecordSetSeesSavedRecordsWhenItMoves)
{
    Db db({{"1", ""}, {"2", ""}});
    Recordset mine(db.path, "t");
    Recordset theirs(db.path, "t");
    mine.moveLast();
    mine.edit();
    mine.setValue("b", "changed");
    mine.update();
    mine.addNew();
    mine.setValue("a", "3");
    mine.update();
    theirs.moveNext();
    EXPECT_EQ(theirs.value("b").toString(), "changed");
    theirs.moveNext();
    EXPECT_EQ(a(theirs), "3");
    theirs.deleteRecord();
    mine.moveLast();
    EXPECT_EQ(a(mine), "2");
    // Saving a record that the other one deleted is an error and writes nothing.
    theirs.movePrevious();
    theirs.deleteRecord();
    mine.edit();
    mine.setValue("a", "ghost");
    EXPECT_EQ(errorOf([&] { mine.update(); }), 3167);
    EXPECT_EQ(db.rows(), (std::vector<Row>{{"1", ""}}));
}

TEST(Recordset, AnUpdateWritesOnlyTheFieldsItSetAndKeepsWhatAnotherCopySavedMeanwhile)
{
    Db db(std::vector<Row>{{"1", "x"}});
    Recordset mine(db.path, "t");
    Recordset theirs(db.path, "t");
    // Both read the record; the other copy saves b, then this one saves a.
    theirs.edit();
    theirs.setValue("b", "theirs");
    theirs.update();
    mine.edit();
    mine.setValue("a", "mine");
    mine.update();
    EXPECT_EQ(db.rows(), (std::vector<Row>{{"mine", "theirs"}}));
    EXPECT_EQ(mine.value("b").toString(), "theirs"); // read back after the save
    // An update that set nothing writes nothing, and still finds a record deleted meanwhile.
    mine.edit();
    mine.update();
    EXPECT_EQ(db.rows(), (std::vector<Row>{{"mine", "theirs"}}));
    theirs.deleteRecord();
    mine.edit();
    EXPECT_EQ(errorOf([&] { mine.update(); }), 3167);
}

TEST(Recordset, WaitsForAnotherWritersLock)
{
    Db db(std::vector<Row>{{"1", ""}});
    Recordset rs(db.path, "t");
    // The other writer runs on a thread of its own, where a failed assertion would end only
    // that thread: it says what went wrong, and the test fails here.
    std::atomic<bool> locked{false};
    std::atomic<bool> done{false};
    std::string writerFailed;
    std::thread writer([&] {
        const auto step = [&](bool ok, const char* what) {
            if (!ok && writerFailed.empty())
                writerFailed = what;
            return ok;
        };
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "writer");
            other.setDatabaseName(db.path);
            QSqlQuery q(other);
            if (step(other.open(), "the other writer could not open the file")
                && step(q.exec("BEGIN IMMEDIATE"), "the other writer could not take its lock")
                && step(q.exec("INSERT INTO t VALUES ('theirs', '')"), "the other writer could not insert")) {
                locked = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
                step(q.exec("COMMIT"), "the other writer could not commit");
            }
        }
        QSqlDatabase::removeDatabase("writer");
        done = true;
    });
    QElapsedTimer t;
    t.start();
    while (!locked && !done && t.elapsed() < 10000)
        std::this_thread::yield();
    if (!locked) {
        writer.join();
        FAIL() << (writerFailed.empty() ? "the other writer never took its lock" : writerFailed);
    }
    t.restart();
    rs.addNew();
    rs.setValue("a", "mine");
    const int error = errorOf([&] { rs.update(); });
    const qint64 waited = t.elapsed();
    writer.join();
    EXPECT_EQ(writerFailed, "");
    EXPECT_EQ(error, 0);
    EXPECT_GE(waited, 300);
    EXPECT_EQ(db.rows(), (std::vector<Row>{{"1", ""}, {"theirs", ""}, {"mine", "<null>"}}));
}

TEST(Recordset, FilesThatAreNoDatabaseAreErrorsAndStayAsTheyWere)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.db");
    EXPECT_EQ(errorOf([&] { Recordset(missing, "t"); }), 3024);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(errorOf([&] { Recordset(dir.path(), "t"); }), 3024);

    const QString garbage = dir.filePath("garbage.db");
    const QByteArray junk = QByteArray("This is no database at all.\n").repeated(200);
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(junk);
    }
    EXPECT_EQ(errorOf([&] { Recordset(garbage, "t"); }), 3343);
    QFile g(garbage);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), junk);

    const QString empty = dir.filePath("empty.db");
    QFile(empty).open(QIODevice::WriteOnly);
    EXPECT_EQ(errorOf([&] { Recordset(empty, "t"); }), 3078);
    EXPECT_EQ(QFileInfo(empty).size(), 0);

    Db db(std::vector<Row>{{"1", ""}});
    EXPECT_EQ(errorOf([&] { Recordset(db.path, "u"); }), 3078);
    EXPECT_EQ(errorOf([&] { Recordset(db.path, "t' OR 1=1 --"); }), 3078);
    // A damaged page: the header is right, the table's page is not.
    Db big;
    for (int i = 0; i < 50; ++i)
        big.run({"INSERT INTO t VALUES (?, ?)"}, {QString(500, 'x'), QString::number(i)});
    QFile b(big.path);
    ASSERT_TRUE(b.open(QIODevice::ReadWrite));
    b.seek(4096);
    b.write(QByteArray(100, '\xff'));
    b.close();
    const int damaged = errorOf([&] {
        Recordset rs(big.path, "t");
        while (!rs.eof())
            rs.moveNext();
    });
    EXPECT_TRUE(damaged == 3343 || damaged == 3146) << damaged;

    Recordset::Options readOnly;
    readOnly.readOnly = true;
    Recordset rs(db.path, "t", readOnly);
    EXPECT_EQ(a(rs), "1");
    EXPECT_EQ(errorOf([&] { rs.addNew(); }), 3027);
    EXPECT_EQ(errorOf([&] { rs.deleteRecord(); }), 3027);
    EXPECT_EQ(errorOf([&] { rs.edit(); }), 3027);
}

TEST(Recordset, LeavingARecordCallsTheHookWhichMayStopTheMove)
{
    Db db({{"1", ""}, {"2", ""}});
    Recordset rs(db.path, "t");
    int left = 0;
    int moved = 0;
    rs.leaving = [&] {
        ++left;
        if (left == 2)
            raise(ErrorCode::DatabaseFailed);
    };
    rs.repositioned = [&] { ++moved; };
    rs.moveNext();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(errorOf([&] { rs.moveFirst(); }), 3146);
    EXPECT_EQ(a(rs), "2");
    EXPECT_EQ(moved, 1);
}

// A walk of MoveNext after MoveNext reads the records through one open statement: it sees
// what this and another record set of the program write on the way, and it never keeps
// another program's writer out, neither while it goes on nor once the program waits.
TEST(Recordset, AWalkSeesWritesOnTheWayAndLetsOtherWritersIn)
{
    Db db({{"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}, {"5", ""}});
    Recordset rs(db.path, "t");
    Recordset other(db.path, "t");
    rs.moveNext();
    rs.moveNext();
    EXPECT_EQ(a(rs), "3");
    // Written mid-walk through this record set and through another: the walk goes on past both.
    rs.edit();
    rs.setValue("b", "edited");
    rs.update();
    other.moveLast();
    other.edit();
    other.setValue("b", "theirs");
    other.update();
    rs.moveNext();
    EXPECT_EQ(a(rs), "4");
    rs.moveNext();
    EXPECT_EQ(rs.value("b").toString(), "theirs");
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(db.rows()[2], (Row{"3", "edited"}));

    // Another program's writer that starts while the walk goes on gets in.
    rs.moveFirst();
    rs.moveNext();
    rs.moveNext();
    std::atomic<bool> written{false};
    std::atomic<bool> failed{false};
    std::thread writer([&] {
        {
            QSqlDatabase w = QSqlDatabase::addDatabase("QSQLITE", "walkwriter");
            w.setDatabaseName(db.path);
            w.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
            QSqlQuery q(w);
            failed = !w.open() || !q.exec("INSERT INTO t VALUES ('6', '')");
        }
        QSqlDatabase::removeDatabase("walkwriter");
        written = true;
    });
    QElapsedTimer t;
    t.start();
    while (!written && t.elapsed() < 3000) {
        if (rs.eof())
            rs.moveFirst();
        rs.moveNext();
    }
    writer.join();
    EXPECT_FALSE(failed);
    EXPECT_LT(t.elapsed(), 3000) << "the walk kept the writer out";

    // Once the program waits for events, the walk holds no lock: a writer that does not wait
    // at all gets in.
    rs.moveFirst();
    rs.moveNext();
    rs.moveNext();
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
    {
        QSqlDatabase w = QSqlDatabase::addDatabase("QSQLITE", "idlewriter");
        w.setDatabaseName(db.path);
        w.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        ASSERT_TRUE(w.open());
        QSqlQuery q(w);
        EXPECT_TRUE(q.exec("INSERT INTO t VALUES ('7', '')")) << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase("idlewriter");
    rs.moveNext();
    rs.moveNext();
    rs.moveNext();
    rs.moveNext();
    EXPECT_EQ(a(rs), "7");
}

// The same search with other values runs one prepared statement, and finds by the new values.
TEST(Recordset, ARepeatedSearchFindsByItsNewValues)
{
    Db db({{"Иванов", "1"}, {"Петров", "2"}, {"Иванов", "3"}});
    Recordset rs(db.path, "t");
    rs.findFirst("[a] = 'Петров'");
    EXPECT_EQ(rs.value("b").toString(), "2");
    rs.findFirst("[a] = 'Иванов'");
    EXPECT_EQ(rs.value("b").toString(), "1");
    rs.findFirst("[a] = 'Сидоров'");
    EXPECT_TRUE(rs.noMatch());
    EXPECT_EQ(rs.value("b").toString(), "1");
    rs.findFirst("[a] = 'Петров' OR [b] = '3'");
    EXPECT_EQ(rs.value("b").toString(), "2");
}
