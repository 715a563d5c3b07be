// The personal stock sorter trading against the loopback order desk: Cover and Add by menu and by
// hotkey on the desk's positions, the cancels by kind and selection ("Cancel All Orders" names every
// listed symbol, never the account), the order ticket on a double click, and Buy/Sell to Basket into a
// stand-in basket window with the rows' Order Tier Sizes.

#include "tests/session/DayOrder.h"
#include "tests/session/LoopbackSession.h"

#include "StockSorterFixture.h"

#include <algorithm>

#include "platform/ui/CComboBox.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/grid/GridDefs.h"
#include "tools/CLoopbackOrderDesk.h"
#include "windows/common/IBasketOrderEntry.h"
#include "windows/orderentry/COrderEntry.h"
#include "windows/orderentry/model/OrderEntryIds.h"

void RegisterWindows_orderentry();

namespace stocksortertest {
namespace {

using sessiontest::DayOrder;
using sessiontest::WaitFor;

// Window 280 as the senders see it: it records the calls it gets.
class CFakeBasket : public sessiontest::CTestWindow, public IBasketOrderEntry {
public:
    using CTestWindow::CTestWindow;
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    void SetSyncEntryPanel(bool on) override { Calls().push_back(on ? "sync on" : "sync off"); }
    void AddSymbol(const std::string& s, int, int) override { Calls().push_back("add " + s); }
    void ApplyOrderDefaults(const std::string& s, const std::string& side, int) override
    {
        Calls().push_back("defaults " + s + " " + side);
    }
    void SetSymbolQuantity(const std::string& s, const std::string& q) override { Calls().push_back("quantity " + s + " " + q); }
    void RecalcPrices(float, bool, bool, bool) override { Calls().push_back("prices"); }
    void RefreshImbalances() override { Calls().push_back("refresh"); }
    void ResortGrid() override { Calls().push_back("resort"); }
    void UpdateTotals(bool count) override { Calls().push_back(count ? "totals+count" : "totals"); }
    void LoadRowIntoEntry(int row) override { Calls().push_back("load " + std::to_string(row)); }
    void UpdateSubmitAllButton() override { Calls().push_back("submit all"); }
    void UpdateButtonStates() override { Calls().push_back("buttons"); }
};

class StockSorterTradingEndToEnd : public sessiontest::LoopbackSession {
protected:
    void EditProfile(PROFILE_SETTINGS& s) override
    {
        s.layout.trading.stockSorterList = {"IBM", "*LABEL*", "MSFT", "GE"};
        // Cover orders at market on INET: no price needed.
        for (int32_t* feed : {&s.orderDefaults.defaultListedFeedCover, &s.orderDefaults.defaultNasdaqFeedCover})
            *feed = 31;
        s.orderDefaults.defaultListedOrderCover = 1;
        s.orderDefaults.defaultNasdaqOrderCover = 1;
        s.orderDefaults.defaultListedDurationCover = 99999;
        s.orderDefaults.defaultNasdaqDurationCover = 99999;
    }
    void SetUp() override
    {
        LoopbackSession::SetUp();
        RegisterWindows_sorters();
        RegisterWindows_orderentry();
        DialogTemplate t;
        t.id = 280;
        t.caption = "Basket Order Entry";
        t.rect = RECT{0, 0, 120, 60};
        t.style = 0x00C00000 | 0x00080000;
        RegisterDialogTemplate(t);
        sessiontest::RegisterStandInWindow(280, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int arg) -> CBaseDlg* {
            return new CFakeBasket(facets, settings, arg);
        });
        CFakeBasket::Calls().clear();
        // Limit orders at 10 fill at once (they make the positions); everything else stays open.
        m_desk.SetRule([](const CMsgOrder& o) {
            return CLoopbackOrderDesk::Answer{o.price == 10.0f ? o.quantity : 0, false};
        });
        m_desk.Install(m_server);
        // Subscriptions get no quotes: the ticket then keeps the prices the sorter gives it.
        m_server.On(M_SUBSCRIBE, [](CLoopbackServer&, int, const CMessage&) {});
        ASSERT_TRUE(ConnectAndLogIn());
        m_client->GetSettings()->layout.trading.defaultAccount = "ACC1";
    }
    void TearDown() override
    {
        sessiontest::RegisterStandInWindow(280, nullptr);
        RegisterWindowMaker(271, nullptr);
        LoopbackSession::TearDown();
        sessiontest::RegisterTestWindows();
    }
    CStockSorterDlg* Open()
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_STOCK_SORTER;
        record.windowRect = RECT{0, 0, 4200, 1400};
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        auto* w = dynamic_cast<CStockSorterDlg*>(m_client->FindLastDialog(WT_STOCK_SORTER));
        if (w)
            w->Grid().SetClientSize(6000, 2000);
        return w;
    }
    void Hold(const char* symbol, int32_t shares)
    {
        m_client->SendOrder(DayOrder(symbol, shares > 0 ? 1 : 2, std::abs(shares)));
        ASSERT_TRUE(WaitFor([&] {
            CMsgPosition p;
            return m_client->GetPosition(symbol, p) && p.shares == shares;
        })) << symbol;
    }
    // Selects the rows from the first text's to the last one's (none: no selection).
    void Select(CStockSorterDlg* w, const std::vector<std::string>& texts)
    {
        CGridCtrl& grid = w->Grid();
        grid.ResetSelectedRange();
        if (texts.empty())
            return;
        const int column = w->GetColumnPosition(kSymbol);
        auto rowOf = [&](const std::string& text) {
            for (int r = 1; r < grid.GetRowCount(); ++r)
                if (grid.GetItemText(r, column) == text)
                    return r;
            return -1;
        };
        const int first = rowOf(texts.front());
        const int last = rowOf(texts.back());
        ASSERT_GT(first, 0);
        ASSERT_GE(last, first);
        grid.SetSelectedRange(first, 0, last, kColumnCount - 1);
    }
    // Orders the server got that the sorter sent (not the ones that made the positions), as text.
    std::vector<std::string> SorterOrders(size_t from)
    {
        std::vector<std::string> out;
        const std::vector<CMsgOrder> all = Sent<CMsgOrder>(CONNECTION_ORDER, M_ORDER);
        for (size_t i = from; i < all.size(); ++i)
            out.push_back(std::string(all[i].side == 1 ? "BUY " : "SELL ") + std::to_string(all[i].quantity) + " " +
                          std::string(all[i].Symbol()));
        std::sort(out.begin(), out.end());
        return out;
    }
    size_t OrderCount() { return Sent<CMsgOrder>(CONNECTION_ORDER, M_ORDER).size(); }
    std::vector<std::string> OpenOrderSymbols()
    {
        std::vector<std::string> out;
        for (const CMsgOrder& o : m_desk.OpenOrders())
            out.push_back(std::string(o.side == 1 ? "BUY " : "SELL ") + std::string(o.Symbol()));
        std::sort(out.begin(), out.end());
        return out;
    }

