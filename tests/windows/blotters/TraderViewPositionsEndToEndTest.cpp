// The trader view's Positions page against the loopback server: the desk's positions and fills, the
// view options over the session's tables, the commands read back at the desk, and a linked view.

#include "BlottersTestSupport.h"

#include <algorithm>

#include "platform/core/CSingleLock.h"
#include "platform/ui/DialogTemplate.h"
#include "session/WindowKinds.h"
#include "windows/common/WindowTypes.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/CTraderViewPositions.h"
#include "windows/blotters/CTraderViewSheet.h"
#include "windows/common/IBasketOrderEntry.h"

namespace blotterstest {
namespace {

using P = CTraderViewPositions;

class TraderViewPositionsEndToEnd : public BlottersSession {
protected:
    void SetUp() override
    {
        BlottersSession::SetUp();
        // Market-on-close orders, stops and limit orders at 5 stay open; everything else fills at once.
        m_desk.SetRule([](const CMsgOrder& o) {
            const bool open = o.timeInForce == 99998 || o.orderType == 3 || o.price == 5.0f;
            return CLoopbackOrderDesk::Answer{open ? 0 : o.quantity, false};
        });
    }
    CTraderView* OpenView(int32_t linkedTrader = 0, const char* name = "", const char* account = "")
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_TRADER_VIEW;
        record.windowType = linkedTrader;
        record.windowRect = RECT{100, 100, 800, 500};
        SetField(record.symbol, std::string_view(name));
        SetField(record.account, std::string_view(account));
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        auto* view = dynamic_cast<CTraderView*>(m_client->FindLastDialog(WT_TRADER_VIEW));
        if (view) {
            m_page = view->GetSheet()->GetPositionsPage();
            view->GetSheet()->SetActivePage(m_page);
        }
        return view;
    }
    void Send(const char* symbol, int32_t side, int32_t shares, float price = 10.0f, int32_t type = 2,
              int32_t tif = 99999)
    {
        m_client->SendOrder(DayOrder(symbol, side, shares, price, type, 31, tif));
    }
    // The session's open orders of a symbol.
    std::vector<CMsgOrder> OpenOrdersOf(const std::string& symbol)
    {
        std::vector<CMsgOrder> out;
        for (const CMsgOrder& order : m_client->GetOpenOrders())
            if (order.Symbol() == symbol)
                out.push_back(order);
        return out;
    }
    std::string Cell(const std::string& key, P::Column id) { return m_page->CellText(m_page->FindRow(key), id); }
    bool WaitCell(const std::string& key, P::Column id, const std::string& text)
    {
        return WaitFor([&] { return Cell(key, id) == text; });
    }
    void Select(const std::vector<std::string>& keys)
    {
        CSingleLock hold(m_page->PageLock());
        m_page->Grid().ResetSelectedRange();
        for (const std::string& key : keys) {
            const int row = m_page->FindRow(key);
            for (int c = 0; c < P::kColumns; ++c)
                m_page->Grid().SetItemState(row, c, m_page->Grid().GetItemState(row, c) | GVIS_SELECTED);
        }
    }
    void Command(UINT id) { m_page->SendMessage(WM_COMMAND, id, 0); }
    // The page's rows, "key side size" each, for a failure to show what the page holds.
    std::string Rows()
    {
        std::string out;
        for (int r = 1; r < m_page->RowCount(); ++r)
            out += m_page->CellText(r, P::kSymbol) + " " + m_page->CellText(r, P::kSide) + " " +
                   m_page->CellText(r, P::kSize) + "\n";
        return out;
    }
    std::vector<std::string> Asked() const
    {
        std::vector<std::string> out;
        for (const ModalQuestion& q : m_answers.Asked())
            out.push_back(q.caption + "|" + q.text);
        return out;
    }

