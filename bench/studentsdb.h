#pragma once
// The benchmarks' students database: n records in the program's table and schema (the
// surname's index included), surnames that repeat every six records with the record's number.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace bench {

inline QString studentSurname(int i)
{
    static const char* const surnames[] = {"Иванов", "Петрова", "Сидоров", "Кузнецова", "Смирнов", "Попова"};
    return QString::fromUtf8(surnames[i % 6]) + QString::number(i);
}

inline void makeStudentsDatabase(const QString& path, int n)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral(
            "CREATE TABLE \"ПервыйКурс\" (\"Фамилия\" TEXT, \"Группа\" TEXT, \"Предмет\" TEXT, \"Оценка\" TEXT)"));
        q.exec(QStringLiteral("CREATE INDEX \"ПервыйКурс_Фамилия\" ON \"ПервыйКурс\" (\"Фамилия\")"));
        q.exec(QStringLiteral("BEGIN"));
        q.prepare(QStringLiteral("INSERT INTO \"ПервыйКурс\" VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < n; ++i) {
            q.addBindValue(studentSurname(i));
            q.addBindValue(QStringLiteral("ИВТ-%1").arg(11 + i % 4));
            q.addBindValue(QStringLiteral("Физика"));
            q.addBindValue(QString::number(3 + i % 3));
            q.exec();
        }
        q.exec(QStringLiteral("COMMIT"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

} // namespace bench