    CLoopbackOrderDesk m_desk;
    CScriptedAnswerer m_answers;
};

TEST_F(StockSorterTradingEndToEnd, CoversAddsAndCancelsTheListedSymbols)
{
    Hold("IBM", 1000);
    Hold("MSFT", 150);
    Hold("GE", 80);
    CStockSorterDlg* w = Open();
    ASSERT_NE(w, nullptr);

    // Cover 25 % from the menu, every row selected (the label and the entry row are skipped).
    size_t before = OrderCount();
    Select(w, {"IBM", "*LABEL*", "MSFT", "GE"});
    w->SendMessage(WM_COMMAND, 32995, 0);
    ASSERT_TRUE(WaitFor([&] { return OrderCount() == before + 3; }));
    EXPECT_EQ(SorterOrders(before), (std::vector<std::string>{"SELL 100 MSFT", "SELL 200 IBM", "SELL 80 GE"}));
    EXPECT_FALSE(LogLinesStartingWith("***** Personal Stock Sorter -> Cover 25% - Send Order: SELL 200 of IBM").empty());

    // Add CUSTOM by hotkey: nothing without a custom size, the size (at most the position) with one.
    CKeyMap& keys = m_client->GetSettings()->layout.keyMap;
    keys.RemoveAll();
    keys.AddKey(CMD_ADD_CUSTOM, 0x41);
    Select(w, {"MSFT", "GE"});
    before = OrderCount();
    EXPECT_EQ(w->OnKey(0x41, 0x41u << 16, 0), 1);
    m_client->GetSettings()->orderDefaults.defaultCustomCoverSize = 300;
    EXPECT_EQ(w->OnKey(0x41, 0x41u << 16, 0), 1);
    ASSERT_TRUE(WaitFor([&] { return OrderCount() == before + 2; }));
    EXPECT_EQ(SorterOrders(before), (std::vector<std::string>{"BUY 150 MSFT", "BUY 80 GE"}));

    // An open order of a symbol the sorter does not list.
    m_client->SendOrder(DayOrder("DELL", 1, 100, 5.0f));
    ASSERT_TRUE(WaitFor([&] { return m_desk.OpenOrders().size() == 6 && m_client->GetOpenOrders().size() == 6; }));

    // Cancel For Stock with nothing selected: nothing; then the sell orders of the selected IBM only.
    Select(w, {});
    w->SendMessage(WM_COMMAND, 33247, 0);
    Select(w, {"IBM"});
    w->SendMessage(WM_COMMAND, 33249, 0);
    ASSERT_TRUE(WaitFor([&] { return m_desk.OpenOrders().size() == 5 && m_client->GetOpenOrders().size() == 5; }));
    EXPECT_EQ(OpenOrderSymbols(),
              (std::vector<std::string>{"BUY DELL", "BUY GE", "BUY MSFT", "SELL GE", "SELL MSFT"}));

    // "Cancel All Buy Orders" with nothing selected: every listed symbol's buy orders, DELL's stays.
    Select(w, {});
    w->SendMessage(WM_COMMAND, 33252, 0);
    ASSERT_TRUE(WaitFor([&] { return m_desk.OpenOrders().size() == 3 && m_client->GetOpenOrders().size() == 3; }));
    EXPECT_EQ(OpenOrderSymbols(), (std::vector<std::string>{"BUY DELL", "SELL GE", "SELL MSFT"}));
    // "Cancel All Orders": the rest of the listed symbols' orders, never the account's.
    w->SendMessage(WM_COMMAND, 33251, 0);
    ASSERT_TRUE(WaitFor([&] { return m_desk.OpenOrders().size() == 1; }));
    EXPECT_EQ(OpenOrderSymbols(), (std::vector<std::string>{"BUY DELL"}));
    EXPECT_FALSE(LogLinesStartingWith("***** Personal Stock Sorter -> Cancel All Orders *****").empty());
    EXPECT_FALSE(LogLinesStartingWith("***** Personal Stock Sorter -> Cancel All Sell Orders For Stock *****").empty());
}

