// The index arbitrage accounting's drain: 10,000 queued fills of one 500-symbol basket (two waves, both
// sides) drained into Done rows, net exposure legs and wave rows, against the same fills summed into plain
// maps (by the same keys) in the same run. Reported as fills per second and the ratio of the two.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "marketdata/CBasketMan.h"
#include "marketdata/IBasketStoreHost.h"
#include "platform/core/CCriticalSection.h"
#include "protocol/OrderRecords.h"
#include "windows/indexarb/model/CIndexArbBook.h"
#include "windows/indexarb/model/IndexArbKeys.h"

namespace {

// Queues prepared executions in a CIndexArbBook and times only the call that works through them,
// then adds up the same executions in three hash maps and times that. Two small hosts answer the
// calls of the basket store and the book with fixed data. Basket, quotes and fills all build their
// symbols with the same function, so every fill belongs to a leg that has a quote. Each iteration
// makes a new book and new maps, while the store, the host and the fills are shared by all
// iterations.
constexpr int kSymbols = 500;
constexpr int kFills = 10000;

class BenchBasketHost : public IBasketStoreHost {
public:
    std::string GetBasketFolder() override { return "/nonexistent"; }
    bool IsDateInBasketName() override { return false; }
    uint32_t GetMaxShares() override { return 100000; }
    std::string GetCostOfCarrySell() override { return "0"; }
    std::string GetCostOfCarryBuy() override { return "0"; }
    void AddStatusText(const std::string&, bool) override {}
    void ShowBasketError(const std::string&) override {}
    void WriteLog(const std::string&) override {}
};

class BenchArbHost : public IIndexArbHost {
public:
    explicit BenchArbHost(CBasketMan& storeIn) : store(storeIn) {}
    // An unknown symbol returns false and leaves out as it was, so a caller may read out only
    // after true.
    bool GetQuote(const std::string& symbol, INDEX_ARB_QUOTE& out) override
    {
        auto it = quotes.find(symbol);
        if (it == quotes.end())
            return false;
        out = it->second;
        return true;
    }
    CBasketMan* GetBasketStore() override { return &store; }
    CBasketQtyHistory* GetQtyHistory() override { return nullptr; }
    COrderSlippagePriceHistory* GetSlippageHistory() override { return nullptr; }
    std::vector<CMsgExecution> CopyExecutions() override { return {}; }
    void SendOrder(std::unique_ptr<CMsgOrder>) override {}
    void WriteLog(const std::string&) override {}
    void AddStatusText(const std::string&) override {}
    void SetBoxText(unsigned, const std::string&) override {}
    bool IsButtonChecked(unsigned) override { return false; }
    std::vector<const CIndexArbListItem*> GetSelectedDoneItems() override { return {}; }

    // Only a reference: the store must outlive this host.
    CBasketMan& store;
    std::unordered_map<std::string, INDEX_ARB_QUOTE> quotes;
};

std::string Symbol(int i) { return "S" + std::to_string(i); }

// Side and wave follow whether i is odd, and 500 is even, so a symbol keeps one side throughout:
// S1 gets 20 fills on side 1, S0 gets 20 on side 2. The 10,000 fills therefore fall under 500 Done
// keys, 500 exposure keys and 2 wave keys.
std::vector<CMsgExecution> MakeFills()
{
    std::vector<CMsgExecution> fills;
    fills.reserve(kFills);
    for (int i = 0; i < kFills; ++i) {
        CMsgExecution e;
        e.SetSymbol(Symbol(i % kSymbols));
        SetField(e.basketId, std::string("BIG"));
        SetField(e.waveId, std::string(i % 2 ? "103000123B1" : "103000456S2"));
        // Starts at 1 and never repeats, so no two fills share an execution id.
        e.executionId = i + 1;
        e.side = i % 2 ? 1 : 2;
        e.quantity = 100;
        e.price = 10.0f + static_cast<float>(i % 7);
        e.positionSize = e.side == 1 ? 100 : -100;
        fills.push_back(e);
    }
    return fills;
}

void BM_IndexArbDrain(benchmark::State& state)
{
    BenchBasketHost basketHost;
    CBasketMan store(basketHost);
    auto basket = std::make_unique<CBasket>();
    basket->m_strName = "BIG";
    basket->m_dRatio = 10;
    basket->m_strIndex = "IDX";
    for (int i = 0; i < kSymbols; ++i)
        basket->AddSymbol(Symbol(i), 10);
    store.AddBasket(std::move(basket));
    BenchArbHost host(store);
    for (int i = 0; i < kSymbols; ++i)
        host.quotes[Symbol(i)] = {10, 10.1f, 10.05f, 100, 100};
    const std::vector<CMsgExecution> fills = MakeFills();

    double bookSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        // Declared ahead of the book, which is given their addresses, so they are destroyed after
        // it.
        CCriticalSection done, pending, net, wave;
        CIndexArbBook book(host, INDEX_ARB_LOCKS{&done, &pending, &net, &wave});
        book.AddBasketItems("BIG");
        // Queued before the clock starts; the figure covers the drain alone.
        for (const CMsgExecution& e : fills)
            book.QueueExecution(e);
        auto start = std::chrono::steady_clock::now();
        book.OnExecutions(false);
        bookSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        // The baseline: the same fills summed into plain maps under the same keys.
        struct Sum {
            int shares = 0;
            double dollars = 0;
        };
        std::unordered_map<std::string, Sum> doneRows, legs, waves;
        // The clock restarts after the empty maps are made, but copying the fields and building
        // the keys are part of the measured work.
        start = std::chrono::steady_clock::now();
        for (const CMsgExecution& e : fills) {
            const std::string basketId(FieldText(e.basketId)), symbol(e.Symbol()), waveId(FieldText(e.waveId));
            // The price is widened first, so the product is formed in double and not rounded to
            // float.
            const double dollars = e.quantity * static_cast<double>(e.price);
            Sum& row = doneRows[DoneKey(basketId, symbol, e.side)];
            row.shares += e.quantity;
            row.dollars += dollars;
            Sum& leg = legs[NetExposureKey(basketId, symbol)];
            // Shares are signed and dollars are not: after 20 fills S1 stands at 2000 shares and
            // S0 at -2000, while both have a positive dollar sum.
            leg.shares += e.side == 1 ? e.quantity : -e.quantity;
            leg.dollars += dollars;
            Sum& w = waves[WaveKey(basketId, waveId)];
            w.shares += e.quantity;
            w.dollars += dollars;
        }
        plainSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Using the sizes keeps the compiler from dropping the maps as unused work.
        benchmark::DoNotOptimize(doneRows.size() + legs.size() + waves.size());
    }
    const double runs = static_cast<double>(state.iterations());
    // Each iteration handles kFills fills, so three iterations count 30,000 against the summed
    // seconds.
    state.counters["book_fills_per_s"] = kFills * runs / bookSeconds;
    state.counters["plain_fills_per_s"] = kFills * runs / plainSeconds;
    state.counters["book_time_over_plain"] = plainSeconds > 0 ? bookSeconds / plainSeconds : 0;
}
BENCHMARK(BM_IndexArbDrain)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