    P* m_page = nullptr;
};

TEST_F(TraderViewPositionsEndToEnd, DeskPositionsAndFillsAppearAndFlatten)
{
    ASSERT_NE(OpenView(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return m_page->GetSafeHwnd() != nullptr; }));
    m_desk.SetPositionExtras("IBM", 2500, "0.05");
    Send("IBM", 1, 100, 10.0f);
    Send("MSFT", 3, 200, 20.0f);
    Send("GE", 1, 100, 10.0f);
    Send("GE", 2, 100, 11.0f);
    Send("GOOGL", 1, 50, 30.0f);
    ASSERT_TRUE(WaitCell("IBM", P::kSide, "Long"));
    EXPECT_EQ(Cell("IBM", P::kSize), "100");
    EXPECT_EQ(Cell("IBM", P::kOccReq), "2,500");
    EXPECT_EQ(Cell("IBM", P::kPriceDelta), "0.05");
    ASSERT_TRUE(WaitCell("IBM", P::kTotalBuy, "100"));
    EXPECT_EQ(Cell("IBM", P::kAverageBuy), "10.00");
    ASSERT_TRUE(WaitCell("MSFT", P::kSize, "-200"));
    EXPECT_EQ(Cell("MSFT", P::kSide), "Short");
    ASSERT_TRUE(WaitCell("GE", P::kSide, "Closed"));
    ASSERT_TRUE(WaitCell("GE", P::kClosedPnL, "100.00"));
    ASSERT_TRUE(WaitCell("GE", P::kTotalSell, "-100"));
    ASSERT_TRUE(WaitCell("GOOGL", P::kSize, "50"));

    // Flatten over two open rows and a closed one: two orders, the closed row sends nothing.
    Select({"IBM", "MSFT", "GE"});
    const size_t before = SentOrders().size();
    Command(P::kFlatten);
    ASSERT_TRUE(WaitFor([&] { return SentOrders().size() == before + 2; }));
    ASSERT_TRUE(WaitCell("IBM", P::kSide, "Closed"));
    ASSERT_TRUE(WaitCell("MSFT", P::kSide, "Closed"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SentOrders().size(), before + 2);
    EXPECT_EQ(m_desk.PositionShares("MSFT"), 0);

    // Flatten All: one order per open position of the session, shown or not.
    m_page->SendMessage(WM_COMMAND, P::kShowClosed, 0);
    Command(P::kFlattenAll);
    ASSERT_TRUE(WaitFor([&] { return SentOrders().size() == before + 3; }));
    ASSERT_TRUE(WaitCell("GOOGL", P::kSide, "Closed"));
    EXPECT_EQ(SentOrders().back().Symbol(), "GOOGL");
    EXPECT_EQ(SentOrders().back().side, 2);
}

TEST_F(TraderViewPositionsEndToEnd, ViewOptionsOverTheSessionsTables)
{
    ASSERT_NE(OpenView(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return m_page->GetSafeHwnd() != nullptr; }));
    Send("GE", 1, 100, 10.0f);
    Send("GE", 2, 100, 10.0f);
    Send("IBM", 1, 300, 10.0f);
    ASSERT_TRUE(WaitCell("GE", P::kSide, "Closed"));
    ASSERT_TRUE(WaitCell("IBM", P::kSize, "300"));
    Send("GE", 1, 200, 0, 1, 99998);   // market on close, left open
    Send("IBM", 2, 100, 5.0f);         // a limit order left open
    ASSERT_TRUE(WaitFor([&] { return m_client->GetOpenOrders().size() == 2; }));

    // MOC on: the flat position shows the open MOC buy; off reloads every row as the session has it.
    Command(P::kShowMoc);
    EXPECT_EQ(Cell("GE", P::kSize), "200");
    EXPECT_EQ(Cell("GE", P::kSide), "Long");
    Command(P::kShowMoc);
    EXPECT_EQ(Cell("GE", P::kSize), "0");
    EXPECT_EQ(Cell("GE", P::kSide), "Closed");
    EXPECT_EQ(Cell("IBM", P::kTotalBuy), "300");

    // Open orders: a row per open order of the session; off removes them and scrolls to the top.
    Command(P::kShowOpenOrders);
    std::vector<std::string> orderKeys;
    for (const CMsgOrder& o : m_client->GetOpenOrders())
        orderKeys.push_back(PositionOrderKey(o.Symbol(), o.orderId));
    for (const std::string& key : orderKeys)
        EXPECT_GT(m_page->FindRow(key), 0) << key;
    EXPECT_EQ(Cell(orderKeys[0], P::kPrice).empty(), false);

