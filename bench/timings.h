#pragma once
// What every benchmark here does after registering its pairs: run them with its own default
// options (the user's arguments, given after them, win), keep each benchmark's median and
// fastest time, and print one side's time as a share of the other's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace bench {

// Google Benchmark's table, and per benchmark name its median real time (the single run's
// where it runs once) and its fastest run, in the benchmark's own time unit.
class Timings : public benchmark::ConsoleReporter {
public:
    Timings() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    std::map<std::string, double> median;
    std::map<std::string, double> fastest;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            const double time = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Iteration) {
                const auto f = fastest.find(name);
                fastest[name] = f == fastest.end() ? time : std::min(f->second, time);
                if (run.repetitions <= 1)
                    median[name] = time;
            } else if (run.aggregate_name == "median") {
                median[name] = time;
            }
        }
    }

    // Both times of a pair from one of the two maps, or false where either did not run.
    static bool pair(const std::map<std::string, double>& kind, const std::string& a, const std::string& b,
                     double& timeA, double& timeB)
    {
        const auto i = kind.find(a);
        const auto j = kind.find(b);
        if (i == kind.end() || j == kind.end())
            return false;
        timeA = i->second;
        timeB = j->second;
        return true;
    }
};

// Runs the registered benchmarks: the defaults first, so that the user's own arguments
// (--benchmark_repetitions=N, --benchmark_filter=...) override them.
inline void runBenchmarks(int argc, char** argv, Timings& timings, std::initializer_list<const char*> defaults = {})
{
    std::vector<std::string> kept(defaults.begin(), defaults.end());
    std::vector<char*> args{argv[0]};
    for (std::string& d : kept)
        args.push_back(d.data());
    args.insert(args.end(), argv + 1, argv + argc);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks(&timings);
    benchmark::Shutdown();
}

} // namespace bench
