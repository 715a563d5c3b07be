// Link Account and Unlink Account on the demo market, window beside window: the trader's own day (a
// fill and an order working under the market), then a linked trader's day as the server sends it after
// the link (his orders, executions and positions, his account), then the own day again after the
// unlink, each fill once. Every window that shows the day shows the viewed trader's and only his:
// Positions (rows and totals), Executions, Order History, the trader view's pages and the Level 2 book's
// own order rows. The demo market is not started: its prices stand still.

#include "tests/windows/DemoMarketSession.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "tests/session/DayOrder.h"
#include "windows/RegisterAllWindows.h"
#include "windows/blotters/CExecutionList.h"
#include "windows/blotters/CExecutionsDlg.h"
#include "windows/blotters/COrderHistoryDlg.h"
#include "windows/blotters/COrderHistoryList.h"
#include "windows/blotters/CPositionList.h"
#include "windows/blotters/CPositionsDlg.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/CTraderViewExecutions.h"
#include "windows/blotters/CTraderViewOrders.h"
#include "windows/blotters/CTraderViewPositions.h"
#include "windows/blotters/CTraderViewSheet.h"
#include "windows/blotters/model/AccountTotals.h"
#include "windows/common/WindowTypes.h"
#include "windows/level2/CLevel2Dlg.h"
#include "windows/level2/CLevel2List.h"

namespace {

using sessiontest::WaitFor;
using Rows = std::map<std::string, std::vector<std::string>>;

// Carla Diaz: her open shares in KO came in two fills; three orders work under the market.
constexpr int32_t kLinked = 103;
constexpr const char* kSymbol = "KO";

int Cents(float price) { return static_cast<int>(std::lround(price * 100.0f)); }

class LinkUnlinkEndToEnd : public sessiontest::DemoMarketSession {
protected:
    LinkUnlinkEndToEnd() : DemoMarketSession(RegisterAllWindows, 3) {}

    void SetUp() override
    {
        DemoMarketSession::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(ConnectAndLogIn());
        m_client->GetSettings()->layout.trading.defaultAccount = "DEMO-1";
        m_client->GetSettings()->layout.market.showOpenOrders = 1;
    }

    // What every window of the day shows, one text per row, each list sorted.
    Rows Shown()
    {
        Rows rows;
        const auto add = [&](const char* where, std::string row) { rows[where].push_back(std::move(row)); };
        if (auto* w = dynamic_cast<CPositionsDlg*>(m_client->FindDialog(WT_POSITIONS)); w && w->GetList()) {
            CSingleLock hold(w->Lock());
            for (const auto& [symbol, shares] : w->GetList()->Rows().PositionRowsFromTop())
                add("Positions", symbol + " " + std::to_string(shares));
            for (const POSITION_ROW_VIEW& v : w->GetList()->Rows().Snapshot())
                if (v.kind == M_ORDER)
                    add("Positions", "order");
            add("Positions traded", w->GetValueBox(2)->GetText());
        }
        if (auto* w = dynamic_cast<CExecutionsDlg*>(m_client->FindDialog(WT_EXECUTIONS)); w && w->GetList())
            for (const CMsgExecution& e : w->GetList()->CopyRows())
                add("Executions", std::to_string(e.executionId));
        if (auto* w = dynamic_cast<COrderHistoryDlg*>(m_client->FindDialog(WT_ORDER_HISTORY)); w && w->GetList())
            for (const ORDER_HISTORY_ITEM& item : w->GetList()->CopyRows())
                add("Order History", std::to_string(item.record.serverId));
        if (auto* view = dynamic_cast<CTraderView*>(m_client->FindDialog(WT_TRADER_VIEW)); view && view->GetSheet()) {
            const auto pageRows = [&](const char* where, CTraderViewBase* page) {
                if (!page || !page->IsLive())
                    return;
                CSingleLock hold(page->PageLock());
                for (int r = 1; r < page->Grid().GetRowCount(); ++r)
                    add(where, page->GetRowSymbol(r));
            };
            pageRows("Trader View Orders", view->GetSheet()->GetOrdersPage());
            pageRows("Trader View Executions", view->GetSheet()->GetExecutionsPage());
            pageRows("Trader View Positions", view->GetSheet()->GetPositionsPage());
        }
        if (auto* w = dynamic_cast<CLevel2Dlg*>(m_client->FindDialog(WT_LEVEL2)); w && w->GetBidList()) {
            CLevel2List* list = w->GetBidList();
            std::lock_guard hold(list->m_Items.Lock());
            for (int i = 0; i < list->GetItemCount(); ++i)
                if (const LEVEL2_ROW* r = list->PeekRow(i); r && r->IsOwnOrder())
                    add("Level 2 orders", std::to_string(Cents(r->ownOrder->price)));
        }
        for (auto& [where, list] : rows)
            std::sort(list.begin(), list.end());
        return rows;
    }

