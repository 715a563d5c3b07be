// The order imbalances window: a burst of detail records for N symbols (20, 5,000, 20,000) handed over
// by a network thread into an open window sorted by "Curr Imbalance", until the tick has sorted and
// repainted it; against a bare CGridModel in the same run that writes the same cell texts, sorts once
// and reads one page of cells. Figures: cost per record on the network thread, the tick (sort and
// paint), a repaint alone (to compare across row counts) and the ratio of the window's whole burst to
// the bare one's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/CBenchSession.h"
#include "foundation/ClockText.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/grid/CGridModel.h"
#include "protocol/ScannerRecords.h"
#include "windows/common/model/GridCellOrder.h"
#include "windows/scanners/CImbalancesDlg.h"
#include "windows/scanners/model/ImbalanceText.h"

void RegisterWindows_scanners();

namespace {

using Clock = std::chrono::steady_clock;

int64_t g_now = 0;
int64_t BenchClock() { return g_now; }

std::vector<CMsgImbalanceDetailRec> Records(int count)
{
    std::vector<CMsgImbalanceDetailRec> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        char symbol[16];
        std::snprintf(symbol, sizeof symbol, "S%05d", i);
        CMsgImbalanceDetailRec& r = out[static_cast<size_t>(i)];
        r.SetSymbol(symbol);
        r.market = 2;
        r.time = 1230733800 + i % 600;
        r.imbalance = (i * 7919) % 200000 - 100000;
        r.volume = 1000000 + i;
        r.pairedVolume = 5000 + i;
        r.estimatedPrice = 10.0f + static_cast<float>(i % 1000) * 0.01f;
        r.currentTime = r.time;
        r.currentImbalance = r.imbalance / 2;
    }
    return out;
}

void BM_ImbalanceBurst(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    RegisterWindows_scanners();
    CBenchSession session("imbalances_bench");
    session.MakeOffline();
    auto* w = session.Open<CImbalancesDlg>(WT_IMBALANCES, [](WINDOW_SETTINGS& s) {
        s.sorterFilter.openingImbalance = 0;
        s.sorterFilter.closingImbalance = 0;
    });
    if (!w) {
        state.SkipWithError("no imbalances window");
        return;
    }
    UiThread::PumpUntil([] { return false; }, 20);
    w->SetClock(&BenchClock);
    w->SendMessage(WM_COMMAND, 32991, 0);                      // sort on header click
    w->SendMessage(GM_HEADER_CLICK, MAKEWPARAM(0, 4), 0);      // by "Curr Imbalance"
    const std::vector<CMsgImbalanceDetailRec> records = Records(count);

    double feedNs = 0, tickNs = 0, paintNs = 0, bareNs = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        w->ClearAll();
        g_now += 10;
        const auto t0 = Clock::now();
        std::thread network([&] {
            for (const CMsgImbalanceDetailRec& r : records)
                w->OnMessage(&r);
        });
        network.join();
        const auto t1 = Clock::now();
        g_now += 10;  // the burst has paused: the tick sorts
        w->Tick();
        benchmark::DoNotOptimize(w->Grid().RenderedPixel(5, 5));
        const auto t2 = Clock::now();
        // A repaint alone (one page of visible rows, whatever the row count).
        w->Grid().RedrawAll();
        benchmark::DoNotOptimize(w->Grid().RenderedPixel(6, 6));
        const auto t2b = Clock::now();
        paintNs += std::chrono::duration<double, std::nano>(t2b - t2).count();

        CGridModel bare;
        bare.SetColumnCount(CImbalancesDlg::kColumnCount);
        bare.SetFixedRowCount(1);
        bare.SetRowCount(count + 1);
        int row = 1;
        for (const CMsgImbalanceDetailRec& r : records) {
            bare.SetItemText(row, 0, r.Symbol());
            bare.SetItemText(row, 1, TraderClockText(r.currentTime));
            bare.SetItemText(row, 2, TraderClockText(r.time));
            bare.SetItemText(row, 3, ImbalanceWholeText(r.currentImbalance));
            bare.SetItemText(row, 4, ImbalanceWholeText(r.imbalance));
            bare.SetItemText(row, 5, ImbalanceWholeText(r.volume));
            bare.SetItemText(row, 6, ImbalancePercentText(r.imbalance, r.volume));
            bare.SetItemText(row, 9, ImbalanceWholeText(r.pairedVolume));
            bare.SetItemText(row, 10, ImbalancePriceText(r.estimatedPrice, 2));
            ++row;
        }
        bare.SortItems([](const CGridCellBase* a, const CGridCellBase* b, LPARAM) {
            return CompareGridCellTexts(a->GetText(), b->GetText(), true, true);
        }, 4, true, 0, 1, count);
        std::string page;
        for (int r = 1; r <= std::min(count, 40); ++r)
            for (int c = 0; c < CImbalancesDlg::kColumnCount; ++c)
                page += bare.GetItemText(r, c);
        benchmark::DoNotOptimize(page);
        const auto t3 = Clock::now();

        feedNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        tickNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        bareNs += std::chrono::duration<double, std::nano>(t3 - t2b).count();
        ++rounds;
        UiThread::PumpUntil([] { return false; }, 0);
    }
    if (w->GetUsedRows() != count + 1)
        state.SkipWithError("rows were lost");
    const double perRecord = feedNs / static_cast<double>(rounds * count);
    state.counters["record_ns"] = perRecord;
    state.counters["tick_sort_paint_ms"] = tickNs / static_cast<double>(rounds) / 1e6;
    state.counters["paint_ms"] = paintNs / static_cast<double>(rounds) / 1e6;
    state.counters["bare_record_ns"] = bareNs / static_cast<double>(rounds * count);
    state.counters["ratio_vs_bare"] = bareNs > 0 ? (feedNs + tickNs) / bareNs : 0;
}
BENCHMARK(BM_ImbalanceBurst)->Arg(20)->Arg(5000)->Arg(20000)->ArgName("symbols")->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
