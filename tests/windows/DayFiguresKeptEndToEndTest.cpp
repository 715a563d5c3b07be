// The day's figures on the demo market outlive whatever ends the session's view of them: a day with a
// symbol traded flat (two round trips at a loss), one held long and one held short shows the same shares
// traded, closed P&L and open P&L, to the cent, in the positions window, the trader view and the P&L bar
// after a program restart (a new session), a relogin (the server drops the connections) and a link to
// another trader and back. The server sends the day again after each; the figures are the day's, not
// those of the session since. The demo market is not started: its prices stand still.

#include "tests/session/DayOrder.h"
#include "tests/windows/DemoMarketSession.h"

#include <cmath>
#include <functional>

#include "foundation/PriceText.h"
#include "windows/RegisterAllWindows.h"
#include "windows/blotters/CPnLBarDlg.h"
#include "windows/blotters/CPositionsDlg.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/model/PnLBarColumns.h"
#include "windows/common/WindowTypes.h"

namespace {

using sessiontest::WaitFor;

// Shares traded, closed P&L and open P&L as each window writes them.
struct DAY_FIGURES {
    std::string positions[3];
    std::string traderView[3];
    std::string pnlBar[3];

    bool operator==(const DAY_FIGURES&) const = default;
    std::string Text() const
    {
        std::string out;
        for (const auto& [name, texts] : {std::pair{"Positions", positions}, std::pair{"Trader View", traderView},
                                          std::pair{"P&L bar", pnlBar}})
            out += std::string("\n  ") + name + ": [" + texts[0] + "] [" + texts[1] + "] [" + texts[2] + "]";
        return out;
    }
};

class DayFiguresKept : public sessiontest::DemoMarketSession {
protected:
    DayFiguresKept() : DemoMarketSession(RegisterAllWindows, 3) {}

    void SetUp() override
    {
        DemoMarketSession::SetUp();
        if (HasFatalFailure())
            return;
        FillAtOrderPrice();
        ASSERT_NO_FATAL_FAILURE(LogInAndOpen());
    }

    // A login, and the three windows of the day's figures.
    void LogInAndOpen()
    {
        ASSERT_TRUE(ConnectAndLogIn());
        PROFILE_SETTINGS& s = *m_client->GetSettings();
        s.layout.trading.defaultAccount = "DEMO-1";
        // The server's marks count: the session marks positions itself only when told to.
        s.layout.trading.pnlCalculation = 0;
        m_positions = Open<CPositionsDlg>(WT_POSITIONS);
        m_view = Open<CTraderView>(WT_TRADER_VIEW);
        m_bar = Open<CPnLBarDlg>(WT_PNL_BAR);
        ASSERT_TRUE(m_positions && m_view && m_bar);
    }

    DAY_FIGURES Shown()
    {
        DAY_FIGURES f;
        // Positions boxes: Power, In Open, Total, Open, Cl. P/L, Op. P/L.
        f.positions[0] = m_positions->GetValueBox(2)->GetText();
        f.positions[1] = m_positions->GetValueBox(4)->GetText();
        f.positions[2] = m_positions->GetValueBox(5)->GetText();
        f.traderView[0] = m_view->GetValueBox(CTraderView::kTotal)->GetText();
        f.traderView[1] = m_view->GetValueBox(CTraderView::kClosedPnL)->GetText();
        f.traderView[2] = m_view->GetValueBox(CTraderView::kOpenPnL)->GetText();
        f.pnlBar[0] = m_bar->GetBoxText(PNL_SHARES);
        f.pnlBar[1] = m_bar->GetBoxText(PNL_TOTAL);
        f.pnlBar[2] = m_bar->GetBoxText(PNL_OPEN);
        return f;
    }

    // A buy or sell of 100 at a price `offset` from the symbol's last, filled at once.
    void Trade(const char* symbol, int32_t side, float price)
    {
        ASSERT_TRUE(m_client->SendOrder(sessiontest::DayOrder(symbol, side, 100, price), false));
    }
    float Last(const char* symbol)
    {
        float bid = 0, ask = 0, last = 0;
        EXPECT_TRUE(m_demo.Quote(symbol, bid, ask, last));
        return last;
    }
    static std::string Money(double value)
    {
        std::string text;
        FormatMoney(value, text, 2, false, true);
        return text;
    }

    // Waits for the windows to show `expected`; what they showed when they did not.
    std::string Become(const DAY_FIGURES& expected)
    {
        DAY_FIGURES now;
        if (WaitFor([&] { now = Shown(); return now == expected; }, 60000))
            return std::string();
        return now.Text() + "\n expected:" + expected.Text();
    }

