// Market-data cache throughput: updates per second with 1, 2 and 8 writer threads while one reader
// copies records (in a tight loop, and paced like a window's timer), against a bare baseline (the same messages applied by one thread to a plain hash map
// of plain structs). Compare items_per_second of BM_CacheUpdates/N with BM_PlainMapBaseline.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <condition_variable>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "marketdata/CStockCache.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"

namespace {

constexpr int kSymbols = 1000;
constexpr int kMessagesPerWriter = 200000;

std::string SymbolName(int i)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "S%04d", i);
    return buf;
}

void SetRawSymbol(CMessage& m, const std::string& symbol)
{
    std::memset(m.symbol, 0, sizeof m.symbol);
    std::memcpy(m.symbol, symbol.data(), symbol.size());
}

// A feed-like mix: 60 % Level 1, 30 % Level 2 (orders and market-maker quotes), 10 % trades.
struct MessageSet {
    std::vector<CMsgLevel1> level1;
    std::vector<CMsgLevel2> level2;
    std::vector<CMsgTrade> trades;
    std::vector<CMessage*> order;  // the messages in sending order
};

std::unique_ptr<MessageSet> MakeMessages(int count, unsigned seed)
{
    auto set = std::make_unique<MessageSet>();
    set->level1.reserve(count);
    set->level2.reserve(count);
    set->trades.reserve(count);
    unsigned x = seed * 2654435761u + 1;
    auto next = [&x] { x = x * 1664525u + 1013904223u; return x >> 8; };
    for (int i = 0; i < count; ++i) {
        const std::string symbol = SymbolName(static_cast<int>(next() % kSymbols));
        const float price = 10.0f + static_cast<float>(next() % 100) * 0.01f;
        const unsigned kind = next() % 10;
        if (kind < 6) {
            CMsgLevel1 m;
            SetRawSymbol(m, symbol);
            m.bidPrice = price;
            m.bidSize = 100;
            m.askPrice = price + 0.01f;
            m.askSize = 200;
            set->level1.push_back(m);
            set->order.push_back(&set->level1.back());
        } else if (kind < 9) {
            CMsgLevel2 m;
            SetRawSymbol(m, symbol);
            if (kind == 6) {
                m.market = 1;
                m.SetMMID(next() % 2 ? "GSCO" : "NITE");
            } else {
                m.market = 31;
                m.SetMMID("INET");
                m.reference = next() % 64;
            }
            m.bidPrice = price;
            m.bidSize = static_cast<int32_t>(next() % 4) * 100;
            m.askPrice = 0;
            m.askSize = 0;
            set->level2.push_back(m);
            set->order.push_back(&set->level2.back());
        } else {
            CMsgTrade m;
            SetRawSymbol(m, symbol);
            m.market = 1;
            m.price = price;
            m.shares = 100;
            set->trades.push_back(m);
            set->order.push_back(&set->trades.back());
        }
    }
    return set;
}

void FillSnapshots(CStockCache& cache)
{
    for (int i = 0; i < kSymbols; ++i) {
        CMsgSymbolData snapshot;
        const std::string symbol = SymbolName(i);
        SetRawSymbol(snapshot, symbol);
        snapshot.type = M_SYMBOL_DATA;
        cache.UpdateFromMessage(&snapshot, FALSE);
    }
}

