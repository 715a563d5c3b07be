#pragma once
// Figures of a run of timings.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// The value at fraction p (0..1) of the sorted timings; 0 for none.
inline double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// The steady clock in nanoseconds, for stamps taken on one thread and compared on another.
inline int64_t Ticks()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Median and 99th percentile of a latency run, by the index rule the latency benchmarks report
// (the element at n/2 and at n*99/100 of the sorted run).
struct LatencyFigures {
    double median = 0;
    double p99 = 0;
};

inline LatencyFigures Summarise(std::vector<double> v)
{
    LatencyFigures f;
    if (v.empty())
        return f;
    std::sort(v.begin(), v.end());
    f.median = v[v.size() / 2];
    f.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    return f;
}

// A measured path against its bare baseline: p50_us, p99_us, <bareName>_p50_us, <bareName>_p99_us and
// the two ratios.
inline void ReportAgainstBare(benchmark::State& state, const LatencyFigures& measured, const LatencyFigures& bare,
                              const char* bareName)
{
    state.counters["p50_us"] = measured.median;
    state.counters["p99_us"] = measured.p99;
    state.counters[std::string(bareName) + "_p50_us"] = bare.median;
    state.counters[std::string(bareName) + "_p99_us"] = bare.p99;
    state.counters["ratio_p50"] = bare.median > 0 ? measured.median / bare.median : 0;
    state.counters["ratio_p99"] = bare.p99 > 0 ? measured.p99 / bare.p99 : 0;
}
