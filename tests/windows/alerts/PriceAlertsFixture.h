#pragma once
// The Price Alerts window on stand-in facets (no session), and the records fed to it as the network thread
// would.

#include "AlertsStandIns.h"
#include "tests/session/WindowsOfTheTest.h"

#include <cstring>
#include <string>

#include "platform/ui/CComboBox.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "platform/ui/UiThread.h"
#include "windows/common/WindowTypes.h"
#include "windows/alerts/CPriceAlertsDlg.h"

void RegisterWindows_alerts();

namespace alertstest {

inline CMsgTrade Trade(const std::string& symbol, float price, const char* exchange = "NYS", int32_t feed = 0)
{
    CMsgTrade t;
    t.SetSymbol(symbol);
    t.size = sizeof t;
    t.type = M_TRADE;
    t.market = feed;
    t.price = price;
    t.shares = 100;
    std::strncpy(t.marketCenter, exchange, sizeof t.marketCenter);
    return t;
}

inline CMsgLevel1 Quote(const std::string& symbol, float bid, float ask)
{
    CMsgLevel1 q;
    q.SetSymbol(symbol);
    q.size = sizeof q;
    q.type = M_LEVEL1;
    q.bidPrice = bid;
    q.askPrice = ask;
    return q;
}

// A limit buy of `shares` at `price` to ARCA, as the order panel or the stop-limit box makes it.
inline CMsgOrder LimitBuy(const std::string& symbol, int shares, float price)
{
    CMsgOrder o;
    o.SetSymbol(symbol);
    o.side = 1;
    o.market = 8;
    o.orderType = 2;
    o.price = price;
    o.quantity = shares;
    o.displaySize = shares;
    o.timeInForce = 99999;
    return o;
}

// Picks by item data, so a test does not depend on the order of the list. With no match the
// selection stays as it was, and with duplicates the last match wins. A failed ASSERT_NE returns
// from this helper alone; the calling test runs on.
inline void SelectComboData(CPriceAlertsDlg* w, UINT id, int data)
{
    auto* combo = dynamic_cast<CComboBox*>(w->GetDlgItem(static_cast<int>(id)));
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < combo->GetCount(); ++i)
        if (static_cast<int>(combo->GetItemData(i)) == data)
            combo->SetCurSel(i);
}

class PriceAlertsWindowTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureUiApplication(); }
    void TearDown() override
    {
        // The window may already be gone by now, so the pointer is checked before it is used.
        for (CBaseDlg* w : m_windows)
            if (CBaseDlg::IsLiveObject(w))
                w->DestroyWindow();  // frees it
        m_testWindows.End();
    }
    PROFILE_SETTINGS* Profile() { return &m_facets.profile; }
    CPriceAlertsDlg* Open(const std::string& columns = std::string())
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_PRICE_ALERTS;
        record.columnSettings = columns;
        auto* window = new CPriceAlertsDlg(m_facets.Facets(), record);
        // A window that fails to create is freed here and never enters m_windows; callers must
        // check for nullptr.
        if (!window->Create(WT_PRICE_ALERTS)) {
            delete window;
            return nullptr;
        }
        window->ShowWindow(SW_SHOW);
        m_windows.push_back(window);
        return window;
    }
    static std::string Cell(CPriceAlertsDlg* w, int row, int columnId) { return w->GetCellText(row, columnId); }
    size_t LogCount(const std::string& text) const { return m_facets.LogCount(text); }

    CAlertFacets m_facets;
    std::vector<CBaseDlg*> m_windows;
    sessiontest::WindowsOfTheTest m_testWindows;
};

}  // namespace alertstest
