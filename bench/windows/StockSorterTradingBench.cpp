// Hotkey "Cover 25%" from the personal stock sorter to the wire: the key stroke goes the window's key
// path (pre-translation, then the key handler), the selected row's position is read, the cover order
// built and sent, and the clock stops when the loopback server has read the order. 200 rows, a
// network thread feeding Level 1 quotes into the window at 20k msgs/s and the grid repainting on its
// timer. Baseline of the same run: the session's bare SendOrder of the same prebuilt order. Figures:
// median and p99 of both, and their ratios.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/BenchStats.h"
#include "bench/common/CBenchSession.h"
#include "hotkeys/CKeyMap.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/KeyStroke.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/grid/GridDefs.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "session/Client.h"
#include "settings/ProfileSettings.h"
#include "windows/sorters/CStockSorterDlg.h"
#include "windows/sorters/model/StockSorterColumns.h"

void RegisterWindows_sorters();

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kOrders = 5000;
constexpr int kRows = 200;
constexpr int kFeedRate = 20000;

struct Arrivals {
    std::atomic<int64_t> count{0};
    std::atomic<int64_t> lastAt{0};
};

bool WaitCount(const Arrivals& a, int64_t target)
{
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (a.count.load(std::memory_order_acquire) < target)
        if (Clock::now() > deadline)
            return false;
    return true;
}

std::vector<double> Measure(Arrivals& arrivals, const std::function<void()>& press, int presses)
{
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(presses));
    for (int i = 0; i < presses; ++i) {
        const int64_t target = arrivals.count.load() + 1;
        const int64_t start = Ticks();
        press();
        if (!WaitCount(arrivals, target))
            break;
        micros.push_back(static_cast<double>(arrivals.lastAt.load() - start) / 1000.0);
        if ((i & 63) == 0)
            UiThread::Pump();  // timers: the grid's repaint, the re-sort
    }
    return micros;
}

void BM_StockSorterCoverKeyToWire(benchmark::State& state)
{
    RegisterWindows_sorters();
    CBenchSession session("stock_sorter_trading");
    Arrivals arrivals;
    session.server.On(M_ORDER, [&arrivals](CLoopbackServer&, int, const CMessage&) {
        arrivals.lastAt.store(Ticks(), std::memory_order_relaxed);
        arrivals.count.fetch_add(1, std::memory_order_release);
    });
    std::vector<std::string> symbols;
    for (int i = 0; i < kRows; ++i) {
        char symbol[16];
        std::snprintf(symbol, sizeof symbol, "S%04d", i);
        symbols.emplace_back(symbol);
    }
    const UINT scan = MakeKeyStroke(VK_F2).scanCode;
    if (!session.Connect([&](PROFILE_SETTINGS& s) {
            s.layout.trading.stockSorterList.assign(symbols.begin(), symbols.end());
            s.layout.trading.defaultAccount = "BENCH";
            s.orderDefaults.defaultListedFeedCover = 31;
            s.orderDefaults.defaultNasdaqFeedCover = 31;
            s.orderDefaults.defaultListedOrderCover = 1;
            s.orderDefaults.defaultNasdaqOrderCover = 1;
            s.layout.keyMap.RemoveAll();
            s.layout.keyMap.AddKey(658, scan);  // Cover 25%
        })) {
        state.SkipWithError("no login");
        return;
    }
    session.client->GetSettings()->layout.trading.defaultAccount = "BENCH";
    // A long position the covers never close (the server only reads the orders).
    CMsgPosition position;
    position.userId = session.client->GetTraderId();  // the logged-in trader's own
    position.SetSymbol(symbols[0]);
    position.shares = 1000000;
    session.client->OnServerMessage(&position, CONNECTION_ORDER);
    auto* w = session.Open<CStockSorterDlg>(WT_STOCK_SORTER,
                                            [](WINDOW_SETTINGS& s) { s.windowRect = RECT{0, 0, 1200, 600}; });
    CMsgPosition seen;
    if (!w || !UiThread::PumpUntil([&] { return session.client->GetPosition(symbols[0], seen); }, 5000)) {
        state.SkipWithError("no window or no position");
        return;
    }
    w->Grid().SetSelectedRange(1, 0, 1, stocksorter::kColumnCount - 1);
    w->SetFocus();

    std::vector<CMsgLevel1> quotes(4096);
    for (size_t i = 0; i < quotes.size(); ++i) {
        quotes[i].SetSymbol(symbols[i % symbols.size()]);
        quotes[i].bidPrice = 10.0f + static_cast<float>(i % 100) / 100.0f;
        quotes[i].askPrice = quotes[i].bidPrice + 0.01f;
        quotes[i].bidSize = 100;
        quotes[i].askSize = 200;
    }
    std::atomic<bool> stop{false};
    std::vector<double> keys, bare;
    for (auto _ : state) {
        std::thread feeder([&] {
            const auto start = Clock::now();
            for (size_t i = 0; !stop.load(std::memory_order_relaxed); ++i) {
                std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>(i) * 1000000 / kFeedRate));
                w->OnMessage(&quotes[i % quotes.size()]);
            }
        });
        keys = Measure(arrivals, [w] { w->DeliverKeyStroke(MakeKeyStroke(VK_F2)); }, kOrders);
        // The same order, built once, through the session's send alone.
        CMsgOrder prebuilt;
        session.client->SendCoverOrder(prebuilt, symbols[0], position.shares, 1, true, "bench", false);
        bare = Measure(
            arrivals,
            [&] { session.client->SendOrder(std::make_unique<CMsgOrder>(prebuilt), true, 0, false, false); },
            kOrders);
        stop = true;
        feeder.join();
    }
    const LatencyFigures k = Summarise(keys), b = Summarise(bare);
    state.counters["median_us"] = k.median;
    state.counters["p99_us"] = k.p99;
    state.counters["bare_median_us"] = b.median;
    state.counters["bare_p99_us"] = b.p99;
    state.counters["ratio_median"] = b.median > 0 ? k.median / b.median : 0;
    state.counters["ratio_p99"] = b.p99 > 0 ? k.p99 / b.p99 : 0;
    state.SetLabel(std::to_string(keys.size()) + " key presses, " + std::to_string(kRows) +
                   " rows, feed 20k msgs/s, log on");
    session.Stop();
}
BENCHMARK(BM_StockSorterCoverKeyToWire)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
