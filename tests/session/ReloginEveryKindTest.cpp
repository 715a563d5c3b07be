// A relogin with one window of every kind the program builds open against the demo market: every request
// a window sent when it opened (feeds, sorter and scanner requests, chart histories, risk links, option
// series, news) goes again, and the orders, executions and positions every window shows are the server's
// day as it reports it after the relogin, each once, not what the session held before (a server that
// restarted has another day); so are the working orders every window marks (Positions, the trader view,
// the Level 2 book). Order History keeps each order's entry time, and the Risk Monitor lists its traders
// in the order of its sort arrow after every relogin.

#include "LoopbackSession.h"
#include "RealWindowMakers.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>

#include "DayOrder.h"
#include "marketdata/ChartCache.h"
#include "protocol/OrderRecords.h"
#include "protocol/ServiceRecords.h"
#include "tests/desktop/BuiltKinds.h"
#include "tests/windows/EveryKindEntitled.h"
#include "tools/CLoopbackDemoMarket.h"
#include "windows/blotters/CExecutionsDlg.h"
#include "windows/blotters/COrderHistoryDlg.h"
#include "windows/blotters/COrdersDlg.h"
#include "windows/blotters/CPositionsDlg.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/CTraderViewAll.h"
#include "windows/blotters/CTraderViewExecutions.h"
#include "windows/blotters/CTraderViewPositions.h"
#include "windows/blotters/CTraderViewSheet.h"
#include "windows/blotters/CPositionList.h"
#include "windows/blotters/CTraderViewOrders.h"
#include "windows/indexarb/CIndexArbDlg.h"
#include "windows/level2/CLevel2Dlg.h"
#include "windows/level2/CLevel2List.h"
#include "windows/risk/CRiskMonitorDlg.h"
#include "windows/risk/model/RiskTexts.h"

namespace sessiontest {
namespace {

class ReloginEveryKind : public LoopbackSession {
protected:
    std::vector<int> ListeningAddresses() const override { return {1, 2}; }

    void SetUp() override
    {
        LoopbackSession::SetUp();
        m_makers = std::make_unique<RealWindowMakers>();
        // The session's test windows bring bare templates: every kind gets its own again.
        RegisterProgramTemplates();
        m_demo.Install(m_server);
    }
    void TearDown() override
    {
        LoopbackSession::TearDown();
        m_makers.reset();
    }

    // Where the session's frames stand now on each connection.
    std::map<int, size_t> Mark() const
    {
        std::map<int, size_t> mark;
        for (int kind : {CONNECTION_DATA, CONNECTION_ORDER, CONNECTION_CHART})
            mark[kind] = m_server.Received(kind).size();
        return mark;
    }
    template <class T>
    static T As(const CLoopbackServer::Bytes& frame)
    {
        T record;
        std::memcpy(static_cast<void*>(&record), frame.data(), sizeof(T));
        return record;
    }
    // Every request the windows sent since the mark, by its type and what it asks for. Orders, cancels,
    // texts, logins, pings and the session's own requests of every login are no window's requests.
    std::set<std::string> Requests(const std::map<int, size_t>& mark) const
    {
        std::set<std::string> out;
        for (const auto& [kind, from] : mark) {
            const std::vector<CLoopbackServer::Bytes> frames = m_server.Received(kind);
            for (size_t i = from; i < frames.size(); ++i) {
                const CLoopbackServer::Bytes& f = frames[i];
                if (f.size() < sizeof(CMessage))
                    continue;
                const CMessage head = As<CMessage>(f);
                switch (head.type) {
                case M_LOGIN: case M_ORDER: case M_CANCEL: case M_CANCEL_REPLACE: case M_ORDER_STATUS:
                case M_CUSTOM_ORDER: case M_TEXT: case M_PING: case M_NEWS_STORY_REQUEST:
                    continue;
                default:
                    break;
                }
                // Pre-market indications and security statuses are the session's kept lists, asked for
                // only while empty.
                if (head.type == M_INDICATION || head.type == M_SECURITY_STATUS)
                    continue;
                std::string key = std::to_string(head.type) + "/" + std::string(head.Symbol());
                if (head.type == M_SUBSCRIBE && f.size() >= sizeof(CMsgSubscribe)) {
                    const CMsgSubscribe s = As<CMsgSubscribe>(f);
                    if (s.subscribe != 1)
                        continue;
                    key += "/" + std::to_string(s.kind) + "/" +
                           std::to_string(s.kind == 0 ? s.flags & (kSubscribeLevel1 | kSubscribeLevel2) : 0);
                } else if (head.type == M_REQUEST && f.size() >= sizeof(CMsgRequest)) {
                    const CMsgRequest r = As<CMsgRequest>(f);
                    if (r.kind == 1 || r.kind == 2)
                        continue;
                    key += "/" + std::to_string(r.kind);
                } else if (head.type == M_LINK_TRADER && f.size() >= sizeof(CMsgLinkTrader)) {
                    const CMsgLinkTrader link = As<CMsgLinkTrader>(f);
                    if (link.start != 1)
                        continue;
                    key += "/" + std::to_string(link.traderId);
                }
                out.insert(key);
            }
        }
        return out;
    }
    size_t Logins() const
    {
        size_t n = 0;
        for (const CMsgRequest& r : Sent<CMsgRequest>(CONNECTION_ORDER, M_REQUEST))
            n += r.kind == 1 || r.kind == 2 ? 1 : 0;
        return n;
    }
    // The requests since the mark, once they have stopped coming.
    bool Settled(const std::map<int, size_t>& mark, std::set<std::string>& asked)
    {
        return WaitFor([&] {
            const std::set<std::string> now = Requests(mark);
            const bool settled = !now.empty() && now == asked;
            asked = now;
            UiThread::Pump(300);
            return settled;
        }, 60000);
    }
    std::vector<std::string> PositionRows()
    {
        std::vector<std::string> rows;
        auto* window = dynamic_cast<CPositionsDlg*>(m_client->FindDialog(WT_POSITIONS));
        if (!window || !window->GetList())
            return rows;
        CSingleLock hold(window->Lock());
        for (const auto& [symbol, shares] : window->GetList()->Rows().PositionRowsFromTop())
            rows.push_back(symbol + " " + std::to_string(shares));
        return rows;
    }

