// The chart window against the loopback server's chart desk: a chart shows "OK" and loads daily bars,
// a trade moves the close, Refresh goes straight to the server as 509, a refused symbol ends the wait,
// a relogin reloads, replies that claim more bars than they carry stay bounded, and request ids count
// down across bar and tick requests, indicators come back after a Refresh, and an overlay waits for
// its main symbol, aligns the others to it and keeps them when one is refused.

#include "tests/session/LoopbackSession.h"
#include "tests/windows/charts/ChartLoopbackFixture.h"
#include "marketdata/ChartCache.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/chart/CIndicatorParamsDlg.h"
#include "windows/charts/model/IndicatorText.h"
#include "tools/CLoopbackChartDesk.h"
#include "protocol/CMsgSymbolData.h"
#include "session/SessionMessages.h"

#include <thread>

using namespace chartstest;
using sessiontest::WaitFor;

namespace {

class ChartEndToEnd : public ChartLoopbackSession {
protected:
    // Once the first load (posted by the window's start-up) has run.
    static void ChooseDaily(CChart* w)
    {
        EXPECT_TRUE(WaitFor([&] { return !w->Request().Symbol().empty(); })) << "the start-up's load";
        w->IntervalList().SetCurSel(kDaily);
        w->OnIntervalChange();
    }
};

}  // namespace

TEST_F(ChartEndToEnd, LoadsDailyBarsFollowsTradesRefreshesAndSurvivesARefusal)
{
    m_desk.SetBars("MSFT", CHART_DAILY, Days(40, 20.0));
    ASSERT_TRUE(Start());
    CChart* w = Open("MSFT");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(m_client->IsChartDataWanted());
    EXPECT_TRUE(WaitFor([&] { return w->StatusText() == "OK"; }));
    ChooseDaily(w);
    CChartCtrl& c = w->Chart();
    ASSERT_TRUE(WaitFor([&] { return c.GetSeriesRecordCount("MSFT.close") >= 40; }))
        << "daily bars from the desk; kind " << w->Request().kind << " awaiting " << w->IsAwaitingReply()
        << " answered " << m_desk.Answered(M_CHART_REQUEST) << " records " << c.GetRecordCount() << " symbol "
        << w->Request().Symbol() << " from " << w->Request().fromTime << " now " << m_now;
    EXPECT_EQ(w->Request().kind, CHART_DAILY);
    EXPECT_EQ(w->Request().word204, 0);
    EXPECT_EQ(w->LiveReady(), 1);
    EXPECT_FALSE(w->IsAwaitingReply());

    // Scrolled back to the first records: one request for older history, however often the view moves
    // before its answer; then the loop stops (the older range holds nothing new here).
    const size_t asked = m_desk.Answered(M_CHART_REQUEST);
    const int32_t latest = w->Request().word188;
    c.SetLastVisible(25);
    c.SetFirstVisible(1);
    c.SetFirstVisible(2);
    c.SetFirstVisible(1);
    EXPECT_EQ(w->Request().word188, latest - 1) << "asked once";
    EXPECT_LT(w->Request().fromTime, static_cast<int32_t>(w->RangeFrom() + 1));
    ASSERT_TRUE(WaitFor([&] { return m_desk.Answered(M_CHART_REQUEST) == asked + 1 && !w->IsAwaitingReply(); }));
    ASSERT_TRUE(WaitFor([&] { return !w->IsExtendingHistory() && w->WaitDepth() == 0; }));
    // Back to the newest records (the start moved first, or the view would touch record 1 again).
    c.SetFirstVisible(16);
    c.SetLastVisible(c.GetRecordCount());
    c.SetFirstVisible(c.GetRecordCount() - 24);
    EXPECT_FALSE(w->IsExtendingHistory());

    // A trade of today moves the newest close.
    m_desk.SendTrade("MSFT", 25.25f, 300, static_cast<int32_t>(m_now + 60), 1, "NAS");
    ASSERT_TRUE(WaitFor([&] { return c.GetValue("MSFT.close", c.GetRecordCount()) == 25.25; }))
        << "live " << w->LiveReady() << " extending " << w->IsExtendingHistory() << " records " << c.GetRecordCount()
        << " last " << c.GetValue("MSFT.close", c.GetRecordCount()) << " time "
        << static_cast<int64_t>(c.GetTime("MSFT.close", c.GetRecordCount())) << " now " << m_now << " kind "
        << w->Request().kind;

    // Refresh: a 509 straight to the server, and its reply is shown.
    const size_t before = m_desk.Answered(M_CHART_RELOAD);
    const int32_t id = w->Request().word188;
    w->OnRefresh();
    EXPECT_EQ(w->Request().type, M_CHART_RELOAD);
    EXPECT_LT(w->Request().word188, id);
    ASSERT_TRUE(WaitFor([&] { return m_desk.Answered(M_CHART_RELOAD) == before + 1; }));
    ASSERT_TRUE(WaitFor([&] { return !w->IsAwaitingReply(); })) << "the 509's reply was taken";
    EXPECT_GE(c.GetSeriesRecordCount("MSFT.close"), 40);

    // A refused symbol ends the wait; the chart stays as it was.
    m_desk.SetRefusal("DELL", "No data available");
    const int records = c.GetRecordCount();
    w->SymbolBox().SetWindowText("DELL");
    w->OnOK();
    EXPECT_TRUE(w->IsAwaitingReply());
    ASSERT_TRUE(WaitFor([&] { return !w->IsAwaitingReply(); }));
    EXPECT_EQ(c.GetRecordCount(), records);
    EXPECT_EQ(c.GetSymbol(), "MSFT");
    EXPECT_EQ(w->WaitDepth(), 0) << "no wait cursor left behind";
    EXPECT_EQ(CChart::OffThreadTouches(), 0);
}