    // The server's link to the monitor's row of a trader, then the own trader again.
    void LinkAndUnlink()
    {
        auto* monitor = Open<CRiskMonitorDlg>(WT_RISK_MONITOR);
        ASSERT_NE(monitor, nullptr);
        const auto row = [&](int32_t id) { return TraderRow(monitor, id); };
        ASSERT_TRUE(WaitFor([&] { return row(kLinked) > 0; }, 30000)) << "the monitor listed no trader " << kLinked;
        const int32_t own = m_client->GetTraderId();
        LinkTo(monitor, kLinked);
        ASSERT_EQ(m_client->GetTraderId(), kLinked);
        // The linked trader's day is shown before the link is undone.
        ASSERT_TRUE(WaitFor([&] {
            return m_view->GetValueBox(CTraderView::kTotal)->GetText() != m_before.traderView[0];
        }, 30000)) << "the link did not show the linked trader's day";
        monitor->OnUnlinkAccount();
        ASSERT_EQ(m_client->GetTraderId(), own);
    }

    static constexpr int32_t kLinked = 103;
    CPositionsDlg* m_positions = nullptr;
    CTraderView* m_view = nullptr;
    CPnLBarDlg* m_bar = nullptr;
    DAY_FIGURES m_before;
};

TEST_F(DayFiguresKept, FlatLongAndShortSymbolsKeepTheDaysFiguresThroughARestartAReloginAndALink)
{
    // Two round trips of MSFT at a loss that floats hold a hair off (439.58 / 439.25); KO bought and IBM
    // sold short away from their last prices, so both are held at an open profit.
    for (int trip = 0; trip < 2; ++trip) {
        ASSERT_NO_FATAL_FAILURE(Trade("MSFT", 1, 439.58f));
        ASSERT_NO_FATAL_FAILURE(Trade("MSFT", 2, 439.25f));
    }
    const float ko = Last("KO") - 0.37f, ibm = Last("IBM") + 0.21f;
    ASSERT_NO_FATAL_FAILURE(Trade("KO", 1, ko));
    ASSERT_NO_FATAL_FAILURE(Trade("IBM", 3, ibm));
    ASSERT_TRUE(WaitFor([&] { return m_demo.OrderDesk().PositionShares("IBM") == -100; }));
    ASSERT_EQ(m_demo.OrderDesk().PositionShares("MSFT"), 0);

    const CMsgAccount day = m_demo.OrderDesk().Account(m_client->GetTraderId());
    ASSERT_EQ(day.sharesTraded, 600);
    const double open = 100 * (PriceValue(Last("KO")) - PriceValue(ko)) + 100 * (PriceValue(ibm) - PriceValue(Last("IBM")));
    ASSERT_EQ(Money(day.closedProfit), "-66.00");
    ASSERT_EQ(Money(day.openProfit), Money(open));
    m_before.positions[0] = m_before.traderView[0] = "600";
    m_before.pnlBar[0] = "S: 600";
    m_before.positions[1] = m_before.traderView[1] = "$ -66.00";
    m_before.positions[2] = m_before.traderView[2] = "$ " + Money(open);
    m_before.pnlBar[1] = "MPL: $" + Money(day.closedProfit + day.openProfit);
    m_before.pnlBar[2] = "Exp: $" + Money(open);
    std::string shown = Become(m_before);
    ASSERT_TRUE(shown.empty()) << "the day as traded:" << shown;

    const struct {
        const char* name;
        std::function<void()> end;
    } ends[] = {
        {"program restart",
         [&] {
             m_client->Disconnect();
             m_client.reset();
             m_client = std::make_unique<Client>(nullptr);
             ASSERT_TRUE(m_client->Init()) << m_client->GetLastError();
             ASSERT_NO_FATAL_FAILURE(LogInAndOpen());
         }},
        {"relogin",
         [&] {
             const size_t requests = Sent<CMsgRequest>(CONNECTION_ORDER, M_REQUEST).size();
             m_server.Drop(0);
             ASSERT_TRUE(WaitFor([&] { return Sent<CMsgRequest>(CONNECTION_ORDER, M_REQUEST).size() > requests; },
                                 60000)) << "no relogin";
         }},
        {"link then unlink", [&] { LinkAndUnlink(); }},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        ASSERT_NO_FATAL_FAILURE(end.end());
        shown = Become(m_before);
        EXPECT_TRUE(shown.empty()) << "after the " << end.name << ":" << shown;
    }
}

}  // namespace
