#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "foundation/PriceText.h"

namespace {

// Prices and money amounts of the sizes the windows show; each one formats to the same text with
// FormatNumber (2 decimals) and with snprintf("%.2f"), so the two do the same work.
const std::vector<double>& Values()
{
    static const std::vector<double> values = [] {
        std::mt19937 random(7);
        std::uniform_int_distribution<long> cents(1, 500000000);  // 0.01 .. 5,000,000.00
        std::vector<double> out;
        std::string a;
        char b[64];
        while (out.size() < 1024) {
            double v = static_cast<double>(cents(random)) / 100.0;
            if (random() % 4 == 0)
                v = -v;
            FormatNumber(v, a, true, true, false, 2, false);
            std::snprintf(b, sizeof(b), "%.2f", v);
            if (a == b)
                out.push_back(v);
        }
        return out;
    }();
    return values;
}

void BM_FormatNumber(benchmark::State& state)
{
    const auto& values = Values();
    const bool thousands = state.range(0) != 0;
    std::string text;  // a caller's string, reused as list cells reuse theirs
    size_t i = 0;
    uint64_t before = g_allocations.load();
    for (auto _ : state) {
        FormatNumber(values[i++ & 1023], text, true, true, false, 2, thousands);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["allocs/call"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FormatNumber)->Arg(0)->Arg(1)->ArgName("thousands");

// A fresh string per call, as most call sites write it.
void BM_FormatNumberFreshString(benchmark::State& state)
{
    const auto& values = Values();
    size_t i = 0;
    uint64_t before = g_allocations.load();
    for (auto _ : state) {
        std::string text;
        FormatNumber(values[i++ & 1023], text, true, true, false, 2, true);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["allocs/call"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FormatNumberFreshString);

// Record prices: floats of typed cents (up to 5,000.00) and of typed four-decimal prices (up to
// 1,023.9999), half each, some negative as price differences are; the windows show them at 2 or 4
// decimals, so they take the price rule's read-back.
const std::vector<double>& FloatPrices()
{
    static const std::vector<double> values = [] {
        std::mt19937 random(11);
        std::uniform_int_distribution<long> cents(1, 500000);
        std::uniform_int_distribution<long> tenThousandths(1, 10239999);
        std::vector<double> out;
        while (out.size() < 1024) {
            const bool fine = out.size() % 2 != 0;
            double v = fine ? static_cast<double>(static_cast<float>(static_cast<double>(tenThousandths(random)) / 10000.0))
                            : static_cast<double>(static_cast<float>(static_cast<double>(cents(random)) / 100.0));
            if (random() % 4 == 0)
                v = -v;
            out.push_back(v);
        }
        return out;
    }();
    return values;
}

void BM_FormatNumberFloatPrices(benchmark::State& state)
{
    const auto& values = FloatPrices();
    const int decimals = static_cast<int>(state.range(0));
    std::string text;
    size_t i = 0;
    for (auto _ : state) {
        FormatNumber(values[i++ & 1023], text, true, true, false, decimals, true);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_FormatNumberFloatPrices)->Arg(2)->Arg(4)->ArgName("decimals");

void BM_Snprintf(benchmark::State& state)
{
    const auto& values = Values();
    std::string text;
    size_t i = 0;
    for (auto _ : state) {
        char buffer[64];
        int n = std::snprintf(buffer, sizeof(buffer), "%.2f", values[i++ & 1023]);
        text.assign(buffer, static_cast<size_t>(n));
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_Snprintf);

// Both in one run over the same values: snprintf's time divided by FormatNumber's.
void BM_SnprintfOverFormatNumber(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto& values = Values();
    std::string text;
    double formatNs = 0, snprintfNs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (double v : values) {
            FormatNumber(v, text, true, true, false, 2, false);
            benchmark::DoNotOptimize(text.data());
        }
        auto t1 = Clock::now();
        for (double v : values) {
            char buffer[64];
            int n = std::snprintf(buffer, sizeof(buffer), "%.2f", v);
            text.assign(buffer, static_cast<size_t>(n));
            benchmark::DoNotOptimize(text.data());
        }
        auto t2 = Clock::now();
        formatNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        snprintfNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    double calls = static_cast<double>(state.iterations()) * static_cast<double>(values.size());
    state.counters["FormatNumber_ns"] = formatNs / calls;
    state.counters["snprintf_ns"] = snprintfNs / calls;
    state.counters["ratio"] = formatNs > 0 ? snprintfNs / formatNs : 0;
}
BENCHMARK(BM_SnprintfOverFormatNumber);

}  // namespace