    // The day's rows of every window that shows orders, executions or positions, one text per row.
    std::map<std::string, std::vector<std::string>> DayRows()
    {
        std::map<std::string, std::vector<std::string>> rows;
        const auto add = [&](const char* where, std::string row) { rows[where].push_back(std::move(row)); };
        rows["Positions"] = PositionRows();
        if (auto* w = dynamic_cast<CPositionsDlg*>(m_client->FindDialog(WT_POSITIONS)); w && w->GetList()) {
            CSingleLock hold(w->Lock());
            for (const POSITION_ROW_VIEW& v : w->GetList()->Rows().Snapshot())
                if (v.kind == M_ORDER)
                    add("Positions orders", "order");
        }
        // The Level 2 book marks the trader's working orders with rows of its own, by price in cents.
        if (auto* w = dynamic_cast<CLevel2Dlg*>(m_client->FindDialog(WT_LEVEL2)))
            for (CLevel2List* list : {w->GetBidList(), w->GetAskList()}) {
                if (!list)
                    continue;
                std::lock_guard hold(list->m_Items.Lock());
                for (int i = 0; i < list->GetItemCount(); ++i)
                    if (const LEVEL2_ROW* r = list->PeekRow(i); r && r->IsOwnOrder())
                        add("Level 2 orders", std::to_string(std::lround(r->ownOrder->price * 100.0f)));
            }
        if (auto* w = dynamic_cast<CExecutionsDlg*>(m_client->FindDialog(WT_EXECUTIONS)); w && w->GetList())
            for (const CMsgExecution& e : w->GetList()->CopyRows())
                add("Executions", std::string(e.Symbol()) + " " + std::to_string(e.quantity));
        if (auto* w = dynamic_cast<COrderHistoryDlg*>(m_client->FindDialog(WT_ORDER_HISTORY)); w && w->GetList())
            for (const ORDER_HISTORY_ITEM& item : w->GetList()->CopyRows())
                add("Order History", std::string(item.record.Symbol()) + " " + std::to_string(item.executedShares) +
                                         OrderHistoryTimeFault(item));
        if (auto* w = dynamic_cast<COrdersDlg*>(m_client->FindDialog(WT_ORDERS)); w && w->GetList(OrdersListKind::Blotter))
            for (int i = 0; i < w->GetList(OrdersListKind::Blotter)->GetItemCount(); ++i)
                add("Orders blotter", "fill");
        if (auto* view = dynamic_cast<CTraderView*>(m_client->FindDialog(WT_TRADER_VIEW)); view && view->GetSheet()) {
            const auto pageRows = [&](const char* where, CTraderViewBase* page, auto text) {
                if (!page || !page->IsLive())
                    return;
                CSingleLock hold(page->PageLock());
                for (int r = 1; r < page->Grid().GetRowCount(); ++r)
                    add(where, text(r));
            };
            CTraderViewAll* all = view->GetSheet()->GetAllPage();
            pageRows("Trader View Executions", view->GetSheet()->GetExecutionsPage(),
                     [&](int r) { return view->GetSheet()->GetExecutionsPage()->GetRowSymbol(r); });
            pageRows("Trader View All", all, [&](int r) {
                return all->GetRowSymbol(r) + " " + all->Grid().GetItemText(r, all->ColumnOf(kAllPrice));
            });
            pageRows("Trader View Orders", view->GetSheet()->GetOrdersPage(),
                     [&](int r) { return view->GetSheet()->GetOrdersPage()->GetRowSymbol(r); });
            CTraderViewPositions* positions = view->GetSheet()->GetPositionsPage();
            pageRows("Trader View Positions", positions, [&](int r) { return positions->GetRowSymbol(r); });
        }
        if (auto* w = dynamic_cast<CIndexArbDlg*>(m_client->FindDialog(WT_INDEX_ARB)))
            w->Book().Done().ForEach([&](const std::string&, const CIndexArbListItem& item) {
                add("Index Arbitrage", item.m_strSymbol);
            });
        for (auto& [where, list] : rows)
            std::sort(list.begin(), list.end());
        return rows;
    }
    // Nothing when a row of the order history shows the time of its order's latest fill, or, with none,
    // the time the order was entered (as the session holds them); else what it shows and should.
    std::string OrderHistoryTimeFault(const ORDER_HISTORY_ITEM& item)
    {
        int32_t expected = 0, executionId = -1;
        for (const CMsgExecution& e : m_client->GetExecutions())
            if (e.serverId == item.record.serverId && e.executionId > executionId) {
                executionId = e.executionId;
                expected = e.time;
            }
        if (executionId < 0)
            for (const CMsgOrder& o : m_client->GetDayOrders())
                if (o.serverId == item.record.serverId)
                    expected = o.time;
        if (item.record.time == expected)
            return std::string();
        return " at " + std::to_string(item.record.time) + ", entered or filled at " + std::to_string(expected);
    }

