// Chart control figures: a chart window's control (1,000 x 600) holding a trading day of one-minute
// candles (390) or a year of daily candles (252), with volume, SMA 20 and Bollinger 20/2 on the price
// panel and MACD 12/26/9 below. Ticks arrive as the window applies them (the newest close, high, low
// and volume rewritten, a new bar per minute); every 50 ticks the chart is redrawn into its back
// buffer. Baseline: QPainter polylines through the same visible points into an image of that size.
// Then the same with 100,000 records held and the same number in view, and the per-tick update with
// the indicators' tail against a plain vector write.

#include "bench/common/BenchStats.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/chart/CChartCtrl.h"
#include "platform/core/chart/CChartLayout.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace chart;

namespace {

constexpr int kW = 1000, kH = 600;

double Now()
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Chart {
    std::unique_ptr<CChartCtrl> ctrl = std::make_unique<CChartCtrl>();
    std::mt19937 rng{11};
    double last = 100;
    long time = 1205155800;
    int span = 60;

    Chart(int held, int shown, int barSpan)
    {
        EnsureUiApplication();
        span = barSpan;
        ctrl->CreateEx(0, "chart", WS_OVERLAPPED, RECT{0, 0, kW, kH}, nullptr, 0);
        CChartCtrl& c = *ctrl;
        const int price = c.AddPanel();
        c.SetSymbol("S");
        for (const char* part : {".open", ".high", ".low", ".close"})
            c.AddSeries(std::string("S") + part, kCandle, price);
        const int vol = c.AddPanel();
        c.AddSeries("S.volume", kVolume, vol);
        for (int i = 0; i < held; ++i)
            NewBar();
        c.AddIndicator(kSMA, "SMA", price, FALSE);
        c.SetIndicatorShort("SMA", 2, 20);
        c.AddIndicator(kBOLLB, "BOLLB", price, FALSE);
        c.SetIndicatorShort("BOLLB", 2, 20);
        c.SetIndicatorShort("BOLLB", 3, 2);
        const int macd = c.AddPanel();
        c.AddIndicator(kMACD, "MACD", macd, FALSE);
        c.SetRealTimeLabel(TRUE);
        c.SetBarInterval(barSpan >= 86400 ? kDaily : kIntraday);
        c.SetLastVisible(c.GetRecordCount());
        c.SetFirstVisible(c.GetRecordCount() - shown + 1);
        c.Update();
    }
    void NewBar()
    {
        std::normal_distribution<double> step(0, 0.2);
        last += step(rng);
        time += span;
        ctrl->AppendBar("S", time, last, last, last + 0.1, last - 0.1, 1000);
    }
    // One trade: the newest bar's close, high, low and volume, as the window writes them.
    void Tick(int n)
    {
        CChartCtrl& c = *ctrl;
        if (n % 20 == 19) {
            NewBar();
            c.SetLastVisible(c.GetRecordCount());
            c.SetFirstVisible(c.GetFirstVisible() + 1);
            return;
        }
        std::normal_distribution<double> step(0, 0.05);
        last += step(rng);
        const int r = c.GetRecordCount();
        c.SetValue("S.close", r, last);
        c.SetValue("S.high", r, std::max(c.GetValue("S.high", r), last));
        c.SetValue("S.low", r, std::min(c.GetValue("S.low", r), last));
        c.SetValue("S.volume", r, c.GetValue("S.volume", r) + 100);
    }
};

// The bare drawing: one polyline per series and indicator line through the visible points.
void BareDraw(CChartModel& m, QImage& image)
{
    CChartLayout l(m, kW, kH);
    QPainter p(&image);
    p.fillRect(0, 0, kW, kH, Qt::black);
    p.setPen(Qt::white);
    QPolygonF poly;
    for (const auto& s : m.AllSeries()) {
        if (s.panel >= static_cast<int>(l.Boxes().size()))
            continue;
        poly.clear();
        for (int r = l.Lo(); r <= l.Hi(); ++r) {
            const double v = s.values[static_cast<std::size_t>(r - 1)];
            if (!IsEmpty(v))
                poly << QPointF(l.XOf(r), l.YOf(s.panel, v));
        }
        p.drawPolyline(poly);
    }
}

void RedrawRun(benchmark::State& state, int held, int shown, int span)
{
    Chart chart(held, shown, span);
    QImage bare(kW, kH, QImage::Format_RGB32);
    std::vector<double> redraw, baseline;
    int n = 0;
    for (auto _ : state) {
        chart.Tick(n++);
        if (n % 50 != 0)
            continue;
        double t0 = Now();
        chart.ctrl->RenderBackBuffer();
        redraw.push_back(Now() - t0);
        t0 = Now();
        BareDraw(chart.ctrl->Model(), bare);
        baseline.push_back(Now() - t0);
    }
    ReportAgainstBare(state, Summarise(redraw), Summarise(baseline), "polylines");
    state.counters["visible"] = chart.ctrl->GetVisibleCount();
}

void BM_ChartRedrawMinuteDay(benchmark::State& s) { RedrawRun(s, 390, 390, 60); }
void BM_ChartRedrawDailyYear(benchmark::State& s) { RedrawRun(s, 252, 252, 86400); }
void BM_ChartRedrawMinuteDay100k(benchmark::State& s) { RedrawRun(s, 100000, 390, 60); }
void BM_ChartRedrawDailyYear100k(benchmark::State& s) { RedrawRun(s, 100000, 252, 86400); }

// Per tick: the control's update (values plus the indicators' changed tail) against a vector write.
void BM_ChartTickUpdate(benchmark::State& state)
{
    Chart chart(static_cast<int>(state.range(0)), 390, 60);
    std::vector<double> plain(static_cast<std::size_t>(state.range(0)) + 1000, 100.0);
    std::vector<double> update, write;
    int n = 0;
    for (auto _ : state) {
        double t0 = Now();
        chart.Tick(n);
        chart.ctrl->Model().UpdateIndicators();
        update.push_back(Now() - t0);
        t0 = Now();
        plain[static_cast<std::size_t>(n) % plain.size()] = 100.0 + n;
        benchmark::DoNotOptimize(plain.data());
        write.push_back(Now() - t0);
        ++n;
    }
    ReportAgainstBare(state, Summarise(update), Summarise(write), "vector");
}

}  // namespace

BENCHMARK(BM_ChartRedrawMinuteDay)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartRedrawDailyYear)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartRedrawMinuteDay100k)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartRedrawDailyYear100k)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartTickUpdate)->Arg(390)->Arg(100000)->Iterations(20000)->Unit(benchmark::kMicrosecond);