void BM_CacheUpdates(benchmark::State& state)
{
    const int writers = static_cast<int>(state.range(0));
    // 0: the reader copies in a tight loop (worst case); otherwise it pauses that many microseconds
    // between copies, as a window refreshing on its timer does.
    const int pauseMicros = static_cast<int>(state.range(1));
    std::vector<std::unique_ptr<MessageSet>> sets;
    for (int w = 0; w < writers; ++w)
        sets.push_back(MakeMessages(kMessagesPerWriter, static_cast<unsigned>(w + 1)));
    int64_t copies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = std::make_unique<CStockCache>();
        FillSnapshots(*cache);
        std::atomic<bool> done{false};
        state.ResumeTiming();

        std::thread reader([&] {
            CMsgSymbolData copy;
            int i = 0;
            while (!done.load(std::memory_order_relaxed)) {
                cache->GetSymbolData(SymbolName(i++ % kSymbols).c_str(), copy);
                ++copies;
                if (pauseMicros)
                    std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros));
            }
        });
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w)
            threads.emplace_back([&, w] {
                for (CMessage* m : sets[w]->order)
                    cache->UpdateFromMessage(m, TRUE);
            });
        for (auto& t : threads)
            t.join();
        done.store(true);
        reader.join();
    }
    state.SetItemsProcessed(state.iterations() * writers * kMessagesPerWriter);
    state.counters["reader_copies"] = benchmark::Counter(static_cast<double>(copies), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CacheUpdates)
    ->ArgsProduct({{1, 2, 8}, {0, 1000}})
    ->ArgNames({"writers", "readerPauseUs"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One writer alone: the cost of an update without a reader contending for the lock.
void BM_CacheUpdatesNoReader(benchmark::State& state)
{
    auto set = MakeMessages(kMessagesPerWriter, 1);
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = std::make_unique<CStockCache>();
        FillSnapshots(*cache);
        state.ResumeTiming();
        for (CMessage* m : set->order)
            cache->UpdateFromMessage(m, TRUE);
    }
    state.SetItemsProcessed(state.iterations() * kMessagesPerWriter);
}
BENCHMARK(BM_CacheUpdatesNoReader)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bare baseline: plain structs in a plain hash map, one thread, no locks, no copies out.
struct PlainQuote {
    float bid = 0, ask = 0;
    int bidSize = 0, askSize = 0;
};
struct PlainSymbol {
    PlainQuote level1;
    std::unordered_map<uint64_t, PlainQuote> marketMakers;
    std::unordered_map<uint32_t, PlainQuote> orders;
    uint32_t volume = 0;
    float last = 0;
};

void ApplyToPlainMap(const MessageSet& set)
{
    std::unordered_map<std::string, PlainSymbol> map;
    map.reserve(30017);
    for (int i = 0; i < kSymbols; ++i)
        map[SymbolName(i)];
    for (CMessage* m : set.order) {
        PlainSymbol& s = map[std::string(FieldText(m->symbol))];
        if (m->type == M_LEVEL1) {
            const auto* l1 = static_cast<const CMsgLevel1*>(m);
            s.level1 = {l1->bidPrice, l1->askPrice, l1->bidSize, l1->askSize};
        } else if (m->type == M_LEVEL2) {
            const auto* l2 = static_cast<const CMsgLevel2*>(m);
            const PlainQuote q{l2->bidPrice, l2->askPrice, l2->bidSize, l2->askSize};
            if (l2->market == 31) {
                if (q.bidSize == 0 && q.askSize == 0)
                    s.orders.erase(l2->reference);
                else
                    s.orders[l2->reference] = q;
            } else {
                uint64_t key = 0;
                std::memcpy(&key, l2->mmid, sizeof key);
                s.marketMakers[key] = q;
            }
        } else {
            const auto* t = static_cast<const CMsgTrade*>(m);
            s.volume += static_cast<uint32_t>(t->shares);
            s.last = t->price;
        }
    }
    benchmark::DoNotOptimize(map);
}

void BM_PlainMapBaseline(benchmark::State& state)
{
    auto set = MakeMessages(kMessagesPerWriter, 1);
    for (auto _ : state)
        ApplyToPlainMap(*set);
    state.SetItemsProcessed(state.iterations() * kMessagesPerWriter);
}
BENCHMARK(BM_PlainMapBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// The three comparisons the cache is held to, in one run: updates per second of 1 writer with a reader
// copying whole records in a tight loop, and without a reader, against the plain map on one thread; and
// 8 writers with the copying reader against 1 writer with it.
double ThreadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Feed threads live as long as the program, and so do their allocator arenas and lookup tables. The runs
// below reuse the same threads for the same reason: a fresh thread per run charged every short run with
// the first touches of new memory (an empty arena, an empty lookup table) that a feed thread pays once.
class LongLivedThreads {
public:
    explicit LongLivedThreads(int count) : jobs(static_cast<size_t>(count))
    {
        for (int i = 0; i < count; ++i)
            threads.emplace_back([this, i] { Loop(static_cast<size_t>(i)); });
    }
    ~LongLivedThreads()
    {
        {
            std::lock_guard guard(lock);
            stopping = true;
        }
        wake.notify_all();
        for (auto& t : threads)
            t.join();
    }
    void Start(int thread, std::function<void()> job)
    {
        {
            std::lock_guard guard(lock);
            jobs[static_cast<size_t>(thread)] = std::move(job);
            ++running;
        }
        wake.notify_all();
    }
    void WaitAll()
    {
        std::unique_lock guard(lock);
        finished.wait(guard, [this] { return running == 0; });
    }

private:
    void Loop(size_t i)
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock guard(lock);
                wake.wait(guard, [&] { return stopping || jobs[i]; });
                if (!jobs[i])
                    return;
                job = std::move(jobs[i]);
                jobs[i] = nullptr;
            }
            job();
            std::lock_guard guard(lock);
            if (--running == 0)
                finished.notify_all();
        }
    }

    std::mutex lock;
    std::condition_variable wake, finished;
    std::vector<std::function<void()>> jobs;
    int running = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
};

