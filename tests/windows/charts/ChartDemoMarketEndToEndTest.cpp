// A chart on the demo market: its one-minute history ends where the demo's live prices begin, and while
// the demo trades the chart gains a live bar within a minute. The time zone puts the local clock in the
// middle of the trading day the chart shows (09:30 to 16:00), whenever the test runs.

#include "tests/foundation/TimeZoneGuard.h"
#include "tests/session/LoopbackSession.h"
#include "tests/windows/charts/ChartFixture.h"
#include "tools/CLoopbackDemoMarket.h"

#include <set>

#include "protocol/OrderRecords.h"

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

// A session logged in to the demo market on the loopback server, the chart connection up.
class ChartDemoSession : public sessiontest::LoopbackSession {
protected:
    // The chart window's template and kinds, `demo` on the server, and the login.
    void SetUpOn(CLoopbackDemoMarket& demo)
    {
        sessiontest::LoopbackSession::SetUp();
        ASSERT_TRUE(windowstest::LoadTemplateFile("297-chart.dlg"));
        RegisterWindows_charts();
        demo.Install(m_server);
        ASSERT_TRUE(ConnectAndLogIn());
        ASSERT_TRUE(WaitFor([&] { return m_client->IsChartLoggedIn(); }));
    }
    void TearDown() override
    {
        m_client.reset();
        sessiontest::LoopbackSession::TearDown();
    }
};

class ChartDemoMarket : public ChartDemoSession {
protected:
    void SetUp() override { SetUpOn(m_demo); }
    void TearDown() override
    {
        m_demo.Stop();
        ChartDemoSession::TearDown();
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

namespace {

// The clock stands still at a whole minute and ten seconds, before the demo market is made (its past
// ends at its making), and moves only as the test steps the market.
struct PinnedClock {
    PinnedClock()
    {
        const int64_t now = CClock::Now();
        CClock::Pin((now - now % 60 + 10) * 1000);
    }
    ~PinnedClock() { CClock::Unpin(); }
};

struct SHOWN_BAR {
    int64_t time = 0;
    double open = 0, high = 0, low = 0, close = 0, volume = 0;
    bool operator==(const SHOWN_BAR&) const = default;
};

std::vector<SHOWN_BAR> Shown(CChartCtrl& c, const std::string& symbol)
{
    std::vector<SHOWN_BAR> out;
    const int n = c.GetSeriesRecordCount(symbol + ".close");
    for (int r = 1; r <= n; ++r)
        out.push_back({static_cast<int64_t>(c.GetTime(symbol + ".close", r)), c.GetValue(symbol + ".open", r),
                       c.GetValue(symbol + ".high", r), c.GetValue(symbol + ".low", r),
                       c.GetValue(symbol + ".close", r), c.GetValue(symbol + ".volume", r)});
    return out;
}

class ChartReopenedOnDemoMarket : public ChartDemoSession {
protected:
    void SetUp() override { SetUpOn(m_demo); }
    // A one-minute chart of the symbol, loaded.
    CChart* OpenMinutes(const std::string& symbol)
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_CHART;
        SetField(record.symbol, symbol);
        if (!m_client->CreateDialog(record, TRUE)) {
            ADD_FAILURE() << m_client->GetLastError();
            return nullptr;
        }
        CChart* w = dynamic_cast<CChart*>(m_client->FindLastDialog(WT_CHART));
        if (!w || !WaitFor([&] { return !w->Request().Symbol().empty() && !w->IsAwaitingReply(); }))
            return nullptr;
        w->IntervalList().SetCurSel(kOneMinute);
        w->OnIntervalChange();
        if (!WaitFor([&] {
                return w->Request().kind == CHART_INTRADAY && !w->IsAwaitingReply() && !w->IsExtendingHistory() &&
                       w->LiveReady() == 1 && w->Chart().GetSeriesRecordCount(symbol + ".close") > 100;
            }))
            return nullptr;
        return w;
    }
    // The market trades on for a while; the clock moves with it.
    void Trade(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            CClock::Advance(1000);
            m_demo.Step();
        }
    }

    // Waits until the session has handled what the market sent so far on the data connection.
    bool Settle()
    {
        const size_t before = m_client->GetAdminMessageCount();
        CMsgText marker;
        marker.userId = m_client->GetTraderId();
        SetField(marker.text, "settled: nothing changed");
        m_server.SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(marker));
        return WaitFor([&] { return m_client->GetAdminMessageCount() > before; });
    }

    PinnedClock m_clock;
    TimeZoneGuard m_zone{NoonZone().c_str()};
    CLoopbackDemoMarket m_demo{7};
};

}  // namespace

TEST_F(ChartReopenedOnDemoMarket, AChartOpenedAgainShowsEveryMinuteAsTheServerGivesIt)
{
    CChart* first = OpenMinutes("IBM");
    ASSERT_NE(first, nullptr);
    Trade(95);   // live bars in the cache, the last part of its minute
    ASSERT_TRUE(WaitFor([&] { UiThread::Pump(20); return first->Chart().GetSeriesRecordCount("IBM.close") > 0; }));
    m_client->PostDeleteDialog(first);
    ASSERT_TRUE(WaitFor([&] { UiThread::Pump(20); return !CBaseDlg::IsLiveObject(first); }));
    ASSERT_TRUE(WaitFor([&] { return !m_client->IsChartDataWanted(); }));
    const int64_t closedAt = CClock::Now();
    Trade(4 * 60);   // four minutes and more unseen by the cache
    ASSERT_TRUE(Settle());

    CChart* again = OpenMinutes("IBM");
    ASSERT_NE(again, nullptr);
    const std::vector<SHOWN_BAR> reopened = Shown(again->Chart(), "IBM");
    // Every minute from before the close to now is there, once.
    std::set<int64_t> times;
    for (const SHOWN_BAR& b : reopened)
        times.insert(b.time);
    EXPECT_EQ(times.size(), reopened.size()) << "a minute shown twice";
    for (int64_t t = closedAt - closedAt % 60 - 120; t <= CClock::Now(); t += 60)
        EXPECT_EQ(times.count(t), 1u) << "minute " << (t - closedAt) / 60 << " from the close";

    // A fresh request (Refresh: straight to the server) shows the same bars.
    again->OnRefresh();
    ASSERT_TRUE(WaitFor([&] { return !again->IsAwaitingReply() && again->LiveReady() == 1; }));
    const std::vector<SHOWN_BAR> fresh = Shown(again->Chart(), "IBM");
    ASSERT_EQ(fresh.size(), reopened.size());
    for (size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(reopened[i], fresh[i]) << "record " << i + 1 << " at " << fresh[i].time - closedAt
                                         << " s from the close: volume " << reopened[i].volume << " against "
                                         << fresh[i].volume;
        if (HasFailure())
            break;
    }
}