    // Tree on with closed rows hidden: closed rows come back, the rows are rebuilt as a tree.
    Command(P::kShowClosed);
    EXPECT_EQ(m_page->Grid().GetRowHeight(m_page->FindRow("GE")), 0);
    Command(P::kShowTree);
    EXPECT_TRUE(m_page->m_bTreeMode);
    EXPECT_EQ(m_page->m_bShowClosedPositions, 1);
    EXPECT_GT(m_page->Grid().GetRowHeight(m_page->FindRow("GE")), 0);
    for (const std::string& key : orderKeys) {
        const int row = m_page->FindRow(key);
        EXPECT_EQ(m_page->Grid().GetRowLevel(row), 2) << key;
        EXPECT_EQ(m_page->CellText(row - 1, P::kSymbol).find(PositionKeyStock(key)), 0u) << key;
    }
    // Tree off: closed rows hidden again.
    Command(P::kShowTree);
    EXPECT_FALSE(m_page->m_bTreeMode);
    EXPECT_EQ(m_page->m_bShowClosedPositions, 0);
    EXPECT_EQ(m_page->Grid().GetRowHeight(m_page->FindRow("GE")), 0);

    m_page->Grid().SetScrollPos(SB_VERT, 5);
    Command(P::kShowOpenOrders);
    for (const std::string& key : orderKeys)
        EXPECT_LT(m_page->FindRow(key), 0) << key;
    EXPECT_EQ(m_page->Grid().GetScrollPos(SB_VERT), 0);
}

TEST_F(TraderViewPositionsEndToEnd, OrderCommandsAndStopsAtTheDesk)
{
    ASSERT_NE(OpenView(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return m_page->GetSafeHwnd() != nullptr; }));
    Send("AAPL", 1, 300, 150.0f);     // long NASDAQ
    Send("IBM", 3, 200, 100.0f);      // short listed
    Send("GOOGL", 1, 100, 5.0f);      // an open order of a long symbol
    ASSERT_TRUE(WaitCell("AAPL", P::kSize, "300"));
    ASSERT_TRUE(WaitCell("IBM", P::kSize, "-200"));
    // The fills' orders are done and the GOOGL order open before the view is rebuilt; a fill's position
    // comes before its order's end, so an order still open may be one of the filled ones.
    ASSERT_TRUE(WaitFor([&] {
        return OpenOrdersOf("AAPL").empty() && OpenOrdersOf("IBM").empty() && OpenOrdersOf("GOOGL").size() == 1;
    }));
    Command(P::kShowOpenOrders);
    Command(P::kShowTree);
    const CMsgOrder open = OpenOrdersOf("GOOGL")[0];
    const std::string key = PositionOrderKey("GOOGL", open.orderId);
    ASSERT_TRUE(WaitFor([&] { return m_page->FindRow(key) > 0; })) << key << " not among\n" << Rows();
    ASSERT_GT(m_page->FindRow("GOO~_"), 0);

    // Cover on a group row sends nothing.
    size_t orders = SentOrders().size();
    Select({"GOO~_"});
    Command(P::kCover25);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SentOrders().size(), orders);

    // The "~" rows cancel the real symbol.
    Select({key});
    Command(P::kCancelForStock);
    ASSERT_TRUE(WaitFor([&] { return !SentCancels().empty(); }));
    EXPECT_EQ(SentCancels().back().Symbol(), "GOOGL");
    ASSERT_TRUE(WaitFor([&] { return m_page->FindRow(key) < 0; }));

    // Stops: a SELL stop on NITE for the long NASDAQ symbol, a BUY stop on SDOT for the short one.
    orders = SentOrders().size();
    Select({"AAPL", "IBM"});
    CKeyMap& keys = m_client->GetSettings()->layout.keyMap;
    keys.RemoveAll();
    keys.AddKey(CMD_STOP_ORDER_FROM_POSITIONS, 0x53);
    m_page->OnKey(0x53, 0x53u << 16, 0);
    ASSERT_TRUE(WaitFor([&] { return SentOrders().size() == orders + 2; }));
    const std::vector<CMsgOrder> all = SentOrders();
    std::vector<CMsgOrder> stops(all.begin() + static_cast<long>(orders), all.end());
    std::sort(stops.begin(), stops.end(), [](const CMsgOrder& a, const CMsgOrder& b) { return a.Symbol() < b.Symbol(); });
    EXPECT_EQ(stops[0].Symbol(), "AAPL");
    EXPECT_EQ(stops[0].side, 2);
    EXPECT_EQ(stops[0].market, 67);
    EXPECT_FLOAT_EQ(stops[0].stopPrice, 150.0f);
    EXPECT_EQ(stops[1].Symbol(), "IBM");
    EXPECT_EQ(stops[1].side, 1);
    EXPECT_EQ(stops[1].market, 32);
    for (const CMsgOrder& stop : stops) {
        EXPECT_EQ(stop.orderType, 3);
        EXPECT_EQ(stop.timeInForce, 99999);
        EXPECT_FLOAT_EQ(stop.price, 0);
    }

    // Messages: no selection, a group row's order update, a closed row's double click. Rows are picked
    // by number only once the network thread is done with them: the stops stay open at the desk (their
    // rows come in), and both GE orders end after the position shows Closed; Settle then lets in
    // whatever the desk sent before its time.
    ASSERT_TRUE(WaitFor([&] { return OpenOrdersOf("AAPL").size() == 1 && OpenOrdersOf("IBM").size() == 1; }));
    ASSERT_TRUE(Settle());
    {
        CSingleLock hold(m_page->PageLock());
        m_page->Grid().ResetSelectedRange();
    }
    Command(P::kFlatten);
    Send("GE", 1, 100, 10.0f);
    Send("GE", 2, 100, 10.0f);
    ASSERT_TRUE(WaitCell("GE", P::kSide, "Closed"));
    ASSERT_TRUE(WaitFor([&] { return OpenOrdersOf("GE").empty(); }));
    ASSERT_TRUE(Settle());
    m_page->OnGridDblClick(m_page->FindRow("GE"));
    m_page->OpenOrderUpdate("GE_");
    EXPECT_EQ(Asked(), (std::vector<std::string>{"Trader View Positions|Please select a Position.",
                                                 "Trader View Positions|Closed Position!\nPlease select a Position.",
                                                 "Trader View Positions|Order Node!\nPlease select a Position or an Order."}));

    // A long row's double click opens order entry on the symbol.
    m_page->OnGridDblClick(m_page->FindRow("AAPL"));
    auto* ticket = dynamic_cast<COrderEntry*>(m_client->FindLastDialog(WT_ORDER_ENTRY));
    ASSERT_NE(ticket, nullptr);
    EXPECT_EQ(ticket->GetSymbol(), "AAPL");
}

