// The session's chart data cache against the loopback server: made at connect, fed while a chart
// window is open, chart windows told of each reply by a posted copy of its head, dropped at disconnect.

#include "LoopbackSession.h"

#include "marketdata/ChartCache.h"
#include "protocol/ChartRecords.h"
#include "tools/CLoopbackChartDesk.h"

using namespace sessiontest;

namespace {

// Stands in for the chart window: keeps the reply heads it is posted, and loads time-and-sales
// history replies into the cache as the time and sales window does.
class CChartTestWindow : public CTestWindow {
public:
    using CTestWindow::CTestWindow;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CHART_REPLY) {
            std::lock_guard<std::mutex> lock(m_heads);
            heads.push_back(*reinterpret_cast<const CMsgChartReply*>(lParam));
            return 0;
        }
        return CTestWindow::WindowProc(message, wParam, lParam);
    }
    void OnMessage(const CMessage* message) override
    {
        CTestWindow::OnMessage(message);
        if (message->type != M_TIME_SALES_HISTORY)
            return;
        if (std::shared_ptr<ChartCache> cache = GetClient()->GetChartCache()) {
            CLabelList out;
            cache->LoadTimeSalesReply(message, out, false, true, true);
            std::lock_guard<std::mutex> lock(m_heads);
            historyLines += out.size();
        }
    }
    std::vector<CMsgChartReply> Heads()
    {
        std::lock_guard<std::mutex> lock(m_heads);
        return heads;
    }
    size_t HistoryLines()
    {
        std::lock_guard<std::mutex> lock(m_heads);
        return historyLines;
    }

private:
    std::mutex m_heads;
    std::vector<CMsgChartReply> heads;
    size_t historyLines = 0;
};

CMsgChartRequest Request(const char* symbol, int32_t kind, int64_t from, int64_t to)
{
    CMsgChartRequest r;
    r.SetSymbol(symbol);
    r.kind = kind;
    r.fromTime = static_cast<int32_t>(from);
    r.toTime = static_cast<int32_t>(to);
    return r;
}

std::vector<CHART_BAR_RECORD> Minutes(int64_t first, int count)
{
    std::vector<CHART_BAR_RECORD> bars;
    for (int i = 0; i < count; ++i)
        bars.push_back(CHART_BAR_RECORD{static_cast<int32_t>(first + i * 60), 10.0, 10.01, 10.05, 9.95, 100});
    return bars;
}

class ChartCacheSessionTest : public LoopbackSession {
protected:
    void SetUp() override
    {
        LoopbackSession::SetUp();
        RegisterWindowMaker(WT_CHART, [](Client* client, const WINDOW_SETTINGS& settings, int arg) -> CBaseDlg* {
            return new CChartTestWindow(client, settings, arg);
        });
        m_desk.Install(m_server);
        // Logins accepted with the chart entitlement.
        m_server.SetLoginEntitlements("1048576");
    }
    void TearDown() override
    {
        LoopbackSession::TearDown();
        RegisterTestWindows();
    }
    // The first head for the symbol and kind posted to the window.
    bool WaitHead(CChartTestWindow* window, const char* symbol, int32_t kind, CMsgChartReply& out)
    {
        return WaitFor([&] {
            for (const CMsgChartReply& h : window->Heads())
                if (h.Symbol() == symbol && h.kind == kind) {
                    out = h;
                    return true;
                }
            return false;
        });
    }

    CLoopbackChartDesk m_desk;
};

}  // namespace

