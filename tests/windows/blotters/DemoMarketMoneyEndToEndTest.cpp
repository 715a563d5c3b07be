// What a newcomer trades on the demo market adds up: a buy and a sell whose price difference is not exact
// in binary show the same loss, to the cent, as Trade P&L and Closed P&L of the trader view, Cl. P/L of
// the positions window and the P&L bar's total; a held position's open P&L follows the price the demo
// marks it at; an order carries the time it was sent. The demo market is stepped by the test, so its
// prices move only when the test says.

#include "BlottersTestSupport.h"

#include <set>

#include "foundation/ClockText.h"
#include "foundation/PriceText.h"
#include "platform/core/CClock.h"
#include "platform/core/CSingleLock.h"
#include "tests/windows/DemoMarketSession.h"
#include "windows/blotters/CPnLBarDlg.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/CTraderViewExecutions.h"
#include "windows/blotters/CTraderViewSheet.h"

namespace blotterstest {
namespace {

class DemoMarketMoney : public sessiontest::DemoMarketSession {
protected:
    DemoMarketMoney() : DemoMarketSession(RegisterWindows_blotters, 7) {}

    void SetUp() override
    {
        DemoMarketSession::SetUp();
        if (HasFatalFailure())
            return;
        FillAtOrderPrice();
        ASSERT_TRUE(ConnectAndLogIn());
        m_client->GetSettings()->layout.trading.defaultAccount = "DEMO-1";
        // The server's marks count: the session marks positions itself only when told to.
        m_client->GetSettings()->layout.trading.pnlCalculation = 0;
    }
    template <class T>
    T* Open(uint32_t type, int32_t storedTab = 0)
    {
        WINDOW_SETTINGS record;
        record.windowId = type;
        record.windowRect = RECT{100, 100, 800, 600};
        record.linkedOpenBookRect.top = storedTab;
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return dynamic_cast<T*>(m_client->FindLastDialog(type));
    }
    void Trade(const char* symbol, int32_t side, float price)
    {
        m_client->SendOrder(DayOrder(symbol, side, 100, price), false);
    }
    // One second of the market: the demo's time message and its marks go out on the fourth step.
    void Second()
    {
        for (int i = 0; i < 4; ++i)
            m_demo.Step();
    }
    static std::string Money(double value)
    {
        std::string text;
        FormatMoney(value, text, 2, false, true);
        return text;
    }
    std::string ExecutionCell(CTraderViewExecutions* page, int row, CTraderViewExecutions::Column column)
    {
        CSingleLock hold(page->PageLock());
        return page->Grid().GetItemText(row, page->ColumnOf(column));
    }
    int Rows(CTraderViewExecutions* page)
    {
        CSingleLock hold(page->PageLock());
        return page->Grid().GetRowCount() - 1;
    }

};

TEST_F(DemoMarketMoney, EveryWindowShowsTheLossOfABuyAndASellToTheCent)
{
    CTraderView* view = Open<CTraderView>(WT_TRADER_VIEW, 1);
    CPositionsDlg* positions = Open<CPositionsDlg>(WT_POSITIONS);
    CPnLBarDlg* bar = Open<CPnLBarDlg>(WT_PNL_BAR);
    ASSERT_TRUE(view && positions && bar);
    CTraderViewExecutions* executions = view->GetSheet()->GetExecutionsPage();
    ASSERT_TRUE(WaitFor([&] { return executions->IsLive(); }));

    struct ROUND_TRIP {
        const char* symbol;
        float buy, sell;
        const char* trade;    // Trade P&L of the sell
        const char* closed;   // the day's closed P&L after it
    } const trips[] = {
        {"MSFT", 439.58f, 439.25f, "-33.00", "-33.00"},
        {"INTC", 10.10f, 10.07f, "-3.00", "-36.00"},
    };
    int rows = 0;
    for (const ROUND_TRIP& t : trips) {
        SCOPED_TRACE(t.symbol);
        Trade(t.symbol, 1, t.buy);
        Trade(t.symbol, 2, t.sell);
        rows += 2;
        ASSERT_TRUE(WaitFor([&] { return Rows(executions) == rows; }));
        // The newest fill is on top.
        EXPECT_EQ(ExecutionCell(executions, 1, CTraderViewExecutions::kTradePnL), t.trade);
        EXPECT_EQ(ExecutionCell(executions, 1, CTraderViewExecutions::kTotalPnL), t.closed);
        const std::string dollars = std::string("$ ") + t.closed;
        EXPECT_TRUE(WaitFor([&] { return view->GetValueBox(CTraderView::kClosedPnL)->GetText() == dollars; }))
            << view->GetValueBox(CTraderView::kClosedPnL)->GetText();
        EXPECT_TRUE(WaitFor([&] { return positions->GetValueBox(4)->GetText() == dollars; }))
            << positions->GetValueBox(4)->GetText();
        const std::string total = std::string("MPL: $") + t.closed;
        EXPECT_TRUE(WaitFor([&] { return bar->GetBoxText(PNL_TOTAL) == total; })) << bar->GetBoxText(PNL_TOTAL);
        EXPECT_EQ(view->GetValueBox(CTraderView::kOpenPnL)->GetText(), "$ 0");
    }
}

TEST_F(DemoMarketMoney, AHeldPositionsOpenPnLFollowsThePriceItIsMarkedAt)
{
    CTraderView* view = Open<CTraderView>(WT_TRADER_VIEW);
    CPnLBarDlg* bar = Open<CPnLBarDlg>(WT_PNL_BAR);
    ASSERT_TRUE(view && bar);
    Trade("KO", 1, 60.00f);
    ASSERT_TRUE(WaitFor([&] { return m_demo.OrderDesk().PositionShares("KO") == 100; }));
    std::set<std::string> seen;
    for (int second = 0; second < 120 && seen.size() < 2; ++second) {
        Second();
        float bid = 0, ask = 0, last = 0;
        ASSERT_TRUE(m_demo.Quote("KO", bid, ask, last));
        const std::string open = Money(100 * (PriceValue(last) - 60.0));
        ASSERT_TRUE(WaitFor([&] { return view->GetValueBox(CTraderView::kOpenPnL)->GetText() == "$ " + open; }))
            << "last " << last << ": " << view->GetValueBox(CTraderView::kOpenPnL)->GetText();
        ASSERT_TRUE(WaitFor([&] { return bar->GetBoxText(PNL_OPEN) == "Exp: $" + open; })) << bar->GetBoxText(PNL_OPEN);
        seen.insert(open);
    }
    EXPECT_EQ(seen.size(), 2u) << "the price never moved";
}

TEST_F(DemoMarketMoney, AnOrderCarriesTheTimeItWasSent)
{
    CTraderView* view = Open<CTraderView>(WT_TRADER_VIEW, 1);
    ASSERT_NE(view, nullptr);
    CTraderViewExecutions* executions = view->GetSheet()->GetExecutionsPage();
    ASSERT_TRUE(WaitFor([&] { return executions->IsLive(); }));
    // The server's time once, then none for a while: the order is sent two seconds later all the same.
    Second();
    ASSERT_TRUE(WaitFor([&] { return g_serverTime.load() != 0; }));
    const int64_t told = g_serverTime.load();
    ASSERT_TRUE(WaitFor([&] { return CClock::Now() >= told + 2; }, 10000));
    const int64_t before = CClock::Now();
    Trade("IBM", 1, 250.00f);
    const int64_t after = CClock::Now();
    ASSERT_TRUE(WaitFor([&] { return Rows(executions) == 1; }));
    const std::vector<CMsgOrder> sent = Sent<CMsgOrder>(CONNECTION_ORDER, M_ORDER);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_GE(sent[0].time, before - 1);
    EXPECT_LE(sent[0].time, after + 1);
    EXPECT_GT(sent[0].time, told) << "stamped with the time of the last time message";
    EXPECT_EQ(ExecutionCell(executions, 1, CTraderViewExecutions::kOrderTime), TraderClockText(sent[0].time));
}

}  // namespace
}  // namespace blotterstest
