// The chart window offline: start-up, the network thread's filter, the series a load builds, live
// trades, navigation and keys, the tick chart, and threads.

#include <atomic>
#include <thread>

#include "platform/ui/KeyStroke.h"
#include "platform/core/VirtualKeys.h"
#include "protocol/CMsgSymbolData.h"
#include "tests/windows/charts/ChartFixture.h"

// After the program's headers: Qt's keyword macros would clash with their names.
#include <QWidget>

using namespace chartstest;
using sessiontest::WaitFor;

namespace {

// Delivers the message from another thread, as the session does.
void FromNetwork(CChart* w, const CMessage& m)
{
    std::thread t([&] { w->OnMessage(&m); });
    t.join();
}

}  // namespace

TEST_F(ChartWindowTest, StartsWithItsListsAndShowsNotConnected)
{
    CChart* w = Open("MSFT");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->IntervalList().GetCount(), 13);
    EXPECT_EQ(w->IntervalList().GetCurSel(), kOneMinute);
    EXPECT_EQ(w->IntervalList().GetLBText(3), "Tick");
    EXPECT_EQ(w->IntervalList().GetItemData(7), 10u);
    EXPECT_EQ(w->BarStyleList().GetCount(), 5);
    EXPECT_EQ(w->BarStyleList().GetCurSel(), 0);
    EXPECT_EQ(w->BarStyleCode(), 501);
    ASSERT_EQ(w->IndicatorList().GetCount(), 14);
    EXPECT_EQ(w->IndicatorList().GetLBText(12), "OverLay Stocks%");
    EXPECT_EQ(w->IndicatorList().GetLBText(13), "OverLay Stocks");
    EXPECT_EQ(w->IndexSymbolSet().size(), 18u);
    EXPECT_EQ(*w->IndexSymbolSet().begin(), "$BKX");
    // Offline: not connected, the symbol shown but nothing loaded.
    EXPECT_EQ(w->StatusText(), "NC");
    EXPECT_EQ(w->StatusFace(), 0x0000FFu);
    EXPECT_EQ(w->SymbolBox().GetWindowText(), "MSFT");
    EXPECT_EQ(w->GetWindowText(), "Chart - MSFT");
    EXPECT_EQ(w->Chart().GetRecordCount(), 0);
    // The window has its icon, which is also its drag icon.
    EXPECT_FALSE(w->GetWidget()->window()->windowIcon().isNull());
    EXPECT_EQ(w->SendMessage(WM_QUERYDRAGICON, 0, 0), 128);
    // Escape never closes the chart.
    w->OnCancel();
    EXPECT_TRUE(w->IsAlive());
}

TEST_F(ChartWindowTest, FilterPassesTheChartedTradesOnlyAndLevel1ChangesNothing)
{
    CChart* w = Open();
    ASSERT_NE(w, nullptr);
    Load(w, kOneMinute, {DBAR(static_cast<int32_t>(At(2008, 3, 10, 10, 28)), 20, 20, 20, 20, 100)});
    ASSERT_EQ(w->LiveReady(), 1);
    const std::string close = "MSFT.close";
    const int records = w->Chart().GetRecordCount();

    struct Row {
        const char* exchange;
        int market;
        bool regional, charted;
    } rows[] = {
        {"PSE", 1, false, false}, {"ADF", 1, true, false}, {"", 1, false, false}, {"NAS", 3, false, false},
        {"PSE", 1, true, true},   {"", 45, false, true},   {"NAS", 1, false, true},
    };
    float price = 21.0f;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.exchange) + " " + std::to_string(r.market));
        w->SetShowRegionalPrints(r.regional);
        price += 0.5f;
        FromNetwork(w, Trade("MSFT", price, 10, At(2008, 3, 10, 10, 28, 30), r.market, r.exchange));
        if (r.charted)
            EXPECT_TRUE(WaitFor([&] { return w->Chart().GetValue(close, records) == price; }));
        else
            EXPECT_FALSE(WaitFor([&] { return w->Chart().GetValue(close, records) == price; }, 200));
    }
    // Another symbol, and 104, change nothing.
    const double before = w->Chart().GetValue(close, records);
    FromNetwork(w, Trade("IBM", 99.0f, 10, At(2008, 3, 10, 10, 28, 40)));
    CMsgLevel1 quote;
    quote.SetSymbol("MSFT");
    quote.bidPrice = 50.0f;
    FromNetwork(w, quote);
    EXPECT_FALSE(WaitFor([&] { return w->Chart().GetValue(close, records) != before; }, 200));
    EXPECT_EQ(w->Chart().GetRecordCount(), records);
    EXPECT_EQ(CChart::OffThreadTouches(), 0);
}

