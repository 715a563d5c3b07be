// A chart's set-up against the loopback server: closed with the session, the profile saved, the session
// started again and the layout reopened, the chart comes back as it was; "Sa&ve As Default" and then
// "&Load From Default" on a fresh chart give it the same set-up.

#include "marketdata/ChartCache.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "settings/ProfileSettings.h"
#include "tests/session/LoopbackSession.h"
#include "tests/windows/charts/ChartFixture.h"
#include "tools/CLoopbackChartDesk.h"

using namespace chartstest;
using sessiontest::WaitFor;

namespace {

class ChartSetUpEndToEnd : public sessiontest::LoopbackSession {
protected:
    void SetUp() override
    {
        sessiontest::LoopbackSession::SetUp();
        ASSERT_TRUE(windowstest::LoadTemplateFile("297-chart.dlg"));
        RegisterWindows_charts();
        m_desk.Install(m_server);
        m_server.SetLoginEntitlements("1048576");
    }
    void TearDown() override
    {
        m_client.reset();
        sessiontest::LoopbackSession::TearDown();
    }
    bool Start()
    {
        if (!ConnectAndLogIn() || !WaitFor([&] { return m_client->IsChartLoggedIn(); }))
            return false;
        m_desk.SendTime(m_now);
        return WaitFor([&] { return m_client->Now() == m_now; });
    }
    CChart* Open(const std::string& symbol)
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_CHART;
        SetField(record.symbol, symbol);
        if (!m_client->CreateDialog(record, TRUE)) {
            ADD_FAILURE() << m_client->GetLastError();
            return nullptr;
        }
        return dynamic_cast<CChart*>(m_client->FindLastDialog(WT_CHART));
    }
    std::vector<CHART_BAR_RECORD> Days(int count, double base)
    {
        std::vector<CHART_BAR_RECORD> bars;
        const int64_t midnight = CClock::LocalMidnight(m_now);
        for (int i = count; i >= 1; --i) {
            const double c = base + (count - i) / 100.0;
            bars.push_back(CHART_BAR_RECORD{static_cast<int32_t>(midnight - int64_t(i) * 86400 + 12 * 3600), c, c,
                                            c + 0.5, c - 0.5, 1000});
        }
        return bars;
    }
    static bool Loaded(CChart* w)
    {
        return w->Chart().GetSeriesRecordCount("MSFT.close") >= 40 && !w->IsAwaitingReply();
    }
    // What must come back: lists, market time, indicators and flags.
    static void ExpectSetUp(CChart* w)
    {
        EXPECT_EQ(w->IntervalList().GetCurSel(), kDaily);
        EXPECT_EQ(w->BarStyleList().GetCurSel(), 3) << "StockBar";
        EXPECT_EQ(w->MarketTimeMode(), 1);
        EXPECT_NE(w->Indicators().Find("SMA"), nullptr);
        EXPECT_NE(w->Indicators().Find("MACD"), nullptr);
        EXPECT_TRUE(w->Chart().GetXGrid());
        EXPECT_TRUE(w->Chart().GetVolumeUpDownColors());
        EXPECT_TRUE(w->ShowsRegionalPrints());
        EXPECT_FALSE(w->Chart().GetDaySeparators());
    }

    int64_t m_now = sessiontest::LocalTimeToday(10, 0);
    CLoopbackChartDesk m_desk;
};

}  // namespace

TEST_F(ChartSetUpEndToEnd, TheSetUpSurvivesARestartAndTheProfilesDefault)
{
    m_desk.SetBars("MSFT", CHART_DAILY, Days(40, 20.0));
    ASSERT_TRUE(Start());
    CChart* w = Open("MSFT");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !w->Request().Symbol().empty(); })) << "the start-up's load";
    CScriptedAnswerer answers;
    answers.PushResult(33051);  // "Daily"
    w->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(20, 20));
    ASSERT_TRUE(WaitFor([&] { return Loaded(w); }));
    answers.PushResult(33101);  // market time "All"
    w->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(20, 20));
    ASSERT_TRUE(WaitFor([&] { return Loaded(w); }));
    for (UINT command : {33070u, 33179u, 33180u, 33297u}) {  // StockBar, X grid, volume colours, regional
        answers.PushResult(static_cast<int>(command));
        w->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(20, 20));
    }
    if (w->Chart().GetDaySeparators()) {
        answers.PushResult(33310);
        w->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(20, 20));
    }
    for (UINT command : {33065u, 33075u}) {  // SMA and MACD, each with its parameter dialog
        answers.PushResult(static_cast<int>(command));
        answers.PushResult(IDOK);
        w->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(20, 20));
    }
    ExpectSetUp(w);
    const std::string indicators = w->GetIndicatorsText();

    // The session ends (saving the layout and the profile) and starts again from the same folder.
    m_client.reset();
    m_client = std::make_unique<Client>(nullptr);
    ASSERT_TRUE(m_client->Init()) << m_client->GetLastError();
    ASSERT_TRUE(Start());
    CChart* back = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (back = dynamic_cast<CChart*>(m_client->FindLastDialog(WT_CHART))) != nullptr; }));
    ASSERT_TRUE(WaitFor([&] { return Loaded(back); }));
    ASSERT_TRUE(WaitFor([&] { return back->Chart().GetSeriesRecordCount("SMA") > 0; }));
    ExpectSetUp(back);
    EXPECT_EQ(back->GetIndicatorsText(), indicators);
    EXPECT_EQ(back->Request().kind, 2);

    // The profile's default, taken by a fresh chart.
    CScriptedAnswerer more;
    more.PushResult(33204);
    back->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(20, 20));
    ASSERT_EQ(m_client->GetSettings()->layout.chartDefaults.setAsDefault, 1);
    CChart* fresh = Open("");
    ASSERT_NE(fresh, nullptr);
    more.PushResult(33203);
    fresh->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(20, 20));
    ASSERT_TRUE(WaitFor([&] { return Loaded(fresh) && fresh->Chart().GetSeriesRecordCount("SMA") > 0; }));
    EXPECT_EQ(fresh->WindowSymbol(), "MSFT");
    ExpectSetUp(fresh);
    EXPECT_EQ(CChart::OffThreadTouches(), 0);
}