TEST_F(ChartEndToEnd, ARelogin500ReloadsAndIdsCountDownAcrossBarAndTickRequests)
{
    m_desk.SetBars("IBM", CHART_DAILY, Days(30, 100.0));
    // Replies that claim more bars than the frame holds: the cache keeps what came.
    m_desk.SetExtraCount("IBM", 5000);
    ASSERT_TRUE(Start());
    CChart* w = Open("IBM");
    ASSERT_NE(w, nullptr);
    ChooseDaily(w);
    CChartCtrl& c = w->Chart();
    ASSERT_TRUE(WaitFor([&] { return c.GetSeriesRecordCount("IBM.close") >= 30; }));
    EXPECT_LE(c.GetSeriesRecordCount("IBM.close"), 31);

    // The chart connection drops and logs in again: the 500 notice reloads the chart.
    const int32_t before = w->Request().word188;
    m_server.Drop(CONNECTION_CHART);
    ASSERT_TRUE(WaitFor([&] { return w->Request().word188 < before; }, 60000)) << "reloaded after the relogin";
    EXPECT_EQ(w->StatusText(), "OK");
    EXPECT_TRUE(WaitFor([&] { return c.GetSeriesRecordCount("IBM.close") >= 30; }));

    // A bar request, then a tick request: consecutive ids of the one counter.
    w->SetChartSymbol("IBM");
    const int32_t bar = w->Request().word188;
    w->OnIntervalCommand(33194);
    EXPECT_EQ(w->Request().kind, CHART_TICKS);
    EXPECT_EQ(w->Request().word188, bar - 1);
    // Tick charts never page.
    w->SetVisibleBars(5);
    c.SetFirstVisible(1);
    EXPECT_EQ(w->Request().word188, bar - 1);

    // A pinned chart ignores the control's range events.
    w->IntervalList().SetCurSel(kDaily);
    w->OnPinChart();
    ASSERT_TRUE(w->IsPinned());
    const int32_t pinnedId = w->Request().word188;
    c.SetLastVisible(10);
    c.SetFirstVisible(1);
    EXPECT_EQ(w->Request().word188, pinnedId);
    EXPECT_FALSE(w->IsExtendingHistory());
}

TEST_F(ChartEndToEnd, AHeldReplyKeepsTheWindowWaitingAndATickChartFillsFromTheSnapshot)
{
    m_desk.SetBars("MSFT", CHART_DAILY, Days(30, 20.0));
    m_desk.Hold("MSFT");
    // The subscription's snapshot carries three trades on each feed a tick chart may read.
    std::vector<CMsgTrade> trades;
    for (int i = 0; i < 3; ++i) {
        CMsgTrade t;
        t.price = 30.0f + static_cast<float>(i);
        t.shares = 100 * (i + 1);
        t.time = static_cast<int32_t>(m_now - 60 + i);
        trades.push_back(t);
    }
    for (int32_t feed : {1, 2, 31})
        m_desk.SetFeedTrades("AAPL", feed, trades);
    m_desk.AnswerSubscriptions();
    ASSERT_TRUE(Start());

    CChart* w = Open("MSFT");
    ASSERT_NE(w, nullptr);
    ChooseDaily(w);
    CChartCtrl& c = w->Chart();
    ASSERT_TRUE(WaitFor([&] { return m_desk.HeldCount("MSFT") > 0; }));
    EXPECT_TRUE(w->IsAwaitingReply());
    EXPECT_EQ(w->LiveReady(), 0) << "no live trades before the load";
    // The window stays usable while the desk holds the reply.
    w->OnMarketTime(33101);
    EXPECT_EQ(w->SessionStart(), 21600);
    m_desk.Release("MSFT");
    ASSERT_TRUE(WaitFor([&] { return c.GetSeriesRecordCount("MSFT.close") >= 30; }));
    EXPECT_EQ(w->LiveReady(), 1);

    // A tick chart of AAPL: its ticks come from the subscription's snapshot (through the cache or
    // the snapshot itself), once. MSFT's symbol data, taken by the network thread while the chart
    // still showed MSFT, is still queued when the tick chart starts waiting: it is not AAPL's snapshot.
    CMsgSymbolData stale("MSFT");
    std::thread network([&] { w->OnMessage(&stale); });
    network.join();
    w->SymbolBox().SetWindowText("AAPL");
    w->IntervalList().SetCurSel(kTick);
    w->OnIntervalChange();
    ASSERT_TRUE(WaitFor([&] { return c.GetSeriesRecordCount("AAPL") == 3; })) << c.GetSeriesRecordCount("AAPL")
        << " awaiting " << w->IsAwaitingReply() << " series " << c.GetSeriesCount();
    EXPECT_DOUBLE_EQ(c.GetValue("AAPL", 3), 32.0);
    EXPECT_EQ(w->Request().kind, CHART_TICKS);
    EXPECT_EQ(CChart::OffThreadTouches(), 0);
}