TEST_F(ChartWindowTest, DailyLoadPutsEmptyRecordsInFrontAtHalfPastNoon)
{
    CChart* w = Open();
    ASSERT_NE(w, nullptr);
    w->SetVisibleBars(25);
    Load(w, kDaily, DailyBars(10, At(2008, 3, 7, 0)));
    CChartCtrl& c = w->Chart();
    ASSERT_EQ(c.GetRecordCount(), 26) << "16 empty records, then the 10 bars";
    EXPECT_EQ(c.GetValue("MSFT.close", 16), CChartCtrl::kEmptyValue);
    EXPECT_EQ(c.GetTime("MSFT.close", 1), static_cast<double>(At(2008, 2, 27, 12, 30)));
    EXPECT_EQ(c.GetTime("MSFT.close", 26), static_cast<double>(At(2008, 3, 7, 12, 30)));
    EXPECT_DOUBLE_EQ(c.GetValue("MSFT.volume", 26), 1000.0) << "a daily load blanks nothing";
    EXPECT_EQ(c.GetLastVisible(), 26);
    EXPECT_EQ(c.GetBarInterval(), 100);

    // An index symbol has no volume; 30 bars need no empty records.
    Load(w, kDaily, DailyBars(30, At(2008, 3, 7, 0)), "$INDU");
    EXPECT_EQ(w->Chart().GetRecordCount(), 30);
    EXPECT_EQ(w->Chart().GetSeriesPanel("$INDU.volume"), -1);
    EXPECT_EQ(w->Chart().GetPanelCount(), 1);
}

TEST_F(ChartWindowTest, IntradayLoadKeepsTheTradingDayAndBlanksTodaysLargestVolume)
{
    CChart* w = Open();
    ASSERT_NE(w, nullptr);
    w->SetVisibleBars(3);
    auto bar = [](int64_t t, int32_t v) { return DBAR(static_cast<int32_t>(t), 20, 21, 19, 20, v); };
    const std::vector<DBAR> bars = {
        bar(At(2008, 3, 7, 10, 0), 900),       // an earlier day keeps its volume
        bar(At(2008, 3, 10, 9, 29, 59), 9999), // before the day
        bar(At(2008, 3, 10, 9, 30), 0),
        bar(At(2008, 3, 10, 9, 31), 0),
        bar(At(2008, 3, 10, 9, 32), 5),
        bar(At(2008, 3, 10, 9, 33), 5),
        bar(At(2008, 3, 10, 9, 34), 3),
        bar(At(2008, 3, 10, 16, 0, 0), 1),
        bar(At(2008, 3, 10, 16, 0, 1), 9999),  // after the day
    };
    Load(w, kOneMinute, bars);
    CChartCtrl& c = w->Chart();
    ASSERT_EQ(c.GetRecordCount(), 7) << "7 bars inside 09:30-16:00 and no empty records";
    EXPECT_DOUBLE_EQ(c.GetValue("MSFT.volume", 1), 900.0);
    EXPECT_DOUBLE_EQ(c.GetValue("MSFT.volume", 4), 0.0) << "the first bar of volume 5 shows 0";
    EXPECT_DOUBLE_EQ(c.GetValue("MSFT.volume", 5), 5.0);
    EXPECT_EQ(c.GetTime("MSFT.close", 7), static_cast<double>(At(2008, 3, 10, 16, 0)));
    EXPECT_EQ(w->Request().kind, 1);
    EXPECT_EQ(w->Request().word204, 1);
}

