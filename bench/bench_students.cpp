// The record set behind students' data control on a table of 1 000 and of 100 000 records:
// opening it on its first record, moving to the next and to the last record, and a search
// that finds nothing. None of them reads the table through, so each costs about the same at
// both sizes.

#include <recordset.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "studentsdb.h"

#include <map>
#include <memory>

namespace {

// A database of n records in the students' table, made once per size.
const QString& database(int n)
{
    static QTemporaryDir dir;
    static std::map<int, QString> files;
    auto it = files.find(n);
    if (it != files.end())
        return it->second;
    const QString path = dir.filePath(QStringLiteral("students-%1.db").arg(n));
    bench::makeStudentsDatabase(path, n);
    return files.emplace(n, path).first->second;
}

void BM_Open(benchmark::State& state)
{
    const QString& file = database(int(state.range(0)));
    for (auto _ : state) {
        shell::Recordset rs(file, QStringLiteral("ПервыйКурс"));
        benchmark::DoNotOptimize(rs.value(QStringLiteral("Фамилия")));
    }
}

void BM_MoveNext(benchmark::State& state)
{
    shell::Recordset rs(database(int(state.range(0))), QStringLiteral("ПервыйКурс"));
    for (auto _ : state) {
        rs.moveNext();
        if (rs.eof())
            rs.moveFirst();
    }
}

void BM_MoveLast(benchmark::State& state)
{
    shell::Recordset rs(database(int(state.range(0))), QStringLiteral("ПервыйКурс"));
    for (auto _ : state)
        rs.moveLast();
}

void BM_FailedSearch(benchmark::State& state)
{
    shell::Recordset rs(database(int(state.range(0))), QStringLiteral("ПервыйКурс"));
    for (auto _ : state) {
        rs.findFirst(QStringLiteral("[Фамилия] = 'Нет такой'"));
        benchmark::DoNotOptimize(rs.noMatch());
    }
}

} // namespace

BENCHMARK(BM_Open)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveNext)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveLast)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FailedSearch)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