TEST_F(StockSorterTradingEndToEnd, DoubleClickOpensTheTicketAndRowsGoToABasket)
{
    Hold("IBM", -400);
    CStockSorterDlg* w = Open();
    ASSERT_NE(w, nullptr);
    w->OnMessage(&static_cast<const CMessage&>(Quote("IBM", 20.0f, 20.05f)));
    const int row = w->FindSymbolRow("IBM");
    ASSERT_GT(row, 0);

    // The Bid column sells at the Ask with the double-click setting clear, at the Bid with it set.
    struct Case {
        int columnId;
        bool atMarket;
        int side;  // 1 sell
        const char* price;
    } const cases[] = {
        {kBid, false, 1, "20.0500"},
        {kBid, true, 1, "20.0000"},
        {kLast, false, 0, "20.0000"},
        {kLast, true, 0, "20.0500"},
    };
    for (const Case& c : cases) {
        m_client->GetSettings()->orderDefaults.doubleClickAtMarket = c.atMarket ? 1 : 0;
        w->Grid().SendGridNotify(NM_DBLCLK, row, w->GetColumnPosition(c.columnId));
        auto* entry = dynamic_cast<COrderEntry*>(m_client->FindLastDialog(WT_ORDER_ENTRY));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetSymbol(), "IBM");
        auto* side = dynamic_cast<CComboBox*>(entry->GetDlgItem(OrderEntryIds::kSide));
        ASSERT_NE(side, nullptr);
        EXPECT_EQ(side->GetCurSel(), c.side) << c.columnId << " " << c.atMarket;
        EXPECT_EQ(entry->GetDlgItemText(OrderEntryIds::kLimitPrice), c.price) << c.columnId << " " << c.atMarket;
        EXPECT_EQ(entry->GetDlgItemText(OrderEntryIds::kSize), "400") << "the absolute position";
        m_client->PostDeleteDialog(entry);
        ASSERT_TRUE(WaitFor([&] { return m_client->FindLastDialog(WT_ORDER_ENTRY) == nullptr; }));
    }
    // A label row opens nothing.
    w->Grid().SendGridNotify(NM_DBLCLK, w->FindSymbolRow("IBM") + 1, w->GetColumnPosition(kBid));
    EXPECT_EQ(m_client->FindLastDialog(WT_ORDER_ENTRY), nullptr);

    // Buy to Basket: the label skipped, Order Tier Size 300 as IBM's quantity, MSFT's left empty.
    w->ApplyOrderTierSizes("300,0,0,0");
    Select(w, {"IBM", "MSFT"});
    w->SendMessage(WM_COMMAND, 33003, 0);
    EXPECT_EQ(CFakeBasket::Calls(),
              (std::vector<std::string>{"sync off", "add IBM", "defaults IBM BUY", "quantity IBM 300", "add MSFT",
                                        "defaults MSFT BUY", "sync on", "refresh", "resort", "totals+count", "load 1",
                                        "submit all", "buttons"}));
    EXPECT_TRUE(m_answers.Asked().empty());
    CBaseDlg* firstBasket = m_client->FindLastDialog(280);
    ASSERT_NE(firstBasket, nullptr);

    // Only the empty bottom row selected: a basket window opens, closes again, and the message shows.
    CFakeBasket::Calls().clear();
    const int entryRow = w->Grid().GetRowCount() - 1;
    Select(w, {});
    w->Grid().SetSelectedRange(entryRow, 0, entryRow, kColumnCount - 1);
    w->SendMessage(WM_COMMAND, 33006, 0);
    EXPECT_EQ(CFakeBasket::Calls(), (std::vector<std::string>{"sync off", "sync on"}));
    ASSERT_EQ(m_answers.Asked().size(), 1u);
    EXPECT_EQ(m_answers.Asked()[0].caption, "Personal Stock Sorter");
    EXPECT_EQ(m_answers.Asked()[0].text, "Please Select the Symbols to Sell to Basket!");
    EXPECT_EQ(m_answers.Asked()[0].style & MB_ICONSTOP, MB_ICONSTOP);
    ASSERT_TRUE(WaitFor([&] { return m_client->FindLastDialog(280) == firstBasket; })) << "the empty basket went";
}

}  // namespace
}  // namespace stocksortertest
