// The accounts a trader can trade with on the demo market after Link Account, Unlink Account and a
// relogin: the linked trader's account, then the own list again. Every window that offers accounts
// offers that list (the click sheet, the basket order window, the single order line), whether it was
// open before or opened after; and an order sent after each (the ticket's and the alerts' way through the
// session, the click sheet's Buy, the basket order window's ticker send) reaches the server with that
// account. The demo market is not started: its prices stand still.

#include "tests/session/DayOrder.h"
#include "tests/windows/DemoMarketSession.h"

#include <functional>

#include "marketdata/CBasket.h"
#include "marketdata/CBasketMan.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "windows/RegisterAllWindows.h"
#include "windows/baskets/CBasketOrderDlg.h"
#include "windows/common/WindowTypes.h"
#include "windows/level2/CLevel2Dlg.h"
#include "windows/orderentry/CClickEntry.h"
#include "windows/orderentry/CClickSheet.h"
#include "windows/orderentry/CSingleOrderEntryDlg.h"
#include "windows/orderentry/model/OrderEntryIds.h"

namespace {

using sessiontest::WaitFor;
using Accounts = std::vector<std::string>;

constexpr int32_t kLinked = 103;
constexpr UINT kAccountBox = 1132;   // the account box of every window here

class AccountsAfterLink : public sessiontest::DemoMarketSession {
protected:
    AccountsAfterLink() : DemoMarketSession(RegisterAllWindows, 3) {}

    void SetUp() override
    {
        DemoMarketSession::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(ConnectAndLogIn());
        PROFILE_SETTINGS& s = *m_client->GetSettings();
        s.layout.orderConfirms = 0;
        s.layout.maxBaskets = 10;
        // A basket of one demo symbol for the basket order window's ticker send.
        auto basket = std::make_unique<CBasket>();
        basket->m_strName = "ONE";
        auto shares = std::make_unique<BASKET_SHARES>();
        shares->dQuantity = 100;
        basket->m_mapSymbols["KO"] = std::move(shares);
        m_client->GetBasketStore()->AddBasket(std::move(basket));
    }
    static CComboBox* AccountBox(CWnd* w) { return w ? dynamic_cast<CComboBox*>(w->GetDlgItem(kAccountBox)) : nullptr; }
    static Accounts Offered(CWnd* w)
    {
        Accounts out;
        if (CComboBox* box = AccountBox(w))
            for (int i = 0; i < box->GetCount(); ++i)
                out.push_back(box->GetLBText(i));
        return out;
    }
    CClickEntry* ClickEntry(CLevel2Dlg* level2)
    {
        return level2->ActivateClickSheet(TRUE) ? level2->GetClickSheet()->GetClickEntry() : nullptr;
    }
    // The windows that offer accounts, by name: the ones open all along and new ones.
    std::map<std::string, Accounts> OfferedEverywhere(CLevel2Dlg* level2, CBasketOrderDlg* basket,
                                                      CSingleOrderEntryDlg* single)
    {
        std::map<std::string, Accounts> out;
        out["click sheet"] = Offered(ClickEntry(level2));
        out["basket order"] = Offered(basket);
        out["single order"] = Offered(single);
        return out;
    }
    std::vector<CMsgOrder> Orders() const { return Sent<CMsgOrder>(CONNECTION_ORDER, M_ORDER); }

    // Three orders, one by each road: the session's own (ticket, alerts), the click sheet's Buy and a
    // basket order window's ticker send with the account `account` chosen in its box. The accounts
    // they reached the server with.
    Accounts SendThree(CLevel2Dlg* level2, CBasketOrderDlg* basket, const std::string& account)
    {
        const size_t before = Orders().size();
        EXPECT_TRUE(m_client->SendOrder(sessiontest::DayOrder("KO", 1, 100, 1.00f), false));
        if (CClickEntry* entry = ClickEntry(level2)) {
            auto* type = static_cast<CComboBox*>(entry->GetDlgItem(1413));
            type->SetCurSel(type->FindStringExact(-1, "Limit"));
            entry->SendMessage(WM_COMMAND, MAKEWPARAM(1413, CBN_SELCHANGE), 0);
            entry->SetText(1055, "1.01");
            entry->SetText(1056, "100");
            entry->SendMessage(WM_COMMAND, MAKEWPARAM(1118, BN_CLICKED), 0);
        }
        const auto pick = [&](int id, const std::string& text) {
            CComboBox* c = dynamic_cast<CComboBox*>(basket->GetDlgItem(id));
            c->SetCurSel(c->FindStringExact(-1, text));
            basket->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(CBN_SELCHANGE)), 0);
        };
        pick(CBasketOrderDlg::kSide, "BUY");
        pick(CBasketOrderDlg::kAccount, account);
        pick(CBasketOrderDlg::kBasket, "ONE");
        pick(CBasketOrderDlg::kMethod, "Bid");
        pick(CBasketOrderDlg::kRoundLots, "ODD LOTS");
        basket->SetDlgItemText(CBasketOrderDlg::kQuantity, "1");
        basket->CheckDlgButton(CBasketOrderDlg::kTickerCheck, BST_CHECKED);
        basket->SendMessage(WM_COMMAND, MAKEWPARAM(CBasketOrderDlg::kTickerCheck, BN_CLICKED), 0);
        basket->SetDlgItemText(CBasketOrderDlg::kTicker, "KO");
        EXPECT_TRUE(basket->SendOrder());
        Accounts out;
        if (!WaitFor([&] { return Orders().size() >= before + 3; }))
            return {"only " + std::to_string(Orders().size() - before) + " orders sent"};
        for (size_t i = before; i < Orders().size(); ++i)
            out.push_back(std::string(FieldText(Orders()[i].account)));
        return out;
    }

    CScriptedAnswerer m_answers;   // a refused send says so in a box
};

