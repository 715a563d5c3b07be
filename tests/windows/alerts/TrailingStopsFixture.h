#pragma once
// The Trailing Stops window on a session without a server, and the records fed to it as the network
// thread would.

#include "PriceAlertsFixture.h"
#include "tests/session/SavedOnClose.h"
#include "tests/session/SessionTestSupport.h"

#include <string>

#include "platform/ui/CComboBox.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "windows/alerts/CTrailingStopsDlg.h"

void RegisterWindows_alerts();

namespace alertstest {

inline CMsgPosition Position(const std::string& symbol, float price, int32_t shares)
{
    CMsgPosition p;
    p.SetSymbol(symbol);
    p.price = price;
    p.shares = shares;
    p.amount = static_cast<double>(price) * shares;
    return p;
}

class TrailingStopsWindowTest : public sessiontest::OfflineClientTest {
protected:
    void SetUp() override
    {
        StartClient();
        if (HasFatalFailure())
            return;
        RegisterWindows_alerts();
        m_client->GetSettings()->layout.market.pricePrecision = 2;
    }
    CTrailingStopsDlg* Open(const std::string& columns = std::string(), const STRING_LIST& rows = {})
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_TRAILING_STOPS;
        record.columnSettings = columns;
        record.symbolList = rows;
        return Open(record);
    }
    CTrailingStopsDlg* Open(const WINDOW_SETTINGS& record)
    {
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return dynamic_cast<CTrailingStopsDlg*>(m_client->FindLastDialog(WT_TRAILING_STOPS));
    }
    // The session takes the position into its table and hands it to the window, as a received one.
    void SendPosition(const std::string& symbol, float price, int32_t shares)
    {
        CMsgPosition p = Position(symbol, price, shares);
        m_client->OnServerMessage(&p, CONNECTION_ORDER);
    }
    static std::string Cell(CTrailingStopsDlg* w, int row, int columnId) { return w->GetCellText(row, columnId); }
    size_t LogCount(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& line : m_folder.LogLines())
            if (line.find(text) != std::string::npos)
                ++n;
        return n;
    }
};

inline void SelectCombo(CTrailingStopsDlg* w, UINT id, int data)
{
    auto* combo = dynamic_cast<CComboBox*>(w->GetDlgItem(static_cast<int>(id)));
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < combo->GetCount(); ++i)
        if (static_cast<int>(combo->GetItemData(i)) == data)
            combo->SetCurSel(i);
}

}  // namespace alertstest