TEST_F(ChartWindowTest, LiveTradesUpdateOrAppendByPeriodAndStyle)
{
    CChart* w = Open();
    ASSERT_NE(w, nullptr);
    w->SetVisibleBars(25);
    // 5-minute chart whose newest record starts at 10:05.
    Load(w, kFiveMinutes, {DBAR(static_cast<int32_t>(At(2008, 3, 10, 10, 0)), 20, 20.5, 19.5, 20, 100),
                           DBAR(static_cast<int32_t>(At(2008, 3, 10, 10, 5)), 20, 20.5, 19.5, 20, 100)});
    ASSERT_EQ(w->Request().word204, 5);
    CChartCtrl& c = w->Chart();
    const int n = c.GetRecordCount();
    w->OnLiveTrade("MSFT", static_cast<int32_t>(At(2008, 3, 10, 10, 9, 59)), 21.0f, 50);
    EXPECT_EQ(c.GetRecordCount(), n);
    EXPECT_DOUBLE_EQ(c.GetValue("MSFT.close", n), 21.0);
    EXPECT_DOUBLE_EQ(c.GetValue("MSFT.high", n), 21.0) << "a candle's high follows the price";
    EXPECT_DOUBLE_EQ(c.GetValue("MSFT.volume", n), 150.0);
    w->OnLiveTrade("MSFT", static_cast<int32_t>(At(2008, 3, 10, 10, 10, 0)), 21.5f, 7);
    ASSERT_EQ(c.GetRecordCount(), n + 1);
    EXPECT_EQ(c.GetTime("MSFT.close", n + 1), static_cast<double>(At(2008, 3, 10, 10, 10)));
    EXPECT_DOUBLE_EQ(c.GetValue("MSFT.open", n + 1), 21.5);
    EXPECT_EQ(c.GetLastVisible(), n + 1) << "the view follows";
    // Outside the shown day: ignored.
    w->OnLiveTrade("MSFT", static_cast<int32_t>(At(2008, 3, 10, 16, 1, 0)), 30.0f, 1);
    EXPECT_DOUBLE_EQ(c.GetValue("MSFT.close", n + 1), 21.5);

    // Daily chart whose newest record is yesterday's: today's first trade opens a bar at 12:30.
    Load(w, kDaily, DailyBars(30, At(2008, 3, 9, 0)));
    const int d = c.GetRecordCount();
    w->OnLiveTrade("MSFT", static_cast<int32_t>(At(2008, 3, 10, 9, 45)), 22.0f, 300);
    ASSERT_EQ(c.GetRecordCount(), d + 1);
    EXPECT_EQ(c.GetTime("MSFT.close", d + 1), static_cast<double>(At(2008, 3, 10, 12, 30)));
    EXPECT_DOUBLE_EQ(c.GetValue("MSFT.low", d + 1), 22.0);
    EXPECT_DOUBLE_EQ(c.GetValue("MSFT.volume", d + 1), 300.0);
    w->OnLiveTrade("MSFT", static_cast<int32_t>(At(2008, 3, 10, 10, 0)), 21.0f, 100);
    EXPECT_EQ(c.GetRecordCount(), d + 1);
    EXPECT_DOUBLE_EQ(c.GetValue("MSFT.low", d + 1), 21.0);

    // Scrolled back so that the newest record is 6 out of view: appended, the view stays.
    Load(w, kOneMinute, {DBAR(static_cast<int32_t>(At(2008, 3, 10, 10, 0)), 20, 20, 20, 20, 1)});
    for (int m = 1; m <= 40; ++m)
        w->OnLiveTrade("MSFT", static_cast<int32_t>(At(2008, 3, 10, 10, m)), 20.0f + m * 0.01f, 1);
    const int count = c.GetRecordCount();
    c.SetLastVisible(count - 6);
    c.SetFirstVisible(count - 6 - 24);
    const int first = c.GetFirstVisible();
    w->OnLiveTrade("MSFT", static_cast<int32_t>(At(2008, 3, 10, 10, 41)), 21.0f, 1);
    EXPECT_EQ(c.GetRecordCount(), count + 1);
    EXPECT_EQ(c.GetFirstVisible(), first);
}

TEST_F(ChartWindowTest, LineChartChangesOnlyCloseAndVolume)
{
    CChart* w = Open();
    ASSERT_NE(w, nullptr);
    w->BarStyleList().SetCurSel(1);
    w->OnBarStyleChange();
    ASSERT_EQ(w->BarStyleCode(), 502);
    // Today's first bar carries the day's largest volume (shown as 0); the second keeps its own.
    Load(w, kOneMinute, {DBAR(static_cast<int32_t>(At(2008, 3, 10, 10, 0)), 20, 20.5, 19.5, 20, 100),
                         DBAR(static_cast<int32_t>(At(2008, 3, 10, 10, 1)), 20, 20.5, 19.5, 20, 100)});
    CChartCtrl& c = w->Chart();
    EXPECT_EQ(c.GetSeriesPanel("MSFT.open"), -1) << "a line chart has only the close";
    w->OnLiveTrade("MSFT", static_cast<int32_t>(At(2008, 3, 10, 10, 1, 30)), 25.0f, 5);
    EXPECT_DOUBLE_EQ(c.GetValue("MSFT.close", c.GetRecordCount()), 25.0);
    EXPECT_DOUBLE_EQ(c.GetValue("MSFT.volume", c.GetRecordCount()), 105.0);
}

