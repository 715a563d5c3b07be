#pragma once
// A session against the loopback server playing the demo market, with the windows a test opens as a
// stored layout would: the market is installed but not started (its prices stand still unless the test
// steps it), and stopped before the session ends.

#include "tests/session/LoopbackSession.h"

#include <cstdint>

#include "tools/CLoopbackDemoMarket.h"
#include "windows/risk/CRiskMonitorDlg.h"
#include "windows/risk/model/RiskColumns.h"

namespace sessiontest {

class DemoMarketSession : public LoopbackSession {
protected:
    // `registerWindows` registers the window kinds the test opens; `seed` is the demo market's.
    DemoMarketSession(void (*registerWindows)(), uint32_t seed) : m_registerWindows(registerWindows), m_demo(seed) {}

    // The session and the demo market on its server; not logged in yet.
    void SetUp() override
    {
        LoopbackSession::SetUp();
        if (HasFatalFailure())
            return;
        m_registerWindows();
        m_demo.Install(m_server);
    }
    void TearDown() override
    {
        m_demo.Stop();
        LoopbackSession::TearDown();
        RegisterTestWindows();
    }

    // Every order fills at once at its own price, so the test chooses the prices.
    void FillAtOrderPrice()
    {
        m_demo.OrderDesk().SetRule([](const CMsgOrder& order) {
            CLoopbackOrderDesk::Answer answer;
            answer.fillShares = order.quantity;
            answer.fillPrice = order.price;
            return answer;
        });
    }

    // A window of `type` on `symbol` opened as a stored layout opens it; null when none opened.
    template <class T>
    T* Open(uint32_t type, const char* symbol = "")
    {
        WINDOW_SETTINGS record;
        record.windowId = type;
        record.windowRect = RECT{100, 100, 800, 600};
        SetField(record.symbol, symbol);
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return dynamic_cast<T*>(m_client->FindLastDialog(type));
    }

    // The risk monitor's grid row of a trader; 0 or less while it lists none.
    static int TraderRow(CRiskMonitorDlg* monitor, int32_t id)
    {
        return monitor->TraderGrid().FindRowByKey(id, monitor->GetColumnIndex(RC_TRADER_ID), 1);
    }
    // Link Account on the monitor's row of a trader (the row selected whole, as a click on it selects it).
    static void LinkTo(CRiskMonitorDlg* monitor, int32_t id)
    {
        const int row = TraderRow(monitor, id);
        monitor->TraderGrid().SetSelectedRange(row, 0, row, monitor->TraderGrid().GetColumnCount() - 1);
        monitor->OnLinkAccount();
    }

    void (*m_registerWindows)();
    CLoopbackDemoMarket m_demo;
};

}  // namespace sessiontest