    // The risk monitor's rows once every trader shows his figures: in the order of the sort arrow
    // (Closed P&L ascending), or what they show when they are not.
    std::string RiskRowsAgainstTheSort()
    {
        auto* monitor = dynamic_cast<CRiskMonitorDlg*>(m_client->FindDialog(WT_RISK_MONITOR));
        if (!monitor)
            return "no risk monitor";
        CGridCtrl& grid = monitor->TraderGrid();
        const int closed = monitor->GetColumnIndex(RC_CLOSED_PNL);
        std::string shown;
        std::vector<double> figures;
        int withFigures = 0;
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            const std::string cell = monitor->Cell(row, RC_CLOSED_PNL);
            figures.push_back(RiskCellNumber(cell));
            withFigures += figures.back() != 0 ? 1 : 0;
            shown += " [" + cell + "]";
        }
        if (grid.GetSortColumn() != closed || !grid.GetSortAscending())
            return "the sort arrow moved off Closed P&L ascending:" + shown;
        // The demo desk's five traders have figures of their own once their streams came.
        if (withFigures < 5)
            return "figures still coming:" + shown;
        if (!std::is_sorted(figures.begin(), figures.end()))
            return "against the arrow:" + shown;
        return std::string();
    }
    // Once the monitor has linked its traders again since the mark (its rows were rebuilt before), the
    // rows follow the sort when every stream has come.
    bool RiskRowsFollowTheSort(std::string& shown, const std::map<int, size_t>& mark)
    {
        const auto links = [&] {
            const std::vector<CLoopbackServer::Bytes> frames = m_server.Received(CONNECTION_ORDER);
            int n = 0;
            for (size_t i = mark.at(CONNECTION_ORDER); i < frames.size(); ++i)
                if (frames[i].size() >= sizeof(CMsgLinkTrader) && As<CMessage>(frames[i]).type == M_LINK_TRADER)
                    n += As<CMsgLinkTrader>(frames[i]).start == 1 ? 1 : 0;
            return n;
        };
        if (!WaitFor([&] { UiThread::Pump(100); return links() >= 5; }, 30000)) {
            shown = "the traders were not linked again";
            return false;
        }
        return WaitFor([&] {
            UiThread::Pump(100);
            shown = RiskRowsAgainstTheSort();
            return shown.empty();
        }, 30000);
    }

