// The trader view's All and Orders pages in a logged-in session: the page's commands and keys on orders the
// desk holds, and the desk answering them end to end.

#include "BlottersTestSupport.h"

#include <functional>
#include <set>

#include "platform/core/CSingleLock.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/CTraderViewAll.h"
#include "windows/blotters/CTraderViewCancels.h"
#include "windows/blotters/CTraderViewOrders.h"
#include "windows/blotters/CTraderViewSheet.h"

namespace blotterstest {
namespace {

constexpr int32_t kT0 = 1700000000;

// Each test gets its own logged-in session with one trader view open and its All page in front.
// Tests place orders through the real client, act on the page by selection, command or key, and
// then look at what reached the server, what the desk holds and what the grid shows. Rows are
// looked up by smart id, because row numbers shift as orders come in.
class TraderViewAllEndToEnd : public BlottersSession {
protected:
    void SetUp() override
    {
        // The base goes first, since m_client is used right below. A failed ASSERT in SetUp keeps
        // the test body from running, so the tests use m_view and m_page without checking them
        // again.
        BlottersSession::SetUp();
        WINDOW_SETTINGS record;
        record.windowId = WT_TRADER_VIEW;
        record.windowRect = RECT{100, 100, 900, 500};
        ASSERT_TRUE(m_client->CreateDialog(record, TRUE));
        // The cast gives null both when no dialog was found and when it is of another class, so
        // one check covers both.
        m_view = dynamic_cast<CTraderView*>(m_client->FindLastDialog(WT_TRADER_VIEW));
        ASSERT_NE(m_view, nullptr);
        m_page = m_view->GetSheet()->GetAllPage();
        ASSERT_NE(m_page, nullptr);
        // A page gets its window the first time it is shown.
        m_view->GetSheet()->SetActivePage(m_page);
        ASSERT_NE(m_page->GetSafeHwnd(), nullptr);
    }

    // What the server tells the session, handled once Settle returns.
    void FromServer(const CMessage& record, size_t size)
    {
        m_server.SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(&record, size));
    }
    void ServerOrder(int32_t smartId, const char* symbol, int32_t side, int32_t shares, float price,
                     int32_t market = 31, float stop = 0)
    {
        CMsgOrder o;
        o.userId = m_client->GetTraderId();
        o.serverId = o.orderId = smartId;
        o.SetSymbol(std::string_view(symbol));
        o.side = side;
        o.quantity = shares;
        o.price = price;
        o.stopPrice = stop;
        o.orderType = price == 0 ? 1 : 2;
        o.status = 1;
        o.market = market;
        o.time = kT0;
        FromServer(o, sizeof o);
    }
    void ServerFill(int32_t smartId, const char* symbol, int32_t side, int32_t shares, float price, int32_t time)
    {
        CMsgExecution e;
        e.userId = m_client->GetTraderId();
        e.serverId = e.orderId = smartId;
        e.executionId = ++m_executionId;
        e.SetSymbol(std::string_view(symbol));
        e.side = side;
        e.quantity = shares;
        e.price = price;
        e.market = 31;
        e.time = time;
        FromServer(e, sizeof e);
    }
    void ServerCancel(int32_t smartId, const char* symbol, int32_t time)
    {
        CMsgCancel c;
        c.userId = m_client->GetTraderId();
        c.serverId = c.orderId = smartId;
        c.SetSymbol(std::string_view(symbol));
        c.status = 3;
        c.side = 1;
        c.market = 31;
        c.time = time;
        FromServer(c, sizeof c);
    }
    void ServerReject(int32_t smartId, int32_t kind)
    {
        CMsgReject r;
        r.userId = m_client->GetTraderId();
        r.serverId = smartId;
        r.kind = kind;
        FromServer(r, sizeof r);
    }