    // The day as a server sends it, as the windows show it: `orders` all of the day, `working` those
    // still open.
    static Rows Day(const std::vector<CMsgOrder>& orders, const std::vector<CMsgExecution>& executions,
                    const std::vector<std::pair<std::string, int32_t>>& positions, const CMsgAccount& account)
    {
        Rows rows;
        for (const auto& [symbol, shares] : positions)
            rows["Positions"].push_back(symbol + " " + std::to_string(shares));
        rows["Positions traded"].push_back(MakeAccountTotals(account).texts[2]);
        for (const CMsgExecution& e : executions) {
            rows["Executions"].push_back(std::to_string(e.executionId));
            rows["Trader View Executions"].push_back(std::string(e.Symbol()));
        }
        for (const CMsgOrder& o : orders) {
            rows["Order History"].push_back(std::to_string(o.serverId));
            if (o.status == 3)
                continue;
            rows["Positions"].push_back("order");
            rows["Trader View Orders"].push_back(std::string(o.Symbol()));
            rows["Level 2 orders"].push_back(std::to_string(Cents(o.price)));
        }
        for (const auto& [symbol, shares] : positions)
            rows["Trader View Positions"].push_back(symbol);
        for (auto& [where, list] : rows)
            std::sort(list.begin(), list.end());
        return rows;
    }

    // Waits for the windows to show `expected`; what they showed when they did not.
    std::string Become(const Rows& expected)
    {
        Rows now;
        if (WaitFor([&] { now = Shown(); return now == expected; }, 30000))
            return std::string();
        std::string out;
        for (const auto& [where, list] : now) {
            const auto it = expected.find(where);
            const std::vector<std::string> wanted = it == expected.end() ? std::vector<std::string>{} : it->second;
            if (list == wanted)
                continue;
            out += "\n  " + where + ":";
            for (const std::string& row : list)
                out += " [" + row + "]";
            out += "   expected:";
            for (const std::string& row : wanted)
                out += " [" + row + "]";
        }
        return out;
    }

};

TEST_F(LinkUnlinkEndToEnd, TheWindowsShowTheLinkedTradersDayThenTheOwnAgainEachFillOnce)
{
    ASSERT_NE(Open<CPositionsDlg>(WT_POSITIONS), nullptr);
    ASSERT_NE(Open<CExecutionsDlg>(WT_EXECUTIONS), nullptr);
    ASSERT_NE(Open<COrderHistoryDlg>(WT_ORDER_HISTORY), nullptr);
    ASSERT_NE(Open<CLevel2Dlg>(WT_LEVEL2, kSymbol), nullptr);
    auto* view = Open<CTraderView>(WT_TRADER_VIEW);
    ASSERT_TRUE(view && view->GetSheet());
    // The pages take records once the sheet has shown them.
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{
             view->GetSheet()->GetOrdersPage(), view->GetSheet()->GetExecutionsPage(),
             view->GetSheet()->GetPositionsPage()})
        view->GetSheet()->SetActivePage(page);
    auto* monitor = Open<CRiskMonitorDlg>(WT_RISK_MONITOR);
    ASSERT_NE(monitor, nullptr);
    const auto row = [&](int32_t id) { return TraderRow(monitor, id); };
    ASSERT_TRUE(WaitFor([&] { return row(kLinked) > 0; }, 30000)) << "the monitor listed no trader " << kLinked;