TEST_F(ChartCacheSessionTest, ConnectFeedsRepliesToTheCacheAndTellsTheChartWindows)
{
    EXPECT_EQ(m_client->GetChartCache(), nullptr);
    ASSERT_TRUE(ConnectAndLogIn());
    std::shared_ptr<ChartCache> cache = m_client->GetChartCache();
    ASSERT_NE(cache, nullptr) << "made at connect";
    ASSERT_TRUE(WaitFor([&] { return m_server.ReceivedCount(CONNECTION_CHART, M_LOGIN) > 0; }));
    WINDOW_SETTINGS settings;
    settings.windowId = WT_CHART;
    ASSERT_TRUE(m_client->CreateDialog(settings, TRUE)) << m_client->GetLastError();
    auto* window = static_cast<CChartTestWindow*>(m_client->FindLastDialog(WT_CHART));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(m_client->IsChartDataWanted());

    // The server's clock decides "today".
    const int64_t now = CClock::FromLocal(2026, 6, 10, 10, 0, 0);
    m_desk.SendTime(now);
    ASSERT_TRUE(WaitFor([&] { return m_client->Now() == now; }));
    const int64_t midnight = CClock::LocalMidnight(now);

    // An intraday request: only the scripted bars inside its range come back, one-minute bars.
    std::vector<CHART_BAR_RECORD> script = Minutes(midnight - 10 * 86400 + 9 * 3600, 5);   // before the range
    for (const CHART_BAR_RECORD& b : Minutes(midnight + 9 * 3600 + 30 * 60, 20))
        script.push_back(b);
    m_desk.SetBars("IBM", CHART_INTRADAY, script);
    cache->SendIntraDayRequest("IBM", 4);
    CMsgChartReply head;
    ASSERT_TRUE(WaitHead(window, "IBM", CHART_INTRADAY, head));
    EXPECT_EQ(head.count, 20);
    EXPECT_EQ(head.fromTime, midnight - 4 * 86400 + 6 * 3600);
    const CBarData bars = cache->GetBars(Request("IBM", CHART_INTRADAY, midnight, midnight + 20 * 3600));
    ASSERT_EQ(bars.bars.size(), 20u);
    EXPECT_DOUBLE_EQ(bars.bars[0].close, 10.01);

    // A reply claiming more bars than it carries: the cache keeps the ones the frame holds.
    m_desk.SetBars("MSFT", CHART_DAILY, {CHART_BAR_RECORD{static_cast<int32_t>(midnight - 2 * 86400), 1, 2, 3, 0.5, 9},
                                         CHART_BAR_RECORD{static_cast<int32_t>(midnight - 86400), 2, 3, 4, 1.5, 9}});
    m_desk.SetExtraCount("MSFT", 1000);
    const CMsgChartRequest daily = Request("MSFT", CHART_DAILY, midnight - 30 * 86400, midnight + 20 * 3600);
    EXPECT_FALSE(cache->RequestBars(daily));
    ASSERT_TRUE(WaitHead(window, "MSFT", CHART_DAILY, head));
    EXPECT_EQ(head.count, 1002);
    EXPECT_TRUE(cache->RequestBars(daily));
    EXPECT_EQ(cache->GetBars(daily).bars.size(), 2u);

    // The forced reload is answered as a chart reply.
    m_desk.SetBars("IBM", CHART_DAILY, {CHART_BAR_RECORD{static_cast<int32_t>(midnight - 86400), 5, 6, 7, 4, 1000}});
    auto reload = std::make_unique<CMsgChartRequest>(Request("IBM", CHART_DAILY, midnight - 5 * 86400, now));
    reload->type = M_CHART_RELOAD;
    m_client->SendMsg(MakeMessagePtr(reload.release()), CONNECTION_CHART);
    ASSERT_TRUE(WaitHead(window, "IBM", CHART_DAILY, head));
    EXPECT_EQ(head.count, 1);
    EXPECT_EQ(m_desk.Answered(M_CHART_RELOAD), 1u);

    // A refusal still reaches the window, with its text.
    m_desk.SetRefusal("DELL", "No data available");
    EXPECT_FALSE(cache->RequestBars(Request("DELL", CHART_WEEKLY, midnight - 90 * 86400, midnight)));
    ASSERT_TRUE(WaitHead(window, "DELL", CHART_WEEKLY, head));
    EXPECT_EQ(head.StatusText(), "No data available");
    EXPECT_EQ(head.count, 0);

    // A charted trade (market 45, even from the ADF) becomes a tick and the live bar.
    m_desk.SendTrade("IBM", 20.0f, 300, static_cast<int32_t>(now + 5), 45, "ADF");
    ASSERT_TRUE(WaitFor([&] { return cache->GetTickCount("IBM") == 1; }));
    DBAR live(0, 0, 0, 0, 0, 0);
    ASSERT_TRUE(cache->GetCurrentBar("IBM", live));
    EXPECT_EQ(live.volume, 300);

    // Time-and-sales history: compressed records, loaded by the window, read back for the day.
    m_desk.AddHistoryQuote("IBM", TOS_QUOTE_RECORD{static_cast<int32_t>(now - 60), 'Q', 10.1f, 10.0f, 500, 1000,
                                                   {'N', 'Y', 'S', 0}, 0});
    m_desk.AddHistoryTrade("IBM", TOS_TRADE_RECORD{static_cast<int32_t>(now - 30), 'T', 10.1f, 200, {'N', 'Y', 'S', 0},
                                                   0x10});
    auto history = std::make_unique<CMsgChartRequest>(Request("IBM", CHART_TICKS, now - 3600, now));
    history->type = M_TIME_SALES_HISTORY;
    m_client->SendMsg(MakeMessagePtr(history.release()), CONNECTION_CHART);
    ASSERT_TRUE(WaitFor([&] { return window->HistoryLines() == 2; }));
    CLabelList lines;
    ASSERT_TRUE(cache->FillTimeSales(Request("IBM", CHART_TICKS, now - 3600, now), lines, false, true, true));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].size, 200);
    EXPECT_FLOAT_EQ(lines[1].bid, 10.0f);

    m_client->Disconnect();
    EXPECT_EQ(m_client->GetChartCache(), nullptr) << "dropped at disconnect";
    EXPECT_EQ(cache->GetTickCount("IBM"), 0u) << "cleared first";
}