TEST_F(AccountsAfterLink, EveryWindowOffersAndSendsTheAccountsOfTheLinkTheUnlinkAndARelogin)
{
    const Accounts own{"DEMO-1", "DEMO-2"};
    auto* monitor = Open<CRiskMonitorDlg>(WT_RISK_MONITOR);
    auto* level2 = Open<CLevel2Dlg>(WT_LEVEL2, "KO");
    auto* basket = Open<CBasketOrderDlg>(WT_BASKET_ORDER);
    auto* single = Open<CSingleOrderEntryDlg>(WT_SINGLE_ORDER_ENTRY);
    ASSERT_TRUE(monitor && level2 && basket && single);
    const auto row = [&](int32_t id) { return TraderRow(monitor, id); };
    ASSERT_TRUE(WaitFor([&] { return row(kLinked) > 0; }, 30000)) << "the monitor listed no trader " << kLinked;
    const std::string linked = monitor->TraderGrid().GetItemText(row(kLinked), monitor->GetColumnIndex(RC_ACCOUNT));
    ASSERT_FALSE(linked.empty());
    ASSERT_TRUE(WaitFor([&] { return Offered(ClickEntry(level2)) == own; }))
        << "the login's list: " << ::testing::PrintToString(Offered(ClickEntry(level2)));

    const struct {
        const char* name;
        std::function<void()> act;
        Accounts offered;
    } steps[] = {
        {"Link Account",
         [&] {
             LinkTo(monitor, kLinked);
         },
         {linked}},
        {"Unlink Account", [&] { monitor->OnUnlinkAccount(); }, own},
        {"relogin",
         [&] {
             const size_t requests = Sent<CMsgRequest>(CONNECTION_ORDER, M_REQUEST).size();
             m_server.Drop(0);
             ASSERT_TRUE(WaitFor([&] { return Sent<CMsgRequest>(CONNECTION_ORDER, M_REQUEST).size() > requests; },
                                 60000)) << "no relogin";
         },
         own},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_NO_FATAL_FAILURE(step.act());
        const std::map<std::string, Accounts> expected{
            {"click sheet", step.offered}, {"basket order", step.offered}, {"single order", step.offered}};
        // The windows open all along, and the same kinds opened now.
        EXPECT_TRUE(WaitFor([&] { return OfferedEverywhere(level2, basket, single) == expected; }))
            << "open before: " << ::testing::PrintToString(OfferedEverywhere(level2, basket, single));
        auto* newLevel2 = Open<CLevel2Dlg>(WT_LEVEL2, "KO");
        auto* newBasket = Open<CBasketOrderDlg>(WT_BASKET_ORDER);
        auto* newSingle = Open<CSingleOrderEntryDlg>(WT_SINGLE_ORDER_ENTRY);
        ASSERT_TRUE(newLevel2 && newBasket && newSingle);
        EXPECT_EQ(OfferedEverywhere(newLevel2, newBasket, newSingle), expected) << "opened after";
        // The first account offered is the one the session trades with; a box open before shows it.
        const std::string first = step.offered.front();
        EXPECT_EQ(AccountBox(single)->GetWindowText(), first);
        EXPECT_EQ(AccountBox(ClickEntry(level2))->GetWindowText(), first);
        EXPECT_EQ(SendThree(level2, basket, first), (Accounts{first, first, first}));
        for (CBaseDlg* w : std::initializer_list<CBaseDlg*>{newLevel2, newBasket, newSingle})
            m_client->PostDeleteDialog(w);
        ASSERT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(newSingle); }));
    }
}

}  // namespace
