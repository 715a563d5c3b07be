// The session's chart data cache against the loopback server: made at connect, fed while a chart
// window is open (set before the window's start-up), each reply merged before chart windows are told,
// dropped at disconnect.

#include "tests/session/LoopbackSession.h"
#include "tests/windows/charts/ChartFixture.h"

#include "marketdata/ChartCache.h"
#include "protocol/ChartRecords.h"
#include "tools/CLoopbackChartDesk.h"

using namespace sessiontest;

namespace {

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
        ASSERT_TRUE(windowstest::LoadTemplateFile("297-chart.dlg"));
        RegisterWindows_charts();
        m_desk.Install(m_server);
        // Logins accepted with the chart entitlement.
        m_server.SetLoginEntitlements("1048576");
    }
    void TearDown() override
    {
        m_client.reset();
        LoopbackSession::TearDown();
    }
    // The cache holds the symbol's history of a kind with this many bars.
    bool WaitHistory(ChartCache& cache, const char* symbol, int32_t kind, size_t count)
    {
        return WaitFor([&] {
            CBarData held;
            return cache.GetHistory(kind, symbol, held) && held.bars.size() == count;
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
    auto* window = dynamic_cast<CChart*>(m_client->FindLastDialog(WT_CHART));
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
    ASSERT_TRUE(WaitHistory(*cache, "IBM", CHART_INTRADAY, 20));
    const CBarData bars = cache->GetBars(Request("IBM", CHART_INTRADAY, midnight, midnight + 20 * 3600));
    ASSERT_EQ(bars.bars.size(), 20u);
    EXPECT_DOUBLE_EQ(bars.bars[0].close, 10.01);

    // A reply claiming more bars than it carries: the cache keeps the ones the frame holds.
    m_desk.SetBars("MSFT", CHART_DAILY, {CHART_BAR_RECORD{static_cast<int32_t>(midnight - 2 * 86400), 1, 2, 3, 0.5, 9},
                                         CHART_BAR_RECORD{static_cast<int32_t>(midnight - 86400), 2, 3, 4, 1.5, 9}});
    m_desk.SetExtraCount("MSFT", 1000);
    const CMsgChartRequest daily = Request("MSFT", CHART_DAILY, midnight - 30 * 86400, midnight + 20 * 3600);
    EXPECT_FALSE(cache->RequestBars(daily));
    ASSERT_TRUE(WaitHistory(*cache, "MSFT", CHART_DAILY, 2));
    EXPECT_TRUE(cache->RequestBars(daily));
    EXPECT_EQ(cache->GetBars(daily).bars.size(), 2u);

    // The forced reload is answered as a chart reply.
    m_desk.SetBars("IBM", CHART_DAILY, {CHART_BAR_RECORD{static_cast<int32_t>(midnight - 86400), 5, 6, 7, 4, 1000}});
    auto reload = std::make_unique<CMsgChartRequest>(Request("IBM", CHART_DAILY, midnight - 5 * 86400, now));
    reload->type = M_CHART_RELOAD;
    m_client->SendMsg(MakeMessagePtr(reload.release()), CONNECTION_CHART);
    ASSERT_TRUE(WaitHistory(*cache, "IBM", CHART_DAILY, 1));
    EXPECT_EQ(m_desk.Answered(M_CHART_RELOAD), 1u);

    // A refusal is answered and holds no bars; the chart window takes the notice and stays.
    m_desk.SetRefusal("DELL", "No data available");
    const size_t asked = m_desk.Answered(M_CHART_REQUEST);
    EXPECT_FALSE(cache->RequestBars(Request("DELL", CHART_WEEKLY, midnight - 90 * 86400, midnight)));
    ASSERT_TRUE(WaitFor([&] { return m_desk.Answered(M_CHART_REQUEST) > asked; }));
    CBarData refused;
    EXPECT_FALSE(cache->GetHistory(CHART_WEEKLY, "DELL", refused) && !refused.bars.empty());
    EXPECT_TRUE(window->IsAlive());

    // A charted trade (market 45, even from the ADF) becomes a tick and the live bar.
    m_desk.SendTrade("IBM", 20.0f, 300, static_cast<int32_t>(now + 5), 45, "ADF");
    ASSERT_TRUE(WaitFor([&] { return cache->GetTickCount("IBM") == 1; }));
    DBAR live(0, 0, 0, 0, 0, 0);
    ASSERT_TRUE(cache->GetCurrentBar("IBM", live));
    EXPECT_EQ(live.volume, 300);

    m_client->Disconnect();
    EXPECT_EQ(m_client->GetChartCache(), nullptr) << "dropped at disconnect";
    EXPECT_EQ(cache->GetTickCount("IBM"), 0u) << "cleared first";
}
