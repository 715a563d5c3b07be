// A chart on the demo market: its one-minute history ends where the demo's live prices begin, and while
// the demo trades the chart gains a live bar within a minute. The time zone puts the local clock in the
// middle of the trading day the chart shows (09:30 to 16:00), whenever the test runs.

#include "tests/foundation/TimeZoneGuard.h"
#include "tests/session/LoopbackSession.h"
#include "tests/windows/charts/ChartFixture.h"
#include "tools/CLoopbackDemoMarket.h"

using namespace chartstest;
using sessiontest::WaitFor;

namespace {

// A fixed zone in which the current hour is noon.
std::string NoonZone()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return "DEMO" + std::to_string(utc.tm_hour - 12);
}

class ChartDemoMarket : public sessiontest::LoopbackSession {
protected:
    void SetUp() override
    {
        sessiontest::LoopbackSession::SetUp();
        ASSERT_TRUE(windowstest::LoadTemplateFile("297-chart.dlg"));
        RegisterWindows_charts();
        m_demo.Install(m_server);
        ASSERT_TRUE(ConnectAndLogIn());
        ASSERT_TRUE(WaitFor([&] { return m_client->IsChartLoggedIn(); }));
    }
    void TearDown() override
    {
        m_demo.Stop();
        m_client.reset();
        sessiontest::LoopbackSession::TearDown();
    }

    TimeZoneGuard m_zone{NoonZone().c_str()};
    CLoopbackDemoMarket m_demo{3};
};

}  // namespace

TEST_F(ChartDemoMarket, AMinuteChartEndsAtTheLivePriceAndGainsALiveBarWithinAMinute)
{
    WINDOW_SETTINGS record;
    record.windowId = WT_CHART;
    SetField(record.symbol, std::string_view("MSFT"));
    ASSERT_TRUE(m_client->CreateDialog(record, TRUE)) << m_client->GetLastError();
    CChart* w = dynamic_cast<CChart*>(m_client->FindLastDialog(WT_CHART));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !w->Request().Symbol().empty(); })) << "the start-up's load";
    w->IntervalList().SetCurSel(kOneMinute);
    w->OnIntervalChange();
    CChartCtrl& c = w->Chart();
    ASSERT_TRUE(WaitFor([&] { return w->LiveReady() == 1 && c.GetSeriesRecordCount("MSFT.close") > 10; }))
        << "records " << c.GetRecordCount() << " kind " << w->Request().kind;

    // The newest bar is the current minute and closes at the demo's last price.
    float bid = 0, ask = 0, last = 0;
    ASSERT_TRUE(m_demo.Quote("MSFT", bid, ask, last));
    const int loaded = c.GetSeriesRecordCount("MSFT.close");
    EXPECT_FLOAT_EQ(static_cast<float>(c.GetValue("MSFT.close", loaded)), last);
    const double newest = c.GetTime("MSFT.close", loaded);

    // The market trades: within a minute the chart has a bar it did not load.
    m_demo.Start();
    EXPECT_TRUE(WaitFor([&] { return c.GetSeriesRecordCount("MSFT.close") > loaded; }, 90000))
        << "records " << c.GetSeriesRecordCount("MSFT.close") << " of " << loaded;
    const int now = c.GetSeriesRecordCount("MSFT.close");
    EXPECT_GT(c.GetTime("MSFT.close", now), newest);
}