    // Waits for the rows to become `expected` (windows not named: no rows); what they were when not.
    std::string DayRowsBecome(const std::map<std::string, std::vector<std::string>>& expected)
    {
        std::map<std::string, std::vector<std::string>> now;
        const auto matches = [&] {
            now = DayRows();
            for (const auto& [where, list] : now)
                if (!list.empty() && !expected.count(where))
                    return false;
            for (const auto& [where, list] : expected)
                if (now[where] != list)
                    return false;
            return true;
        };
        if (WaitFor([&] { UiThread::Pump(100); return matches(); }, 30000))
            return std::string();
        std::string out;
        for (const auto& [where, list] : now) {
            out += "\n  " + where + ":";
            for (const std::string& row : list)
                out += " [" + row + "]";
        }
        return out;
    }

    std::unique_ptr<RealWindowMakers> m_makers;
    CLoopbackDemoMarket m_demo{1};
};

TEST_F(ReloginEveryKind, EveryWindowAsksAgainAndTheBlottersShowTheServersDay)
{
    std::vector<WINDOW_SETTINGS> layout;
    for (int kind : BuiltKinds()) {
        WINDOW_SETTINGS w;
        w.windowId = static_cast<uint32_t>(kind);
        // The symbol windows show MSFT (the market filter keeps a filter id there; the trader view a trader).
        const char* symbol = kind == 139 ? "3" : kind == 282 ? "" : "MSFT";
        std::snprintf(w.symbol, sizeof(w.symbol), "%s", symbol);
        layout.push_back(w);
    }
    m_client->GetSettings()->layout.windows = layout;
    // The book shows the trader's working orders.
    m_client->GetSettings()->layout.market.showOpenOrders = 1;
    const auto start = Mark();
    ASSERT_TRUE(ConnectAndLogIn());
    for (int kind : BuiltKinds()) {
        const std::shared_ptr<const WINDOW_KIND> described = FindWindowKind(static_cast<uint32_t>(kind));
        if (described && described->notRestored)
            continue;   // a stored layout never reopens it
        EXPECT_NE(m_client->FindDialog(static_cast<uint32_t>(kind)), nullptr) << "kind " << kind << " did not open";
    }

    // The trader view's pages take records once the sheet has shown them.
    if (auto* view = dynamic_cast<CTraderView*>(m_client->FindDialog(WT_TRADER_VIEW)); view && view->GetSheet()) {
        CTraderViewSheet* sheet = view->GetSheet();
        for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{sheet->GetOrdersPage(), sheet->GetExecutionsPage(),
                                                                         sheet->GetAllPage(), sheet->GetPositionsPage()})
            sheet->SetActivePage(page);
    }

    // A fill of the day: the server holds the order, its execution and the position; and an order that
    // rests far under the market, working all day.
    ASSERT_TRUE(m_client->SendOrder(DayOrder("MSFT", 1, 100, 1000.0f)));
    ASSERT_TRUE(WaitFor([&] { return PositionRows() == std::vector<std::string>{"MSFT 100"}; }, 20000));
    ASSERT_TRUE(m_client->SendOrder(DayOrder("MSFT", 1, 100, 1.0f)));
    ASSERT_TRUE(WaitFor([&] { return m_client->GetOpenOrders().size() == 1; }, 20000));
    const int64_t entered = m_client->GetOpenOrders().front().time;
    // The limit's price, not "MKT", and every fill once; the same after a Disconnect and Connect. Order
    // History's times are the fill's and the working order's entry time, never the relogin's.
    const std::map<std::string, std::vector<std::string>> oneFill = {
        {"Positions", {"MSFT 100"}},
        {"Executions", {"MSFT 100"}},
        {"Order History", {"MSFT 0", "MSFT 100"}},
        {"Orders blotter", {"fill"}},
        {"Trader View Executions", {"MSFT"}},
        {"Trader View All", {"MSFT 1,000.00", "MSFT 1.00"}},
        {"Trader View Positions", {"MSFT"}},
        {"Index Arbitrage", {"MSFT"}},
        // Every window that marks the working order.
        {"Positions orders", {"order"}},
        {"Trader View Orders", {"MSFT"}},
        {"Level 2 orders", {"100"}},
    };
    std::string shown = DayRowsBecome(oneFill);
    EXPECT_TRUE(shown.empty()) << "before any relogin:" << shown;

