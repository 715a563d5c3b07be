#pragma once
// The Price Alerts window on a session without a server, and the records fed to it as the network
// thread would.

#include "tests/session/SavedOnClose.h"
#include "tests/session/SessionTestSupport.h"

#include <cstring>
#include <string>

#include "platform/ui/CComboBox.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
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

inline void SelectComboData(CPriceAlertsDlg* w, UINT id, int data)
{
    auto* combo = dynamic_cast<CComboBox*>(w->GetDlgItem(static_cast<int>(id)));
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < combo->GetCount(); ++i)
        if (static_cast<int>(combo->GetItemData(i)) == data)
            combo->SetCurSel(i);
}

class PriceAlertsWindowTest : public sessiontest::OfflineClientTest {
protected:
    void SetUp() override
    {
        StartClient();
        if (HasFatalFailure())
            return;
        RegisterWindows_alerts();
    }
    CPriceAlertsDlg* Open(const std::string& columns = std::string())
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_PRICE_ALERTS;
        record.columnSettings = columns;
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return dynamic_cast<CPriceAlertsDlg*>(m_client->FindLastDialog(WT_PRICE_ALERTS));
    }
    static std::string Cell(CPriceAlertsDlg* w, int row, int columnId) { return w->GetCellText(row, columnId); }
    size_t LogCount(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& line : m_folder.LogLines())
            if (line.find(text) != std::string::npos)
                ++n;
        return n;
    }
};

}  // namespace alertstest