    // The own day: a market order that fills at once in two pieces, and a bid far under the market.
    ASSERT_TRUE(m_client->SendOrder(sessiontest::DayOrder(kSymbol, 1, 1200, 0.0f, 1)));
    ASSERT_TRUE(m_client->SendOrder(sessiontest::DayOrder(kSymbol, 1, 100, 1.0f)));
    ASSERT_TRUE(WaitFor([&] { return m_demo.OrderDesk().OpenOrders().size() == 2 &&
                                     m_demo.OrderDesk().PositionShares(kSymbol) == 1000; }));
    // The rest of the market order fills on the demo's next steps, at the ask; here, by hand.
    float bid = 0, ask = 0, last = 0;
    ASSERT_TRUE(m_demo.Quote(kSymbol, bid, ask, last));
    for (const CMsgOrder& o : m_demo.OrderDesk().OpenOrders())
        if (o.quantity == 1200)
            m_demo.OrderDesk().Fill(o.serverId, 200, ask);
    const auto ownDay = [&] {
        std::vector<CMsgOrder> orders;
        std::vector<CMsgExecution> executions;
        const CLoopbackServer::Bytes frames = m_demo.OrderDesk().DayRecords(0);
        for (size_t at = 0; at + sizeof(CMessage) <= frames.size();) {
            CMessage head;
            std::memcpy(static_cast<void*>(&head), frames.data() + at, sizeof(head));
            if (head.type == M_ORDER) {
                CMsgOrder o;
                std::memcpy(static_cast<void*>(&o), frames.data() + at, sizeof(o));
                orders.push_back(o);
            } else if (head.type == M_EXECUTION) {
                CMsgExecution e;
                std::memcpy(static_cast<void*>(&e), frames.data() + at, sizeof(e));
                executions.push_back(e);
            }
            at += static_cast<size_t>(head.size);
        }
        return Day(orders, executions, {{kSymbol, m_demo.OrderDesk().PositionShares(kSymbol)}},
                   m_demo.OrderDesk().Account(m_client->GetTraderId()));
    };
    ASSERT_TRUE(WaitFor([&] { return m_demo.OrderDesk().OpenOrders().size() == 1 &&
                                     m_demo.OrderDesk().PositionShares(kSymbol) == 1200; }));
    const Rows own = ownDay();
    ASSERT_EQ(own.at("Executions").size(), 2u) << "the own day has two fills";
    std::string shown = Become(own);
    EXPECT_TRUE(shown.empty()) << "the own day before the link:" << shown;

    // Link Account on Carla's row: her day, and nothing of the own.
    const CLoopbackDemoMarket::TRADER_DAY day = m_demo.TraderDay(kLinked);
    ASSERT_EQ(day.executions.size(), 2u);
    ASSERT_EQ(day.positions.size(), 1u);
    CMsgAccount carla;
    carla.sharesTraded = 3000;   // the risk desk's figures of her
    const Rows linked =
        Day(day.orders, day.executions, {{kSymbol, day.positions.front().shares}}, carla);
    LinkTo(monitor, kLinked);
    EXPECT_EQ(m_client->GetTraderId(), kLinked);
    shown = Become(linked);
    EXPECT_TRUE(shown.empty()) << "after Link Account:" << shown;

    // Unlink Account: the own day again, each fill once although the server sends the executions with
    // the link and again for the executions request.
    monitor->OnUnlinkAccount();
    shown = Become(own);
    EXPECT_TRUE(shown.empty()) << "after Unlink Account:" << shown;
    EXPECT_EQ(m_client->GetExecutions().size(), 2u);
    EXPECT_EQ(m_client->GetOpenOrders().size(), 1u);
}

}  // namespace