TEST_F(TraderViewPositionsEndToEnd, OrderRowsReachTheOrderByItsOrdIdAndUseItsSmId)
{
    ASSERT_NE(OpenView(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return m_page->GetSafeHwnd() != nullptr; }));
    Command(P::kShowOpenOrders);
    // An order whose OrdID and SmID differ, of a symbol longer than four characters.
    CMsgOrder order = LocalOrder("GOOGL", 0, 5077, 1, 100);
    order.userId = m_client->GetTraderId();
    order.orderId = 77;
    order.price = 5.0f;
    SetField(order.account, std::string_view("ACC1"));
    m_server.SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(order));
    ASSERT_TRUE(WaitFor([&] { return m_page->FindRow("GOO~_77") > 0; }));
    EXPECT_EQ(Cell("GOO~_77", P::kSide).rfind("BUY_", 0), 0u);

    Select({"GOO~_77"});
    Command(P::kCancelSelected);
    ASSERT_TRUE(WaitFor([&] { return !SentCancels().empty(); }));
    EXPECT_EQ(SentCancels().back().orderId, 77);
    EXPECT_EQ(SentCancels().back().serverId, 5077);
    EXPECT_EQ(FieldText(SentCancels().back().reference), "R5077");

    Select({"GOO~_77"});
    Command(P::kOrderUpdateToMarket);
    const auto replaces = [&] { return Sent<CMsgCancelReplace>(CONNECTION_ORDER, M_CANCEL_REPLACE); };
    ASSERT_TRUE(WaitFor([&] { return !replaces().empty(); }));
    EXPECT_EQ(replaces().back().cancel.serverId, 5077);
    EXPECT_EQ(replaces().back().orderType, 1);
    EXPECT_EQ(replaces().back().Symbol(), "GOOGL");

    Select({"GOO~_77"});
    Command(P::kOrderStatus);
    const auto statuses = [&] { return Sent<CMsgOrderStatus>(CONNECTION_ORDER, M_ORDER_STATUS); };
    ASSERT_TRUE(WaitFor([&] { return !statuses().empty(); }));
    EXPECT_EQ(statuses().back().serverId, 5077);

    Select({"GOO~_77"});
    Command(P::kOrderUpdate);
    auto* ticket = dynamic_cast<COrderEntry*>(m_client->FindLastDialog(WT_ORDER_ENTRY));
    ASSERT_NE(ticket, nullptr);
    EXPECT_EQ(ticket->GetSymbol(), "GOOGL");
    EXPECT_EQ(ticket->m_nReplacedOrderId, 5077);

    // Side cancels over all rows: in tree mode the order row is covered by its group row.
    Command(P::kShowTree);
    ASSERT_GT(m_page->FindRow("GOO~_"), 0);
    const size_t before = SentCancels().size();
    Command(P::kCancelAllBuy);
    ASSERT_TRUE(WaitFor([&] { return SentCancels().size() > before; }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SentCancels().size(), before + 1);
    EXPECT_EQ(SentCancels().back().serverId, 5077);
}