constexpr int kReaderThread = 8;  // threads 0..7 write

// Updates per second (wall clock); cpuNsPerUpdate gets the writers' own processor time per update, which
// a loaded machine disturbs less than the wall clock.
double CacheRate(LongLivedThreads& pool, const std::vector<std::unique_ptr<MessageSet>>& sets, int writers,
                 bool reader, double& cpuNsPerUpdate)
{
    std::atomic<int64_t> cpuNs{0};
    auto cache = std::make_unique<CStockCache>();
    FillSnapshots(*cache);
    std::atomic<bool> done{false};
    std::latch writersDone(writers);
    const auto start = std::chrono::steady_clock::now();
    if (reader)
        pool.Start(kReaderThread, [&] {
            CMsgSymbolData copy;
            for (int i = 0; !done.load(std::memory_order_relaxed); ++i)
                cache->GetSymbolData(SymbolName(i % kSymbols).c_str(), copy);
        });
    for (int w = 0; w < writers; ++w)
        pool.Start(w, [&, w] {
            const double before = ThreadCpuNs();
            for (CMessage* m : sets[static_cast<size_t>(w)]->order)
                cache->UpdateFromMessage(m, TRUE);
            cpuNs += static_cast<int64_t>(ThreadCpuNs() - before);
            writersDone.count_down();
        });
    writersDone.wait();
    cpuNsPerUpdate = static_cast<double>(cpuNs.load()) / (static_cast<double>(writers) * kMessagesPerWriter);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    done.store(true);
    pool.WaitAll();
    // The cache goes with this run, as a session's does at a disconnect; its records are freed here by
    // the threads that found them, not during the next run.
    cache.reset();
    for (int t = 0; t < writers; ++t)
        pool.Start(t, [] { CStockCache::ReleaseThreadLookups(); });
    if (reader)
        pool.Start(kReaderThread, [] { CStockCache::ReleaseThreadLookups(); });
    pool.WaitAll();
    return static_cast<double>(writers) * kMessagesPerWriter / seconds;
}

void BM_CacheTargets(benchmark::State& state)
{
    std::vector<std::unique_ptr<MessageSet>> sets;
    for (int w = 0; w < 8; ++w)
        sets.push_back(MakeMessages(kMessagesPerWriter, static_cast<unsigned>(w + 1)));
    double plain = 0, oneWithReader = 0, oneAlone = 0, eightWithReader = 0;
    double plainCpu = 0, oneWithReaderCpu = 0, oneAloneCpu = 0, eightCpu = 0, cpu = 0;
    LongLivedThreads pool(kReaderThread + 1);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuNs();
        ApplyToPlainMap(*sets[0]);
        plainCpu += (ThreadCpuNs() - cpuStart) / kMessagesPerWriter;
        plain += kMessagesPerWriter / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        oneWithReader += CacheRate(pool, sets, 1, true, cpu);
        oneWithReaderCpu += cpu;
        oneAlone += CacheRate(pool, sets, 1, false, cpu);
        oneAloneCpu += cpu;
        eightWithReader += CacheRate(pool, sets, 8, true, cpu);
        eightCpu += cpu;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["plain_map_per_s"] = plain / n;
    state.counters["one_writer_reader_per_s"] = oneWithReader / n;
    state.counters["one_writer_alone_per_s"] = oneAlone / n;
    state.counters["eight_writers_reader_per_s"] = eightWithReader / n;
    state.counters["ratio_reader_to_plain"] = oneWithReader / plain;
    state.counters["ratio_alone_to_plain"] = oneAlone / plain;
    state.counters["ratio_8_to_1_writers"] = eightWithReader / oneWithReader;
    state.counters["cpu_ns_plain"] = plainCpu / n;
    state.counters["cpu_ns_one_writer_reader"] = oneWithReaderCpu / n;
    state.counters["cpu_ns_one_writer_alone"] = oneAloneCpu / n;
    state.counters["cpu_ns_eight_writers_reader"] = eightCpu / n;
}
BENCHMARK(BM_CacheTargets)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