    // Holds copies, so a test can compare them after the page lock is released.
    struct CELL {
        std::string text;
        COLORREF color;
    };
    // Starts at row 1, below the header, and goes through ColumnOf because a key need not equal
    // the column's position. A missing row gives "<no row>" instead of failing, so a WaitFor
    // around this call simply polls again until the row turns up.
    CELL Cell(int smartId, ALL_COLUMN_KEY key)
    {
        CSingleLock hold(m_page->PageLock());
        const int idColumn = m_page->ColumnOf(kAllOrderId);
        for (int r = 1; r < m_page->Grid().GetRowCount(); ++r)
            if (m_page->GetRowSmartId(r) == smartId) {
                const CGridCellBase* cell = m_page->Grid().GetCell(r, m_page->ColumnOf(key));
                (void)idColumn;
                return {cell->GetText(), cell->GetTextClr()};
            }
        return {"<no row>", 0};
    }
    // Returns -1 when no row shows the order. The lock ends with the call, so the number can go
    // stale once another row is added; ask for it right before selecting.
    int RowOf(int smartId)
    {
        CSingleLock hold(m_page->PageLock());
        for (int r = 1; r < m_page->Grid().GetRowCount(); ++r)
            if (m_page->GetRowSmartId(r) == smartId)
                return r;
        return -1;
    }
    // Both ends are included and the range spans the full width. Orders start at row 1; passing 0
    // as the first row takes the header in as well.
    void SelectRows(int first, int last)
    {
        m_page->Grid().SetSelectedRange(CCellRange(first, 0, last, m_page->Grid().GetColumnCount() - 1));
    }
    // Sends an order to the desk and waits for its row; returns the smart id.
    int32_t Place(const char* symbol, int32_t side, int32_t shares, int32_t type = 2, float price = 10.0f)
    {
        // Counted before sending. Taken afterwards, the count could already include the new order
        // and the wait for one more would run out. With 3 orders open it waits for exactly 4, so
        // nothing else may open or close orders meanwhile.
        const size_t before = m_desk.OpenOrders().size();
        m_client->SendOrder(DayOrder(symbol, side, shares, price, type));
        // 0 stands for "never became open", which is why callers put the id through ASSERT_TRUE.
        if (!WaitFor([&] { return m_desk.OpenOrders().size() == before + 1; }))
            return 0;
        int32_t id = 0;
        // The highest id is taken as the new order's, which relies on the desk handing out rising
        // ids but not on the sequence of the list.
        for (const CMsgOrder& o : m_desk.OpenOrders())
            id = std::max(id, o.serverId);
        // A timeout here does not change the result: the id is still returned, and RowOf then
        // gives -1 to the caller.
        WaitFor([&] { return RowOf(id) > 0; });
        return id;
    }
    // The list grows over the whole test, so later checks count on from earlier ones: 2 replaces,
    // then 3.
    std::vector<CMsgCancelReplace> SentReplaces() const
    {
        return Sent<CMsgCancelReplace>(CONNECTION_ORDER, M_CANCEL_REPLACE);
    }
    // SendMessage returns only after the page has handled the command, so its questions and log
    // lines can be checked at once. What travels to the server or back has to be waited for.
    void Choose(UINT command) { m_page->SendMessage(WM_COMMAND, command, 0); }
    // Joins caption and text, so one string comparison checks which window asked as well as what
    // it said.
    std::vector<std::string> Asked() const
    {
        std::vector<std::string> out;
        for (const ModalQuestion& q : m_answers.Asked())
            out.push_back(q.caption + ": " + q.text);
        return out;
    }

    static std::string Header(ALL_COLUMN_KEY key)
    {
        for (const ALL_COLUMN& c : kAllColumns)
            if (c.key == key)
                return c.header;
        return "?";
    }

