// Feed message to painted row in the ticker, and trades into the indices window.
//
// Ticker: a feeder thread hands a burst of 20,000 records (rejects, which show without an order of
// the connection, and "FYI: " notices, alternating) to the open ticker's message entry, as the
// session's dispatch does, while the interface thread runs the list's repaint tick; each message's
// latency runs from its hand-off to the end of the tick that painted it. Baseline in the same run:
// the same burst as text rows into a bare CQuickList through the same thread hand-off.
// Indices: trades over 20 symbols into the window's entry, cost per trade, against a bare
// CTextBox::SetText of the same texts.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/common/BenchStats.h"
#include "bench/common/CBenchSession.h"
#include "controls/CQuickList.h"
#include "controls/CTextBox.h"
#include "platform/core/Paths.h"
#include "platform/ui/UiThread.h"
#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"
#include "session/Client.h"
#include "windows/common/WindowTypes.h"
#include "settings/Profile.h"
#include "settings/ProfileSettings.h"
#include "windows/quotes/CIndicesDlg.h"
#include "windows/quotes/CTickerDlg.h"
#include "windows/quotes/model/IndicesText.h"

void RegisterWindows_quotes();

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kBurst = 20000;

// The session with no server: the windows are fed through the session's own entry points.
class QuotesSession : public CBenchSession {
public:
    QuotesSession() : CBenchSession("ticker")
    {
        RegisterWindows_quotes();
        MakeOffline();
        client->SetMessageLogging(false);
    }
};

// A bare list of text rows.
class CBareTextList : public CQuickList {
public:
    ~CBareTextList() override { DeleteAllItems(); }
    void RecalcColumnWidths(int) override {}
    void DrawItem(CDC* dc, CQuickItem* item, RECT* rect) override
    {
        dc->SetTextColor(item->m_crText);
        dc->TextOut(rect->left + 1, rect->top, *static_cast<std::string*>(item->m_pData));
    }
    void DeleteItemData(void* data) override { delete static_cast<std::string*>(data); }
};

struct Run {
    std::vector<double> latencyMs;
    std::vector<double> costNs;
};

// Hands kBurst messages over on a thread (feed) while the interface thread ticks the list (tick).
Run Burst(const std::function<void(int)>& feed, const std::function<void()>& tick)
{
    std::vector<Clock::time_point> handed(kBurst);
    std::vector<double> cost(kBurst);
    std::atomic<int> done{0};
    std::thread feeder([&] {
        for (int i = 0; i < kBurst; ++i) {
            const auto start = Clock::now();
            handed[static_cast<size_t>(i)] = start;
            feed(i);
            cost[static_cast<size_t>(i)] = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
            done.store(i + 1, std::memory_order_release);
        }
    });
    Run run;
    int painted = 0;
    while (painted < kBurst) {
        const int ready = done.load(std::memory_order_acquire);
        tick();
        const auto end = Clock::now();
        for (int i = painted; i < ready; ++i)
            run.latencyMs.push_back(std::chrono::duration<double, std::milli>(end - handed[static_cast<size_t>(i)]).count());
        painted = ready;
        UiThread::Pump(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    feeder.join();
    run.costNs = std::move(cost);
    return run;
}

void BM_TickerFeedToPaintedRow(benchmark::State& state)
{
    QuotesSession session;
    CTickerDlg* ticker = session.Open<CTickerDlg>(WT_TICKER);
    if (!ticker) {
        state.SkipWithError("no ticker");
        return;
    }
    CMsgReject reject;
    reject.SetSymbol("IBM");
    reject.kind = 1;
    reject.quantity = 100;
    reject.price = 10.25f;
    SetField(reject.reason, "No shares");
    CMsgText notice;
    SetField(notice.text, "FYI: IBM trading halted pending news");
    CBareTextList bare;
    bare.Init(1585, ticker, FALSE, FALSE, 100);   // the splitter bar's control hosts the bare list
    bare.m_bBottomUp = TRUE;
    Run window, plain;
    for (auto _ : state) {
        window = Burst([&](int i) { ticker->OnMessage(i % 2 ? static_cast<const CMessage*>(&notice) : &reject); },
                       [&] { ticker->List()->TickRepaint(); });
        plain = Burst(
            [&](int i) {
                auto* item = new CQuickList::CQuickItem();
                item->m_pData = new std::string(i % 2 ? "09:30:00  FYI: IBM trading halted pending news"
                                                      : "   UR OUT(No shares): SHORT 100 shares of IBM at 10.2500 on INET");
                bare.AddItem(item, TRUE, TRUE);
            },
            [&] { bare.TickRepaint(); });
    }
    const double cost = Percentile(window.costNs, 0.5), bareCost = Percentile(plain.costNs, 0.5);
    const double latency = Percentile(window.latencyMs, 0.5), bareLatency = Percentile(plain.latencyMs, 0.5);
    state.counters["net_median_ns"] = cost;
    state.counters["net_p99_ns"] = Percentile(window.costNs, 0.99);
    state.counters["bare_net_median_ns"] = bareCost;
    state.counters["ratio_net_vs_bare"] = bareCost > 0 ? cost / bareCost : 0;
    state.counters["paint_latency_p50_ms"] = latency;
    state.counters["paint_latency_p99_ms"] = Percentile(window.latencyMs, 0.99);
    state.counters["bare_paint_latency_p50_ms"] = bareLatency;
    state.counters["bare_paint_latency_p99_ms"] = Percentile(plain.latencyMs, 0.99);
    state.counters["ratio_latency_p50_vs_bare"] = bareLatency > 0 ? latency / bareLatency : 0;
}
BENCHMARK(BM_TickerFeedToPaintedRow)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_IndicesTradeBurst(benchmark::State& state)
{
    QuotesSession session;
    std::vector<std::string> symbols;
    for (int i = 0; i < 20; ++i)
        symbols.push_back("$IX" + std::to_string(i));
    CIndicesDlg* window = session.Open<CIndicesDlg>(WT_INDICES, [&](WINDOW_SETTINGS& w) {
        w.symbolList.assign(symbols.begin(), symbols.end());
    });
    if (!window) {
        state.SkipWithError("no indices window");
        return;
    }
    std::vector<CMsgTrade> trades(2000);
    std::vector<std::string> texts(trades.size());
    for (size_t i = 0; i < trades.size(); ++i) {
        trades[i].SetSymbol(symbols[i % symbols.size()]);
        trades[i].price = 1000.0f + static_cast<float>(i % 97) * 0.25f;
        const std::string price = IndexNumberText(trades[i].price, false), change = price;
        texts[i] = IndexCellText(symbols[i % symbols.size()], price, &change);
    }
    CTextBox bare(0, 5);
    bare.Init(1694, window);
    double windowNs = 0, bareNs = 0;
    size_t n = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (const CMsgTrade& t : trades)
            window->OnMessage(&t);
        windowNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        start = Clock::now();
        for (const std::string& text : texts)
            bare.SetText(text);
        bareNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        n += trades.size();
        UiThread::Pump(0);
    }
    const double perTrade = windowNs / static_cast<double>(n), perBare = bareNs / static_cast<double>(n);
    state.counters["trade_ns"] = perTrade;
    state.counters["bare_settext_ns"] = perBare;
    state.counters["ratio_vs_bare"] = perBare > 0 ? perTrade / perBare : 0;
}
BENCHMARK(BM_IndicesTradeBurst)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
