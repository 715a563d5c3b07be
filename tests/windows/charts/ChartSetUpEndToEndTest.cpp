// A chart's set-up against the loopback server: closed with the session, the profile saved, the session
// started again and the layout reopened, the chart comes back as it was; "Sa&ve As Default" and then
// "&Load From Default" on a fresh chart give it the same set-up.

#include "marketdata/ChartCache.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "settings/ProfileSettings.h"
#include "tests/session/LoopbackSession.h"
#include "tests/windows/charts/ChartLoopbackFixture.h"
#include "tools/CLoopbackChartDesk.h"

using namespace chartstest;
using sessiontest::WaitFor;

namespace {

class ChartSetUpEndToEnd : public ChartLoopbackSession {
protected:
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