TEST_F(TraderViewPositionsEndToEnd, ALinkedViewShowsItsTraderAndAddsForHim)
{
    CMsgPosition theirs;
    theirs.SetSymbol(std::string_view("IBM"));
    theirs.shares = 400;
    theirs.price = 100.0f;
    theirs.amount = 40000;
    m_desk.AnswerLinkRequests(1234, {theirs}, {});
    CTraderView* view = OpenView(1234, "ABC", "LACC ");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetSheet()->GetPageCount(), 1);
    EXPECT_EQ(view->GetSheet()->GetPageAt(0), m_page);
    EXPECT_EQ(m_page->Caption(), "Positions for ABC");
    ASSERT_TRUE(WaitCell("IBM", P::kSize, "400"));

    // Add 50%: the shares from the row, the linked trader's id and account.
    const size_t before = SentOrders().size();
    Select({"IBM"});
    Command(P::kAdd50);
    ASSERT_TRUE(WaitFor([&] { return SentOrders().size() == before + 1; }));
    const CMsgOrder sent = SentOrders().back();
    EXPECT_EQ(sent.Symbol(), "IBM");
    EXPECT_EQ(sent.userId, 1234);
    EXPECT_EQ(FieldText(sent.account), "LACC");
    EXPECT_EQ(sent.quantity, 200);
    EXPECT_EQ(sent.side, 1);

    // Its open orders on request, also linked.
    Command(P::kShowOpenOrders);
    EXPECT_TRUE(m_page->ShowsOpenOrders());
}

// Window 280 as the trader view sees it: it records the calls it gets.
class CRecordingBasket : public sessiontest::CTestWindow, public IBasketOrderEntry {
public:
    using CTestWindow::CTestWindow;
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    void SetSyncEntryPanel(bool) override {}
    void AddSymbol(const std::string& s, int, int) override { Calls().push_back("add " + s); }
    void ApplyOrderDefaults(const std::string& s, const std::string& side, int) override
    {
        Calls().push_back("defaults " + s + " " + side);
    }
    void SetSymbolQuantity(const std::string& s, const std::string& q) override { Calls().push_back("quantity " + s + " " + q); }
    void RecalcPrices(float, bool, bool, bool) override {}
    void RefreshImbalances() override {}
    void ResortGrid() override {}
    void UpdateTotals(bool) override {}
    void LoadRowIntoEntry(int) override {}
    void UpdateSubmitAllButton() override {}
    void UpdateButtonStates() override { Calls().push_back("buttons"); }
};

TEST_F(TraderViewPositionsEndToEnd, BuySellToBasketReversesTheSelectedPositions)
{
    DialogTemplate t;
    t.id = 280;
    t.caption = "Basket Order Entry";
    t.rect = RECT{0, 0, 120, 60};
    t.style = 0x00C00000 | 0x00080000;
    RegisterDialogTemplate(t);
    sessiontest::RegisterStandInWindow(280, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int arg) -> CBaseDlg* {
        return new CRecordingBasket(facets, settings, arg);
    });
    CRecordingBasket::Calls().clear();
    ASSERT_NE(OpenView(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return m_page->GetSafeHwnd() != nullptr; }));
    Send("IBM", 1, 300);
    Send("GE", 3, 100);
    ASSERT_TRUE(WaitCell("IBM", P::kSize, "300"));
    ASSERT_TRUE(WaitCell("GE", P::kSize, "-100"));
    Select({"IBM", "GE"});
    Command(33287);
    std::vector<std::string> calls = CRecordingBasket::Calls();
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"add GE", "add IBM", "buttons", "defaults GE BUY", "defaults IBM SELL",
                                               "quantity GE 100", "quantity IBM 300"}));
    EXPECT_NE(m_client->FindDialog(280), nullptr);
    m_client->CloseAllDialogs();
}

}  // namespace
}  // namespace blotterstest