TEST_F(ChartWindowTest, NavigationZoomResetAndShowLatest)
{
    CChart* w = Open();
    ASSERT_NE(w, nullptr);
    w->SetVisibleBars(25);
    Load(w, kDaily, DailyBars(600, At(2008, 3, 7, 0)));
    CChartCtrl& c = w->Chart();
    ASSERT_EQ(c.GetRecordCount(), 600);
    const int shown = c.GetVisibleCount();
    w->OnZoomOut();
    EXPECT_EQ(c.GetVisibleCount(), shown + 10);
    c.SetFirstVisible(101);
    c.SetLastVisible(600);
    w->OnZoomOut();
    EXPECT_EQ(c.GetVisibleCount(), 500) << "not beyond 500";
    c.SetFirstVisible(591);
    c.SetLastVisible(600);
    w->OnZoomIn();
    EXPECT_EQ(c.GetVisibleCount(), 10) << "not below 10";
    c.SetFirstVisible(21);
    c.SetLastVisible(600);  // 580 visible
    w->OnResetZoom();
    EXPECT_EQ(w->LiveReady(), 0) << "Reset stops live trades until the next load";
    EXPECT_EQ(c.GetVisibleCount(), 500);
    EXPECT_EQ(w->VisibleBars(), 499);
    // ">>|" with nothing remembered shows the last 25.
    w->SetVisibleBars(0);
    w->OnShowLatest();
    EXPECT_EQ(w->VisibleBars(), 25);
    EXPECT_EQ(c.GetLastVisible(), 600);
    EXPECT_EQ(c.GetFirstVisible(), 575);
    // Pinned: the buttons do nothing; pinning reloads.
    w->OnPinChart();
    EXPECT_TRUE(w->IsPinned());
    const int visible = c.GetVisibleCount();
    w->OnZoomIn();
    EXPECT_EQ(c.GetVisibleCount(), visible);
}

TEST_F(ChartWindowTest, KeysTypeIntoTheSymbolBoxAndArrowsZoom)
{
    CChart* w = Open();
    ASSERT_NE(w, nullptr);
    w->SetVisibleBars(25);
    Load(w, kDaily, DailyBars(100, At(2008, 3, 7, 0)));
    CChartCtrl& c = w->Chart();
    c.SetFocus();
    // A letter typed on the chart starts a new symbol in the box, which takes the focus.
    KeyStroke i = MakeKeyStroke('I');
    i.leftShift = true;
    c.DeliverKeyStroke(i);
    c.DeliverKeyStroke(MakeKeyStroke('I', false));
    EXPECT_EQ(w->SymbolBox().GetWindowText().substr(0, 1), "I");
    EXPECT_FALSE(w->NewSymbolOnKey());
    // Up zooms out, Down zooms in.
    const int visible = c.GetVisibleCount();
    c.DeliverKeyStroke(MakeKeyStroke(VK_UP));
    EXPECT_EQ(c.GetVisibleCount(), visible + 10);
    c.DeliverKeyStroke(MakeKeyStroke(VK_DOWN));
    EXPECT_EQ(c.GetVisibleCount(), visible);
    // Enter with an empty box loads nothing and puts the focus in the box.
    w->SymbolBox().SetWindowText("");
    w->OnOK();
    EXPECT_EQ(w->WindowSymbol(), "");
}

TEST_F(ChartWindowTest, MarketTimeAndSettingsBar)
{
    CChart* w = Open();
    ASSERT_NE(w, nullptr);
    for (auto [command, start, end] : {std::tuple{33099u, 21600, 57600}, {33100u, 34200, 72000},
                                       {33101u, 21600, 72000}, {33061u, 34200, 57600}}) {
        w->OnMarketTime(command);
        EXPECT_EQ(w->SessionStart(), start);
        EXPECT_EQ(w->SessionEnd(), end);
    }
    w->OnShowSettingsBar();
    EXPECT_EQ(w->ChartTop(), 0);
    EXPECT_FALSE(w->GetDlgItem(1709)->IsWindowVisible());
    w->OnShowSettingsBar();
    EXPECT_EQ(w->ChartTop(), 32);
}