    // The supervisor sorts the risk monitor by Closed P&L, ascending, as by a header click.
    auto* monitor = dynamic_cast<CRiskMonitorDlg*>(m_client->FindDialog(WT_RISK_MONITOR));
    ASSERT_NE(monitor, nullptr);
    monitor->TraderGrid().SortItems(monitor->GetColumnIndex(RC_CLOSED_PNL), true);
    std::string riskRows;
    EXPECT_TRUE(RiskRowsFollowTheSort(riskRows, start)) << "before any relogin, " << riskRows;

    std::set<std::string> asked;
    ASSERT_TRUE(Settled(start, asked)) << asked.size() << " requests, still coming";
    // The time and sales window sends its history on its own timer, which may come after the rest settled;
    // by then the day it asked for is held by the chart cache as well.
    ASSERT_TRUE(WaitFor([&] {
        asked = Requests(start);
        UiThread::Pump(100);
        return asked.count("506/MSFT") != 0;
    }, 30000)) << "the time and sales window never asked for its history";
    const auto heldToday = [&] {
        const std::shared_ptr<ChartCache> cache = m_client->GetChartCache();
        CMsgChartRequest day;
        day.SetSymbol("MSFT");
        day.fromTime = static_cast<int32_t>(std::time(nullptr));
        CLabelList lines;
        return cache && cache->FillTimeSales(day, lines, false, true, true);
    };
    ASSERT_TRUE(WaitFor([&] { UiThread::Pump(100); return heldToday(); }, 30000)) << "no history of today held";

    // The relogin comes in a later second than the working order's entry, so a row made from the
    // server's report at that moment would show another time.
    ASSERT_TRUE(WaitFor([&] { UiThread::Pump(100); return std::time(nullptr) > entered + 1; }, 10000));
    const auto beforeConnect = Mark();
    m_client->Disconnect();
    ASSERT_TRUE(ConnectAndLogIn());
    ASSERT_TRUE(WaitFor([&] { return Logins() == 2; }, 30000)) << "no login after the Connect";
    shown = DayRowsBecome(oneFill);
    EXPECT_TRUE(shown.empty()) << "after a Disconnect and Connect:" << shown;
    EXPECT_TRUE(RiskRowsFollowTheSort(riskRows, beforeConnect)) << "after a Disconnect and Connect, " << riskRows;

    // The server restarts with another day: after the relogin it reports a position of IBM alone.
    const CLoopbackServer::Handler requests = m_server.HandlerOf(M_REQUEST);
    m_server.On(M_REQUEST, [requests](CLoopbackServer& server, int connection, const CMessage& m) {
        const auto& request = static_cast<const CMsgRequest&>(m);
        if (request.kind != 1 && request.kind != 2) {
            requests(server, connection, m);
            return;
        }
        CMsgPosition position;
        position.SetSymbol("IBM");
        position.userId = request.userId;
        position.shares = -200;
        position.price = 120.0f;
        position.amount = -24000.0;
        server.SendTo(connection, &position, sizeof(position));
    });
    const auto atDrop = Mark();
    m_server.Drop(0);
    ASSERT_TRUE(WaitFor([&] { return Logins() == 3; }, 30000)) << "no relogin";
    std::set<std::string> again;
    const bool all = WaitFor([&] {
        again = Requests(atDrop);
        UiThread::Pump(100);
        return std::includes(again.begin(), again.end(), asked.begin(), asked.end());
    }, 60000);
    std::string missing;
    for (const std::string& a : asked)
        if (!again.count(a))
            missing += " " + a;
    EXPECT_TRUE(all) << "not asked again:" << missing;

    shown = DayRowsBecome({{"Positions", {"IBM -200"}}, {"Trader View Positions", {"IBM"}}});
    EXPECT_TRUE(shown.empty()) << "after a server restart, the windows show:" << shown;
    EXPECT_TRUE(RiskRowsFollowTheSort(riskRows, atDrop)) << "after a server restart, " << riskRows;
    std::vector<std::string> held;
    for (const CMsgPosition& p : m_client->GetPositions())
        held.push_back(std::string(p.Symbol()) + " " + std::to_string(p.shares));
    EXPECT_EQ(held, std::vector<std::string>{"IBM -200"});
    EXPECT_TRUE(m_client->GetOpenOrders().empty());
}

}  // namespace
}  // namespace sessiontest
