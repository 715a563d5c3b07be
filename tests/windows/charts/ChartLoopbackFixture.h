#pragma once
// A session logged in to the loopback server with the chart entitlement, its chart desk installed and
// the server's clock at 10:00 today: what the chart windows' end-to-end tests start from.

#include "marketdata/ChartCache.h"
#include "tests/session/LoopbackSession.h"
#include "tests/windows/charts/ChartFixture.h"
#include "tools/CLoopbackChartDesk.h"

namespace chartstest {

class ChartLoopbackSession : public sessiontest::LoopbackSession {
protected:
    void SetUp() override
    {
        sessiontest::LoopbackSession::SetUp();
        ASSERT_TRUE(windowstest::LoadTemplateFile("297-chart.dlg"));
        RegisterWindows_charts();
        m_desk.Install(m_server);
        m_server.SetLoginEntitlements("1048576");  // with the chart entitlement
    }
    void TearDown() override
    {
        m_client.reset();
        sessiontest::LoopbackSession::TearDown();
    }
    // Logs in and waits for the chart connection and the server's clock.
    bool Start()
    {
        if (!ConnectAndLogIn())
            return false;
        if (!sessiontest::WaitFor([&] { return m_client->IsChartLoggedIn(); }))
            return false;
        m_desk.SendTime(m_now);
        return sessiontest::WaitFor([&] { return m_client->Now() == m_now; });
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
    // Daily bars of the symbol's last 'count' days before today, close = base + day index / 100.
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

    int64_t m_now = sessiontest::LocalTimeToday(10, 0);
    CLoopbackChartDesk m_desk;
};

}  // namespace chartstest