    // Both are found in SetUp through m_client and the view's sheet; the fixture does not delete
    // them.
    CTraderView* m_view = nullptr;
    CTraderViewAll* m_page = nullptr;
    int32_t m_executionId = 90000;
};

TEST_F(TraderViewAllEndToEnd, SizeStepsAndUpdateToMarket)
{
    const int32_t a = Place("AAA", 1, 300);
    const int32_t b = Place("BBB", 1, 250);
    const int32_t c = Place("CCC", 2, 100);
    ASSERT_TRUE(a && b && c);
    ASSERT_TRUE(Settle());
    const int rows = m_page->Grid().GetRowCount();
    // The header and three orders.
    ASSERT_EQ(rows, 4);

    SelectRows(1, 3);
    m_page->StepOrderSize(false);
    // Three rows are selected but only two replaces are due, because the 100-share order would
    // step down to nothing.
    ASSERT_TRUE(WaitFor([&] { return SentReplaces().size() == 2; }));
    // Keyed by order id, so the check does not depend on the sequence in which the rows were
    // worked through.
    std::map<int32_t, int32_t> sizes;
    for (const CMsgCancelReplace& r : SentReplaces())
        sizes[r.cancel.serverId] = r.quantity;
    // 300 already sits on a hundred and drops a full step to 200, while 250 only drops to the
    // hundred below it. 100 would become 0 and brings the question checked next instead.
    EXPECT_EQ(sizes, (std::map<int32_t, int32_t>{{a, 200}, {b, 200}}));
    EXPECT_EQ(Asked(), (std::vector<std::string>{"Trader View All: Please enter Non-Zero order SHARES"}));
    // The prefix stops before the symbol, so the lines for AAA and BBB both match.
    EXPECT_EQ(LogLinesStartingWith("***** Trader View All -> <Reduce Size To Next 100> (Open Orders) Key Pressed - "
                                   "Send Cancel Replace Order: BUY 200 of ").size(),
              2u);

    SelectRows(RowOf(b), RowOf(b));
    m_page->StepOrderSize(true);
    ASSERT_TRUE(WaitFor([&] { return SentReplaces().size() == 3; }));
    // The next hundred above both 200 and 250 is 300, so the expected size is the same whether or
    // not the desk's answer to the first replace has reached the page.
    EXPECT_EQ(SentReplaces().back().quantity, 300);

    // Market orders stay as they are: nothing sent, nothing asked.
    const int32_t m = Place("MMM", 1, 100, 1, 0);
    ASSERT_TRUE(m);
    SelectRows(RowOf(m), RowOf(m));
    Choose(33320);
    // There is no event to wait for when nothing should happen, so the traffic is left to finish
    // before the counts are compared with the earlier 3 replaces and 1 question.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SentReplaces().size(), 3u);
    EXPECT_EQ(m_answers.Asked().size(), 1u);

    // No selection: the commands say so.
    m_page->Grid().ResetSelectedRange();
    Choose(33320);
    m_page->StepOrderSize(true);
    EXPECT_EQ(Asked().back(), "Trader View All: Please select the order");
    // The menu command ran before the size step, so its question is the last but one.
    EXPECT_EQ(Asked()[Asked().size() - 2],
              "Trader View All -> Order Update to Market: Please Select the Order to Update to Market!");
}

TEST_F(TraderViewAllEndToEnd, CancelsOrderStatusAndKeys)
{
    const int32_t a = Place("AAA", 1, 100);
    const int32_t b = Place("BBB", 1, 100);
    const int32_t c = Place("CCC", 2, 100);
    ASSERT_TRUE(a && b && c);
    ASSERT_TRUE(Settle());

    // Side cancels for the stock need a selection and act only on its symbols.
    m_page->Grid().ResetSelectedRange();
    Choose(33248);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SentCancels().size(), 0u);
    // BBB has a single buy order, so exactly one cancel may go out; AAA's buy order has to stay.
    SelectRows(RowOf(b), RowOf(b));
    Choose(33248);
    ASSERT_TRUE(WaitFor([&] { return SentCancels().size() == 1; }));
    EXPECT_EQ(SentCancels().back().serverId, b);
    // The line is written before the selection is looked at.
    EXPECT_EQ(LogLinesStartingWith("***** Trader View All -> Cancel All Buy Orders For Stock *****").size(), 2u);
    ASSERT_TRUE(WaitFor([&] { return m_desk.OpenOrders().size() == 2; }));

    // All buy orders of every listed symbol.
    const int32_t d = Place("DDD", 1, 100);
    ASSERT_TRUE(d);
    Choose(33252);
    // Of the open orders a, c and d, the two buys go and the sell order c is left.
    ASSERT_TRUE(WaitFor([&] { return m_desk.OpenOrders().size() == 1; }));
    EXPECT_EQ(m_desk.OpenOrders()[0].serverId, c);