TEST_F(ChartEndToEnd, AReplyForAnotherSymbolIsDroppedWithOneLogLine)
{
    m_desk.SetBars("MSFT", CHART_DAILY, Days(30, 20.0));
    m_desk.Hold("MSFT");
    ASSERT_TRUE(Start());
    CChart* w = Open("MSFT");
    ASSERT_NE(w, nullptr);
    ChooseDaily(w);
    ASSERT_TRUE(WaitFor([&] { return m_desk.HeldCount("MSFT") > 0; }));
    // Every chart window hears every reply: one for another symbol, while this one waits, is logged once.
    CMsgChartReply other;
    other.SetSymbol("IBM");
    other.kind = w->Request().kind;
    other.fromTime = w->Request().fromTime;
    for (int i = 0; i < 3; ++i)
        w->SendMessage(WM_CHART_REPLY, 1, reinterpret_cast<LPARAM>(&other));
    EXPECT_TRUE(w->IsAwaitingReply()) << "still waiting for its own";
    size_t lines = 0;
    for (const std::string& l : m_folder.LogLines())
        lines += l.find("Chart MSFT: a reply for IBM is not for this chart and is dropped") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    m_desk.Release("MSFT");
    ASSERT_TRUE(WaitFor([&] { return w->Chart().GetSeriesRecordCount("MSFT.close") >= 30; }));
}

TEST_F(ChartEndToEnd, IndicatorsComeBackAfterARefreshAndTheirTextReadsBackEqual)
{
    m_desk.SetBars("MSFT", CHART_DAILY, Days(40, 20.0));
    ASSERT_TRUE(Start());
    CChart* w = Open("MSFT");
    ASSERT_NE(w, nullptr);
    ChooseDaily(w);
    CChartCtrl& c = w->Chart();
    ASSERT_TRUE(WaitFor([&] { return c.GetSeriesRecordCount("MSFT.close") >= 40 && !w->IsAwaitingReply(); }));

    // An SMA with a period of 9 (typed into the control's dialog) and a MACD.
    CScriptedAnswerer answers;
    answers.PushResult(IDOK);
    answers.PushResult(IDOK);
    int dialogs = 0;
    CDialog::SetModalHook([&dialogs](CDialog& d) {
        if (dialogs++ == 0)
            d.SetDlgItemText(CIndicatorParamsDlg::kFirstBox + 1, "9");
    });
    w->OnIndicatorMenuItem(33065);
    w->OnIndicatorMenuItem(33075);
    CDialog::SetModalHook(nullptr);
    ASSERT_EQ(w->Indicators().GetCount(), 2);
    ASSERT_EQ(c.GetIndicatorShort("SMA", 2), 9);
    const std::string text = w->GetIndicatorsText();

    // Refresh: the 509's reply clears the control and the indicators are re-created from the registry.
    const size_t before = m_desk.Answered(M_CHART_RELOAD);
    w->OnRefresh();
    ASSERT_TRUE(WaitFor([&] { return m_desk.Answered(M_CHART_RELOAD) == before + 1 && !w->IsAwaitingReply(); }));
    ASSERT_TRUE(WaitFor([&] { return c.GetSeriesRecordCount("SMA") > 0 && c.GetSeriesRecordCount("MACD") > 0; }));
    EXPECT_EQ(c.GetIndicatorShort("SMA", 2), 9);
    EXPECT_EQ(c.GetIndicatorText("SMA", 1), "MSFT.close");
    EXPECT_EQ(c.GetIndicatorShort("MACD", 2), 12);
    EXPECT_EQ(c.GetIndicatorShort("MACD", 3), 26);
    EXPECT_EQ(c.GetIndicatorShort("MACD", 4), 9);
    EXPECT_GT(c.GetSeriesRecordCount("MACD Signal"), 0);
    EXPECT_EQ(w->GetIndicatorsText(), text) << "the rebuild changes no descriptor";

    // The text reads back into an equal registry.
    CIndMultiHandler back;
    charts::ReadIndicatorsText(text, back);
    EXPECT_EQ(back.GetCount(), 2);
    EXPECT_EQ(charts::WriteIndicatorsText(back), text);
    EXPECT_EQ(back.KindCounts(), w->Indicators().KindCounts());
    EXPECT_EQ(CChart::OffThreadTouches(), 0);
}

