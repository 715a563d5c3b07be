// The chart window's live path: a trade handed to the window's message entry on a feeder thread (the
// network thread's side), applied to the chart on the interface thread, then one repaint of the chart
// control into its back buffer. Charts: a trading day of one-minute candles (390), a year of daily
// candles (252), and one-minute candles with 100,000 records held. Baseline of the same run: a posted
// 72-byte copy that writes one price into a plain array, and QPainter polylines through the same
// visible points into an image of the control's size. Also the repaint alone (the 2 ms tick budget).
// Then the indicators' rebuild: a 100,000-bar load followed by re-creating twelve indicators, against
// the same load with an empty registry in the same run; the ratio and the rebuild alone.
// Last the overlays: five symbols of four days of one-minute bars aligned onto the first one's grid
// and loaded as lines, against loading one symbol's same bars as a plain chart in the same run.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "bench/common/BenchStats.h"
#include "bench/common/CBenchSession.h"
#include "platform/core/CClock.h"
#include "platform/ui/UiThread.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "windows/common/WindowTypes.h"
#include "windows/charts/CChart.h"
#include "windows/charts/model/ChartLiveRules.h"
#include "windows/charts/model/IndicatorTable.h"

// Qt last: its keywords (slots, signals) are words our headers use.
#include <QImage>
#include <QPainter>
#include <QPolygonF>

void RegisterWindows_charts();

