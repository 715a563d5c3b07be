// The trader's figures on the demo market, window beside window: round trips of a basket symbol whose
// gains and losses a cut would get wrong (60.00 and 45.00 summed from floats a hair short, 0.995 and
// -0.005 on the half cent) show, after each trip, the day's closed P&L the test works out from the
// prices in the trader view, the positions window, the P&L bar, the basket order entry, the index
// arbitrage window and the risk monitor (in whole dollars), and every fill shows the position it
// leaves. Trader Information opened from the risk monitor shows each demo trader as the monitor lists
// him. The demo market is not started: its prices stand still and the test's orders fill at their own
// prices.

#include "tests/session/DayOrder.h"
#include "tests/windows/DemoMarketSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "foundation/PriceText.h"
#include "marketdata/BasketTime.h"
#include "marketdata/CBasketMan.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Resources.h"
#include "windows/RegisterAllWindows.h"
#include "windows/baskets/COrderEntryBasket.h"
#include "windows/baskets/model/BasketColumns.h"
#include "windows/blotters/CExecutionList.h"
#include "windows/blotters/CExecutionsDlg.h"
#include "windows/blotters/CPnLBarDlg.h"
#include "windows/blotters/CPositionsDlg.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/model/ExecutionRows.h"
#include "windows/blotters/model/PnLBarColumns.h"
#include "windows/common/WindowTypes.h"
#include "windows/indexarb/CIndexArbDlg.h"
#include "windows/indexarb/model/IndexArbIds.h"
#include "windows/risk/CRiskMonitorDlg.h"
#include "windows/risk/CRiskTraderInfo.h"
#include "windows/risk/model/RiskColumns.h"

namespace {

using sessiontest::WaitFor;

constexpr const char* kBasket = "DEMO";
constexpr const char* kSymbol = "MSFT";

// Money the way a trader reads it, from a sum in ten-thousandths of a dollar (the finest a price has):
// to the cent, halves away from zero.
std::string Cents(int64_t tenThousandths)
{
    const int64_t magnitude = tenThousandths < 0 ? -tenThousandths : tenThousandths;
    const int64_t cents = (magnitude + 50) / 100;
    char text[48];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", tenThousandths < 0 && cents != 0 ? "-" : "",
                  static_cast<long long>(cents / 100), static_cast<long long>(cents % 100));
    return text;
}

// The risk monitor's whole dollars: "$106", a loss "($3)".
std::string Dollars(int64_t tenThousandths)
{
    const int64_t magnitude = tenThousandths < 0 ? -tenThousandths : tenThousandths;
    const std::string whole = std::to_string((magnitude + 5000) / 10000);
    return tenThousandths < 0 && whole != "0" ? "($" + whole + ")" : "$" + whole;
}

class DemoMarketFigures : public sessiontest::DemoMarketSession {
protected:
    DemoMarketFigures() : DemoMarketSession(RegisterAllWindows, 7) {}

    void SetUp() override
    {
        DemoMarketSession::SetUp();
        if (HasFatalFailure())
            return;
        std::ifstream file(ResourcePath("dialogs/170-index-arbitrage.dlg"));
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_TRUE(RegisterDialogTemplates(text.str()));
        m_demo.ListSupervisor();
        FillAtOrderPrice();
        auto basket = std::make_unique<CBasket>();
        basket->m_strName = kBasket;
        basket->m_dRatio = 1;
        basket->m_strIndex = CLoopbackDemoMarket::DemoIndex();
        basket->m_dtExpiration = GetBasketStartTime().DateOnly();
        basket->AddSymbol(kSymbol, 500);
        m_client->GetBasketStore()->AddBasket(std::move(basket));
        ASSERT_TRUE(ConnectAndLogIn());
        m_client->GetSettings()->layout.trading.defaultAccount = "DEMO-1";
        // The server's marks count: the session marks positions itself only when told to.
        m_client->GetSettings()->layout.trading.pnlCalculation = 0;
    }
    void Trade(int32_t side, int32_t shares, float price, const char* wave)
    {
        auto order = sessiontest::DayOrder(kSymbol, side, shares, price);
        SetField(order->basketId, kBasket);
        SetField(order->waveId, wave);
        m_client->SendOrder(std::move(order), false);
    }
    // The risk monitor's row of a trader, 0 while it has none.
    static int RiskRow(CRiskMonitorDlg* w, int32_t id)
    {
        return std::max(0, TraderRow(w, id));
    }
    static std::string RiskCell(CRiskMonitorDlg* w, int32_t id, int column)
    {
        const int row = RiskRow(w, id);
        return row > 0 ? w->TraderGrid().GetItemText(row, w->GetColumnIndex(column)) : std::string();
    }

};

