// The interface-thread cost of the slippage bookkeeping of a 500-symbol basket send (500 AddEntry and
// SetLastEntryShares, then SaveAsync) against appending 500 plain records to a vector, and one getter
// against a bare hash-map lookup of the same key, timed side by side in the same run. The counter
// "ratio" is store time / baseline time. The saves themselves run on the store's worker and are waited
// for outside the timed part: the send path never waits for the disk.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "marketdata/COrderSlippagePriceHistory.h"
#include "platform/core/Paths.h"

namespace {

constexpr int kSymbols = 500;

using Clock = std::chrono::steady_clock;

struct PlainRecord {
    std::string symbol;
    std::string key;
    float ask, bid, last;
    int32_t shares;
};

std::vector<std::string> Symbols()
{
    std::vector<std::string> out;
    for (int i = 0; i < kSymbols; ++i)
        out.push_back("S" + std::to_string(1000 + i));
    return out;
}

// The store's file goes to a folder of the run's own.
struct Folder {
    Folder()
        : path(std::filesystem::temp_directory_path() / ("bench_slippage_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path);
        SetProgramFolder(path.string() + "/");
    }
    ~Folder()
    {
        SetProgramFolder(std::string());
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

void BM_SendBookkeeping(benchmark::State& state)
{
    Folder folder;
    const std::vector<std::string> symbols = Symbols();
    COrderSlippagePriceHistory store;
    double storeNs = 0, plainNs = 0;
    int wave = 0;
    for (auto _ : state) {
        const std::string key = "B2026031011300" + std::to_string(wave++);
        const auto t0 = Clock::now();
        std::vector<PlainRecord> plain;
        for (const std::string& s : symbols)
            plain.push_back(PlainRecord{s, key, 10.01f, 10.0f, 10.005f, 100});
        benchmark::DoNotOptimize(plain.data());
        const auto t1 = Clock::now();
        std::unique_ptr<PRICE_HISTORY_BATCH> batch;
        for (const std::string& s : symbols) {
            store.AddEntry(s, key, 10.01f, 10.0f, 10.005f, 100, batch);
            store.SetLastEntryShares(100);
        }
        store.SaveAsync(std::move(batch));
        const auto t2 = Clock::now();
        plainNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        storeNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        state.PauseTiming();
        store.WaitForSaves();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["store_us"] = storeNs / n / 1000.0;
    state.counters["vector_us"] = plainNs / n / 1000.0;
    state.counters["ratio"] = plainNs > 0 ? storeNs / plainNs : 0;
}
BENCHMARK(BM_SendBookkeeping);

void BM_Getter(benchmark::State& state)
{
    Folder folder;
    const std::vector<std::string> symbols = Symbols();
    COrderSlippagePriceHistory store;
    std::unique_ptr<PRICE_HISTORY_BATCH> batch;
    std::unordered_map<std::string, PRICE_HISTORY> plain;
    for (const std::string& s : symbols) {
        store.AddEntry(s, "B20260310113000123", 10.01f, 10.0f, 10.005f, 100, batch);
        plain[s + "_B20260310113000123"] = batch->back().record;
    }
    store.SaveAsync(std::move(batch));
    store.WaitForSaves();
    constexpr int kLookups = 1000;
    double storeNs = 0, plainNs = 0;
    size_t i = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        float sum = 0;
        for (int k = 0; k < kLookups; ++k) {
            const std::string& s = symbols[(i + k) % symbols.size()];
            auto it = plain.find(s + "_B20260310113000123");
            sum += it == plain.end() ? -1.0f : it->second.bid;
        }
        benchmark::DoNotOptimize(sum);
        const auto t1 = Clock::now();
        for (int k = 0; k < kLookups; ++k)
            sum += store.GetBidPrice(symbols[(i + k) % symbols.size()], "B20260310113000123");
        benchmark::DoNotOptimize(sum);
        const auto t2 = Clock::now();
        i += kLookups;
        plainNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        storeNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double lookups = static_cast<double>(state.iterations()) * kLookups;
    state.counters["getter_ns"] = storeNs / lookups;
    state.counters["hashmap_ns"] = plainNs / lookups;
    state.counters["ratio"] = plainNs > 0 ? storeNs / plainNs : 0;
}
BENCHMARK(BM_Getter);

}  // namespace
