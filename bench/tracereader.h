#pragma once
// The event trace on for one benchmark, with a live reader: a pipe whose write end the next
// program made is given through FORMSUITE_TRACE, drained by a thread as the launcher drains
// it. Made before the program and ended after it (the program's end closes the write end,
// which ends the reader); at its end it gives the benchmark the lines read per iteration
// (trace_lines), so that a traced side that lost lines to a full queue shows it. Off, it does
// nothing, so that a pair measures the trace alone.

#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace bench {

class TraceReader {
public:
    TraceReader(bool on, benchmark::State& state) : state_(state)
    {
        int ends[2];
        if (!on || ::pipe2(ends, O_CLOEXEC) != 0)
            return;
        qputenv("FORMSUITE_TRACE", QByteArray("fd:") + QByteArray::number(ends[1]));
        reader_ = std::thread([fd = ends[0], this] {
            char buffer[65536];
            ssize_t n;
            while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
                lines_ += std::count(buffer, buffer + n, '\n');
            ::close(fd);
        });
    }
    ~TraceReader()
    {
        qunsetenv("FORMSUITE_TRACE");
        if (!reader_.joinable())
            return;
        reader_.join();
        state_.counters["trace_lines"] = benchmark::Counter(double(lines_), benchmark::Counter::kAvgIterations);
    }
    TraceReader(const TraceReader&) = delete;
    TraceReader& operator=(const TraceReader&) = delete;

private:
    benchmark::State& state_;
    std::thread reader_;
    long long lines_ = 0;
};

} // namespace bench