TEST_F(DemoMarketFigures, EveryWindowShowsTheDaysClosedPnLOfEachRoundTripToTheCent)
{
    CTraderView* view = Open<CTraderView>(WT_TRADER_VIEW);
    CPositionsDlg* positions = Open<CPositionsDlg>(WT_POSITIONS);
    CPnLBarDlg* bar = Open<CPnLBarDlg>(WT_PNL_BAR);
    CExecutionsDlg* executions = Open<CExecutionsDlg>(WT_EXECUTIONS);
    COrderEntryBasket* entry = Open<COrderEntryBasket>(WT_BASKET_ENTRY);
    CIndexArbDlg* arbitrage = Open<CIndexArbDlg>(WT_INDEX_ARB);
    CRiskMonitorDlg* risk = Open<CRiskMonitorDlg>(WT_RISK_MONITOR);
    ASSERT_TRUE(view && positions && bar && executions && entry && arbitrage && risk);
    entry->AddSymbol(kSymbol, 0, 0);
    const int32_t self = m_client->GetTraderId();
    ASSERT_TRUE(WaitFor([&] { return RiskRow(risk, self) > 0; }, 30000)) << "the monitor lists the trader himself";

    struct TRIP {
        float buy, sell;
        int32_t shares;
    } const trips[] = {
        {100.00f, 100.60f, 100},   // +60.00: 100.6f is 100.5999984
        {70.00f, 70.45f, 100},     // +45.00: 70.45f is 70.4499969
        {20.00f, 20.005f, 199},    // +0.995: the day's 105.995 reads 106.00
        {20.00f, 19.995f, 1},      // -0.005: back to 105.99
    };
    int64_t closed = 0;   // ten-thousandths of a dollar
    size_t fills = 0;
    for (const TRIP& t : trips) {
        closed += t.shares * (std::llround(static_cast<double>(t.sell) * 10000.0) -
                              std::llround(static_cast<double>(t.buy) * 10000.0));
        const std::string money = Cents(closed);
        SCOPED_TRACE(money);
        Trade(1, t.shares, t.buy, "103000123B1");
        Trade(2, t.shares, t.sell, "103000124S1");
        fills += 2;
        ASSERT_TRUE(WaitFor([&] { return executions->GetList()->GetItemCount() == static_cast<int>(fills); }));
        // The newest fill on top: the sell leaves the position flat, the buy had opened it.
        const std::vector<CMsgExecution> rows = executions->GetList()->CopyRows();
        EXPECT_EQ(ExecutionCells(rows[0])[7], "0");
        EXPECT_EQ(ExecutionCells(rows[1])[7], std::to_string(t.shares));

        const struct {
            const char* window;
            std::function<std::string()> shown;
            std::string expected;
        } figures[] = {
            {"trader view", [&] { return view->GetValueBox(CTraderView::kClosedPnL)->GetText(); }, "$ " + money},
            {"positions", [&] { return positions->GetValueBox(4)->GetText(); }, "$ " + money},
            {"P&L bar", [&] { return bar->GetBoxText(PNL_TOTAL); }, "MPL: $" + money},
            {"basket order entry", [&] { return entry->GetRowCellText(basket::kColClosePnL, kSymbol); }, money},
            {"index arbitrage", [&] { return arbitrage->GetBoxText(kBoxTotalPL); }, money},
            {"risk monitor", [&] { return RiskCell(risk, self, RC_CLOSED_PNL); }, Dollars(closed)},
        };
        for (const auto& f : figures)
            EXPECT_TRUE(WaitFor([&] { return f.shown() == f.expected; }, 20000))
                << f.window << ": " << f.shown() << ", not " << f.expected;
    }
    EXPECT_EQ(Cents(closed), "105.99");
}

TEST_F(DemoMarketFigures, TraderInformationShowsEachTraderAsTheMonitorListsHim)
{
    CRiskMonitorDlg* risk = Open<CRiskMonitorDlg>(WT_RISK_MONITOR);
    ASSERT_NE(risk, nullptr);
    const int32_t self = m_client->GetTraderId();
    const std::vector<int32_t> traders = {101, 102, 103, 104, 105, self};
    ASSERT_TRUE(WaitFor([&] {
        for (int32_t id : traders)
            if (RiskRow(risk, id) == 0 || RiskCell(risk, id, RC_TRADER_NAME).empty())
                return false;
        return true;
    }, 30000));
    const char* const kAllowTrade[] = {"Disable", "Enable", "Enable Test"};   // the dialog's items in order
    for (int32_t id : traders) {
        const std::string name = RiskCell(risk, id, RC_TRADER_NAME);
        SCOPED_TRACE(name);
        // The listed opening equity is the trader's balance: "$50,000" reads 50000.00.
        std::string equity;
        for (char c : RiskCell(risk, id, RC_OPENING_EQUITY))
            if (c >= '0' && c <= '9')
                equity += c;
        const int row = RiskRow(risk, id);
        risk->TraderGrid().SetSelectedRange(row, 0, row, risk->TraderGrid().GetColumnCount() - 1);
        risk->OnTraderInformation();
        CRiskTraderInfo* info = risk->TraderInfoSlot();
        ASSERT_NE(info, nullptr);
        // The monitor links its traders one after the other: the dialog fills in when the trader's
        // limits come, if they come after it opened.
        EXPECT_TRUE(WaitFor([&] { return info->HasRecord(); }, 30000));
        EXPECT_EQ(info->GetDlgItemText(CRiskTraderInfo::kNameId), name);
        EXPECT_EQ(info->GetDlgItemText(CRiskTraderInfo::kFieldIds[RL_BALANCE]), equity + ".00");
        const int item = info->ReadForm().allowTradeItem;
        ASSERT_GE(item, 0);
        EXPECT_EQ(kAllowTrade[item], RiskCell(risk, id, RC_ALLOW_TRADE));
        EXPECT_EQ(info->GetDlgItemText(CRiskTraderInfo::kLoginId), RiskCell(risk, id, RC_LOGIN));
    }
}

}  // namespace
