// Writes the students' database: the table "ПервыйКурс" (surname, group, subject and mark,
// all text) with a dozen first-year records, and an index on the surname for searches.
// The file is written beside its final name and renamed into place, so an interrupted run
// never leaves half a database behind.
//
//   studentsdb OUT.db

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace {

// Builds a small SQLite file from a fixed array of records. main derives a temporary path from its
// one argument, has write create and fill the database there, then moves the result to the
// requested name. write sends its fixed statements through run, which reports failures, and
// inserts the records with one prepared statement. A false result travels back to main, which
// deletes the temporary file and exits with 1.
struct Student {
    const char* surname;
    const char* group;
    const char* subject;
    const char* mark;
};

const Student kStudents[] = {
    {"Иванов", "ИВТ-11", "Математический анализ", "5"},
    {"Петрова", "ИВТ-11", "Физика", "4"},
    {"Сидоров", "ИВТ-12", "Программирование", "5"},
    {"Кузнецова", "ИВТ-12", "Математический анализ", "3"},
    {"Смирнов", "ПМ-11", "Линейная алгебра", "4"},
    {"Попова", "ПМ-11", "Программирование", "5"},
    {"Васильев", "ПМ-12", "Физика", "3"},
    {"Соколова", "ПМ-12", "История", "5"},
    {"Михайлов", "ИВТ-11", "Английский язык", "4"},
    {"Новикова", "ИВТ-12", "Линейная алгебра", "4"},
    {"Фёдоров", "ПМ-11", "История", "5"},
    {"Морозова", "ПМ-12", "Английский язык", "4"},
};

bool run(QSqlQuery& q, const QString& sql)
{
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "studentsdb: %s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

bool write(const QString& path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("out"));
    db.setDatabaseName(path);
    if (!db.open()) {
        std::fprintf(stderr, "studentsdb: %s: %s\n", qPrintable(path), qPrintable(db.lastError().text()));
        return false;
    }
    QSqlQuery q(db);
    // The || chain stops at the first failure. BEGIN groups the inserts into one transaction;
    // otherwise SQLite would commit each row separately.
    if (!run(q,
             QStringLiteral(
                 "CREATE TABLE \"ПервыйКурс\" (\"Фамилия\" TEXT, \"Группа\" TEXT, \"Предмет\" TEXT, \"Оценка\" TEXT)"))
        || !run(q, QStringLiteral("CREATE INDEX \"ПервыйКурс_Фамилия\" ON \"ПервыйКурс\" (\"Фамилия\")"))
        || !run(q, QStringLiteral("BEGIN")))
        return false;
    if (!q.prepare(QStringLiteral("INSERT INTO \"ПервыйКурс\" VALUES (?, ?, ?, ?)")))
        return false;
    for (const Student& s : kStudents) {
        // Values bind by position, so this order must match the columns in CREATE TABLE: the first
        // row binds Иванов, ИВТ-11, Математический анализ, 5. After exec, binding starts again at
        // the first placeholder.
        q.addBindValue(QString::fromUtf8(s.surname));
        q.addBindValue(QString::fromUtf8(s.group));
        q.addBindValue(QString::fromUtf8(s.subject));
        q.addBindValue(QString::fromUtf8(s.mark));
        if (!q.exec()) {
            std::fprintf(stderr, "studentsdb: %s\n", qPrintable(q.lastError().text()));
            return false;
        }
    }
    return run(q, QStringLiteral("COMMIT"));
}

} // namespace

int main(int argc, char** argv)
{
    // Qt loads SQL drivers as plugins, which needs an application object first.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: studentsdb OUT.db\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString part = out + QStringLiteral(".part");
    // A leftover from an interrupted run would already hold the table, and CREATE TABLE would
    // fail.
    QFile::remove(part);
    bool ok = write(part);
    // The connection may be removed only once no QSqlDatabase or QSqlQuery uses it; both are
    // locals of write, already destroyed here.
    QSqlDatabase::removeDatabase(QStringLiteral("out"));
    if (ok) {
        // QFile::rename refuses to overwrite an existing file.
        QFile::remove(out);
        ok = QFile::rename(part, out);
    }
    if (!ok) {
        QFile::remove(part);
        return 1;
    }
    return 0;
}