TEST_F(ChartWindowTest, TickListSwitchesToLineAndBack)
{
    CChart* w = Open();
    ASSERT_NE(w, nullptr);
    w->BarStyleList().SetCurSel(3);  // StockBar
    w->OnBarStyleChange();
    w->IntervalList().SetCurSel(kTick);
    w->OnIntervalChange();
    EXPECT_EQ(w->BarStyleList().GetCurSel(), 1) << "ticks draw as a line";
    EXPECT_FALSE(w->IndicatorList().IsItemEnabled(5));
    w->IntervalList().SetCurSel(kDaily);
    w->OnIntervalChange();
    EXPECT_EQ(w->BarStyleList().GetCurSel(), 3) << "the remembered style again";
    EXPECT_TRUE(w->IndicatorList().IsItemEnabled(5));
    // The menu's "Tick" selects the position and asks for ticks without the list's switch.
    w->BarStyleList().SetCurSel(0);
    w->OnIntervalCommand(33194);
    EXPECT_EQ(w->IntervalList().GetCurSel(), kTick);
    EXPECT_EQ(w->BarStyleList().GetCurSel(), 0);
}

TEST_F(ChartWindowTest, SnapshotFillsATickChartOnce)
{
    CChart* w = Open();
    ASSERT_NE(w, nullptr);
    // A tick chart waiting for its snapshot (no cache offline: set up by hand).
    w->SymbolBox().SetWindowText("MSFT");
    w->IntervalList().SetCurSel(kTick);
    CMsgSymbolData snapshot("MSFT");
    // The feed read depends on the listing and the session's hours: each carries the same trades.
    for (int32_t feed : {1, 2, 31})
        for (int i = 0; i < 3; ++i) {
            CMsgTrade t = Trade("MSFT", 20.0f + i, 100 + i, At(2008, 3, 10, 10, 0, i), feed);
            snapshot.Update(&t);
        }
    EXPECT_TRUE(w->FillTicksFromSymbolData(snapshot));
    CChartCtrl& c = w->Chart();
    ASSERT_EQ(c.GetSeriesRecordCount("MSFT"), 3);
    EXPECT_DOUBLE_EQ(c.GetValue("MSFT", 1), 20.0) << "oldest first";
    EXPECT_DOUBLE_EQ(c.GetValue("MSFT.volume", 3), 102.0);
    for (int32_t feed : {1, 2, 31}) {
        CMsgTrade later = Trade("MSFT", 30.0f, 1, At(2008, 3, 10, 10, 1), feed);
        snapshot.Update(&later);
    }
    w->FillTicksFromSymbolData(snapshot);
    EXPECT_EQ(c.GetSeriesRecordCount("MSFT"), 3) << "a second snapshot changes nothing";

    // "$INDU": one panel, no volume series.
    CMsgSymbolData index("$INDU");
    for (int32_t feed : {1, 2, 31}) {
        CMsgTrade it = Trade("$INDU", 12000.0f, 0, At(2008, 3, 10, 10, 0), feed);
        index.Update(&it);
    }
    w->FillTicksFromSymbolData(index);
    EXPECT_EQ(c.GetPanelCount(), 1);
    EXPECT_EQ(c.GetSeriesPanel("$INDU.volume"), -1);
}

TEST_F(ChartWindowTest, TradesFromAnotherThreadWhileLoadingTouchNoWidget)
{
    CChart* w = Open();
    ASSERT_NE(w, nullptr);
    w->SetVisibleBars(25);
    Load(w, kOneMinute, {DBAR(static_cast<int32_t>(At(2008, 3, 10, 10, 0)), 20, 20, 20, 20, 1)});
    constexpr int kTrades = 3000;
    std::atomic<int> sent{0};
    std::thread feeder([&] {
        for (int i = 0; i < kTrades; ++i) {
            const CMsgTrade t = Trade("MSFT", 20.0f + (i % 50) * 0.01f, 1, At(2008, 3, 10, 10, 1 + i % 50));
            w->OnMessage(&t);
            sent.fetch_add(1);
        }
    });
    // Reloads on the interface thread while the trades come in.
    for (int i = 0; i < 20 && sent.load() < kTrades; ++i) {
        Load(w, kOneMinute, {DBAR(static_cast<int32_t>(At(2008, 3, 10, 10, 0)), 20, 20, 20, 20, 1)});
        WaitFor([&] { return sent.load() >= kTrades; }, 10);
    }
    feeder.join();
    EXPECT_TRUE(WaitFor([&] { return w->Chart().GetRecordCount() > 1; }));
    EXPECT_EQ(CChart::OffThreadTouches(), 0);
}