namespace {

constexpr int kTrades = 1000;
const char* const kSymbol = "MSFT";

// A feeder thread that hands one message at a time to a callback and stamps when it started.
class Feeder {
public:
    explicit Feeder(std::function<void(int)> deliver) : m_deliver(std::move(deliver)), m_thread([this] { Run(); }) {}
    ~Feeder()
    {
        m_next.store(-2);
        m_thread.join();
    }
    // Starts message i on the feeder thread; returns at once.
    void Go(int i) { m_next.store(i); }
    int64_t Stamp(int i) const { return m_stamps[static_cast<size_t>(i)]; }

private:
    void Run()
    {
        int last = -1;
        for (;;) {
            const int i = m_next.load();
            if (i == -2)
                return;
            if (i == last || i < 0) {
                std::this_thread::yield();
                continue;
            }
            m_stamps[static_cast<size_t>(i)] = Ticks();
            m_deliver(i);
            last = i;
        }
    }
    std::function<void(int)> m_deliver;
    std::vector<int64_t> m_stamps = std::vector<int64_t>(kTrades + 1);
    std::atomic<int> m_next{-1};
    std::thread m_thread;
};

// The bare window: copies the 72-byte trade, posts it to itself, writes the price into an array.
class BareWindow : public CWnd {
public:
    static constexpr UINT kTrade = WM_APP + 1;
    void OnMessage(const CMessage* message)
    {
        auto copy = std::make_unique<CMsgTrade>();
        std::memcpy(static_cast<void*>(copy.get()), message, sizeof(CMsgTrade));
        PostMessage(kTrade, 0, std::move(copy));
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kTrade) {
            prices[written % prices.size()] = reinterpret_cast<const CMsgTrade*>(lParam)->price;
            ++written;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<float> prices = std::vector<float>(1024);
    std::atomic<int> written{0};
};

CMsgTrade MakeTrade(int64_t time, float price)
{
    CMsgTrade t;
    t.SetSymbol(kSymbol);
    t.market = 1;
    SetField(t.marketCenter, std::string_view("NAS"));
    t.price = price;
    t.shares = 100;
    t.time = static_cast<int32_t>(time);
    return t;
}

// Polylines through the visible points of the chart's price and volume series into an image.
void BarePolylines(CChartCtrl& chart, QImage& image)
{
    const int lo = std::max(1, chart.GetFirstVisible()), hi = chart.GetLastVisible();
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::black);
    p.setPen(Qt::green);
    const int n = std::max(1, hi - lo + 1);
    for (const char* part : {".open", ".high", ".low", ".close", ".volume"}) {
        const std::string name = std::string(kSymbol) + part;
        QPolygonF poly;
        for (int r = lo; r <= hi; ++r) {
            const double v = chart.GetValue(name, r);
            poly << QPointF(double(r - lo) * image.width() / n, image.height() - std::fmod(v, 1.0) * image.height());
        }
        p.drawPolyline(poly);
    }
}

// A chart window of the symbol, logged in with the chart entitlement and its start-up load asked;
// null (the benchmark marked skipped) when either fails.
CChart* OpenChart(CBenchSession& session, benchmark::State& state)
{
    RegisterWindows_charts();
    session.server.SetLoginEntitlements("1048576");
    if (!session.Connect(nullptr, true)) {
        state.SkipWithError("no login");
        return nullptr;
    }
    session.client->SetMessageLogging(false);
    CChart* w = session.Open<CChart>(WT_CHART, [](WINDOW_SETTINGS& s) {
        s.windowRect = RECT{10, 10, 1010, 650};
        SetField(s.symbol, kSymbol);
    });
    if (!w) {
        state.SkipWithError("no chart window");
        return nullptr;
    }
    UiThread::PumpUntil([&] { return !w->Request().Symbol().empty(); }, 10000);
    return w;
}

enum Shape { kIntradayDay = 0, kDailyYear = 1, kIntraday100k = 2 };

void BM_ChartTradeToRepaint(benchmark::State& state)
{
    const Shape shape = static_cast<Shape>(state.range(0));
    CBenchSession session("chart");
    CChart* w = OpenChart(session, state);
    if (!w)
        return;

    // The bars, ending at 15:00 today (daily: yesterday), and the trades that follow them.
    const int64_t midnight = CClock::LocalMidnight(CClock::Now());
    std::vector<DBAR> bars;
    const bool daily = shape == kDailyYear;
    const int count = shape == kIntradayDay ? 390 : shape == kDailyYear ? 252 : 100000;
    int64_t lastBar = 0;
    if (daily) {
        for (int i = count; i >= 1; --i)
            bars.push_back(DBAR(static_cast<int32_t>(midnight - int64_t(i) * 86400 + 12 * 3600), 20, 21, 19, 20, 1000));
    } else {
        // Minutes 09:30-15:59 of as many days as it takes, the last day today.
        const int days = (count + 389) / 390;
        int made = 0;
        for (int d = days - 1; d >= 0 && made < count; --d)
            for (int m = 0; m < 390 && made < count; ++m, ++made)
                bars.push_back(DBAR(static_cast<int32_t>(midnight - int64_t(d) * 86400 + 9 * 3600 + 1800 + m * 60),
                                    20, 20.2, 19.8, 20, 1000));
    }
    lastBar = bars.back().time;
    w->IntervalList().SetCurSel(daily ? 0 : 4);
    w->SymbolBox().SetWindowText(kSymbol);
    w->Reload(std::string());
    w->LoadBars(bars, kSymbol);
    w->SubscribeSymbol(kSymbol);
    CChartCtrl& chart = w->Chart();
    chart.RenderBackBuffer();

    // Trades in the newest bar's minute (daily: today 10:00 on), a new price each.
    std::vector<CMsgTrade> trades;
    const int64_t first = daily ? midnight + 10 * 3600 : lastBar;
    for (int i = 0; i < kTrades; ++i)
        trades.push_back(MakeTrade(first + (daily ? i : i % 60), 20.0f + static_cast<float>(i % 97 + 1) * 0.01f));

    BareWindow bare;
    bare.Create("", 0, RECT{0, 0, 10, 10}, nullptr, 0);
    QImage image(chart.BackBuffer() ? chart.BackBuffer()->size() : QSize(1000, 600), QImage::Format_RGB32);

    std::vector<double> measured, baseline, repaint;
    for (auto _ : state) {
        measured.clear();
        baseline.clear();
        repaint.clear();
        {
            Feeder feeder([&](int i) { w->OnMessage(&trades[static_cast<size_t>(i)]); });
            for (int i = 0; i < kTrades; ++i) {
                const double expected = static_cast<double>(charts::RoundTradePrice(trades[size_t(i)].price));
                feeder.Go(i);
                UiThread::PumpUntil([&] { return chart.GetValue(std::string(kSymbol) + ".close", chart.GetRecordCount()) ==
                                                 expected; },
                                    5000);
                const int64_t r0 = Ticks();
                chart.RenderBackBuffer();
                const int64_t end = Ticks();
                measured.push_back(double(end - feeder.Stamp(i)) / 1000.0);
                repaint.push_back(double(end - r0) / 1000.0);
            }
        }
        {
            Feeder feeder([&](int i) { bare.OnMessage(&trades[static_cast<size_t>(i)]); });
            for (int i = 0; i < kTrades; ++i) {
                feeder.Go(i);
                UiThread::PumpUntil([&] { return bare.written.load() > i; }, 5000);
                BarePolylines(chart, image);
                baseline.push_back(double(Ticks() - feeder.Stamp(i)) / 1000.0);
            }
        }
    }
    ReportAgainstBare(state, Summarise(measured), Summarise(baseline), "bare");
    const LatencyFigures paint = Summarise(repaint);
    state.counters["repaint_p50_us"] = paint.median;
    state.counters["repaint_p99_us"] = paint.p99;
    state.counters["records"] = chart.GetRecordCount();
    state.counters["visible"] = chart.GetVisibleCount();
    bare.DestroyWindow();
}
BENCHMARK(BM_ChartTradeToRepaint)
    ->Arg(kIntradayDay)
    ->Arg(kDailyYear)
    ->Arg(kIntraday100k)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One descriptor of each of the twelve kinds with the control's default parameters.
void FillRegistry(CIndMultiHandler& registry)
{
    struct Seed {
        int kind;
        std::vector<int16_t> ints;
        std::vector<double> reals;
        const char* second;
    } seeds[] = {
        {charts::kIndSMA, {0, 14}, {}, nullptr},         {charts::kIndEXMA, {0, 14}, {}, nullptr},
        {charts::kIndVMA, {0, 14}, {}, nullptr},         {charts::kIndWMA, {0, 14}, {}, nullptr},
        {charts::kIndParSAR, {}, {0, 0.02, 0.2}, nullptr}, {charts::kIndMACD, {0, 12, 26, 9}, {}, nullptr},
        {charts::kIndBOLLB, {0, 20, 2, 0}, {}, nullptr}, {charts::kIndMAE, {0, 20, 0}, {0, 0, 0, 5.0}, nullptr},
        {charts::kIndCRS, {}, {}, "$SPX.close"},         {charts::kIndRSI, {0, 14}, {}, nullptr},
        {charts::kIndSOSC, {0, 14, 3, 3, 0}, {}, nullptr}, {charts::kIndSMI, {0, 13, 25, 2, 9, 1, 1}, {}, nullptr},
    };
    for (const Seed& s : seeds) {
        const std::string key = charts::IndicatorKey(s.kind);
        IndParam p(key, 0, s.kind, 0x00FFFF);
        p.Resize(charts::IndicatorParamCount(s.kind));
        p.stringParams[0] = std::string(kSymbol) + ".close";
        for (size_t i = 0; i < s.ints.size() && i < p.intParams.size(); ++i)
            p.intParams[i] = s.ints[i];
        for (size_t i = 0; i < s.reals.size() && i < p.doubleParams.size(); ++i)
            p.doubleParams[i] = s.reals[i];
        if (s.second)
            p.stringParams[1] = s.second;
        registry.Add(key, p);
    }
}

void BM_ChartIndicatorRebuild(benchmark::State& state)
{
    constexpr int kBars = 100000;
    CBenchSession session("chart");
    CChart* w = OpenChart(session, state);
    if (!w)
        return;
    const int64_t midnight = CClock::LocalMidnight(CClock::Now());
    std::vector<DBAR> bars;
    for (int d = (kBars + 389) / 390 - 1, made = 0; d >= 0 && made < kBars; --d)
        for (int m = 0; m < 390 && made < kBars; ++m, ++made)
            bars.push_back(DBAR(static_cast<int32_t>(midnight - int64_t(d) * 86400 + 9 * 3600 + 1800 + m * 60),
                                20 + (m % 13) * 0.01, 20.2 + (m % 7) * 0.01, 19.8, 20 + (m % 11) * 0.01, 1000 + m));
    w->IntervalList().SetCurSel(4);
    w->SymbolBox().SetWindowText(kSymbol);
    w->Reload(std::string());
    CChartCtrl& chart = w->Chart();

    std::vector<double> empty, full, rebuild;
    for (auto _ : state) {
        for (int run = 0; run < 3; ++run) {
            w->Indicators().RemoveAll();
            int64_t t0 = Ticks();
            w->LoadBars(bars, kSymbol);
            w->RebuildIndicators();
            empty.push_back(double(Ticks() - t0) / 1e6);

            FillRegistry(w->Indicators());
            t0 = Ticks();
            w->LoadBars(bars, kSymbol);
            const int64_t t1 = Ticks();
            w->RebuildIndicators();
            const int64_t t2 = Ticks();
            full.push_back(double(t2 - t0) / 1e6);
            rebuild.push_back(double(t2 - t1) / 1e6);
        }
    }
    const double e = Percentile(empty, 0.5), f = Percentile(full, 0.5), r = Percentile(rebuild, 0.5);
    state.counters["load_empty_ms"] = e;
    state.counters["load_12_ms"] = f;
    state.counters["rebuild_ms"] = r;
    state.counters["ratio"] = e > 0 ? f / e : 0;
    state.counters["indicator_lines"] = chart.GetSeriesCount();
    std::printf("indicator rebuild after a %d-bar load: %.1f ms alone; load with twelve indicators %.1f ms, with "
                "none %.1f ms, ratio %.2f\n",
                kBars, r, f, e, e > 0 ? f / e : 0.0);
}
BENCHMARK(BM_ChartIndicatorRebuild)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ChartOverlayLoad(benchmark::State& state)
{
    CBenchSession session("chart");
    CChart* w = OpenChart(session, state);
    if (!w)
        return;
    // Four weekdays before today, 09:30 to 15:59.
    std::vector<int64_t> days;
    for (int64_t d = CClock::LocalMidnight(CClock::Now()) - 86400; days.size() < 4; d = CClock::LocalMidnight(d - 43200))
        if (const int wd = CClock::ToLocal(d * 1000).dayOfWeek; wd != 0 && wd != 6)
            days.insert(days.begin(), d);
    const char* const symbols[] = {"MSFT", "IBM", "DELL", "INTC", "ORCL"};
    std::vector<std::vector<DBAR>> bars(5);
    for (size_t k = 0; k < 5; ++k)
        for (int64_t d : days)
            for (int m = 0; m < 390; ++m)
                bars[k].push_back(DBAR(static_cast<int32_t>(d + 9 * 3600 + 1800 + m * 60), 20 + k, 20.2 + k, 19.8 + k,
                                       20 + k + (m % 11) * 0.01, 1000 + m));
    w->IntervalList().SetCurSel(4);
    w->SymbolBox().SetWindowText(kSymbol);
    w->Reload(std::string());
    CChartCtrl& chart = w->Chart();

    std::vector<double> plain, overlay;
    int lines = 0;
    for (auto _ : state) {
        for (int run = 0; run < 5; ++run) {
            w->SetOverlayMode(false, std::string());
            int64_t t0 = Ticks();
            w->LoadBars(bars[0], kSymbol);
            plain.push_back(double(Ticks() - t0) / 1e6);

            w->SetOverlayMode(true, "OverLay Stocks");
            if (w->OverlaySymbols().size() < 5)
                w->ApplyOverlayText("OverLay Stocks,4-IBM-DELL-INTC-ORCL-");
            chart.RemoveAllSeries();
            t0 = Ticks();
            for (size_t k = 0; k < 5; ++k)
                w->AddOverlaySymbol(bars[k], symbols[k]);
            overlay.push_back(double(Ticks() - t0) / 1e6);
            lines = chart.GetSeriesCount();
        }
    }
    const double p = Percentile(plain, 0.5), o = Percentile(overlay, 0.5);
    state.counters["plain_ms"] = p;
    state.counters["overlay5_ms"] = o;
    state.counters["ratio"] = p > 0 ? o / p : 0;
    state.counters["series"] = lines;
    std::printf("five overlays of %zu one-minute bars each: %.1f ms; the same bars as one plain chart %.1f ms; "
                "ratio %.2f\n",
                bars[0].size(), o, p, p > 0 ? o / p : 0.0);
}
BENCHMARK(BM_ChartOverlayLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