    // Order status: one request and one pending line per selected row of an open order (the
    // cancelled rows name no order any more).
    const int32_t e = Place("EEE", 1, 100);
    const int32_t f = Place("FFF", 1, 100);
    ASSERT_TRUE(e && f);
    // Six rows are selected, but a, b and d are cancelled, so only c, e and f lead to a request.
    SelectRows(1, m_page->Grid().GetRowCount() - 1);
    Choose(32909);
    ASSERT_TRUE(WaitFor([&] { return m_server.ReceivedCount(CONNECTION_ORDER, M_ORDER_STATUS) == 3; }));
    auto* center = dynamic_cast<sessiontest::CTestWindow*>(m_client->FindDialog(WT_MESSAGE_CENTER));
    ASSERT_NE(center, nullptr) << "the message center opens for the lines";
    for (int32_t id : {c, e, f}) {
        CMsgOrder order;
        // Place returns only the id, so the order's reference is read from the session. For
        // reference R, id 5 and EEE the line is "R/5  EEE:  Order Status Pending....", with two
        // blanks after the id and after the colon.
        ASSERT_TRUE(m_client->GetOpenOrder(id, order));
        const std::string line = std::string(FieldText(order.reference)) + "/" + std::to_string(id) + "  " +
                                 std::string(order.Symbol()) + ":  Order Status Pending....";
        EXPECT_TRUE(WaitFor([&] { return center->HasText(line); })) << line;
    }

    // Keys reach the active page only: with the Cancels page in front, 706 does nothing here.
    SelectRows(RowOf(e), RowOf(e));
    // Earlier side cancels are in the list too, so the key's effect is measured against this
    // count.
    const size_t before = SentCancels().size();
    m_view->GetSheet()->SetActivePage(m_view->GetSheet()->GetCancelsPage());
    PressCommand(m_view, CMD_CANCEL_SELECTED_ORDER);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SentCancels().size(), before);
    // The same key on the same selected order, now with this page in front: the active page is the
    // only difference from the press above.
    m_view->GetSheet()->SetActivePage(m_page);
    SelectRows(RowOf(e), RowOf(e));
    PressCommand(m_view, CMD_CANCEL_SELECTED_ORDER);
    ASSERT_TRUE(WaitFor([&] { return SentCancels().size() == before + 1; }));
    const CMsgCancel sent = SentCancels().back();
    EXPECT_EQ(sent.serverId, e);
    EXPECT_EQ(sent.orderId, e);
    EXPECT_EQ(sent.Symbol(), "EEE");
    // The key was pressed twice but logged once, so the press with the Cancels page in front did
    // not get as far as this page's handler.
    EXPECT_EQ(LogLinesStartingWith("***** <Cancel Selected Order> Key Pressed (TraderViewAll -> OnKey()) *****").size(),
              1u);
    EXPECT_EQ(LogLinesStartingWith("***** Trader View All -> Cancel Selected Order - Cancel Order: BUY 100 of EEE at "
                                   "10.0000 on INET *****")
                  .size(),
              1u);
    ASSERT_TRUE(WaitFor([&] { return Cell(e, kAllType).text == "Canceled"; })) << "the desk confirms the cancel";

    // Cancel all orders: one cancel naming nothing.
    Choose(33251);
    // c and f are still open here, and the single cancel with id 0 and no symbol closes both.
    ASSERT_TRUE(WaitFor([&] { return m_desk.OpenOrders().empty(); }));
    EXPECT_EQ(SentCancels().back().serverId, 0);
    EXPECT_EQ(SentCancels().back().Symbol(), "");
}

