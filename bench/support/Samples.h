#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

// Per-operation timings of a benchmark, reported as median and tail counters (microseconds)
// beside Google Benchmark's mean, because a till cares about its slowest scans too. The number
// of samples is reported with them; a p99 is only reported from 100 samples on (below that it
// would just be the maximum), a p90 from 10.
class Samples
{
public:
    using Clock = std::chrono::steady_clock;

    void add(Clock::duration d) { m_us.push_back(std::chrono::duration<double, std::micro>(d).count()); }

    double percentile(double p) const
    {
        if (m_us.empty())
            return 0;
        std::vector<double> sorted = m_us;
        std::sort(sorted.begin(), sorted.end());
        const size_t at = std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())));
        return sorted[at];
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
    }

private:
    std::vector<double> m_us;
};

// Times one operation of the loop body and records it.
template <typename F> void timed(Samples& samples, F&& operation)
{
    const auto start = Samples::Clock::now();
    operation();
    samples.add(Samples::Clock::now() - start);
}

// Runs the registered benchmarks inside a Qt application of type App (the database and
// the windows need one).
template <typename App> int runBenchmarks(int argc, char** argv)
{
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