namespace {

// Daily bars stamped at midnight of the last 'count' days before today, close = base + i / 100.
std::vector<CHART_BAR_RECORD> MidnightDays(int64_t now, int count, double base)
{
    std::vector<CHART_BAR_RECORD> bars;
    const int64_t midnight = CClock::LocalMidnight(now);
    for (int i = count; i >= 1; --i) {
        const double c = base + (count - i) / 100.0;
        bars.push_back(CHART_BAR_RECORD{static_cast<int32_t>(CClock::LocalMidnight(midnight - int64_t(i) * 86400 + 3600)),
                                        c, c, c + 0.5, c - 0.5, 1000});
    }
    return bars;
}

}  // namespace

TEST_F(ChartEndToEnd, AnOverlayWaitsForTheMainSymbolThenAlignsAndARefusedSymbolLeavesTheOthers)
{
    m_desk.SetBars("DELL", CHART_DAILY, MidnightDays(m_now, 30, 10.0));
    m_desk.SetBars("IBM", CHART_DAILY, MidnightDays(m_now, 30, 20.0));
    m_desk.SetBars("MSFT", CHART_DAILY, MidnightDays(m_now, 20, 50.0));
    m_desk.SetBars("GE", CHART_DAILY, MidnightDays(m_now, 30, 70.0));
    m_desk.SetRefusal("AAPL", "No data");
    ASSERT_TRUE(Start());
    CChart* w = Open("DELL");
    ASSERT_NE(w, nullptr);
    ChooseDaily(w);
    CChartCtrl& c = w->Chart();
    ASSERT_TRUE(WaitFor([&] { return c.GetSeriesRecordCount("DELL.close") >= 30; }));

    // The main symbol's reply is held: MSFT's comes first and draws nothing.
    m_desk.Hold("IBM");
    w->SetOverlayMode(true, "OverLay Stocks");
    w->ApplyOverlaySymbols(kDaily, {"IBM", "MSFT"});
    ASSERT_TRUE(WaitFor([&] { return m_desk.HeldCount("IBM") > 0; }));
    CMsgChartRequest msft = w->Request();
    msft.SetSymbol("MSFT");
    ASSERT_TRUE(WaitFor([&] { return m_client->GetChartCache()->GetBars(msft).bars.size() == 20; }));
    EXPECT_EQ(c.GetSeriesRecordCount("MSFT.close"), 0);
    EXPECT_EQ(c.GetSeriesRecordCount("IBM.close"), 0);

    m_desk.Release("IBM");
    ASSERT_TRUE(WaitFor([&] { return c.GetSeriesRecordCount("MSFT.close") == 30; }))
        << c.GetSeriesRecordCount("MSFT.close");
    EXPECT_EQ(c.GetSeriesRecordCount("IBM.close"), 30);
    EXPECT_EQ(c.GetSeriesPanel("DELL.close"), -1);
    EXPECT_EQ(c.GetSeriesType("MSFT.close"), 511);
    for (int r : {1, 10, 11, 30})
        EXPECT_EQ(c.GetTime("MSFT.close", r), c.GetTime("IBM.close", r)) << r;
    // The dates before MSFT's first bar repeat that bar.
    EXPECT_DOUBLE_EQ(c.GetValue("MSFT.close", 1), 50.0);
    EXPECT_DOUBLE_EQ(c.GetValue("MSFT.close", 11), 50.0);
    EXPECT_DOUBLE_EQ(c.GetValue("MSFT.close", 30), 50.19);

    // AAPL is refused between the main symbol and GE: the others are drawn.
    w->ApplyOverlaySymbols(kDaily, {"IBM", "AAPL", "GE"});
    ASSERT_TRUE(WaitFor([&] { return c.GetSeriesRecordCount("GE.close") == 30; }));
    EXPECT_EQ(c.GetSeriesRecordCount("IBM.close"), 30);
    EXPECT_EQ(c.GetSeriesPanel("AAPL.close"), -1);
    EXPECT_EQ(c.GetSeriesPanel("MSFT.close"), -1);
    EXPECT_EQ(CChart::OffThreadTouches(), 0);
}