TEST_F(TraderViewAllEndToEnd, DeskFillsStepsAndMarketReplacesEndToEnd)
{
    // Set before the order is placed, so it applies to it: 400 shares get 200 filled and 200 stay
    // open, which Place needs in order to find the order.
    m_desk.SetRule([](const CMsgOrder& o) { return CLoopbackOrderDesk::Answer{o.quantity / 2, false}; });
    const int32_t id = Place("MSFT", 1, 400);
    ASSERT_TRUE(id);
    // Place waits for the row only, and the fill may arrive after it, so the type is polled.
    ASSERT_TRUE(WaitFor([&] { return Cell(id, kAllType).text == "Partial"; }));
    EXPECT_EQ(Cell(id, kAllExecSize).text, "200");
    EXPECT_EQ(Cell(id, kAllPosSize).text, "200");

    SelectRows(RowOf(id), RowOf(id));
    PressCommand(m_view, CMD_OPEN_ORDER_INCREASE_SIZE_TO_NEXT_100);
    ASSERT_TRUE(WaitFor([&] { return SentReplaces().size() == 1; }));
    // The step counts from the order's full 400 shares, not from the 200 still unfilled.
    EXPECT_EQ(SentReplaces()[0].quantity, 500);
    // The next command has to start from the changed order; its log line below is expected to name
    // 500 shares.
    ASSERT_TRUE(WaitFor([&] { return Cell(id, kAllSize).text == "500"; })) << "the desk changed the order in place";

    SelectRows(RowOf(id), RowOf(id));
    Choose(33320);
    ASSERT_TRUE(WaitFor([&] { return SentReplaces().size() == 2; }));
    // Type 1 is a market order. The log line still gives the limit price of 10.0000, describing
    // the order as it stood before the replace.
    EXPECT_EQ(SentReplaces()[1].orderType, 1);
    EXPECT_EQ(SentReplaces()[1].cancel.serverId, id);
    EXPECT_EQ(LogLinesStartingWith("***** Trader View All -> Order Update to Market - Send Cancel Replace Order: BUY "
                                   "500 of MSFT at 10.0000 on INET *****")
                  .size(),
              1u);

    // 500 less the 200 filled at the start leaves 300, so this completes the order.
    m_desk.Fill(id, 300);
    ASSERT_TRUE(WaitFor([&] { return Cell(id, kAllType).text == "Filled"; }));
    EXPECT_EQ(Cell(id, kAllExecSize).text, "500");

    // A page opened later rebuilds the same row from the session's maps.
    WINDOW_SETTINGS record;
    record.windowId = WT_TRADER_VIEW;
    ASSERT_TRUE(m_client->CreateDialog(record, TRUE));
    // Two trader views are open now, and this has to find the newer one.
    auto* second = dynamic_cast<CTraderView*>(m_client->FindLastDialog(WT_TRADER_VIEW));
    ASSERT_NE(second, nullptr);
    CTraderViewAll* page = second->GetSheet()->GetAllPage();
    second->GetSheet()->SetActivePage(page);
    // Cell reads m_page only, so this page's grid is read directly, under its own lock until the
    // test ends.
    CSingleLock hold(page->PageLock());
    ASSERT_EQ(page->Grid().GetRowCount(), 2);
    EXPECT_EQ(page->Grid().GetItemText(1, page->ColumnOf(kAllType)), "Filled");
    EXPECT_EQ(page->Grid().GetItemText(1, page->ColumnOf(kAllExecSize)), "500");
    EXPECT_EQ(page->Grid().GetItemText(1, page->ColumnOf(kAllPosSize)), "500");
}

TEST_F(TraderViewAllEndToEnd, OrderUpdateOpensANewTicketOnTheOrder)
{
    const int32_t id = Place("MSFT", 4, 700, 2, 12.5f);
    ASSERT_TRUE(id);
    m_page->Grid().ResetSelectedRange();
    // With nothing selected the command asks instead of opening a ticket; the same command is then
    // repeated with the order's row selected.
    Choose(32908);
    EXPECT_EQ(Asked().back(), "Trader View All: Please select the order");
    SelectRows(RowOf(id), RowOf(id));
    Choose(32908);
    auto* ticket = dynamic_cast<COrderEntry*>(m_client->FindLastDialog(WT_ORDER_ENTRY));
    ASSERT_NE(ticket, nullptr);
    EXPECT_TRUE(ticket->IsUpdateMode());
    // Ties the ticket to the order it will replace; the two fields below show its size and its
    // price to four decimals, 12.5 as "12.5000".
    EXPECT_EQ(ticket->m_nReplacedOrderId, id);
    EXPECT_EQ(ticket->GetDlgItemText(1056), "700");
    EXPECT_EQ(ticket->GetDlgItemText(1055), "12.5000");
}

