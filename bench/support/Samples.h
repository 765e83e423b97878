#pragma once

#include "support/Goals.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

// Per-operation timings of a benchmark, reported as median and tail counters (microseconds)
// beside Google Benchmark's mean, because a till cares about its slowest scans too. The number
// of samples is reported with them; a p99 is only reported from 100 samples on (below that it
// would just be the maximum), a p90 from 10. The process's CPU time of each operation is kept
// beside its wall time: one fsync can dominate the wall while the CPU shows the code's cost.
class Samples
{
public:
    using Clock = std::chrono::steady_clock;

    void add(Clock::duration d) { m_us.push_back(std::chrono::duration<double, std::micro>(d).count()); }
    void addCpu(double us) { m_cpuUs.push_back(us); }

    double percentile(double p) const { return percentileOf(m_us, p); }
    double cpuPercentile(double p) const { return percentileOf(m_cpuUs, p); }
    double medianMs() const { return percentile(0.5) / 1000.0; }

    static double cpuNowUs()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    }

    size_t count() const { return m_us.size(); }

    void report(benchmark::State& state) const
    {
        state.counters["samples"] = static_cast<double>(m_us.size());
        state.counters["median_us"] = percentile(0.5);
        if (m_us.size() >= 100)
            state.counters["p99_us"] = percentile(0.99);
        else if (m_us.size() >= 10)
            state.counters["p90_us"] = percentile(0.9);
        state.counters["max_us"] = percentile(1.0);
        if (!m_cpuUs.empty())
            state.counters["cpu_median_us"] = cpuPercentile(0.5);
    }

private:
    static double percentileOf(const std::vector<double>& values, double p)
    {
        if (values.empty())
            return 0;
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const size_t at = std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())));
        return sorted[at];
    }

    std::vector<double> m_us;
    std::vector<double> m_cpuUs;
};

// Times one operation of the loop body and records it.
template <typename F> void timed(Samples& samples, F&& operation)
{
    const double cpu = Samples::cpuNowUs();
    const auto start = Samples::Clock::now();
    operation();
    samples.add(Samples::Clock::now() - start);
    samples.addCpu(Samples::cpuNowUs() - cpu);
}

// Runs the registered benchmarks inside a Qt application of type App (the database and
// the windows need one).
template <typename App> int runBenchmarks(int argc, char** argv)
{
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return Goals::report(QCoreApplication::applicationName().toLocal8Bit().constData());
}