// The interface thread held up (a modal dialog open) while trades and snapshots pour in: what waits for
// it stays bounded, the newest records are the ones kept, the drops are logged, and once it runs again
// the chart shows the last trade.
TEST_F(ChartWindowTest, AHeldUpInterfaceThreadKeepsTheLiveInboxBounded)
{
    CChart* w = Open();
    ASSERT_NE(w, nullptr);
    Load(w, kOneMinute, {DBAR(static_cast<int32_t>(At(2008, 3, 10, 10, 0)), 20, 20, 20, 20, 1)});
    ASSERT_EQ(w->LiveReady(), 1);
    constexpr int kTrades = 30000;
    constexpr int kSnapshots = 500;
    // This thread does not run the interface loop until the feeder is done: nothing is drained.
    std::thread feeder([&] {
        for (int i = 0; i < kTrades; ++i) {
            const CMsgTrade t = Trade("MSFT", 20.0f + (i % 100) * 0.01f, 1, At(2008, 3, 10, 10, 1));
            w->OnMessage(&t);
            if (i % (kTrades / kSnapshots) == 0) {
                CMsgSymbolData data("MSFT");
                w->OnMessage(&data);
            }
        }
        const CMsgTrade last = Trade("MSFT", 25.5f, 1, At(2008, 3, 10, 10, 1));
        w->OnMessage(&last);
    });
    feeder.join();
    EXPECT_LE(w->PendingLiveRecords(), CChart::kLiveInboxLimit);
    EXPECT_GE(w->DroppedLiveRecords(), static_cast<uint64_t>(kTrades + 1 - CChart::kLiveInboxLimit));

    ASSERT_TRUE(WaitFor([&] { return w->PendingLiveRecords() == 0; }));
    const int records = w->Chart().GetRecordCount();
    ASSERT_GT(records, 1);
    EXPECT_FLOAT_EQ(static_cast<float>(w->Chart().GetValue("MSFT.close", records)), 25.5f)
        << "the newest trade is kept";
    EXPECT_EQ(m_facets.LogCount("live records dropped while the window was busy"), 1u);
    EXPECT_EQ(CChart::OffThreadTouches(), 0);
}

TEST_F(ChartWindowTest, LinkingTheShownSymbolKeepsTheChartEnterReloadsIt)
{
    CChart* w = Open();
    ASSERT_NE(w, nullptr);
    w->SymbolBox().SetWindowText("MSFT");
    w->OnOK();
    const int32_t loaded = w->Request().word188;
    EXPECT_EQ(w->Request().Symbol(), "MSFT");
    // No chart data cache: the request goes to the chart server.
    ASSERT_EQ(m_facets.sent.size(), 1u);
    EXPECT_EQ(m_facets.sent[0].kind, CONNECTION_CHART);
    EXPECT_EQ(m_facets.sent[0].message->type, M_CHART_REQUEST);
    w->LinkSymbol("msft");
    EXPECT_EQ(w->Request().word188, loaded) << "the symbol already in the box (any case) is not reloaded";
    EXPECT_EQ(m_facets.sent.size(), 1u);
    w->OnOK();
    EXPECT_EQ(w->Request().word188, loaded - 1) << "Enter reloads it";
    ASSERT_EQ(m_facets.sent.size(), 2u) << "asked again";
    EXPECT_EQ(m_facets.sent[1].message->type, M_CHART_REQUEST);
    w->LinkSymbol("IBM");
    EXPECT_EQ(w->Request().Symbol(), "IBM");
    EXPECT_EQ(w->SymbolBox().GetWindowText(), "IBM");
    EXPECT_EQ(w->GetWindowText(), "Chart - IBM");

    // The symbol box's focus makes its text the session's current symbol.
    m_facets.currentSymbol = "DELL";
    w->SymbolBox().SetWindowText("AAPL");
    w->OnSymbolEditFocus();
    EXPECT_EQ(m_facets.currentSymbol, "AAPL");
}