// The All and Orders pages pick the orders of their selected rows alike, but for a single pick whose
// selection starts on the header row: All picks nothing there, Orders the first row below it.
TEST_F(TraderViewAllEndToEnd, SelectedOrdersOfTheAllAndOrdersPages)
{
    // Two orders share AAA on opposite sides, so picking every order gives 3 and picking one per
    // symbol gives 2.
    const int32_t a1 = Place("AAA", 1, 100);
    const int32_t a2 = Place("AAA", 2, 200);
    const int32_t b = Place("BBB", 1, 300);
    ASSERT_TRUE(a1 && a2 && b);
    CTraderViewOrders* orders = m_view->GetSheet()->GetOrdersPage();
    ASSERT_NE(orders, nullptr);
    // The Orders page has to be shown before its grid can be used; the All page already was in
    // SetUp.
    m_view->GetSheet()->SetActivePage(orders);
    ASSERT_TRUE(Settle());

    // Compared as sets, because the sequence of the picked orders is not part of what is checked.
    auto ids = [](const std::vector<CMsgOrder>& picked) {
        std::set<int32_t> out;
        for (const CMsgOrder& o : picked)
            out.insert(o.serverId);
        return out;
    };
    auto symbols = [](const std::vector<CMsgOrder>& picked) {
        std::set<std::string> out;
        for (const CMsgOrder& o : picked)
            out.insert(std::string(o.Symbol()));
        return out;
    };
    auto select = [](CTraderViewBase* page, int first, int last) {
        page->Grid().SetSelectedRange(CCellRange(first, 0, last, page->Grid().GetColumnCount() - 1));
    };
    // Both pages share a base for the grid, while each one's GetSelectedOrders is wrapped in pick.
    // Its first flag asks for all selected orders, the second cuts them to one per symbol, and
    // with both false a single order is picked.
    struct PAGE {
        CTraderViewBase* page;
        std::function<std::vector<CMsgOrder>(bool, bool)> pick;
        bool headerPicksFirstRow;
    };
    const PAGE pages[] = {
        {m_page, [&](bool whole, bool one) { return m_page->GetSelectedOrders(whole, one); }, false},
        {orders, [&](bool whole, bool one) { return orders->GetSelectedOrders(whole, one); }, true},
    };
    for (const PAGE& p : pages) {
        // Both pages run through the same checks, so a failure message needs the page's name.
        SCOPED_TRACE(p.page == m_page ? "All" : "Orders");
        ASSERT_EQ(p.page->Grid().GetRowCount(), 4);
        select(p.page, 0, 3);
        EXPECT_EQ(ids(p.pick(true, false)), (std::set<int32_t>{a1, a2, b}));
        const std::vector<CMsgOrder> onePerSymbol = p.pick(true, true);
        // Which of the two AAA orders is picked is left open; only the symbols are checked.
        EXPECT_EQ(onePerSymbol.size(), 2u);
        EXPECT_EQ(symbols(onePerSymbol), (std::set<std::string>{"AAA", "BBB"}));
        const std::vector<CMsgOrder> single = p.pick(false, false);
        if (p.headerPicksFirstRow) {
            ASSERT_EQ(single.size(), 1u);
            // Compared with whatever order row 1 shows, so the test does not depend on how the
            // page sorts its rows.
            EXPECT_EQ(single[0].serverId, p.page->GetRowSmartId(1));
        } else {
            EXPECT_TRUE(single.empty());
        }
        // Without the header in the selection both pages agree: the single pick is the first
        // selected row, row 2.
        select(p.page, 2, 3);
        const std::vector<CMsgOrder> second = p.pick(false, false);
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(second[0].serverId, p.page->GetRowSmartId(2));
    }
}

}  // namespace
}  // namespace blotterstest
