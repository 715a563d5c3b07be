// The option chain window on a session that is not connected, where it opens another kind through the
// session: a double-click opens an order entry preset from the clicked cell.

#include "OfflineClientFixture.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/VirtualKeys.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/ServiceRecords.h"
#include "tools/CLoopbackOptionDesk.h"
#include "windows/orderentry/COrderEntry.h"
#include "windows/orderentry/model/OrderEntryIds.h"
#include "windows/quotes/COptionChain.h"

// Drives an option chain window that a client session creates, and checks the order entry a
// double-click opens. The fixture registers the order entry windows, opens the chain through the
// client, then hands a chain reply and two quotes straight to the window's OnMessage, so no
// connection is needed. The double-click goes through the grid handler. Its effect is read back
// from the client's last order entry dialog, so the chain and the order entry have to belong to
// the same client.
void RegisterWindows_orderentry();

namespace {

using sessiontest::WaitFor;

// A call and a put at each of two strikes, which makes two series: row 1 for strike 30 and row 2
// for 35, below the header in row 0.
const std::vector<std::string> kChain = {"XYZ C0109 30", "XYZ P0109 30", "XYZ C0109 35", "XYZ P0109 35"};

class OptionChainSessionTest : public quotestest::OfflineClientTest {
protected:
    void SetUp() override
    {
        OfflineClientTest::SetUp();
        RegisterWindows_orderentry();
    }

    COptionChain* Open(const std::string& symbol = "XYZ", const std::string& columns = std::string())
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_OPTION_CHAIN;
        SetField(record.symbol, symbol);
        record.columnSettings = columns;
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        // The condition is false throughout, so this just lets the time limit of 50 run out while
        // posted work gets done.
        WaitFor([] { return false; }, 50);   // the load posted at start
        return dynamic_cast<COptionChain*>(m_client->FindLastDialog(WT_OPTION_CHAIN));
    }
    // A reply handed over as the network thread would, then the interface thread's part.
    static void Reply(COptionChain* w, const std::string& underlying, const std::vector<std::string>& options)
    {
        const std::vector<uint8_t> frame = CLoopbackOptionDesk::ChainFrame(underlying, options);
        // The window is given a pointer into the frame's bytes, so the vector has to stay alive
        // during the call.
        w->OnMessage(reinterpret_cast<const CMessage*>(frame.data()));
        WaitFor([] { return false; }, 50);
    }
    static void Level1(COptionChain* w, const char* symbol, float bid, float ask, int bidSize, int askSize,
                       char condition = 0)
    {
        CMsgLevel1 q;
        q.SetSymbol(std::string_view(symbol));
        q.bidPrice = bid;
        q.askPrice = ask;
        q.bidSize = bidSize;
        q.askSize = askSize;
        q.word68 = condition;
        w->OnMessage(&q);
    }
    static void Trade(COptionChain* w, const char* symbol, float price, int shares)
    {
        CMsgTrade t;
        t.SetSymbol(std::string_view(symbol));
        t.price = price;
        t.shares = shares;
        w->OnMessage(&t);
    }
    static std::string Cell(COptionChain* w, int row, int columnId)
    {
        // Column ids are fixed while positions follow the layout, so the id is translated before
        // the grid is read.
        return w->Grid().GetItemText(row, w->ColumnIndex(columnId));
    }
    static void Notify(COptionChain* w, UINT code, int row, int columnId)
    {
        NM_GRIDVIEW nm;
        nm.hdr.code = code;
        nm.iRow = row;
        nm.iColumn = w->ColumnIndex(columnId);
        LRESULT result = 0;
        if (code == NM_CLICK)
            w->OnGridClick(&nm.hdr, &result);
        else if (code == NM_DBLCLK)
            w->OnGridDblClick(&nm.hdr, &result);
        else
            w->OnGridSelChanged(&nm.hdr, &result);
    }
};

TEST_F(OptionChainSessionTest, DoubleClickOpensAPresetOrderEntry)
{
    COptionChain* w = Open();
    ASSERT_NE(w, nullptr);
    Reply(w, "XYZ", kChain);
    Level1(w, "XYZ C0109 30", 2.0f, 2.25f, 100, 100);
    Level1(w, "XYZ P0109 30", 1.5f, 1.75f, 100, 100);
    // With the put at 1.50 by 1.75, a double-click on its bid (column 5) presets a sell at the
    // ask, 1.7500, or at the bid, 1.5000, when the at-market setting is on. The call at 2.00 by
    // 2.25 mirrors this for a buy: 2.0000 at the bid, 2.2500 at market.
    struct Case {
        int columnId;
        bool clickAtMarket;
        const char* symbol;
        int side;   // 1 sell
        const char* price;
    } const cases[] = {
        {5, false, "XYZ P0109 30", 1, "1.7500"},
        {5, true, "XYZ P0109 30", 1, "1.5000"},
        {4, false, "XYZ C0109 30", 0, "2.0000"},
        {4, true, "XYZ C0109 30", 0, "2.2500"},
        {1, false, "XYZ C0109 30", 0, "2.0000"},
    };
    for (const Case& c : cases) {
        // Changed while the chain is open, so the window has to read the setting at each
        // double-click and not keep a copy from its creation.
        m_client->GetSettings()->orderDefaults.doubleClickAtMarket = c.clickAtMarket ? 1 : 0;
        Notify(w, NM_DBLCLK, 1, c.columnId);
        // Neighbouring cases expect different prices, so an entry left over from the previous case
        // would fail the price check below.
        auto* entry = dynamic_cast<COrderEntry*>(m_client->FindLastDialog(WT_ORDER_ENTRY));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetSymbol(), c.symbol) << c.columnId;
        auto* side = dynamic_cast<CComboBox*>(entry->GetDlgItem(OrderEntryIds::kSide));
        ASSERT_NE(side, nullptr);
        EXPECT_EQ(side->GetCurSel(), c.side) << c.columnId << " " << c.clickAtMarket;
        EXPECT_EQ(entry->GetDlgItemText(OrderEntryIds::kLimitPrice), c.price) << c.columnId << " " << c.clickAtMarket;
    }
}

}  // namespace
