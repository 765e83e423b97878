#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

// Per-operation timings of a benchmark, reported as median and p99 counters (microseconds)
// beside Google Benchmark's mean, because a till cares about its slowest scans too.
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

    void report(benchmark::State& state) const
    {
        state.counters["median_us"] = percentile(0.5);
        state.counters["p99_us"] = percentile(0.99);
        state.counters["max_us"] = percentile(1.0);
    }

private:
    std::vector<double> m_us;
};

// Times one operation of the loop body and records it.
template <typename F>
void timed(Samples& samples, F&& operation)
{
    const auto start = Samples::Clock::now();
    operation();
    samples.add(Samples::Clock::now() - start);
}

// Runs the registered benchmarks inside a Qt application of type App (the database and
// the windows need one).
template <typename App>
int runBenchmarks(int argc, char** argv)
{
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
