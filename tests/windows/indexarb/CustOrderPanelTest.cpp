// The index arbitrage window's custom order panels on stand-in facets, with no session: the checks and
// refusals that send nothing; the slots, the Ctrl+Tab ring and a deleted basket.

#include "tests/windows/indexarb/IndexArbStandIns.h"

#include <iostream>

#include "platform/core/VirtualKeys.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/KeyStroke.h"
#include "session/SessionMessages.h"
#include "windows/indexarb/model/IndexArbKeys.h"
#include "windows/orderentry/CCustOrderDlg.h"
#include "windows/orderentry/model/CustOrderRules.h"
#include "tests/platform/ui/PumpWait.h"

namespace indexarbtest {
namespace {

using namespace CustOrderIds;

using uitest::WaitFor;

class CustOrderPanelTest : public IndexArbOnFacets {
protected:
    void TearDown() override
    {
        if (HasFailure())
            for (const std::string& line : m_boxes.log.Lines())
                std::cerr << "log: " << line.substr(0, 240) << "\n";
        IndexArbOnFacets::TearDown();
    }
    // The profile, the baskets in the store and the window open on its Custom view.
    CIndexArbDlg* Start()
    {
        PROFILE_SETTINGS& s = Profile();
        s.layout.trading.defaultAccount = "ACC1";
        s.layout.basketRoundLot = 100;
        s.layout.maxBaskets = 10;
        s.layout.orderConfirms = 0;
        s.layout.plCalcBuy = "BID";
        // Wave ids stay in the process-wide wave sets: a name of its own keeps them from other tests.
        AddStoreBasket("CUSTA", 1.0, "SPX", {{"IBM", 37.5}, {"GE", 50}, {"MSFT", 40}});
        AddStoreBasket("NOQ", 1.0, "SPX", {{"IBM", 100}, {"ZZZ", 100}});
        CIndexArbDlg* w = Open();
        if (w)
            w->SendMessage(WM_COMMAND, kBtnCustom, 0);
        return w;
    }
    // Fills a panel: basket and method by text, side radio, number of baskets.
    static void Fill(CCustOrderDlg& p, const std::string& basket, const std::string& method, UINT side,
                     const std::string& count)
    {
        p.FillBasketCombo();
        p.Combo(kBasket)->SetCurSel(basket.empty() ? -1 : p.Combo(kBasket)->FindStringExact(-1, basket));
        p.Combo(kMethod)->SetCurSel(method.empty() ? -1 : p.Combo(kMethod)->FindStringExact(-1, method));
        for (UINT id : {kBuy, kSell, kCover, kShort})
            p.CheckDlgButton(static_cast<int>(id), id == side ? BST_CHECKED : BST_UNCHECKED);
        p.SetDlgItemText(static_cast<int>(kBaskets), count);
    }
    static void PressSend(CCustOrderDlg& p) { p.SendMessage(WM_COMMAND, MAKEWPARAM(kSend, BN_CLICKED), 0); }
    size_t LogCount(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& line : m_boxes.log.Lines())
            n += line.find(text) != std::string::npos;
        return n;
    }
    static std::vector<std::string> Boxes(const CScriptedAnswerer& answers)
    {
        std::vector<std::string> out;
        for (const ModalQuestion& q : answers.Asked())
            if (q.kind == ModalKind::MessageBox)
                out.push_back(q.caption + ": " + q.text);
        return out;
    }
};

TEST_F(CustOrderPanelTest, RefusalsSendNothing)
{
    CIndexArbDlg* w = Start();
    ASSERT_NE(w, nullptr);
    CCustOrderDlg* panel = w->GetCustOrderPanel(1);
    ASSERT_NE(panel, nullptr);
    const struct {
        const char* basket;
        const char* method;
        const char* count;
        const char* box;
        const char* log;
    } rows[] = {
        {"", "Bid", "1", "Custom Order: Please select a valid basket",
         "User error: no basket selected in custom order dialog order attempt."},
        {"CUSTA", "", "1", "Custom Order: Please select a valid Method",
         "User error: no Method selected in custom order dialog order attempt."},
        {"CUSTA", "Bid", "", "Custom Order: Please enter a valid Quantity",
         "User error: zero or negative quantity in custom order dialog order attempt."},
        {"CUSTA", "Bid", "-2", "Custom Order: Please enter a valid Quantity",
         "User error: zero or negative quantity in custom order dialog order attempt."},
        {"CUSTA", "Bid", "11", "Custom Order: Number of baskets cannot exceed 10", "Number of baskets cannot exceed 10"},
        // Counts no box can carry: refused whole, never cut to 32 bits (4294967297 would have been 1).
        {"CUSTA", "Bid", "4294967297",
         "Custom Order: Quantity must be a whole number from -100,000,000 to 100,000,000.", nullptr},
        // No number at all (no field takes an exponent): the class library's integer reading gives 0.
        {"CUSTA", "Bid", "1e39", "Custom Order: Please enter a valid Quantity",
         "User error: zero or negative quantity in custom order dialog order attempt."},
        {"CUSTA", "MOC", "1", "New Order: Reject basket for invalid order type for NASDAQ symbols.", nullptr},
        {"CUSTA", "MOO", "1", "New Order: Reject basket for invalid order type for NASDAQ symbols.", nullptr},
    };
    for (const auto& r : rows) {
        CScriptedAnswerer answers;
        Fill(*panel, r.basket, r.method, kSell, r.count);
        const size_t logged = r.log ? LogCount(r.log) : 0;
        PressSend(*panel);
        EXPECT_EQ(Boxes(answers), std::vector<std::string>{r.box}) << r.count;
        if (r.log) {
            EXPECT_EQ(LogCount(r.log), logged + 1) << r.log;
        }
    }

    // Declining the confirmation: nothing goes, the log says so.
    Profile().layout.orderConfirms = 1;
    {
        CScriptedAnswerer answers;
        answers.PushResult(IDNO);
        Fill(*panel, "CUSTA", "Shave Bid", kShort, "2");
        PressSend(*panel);
        const std::vector<ModalQuestion> asked = answers.Asked();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].caption, "Basket Order");
        EXPECT_EQ(asked[0].text, "You are about to SHORT 2 of CUSTA using SHAVE BID.\n\nDo you wish to continue?");
        EXPECT_EQ(LogCount("Order to SHORT 2 of CUSTA using SHAVE BID cancelled by user at confirm prompt."), 1u);
    }
    // The basket went from the store after its entry was chosen: looked up by name, it is not found.
    Profile().layout.orderConfirms = 0;
    {
        CScriptedAnswerer answers;
        Fill(*panel, "NOQ", "Bid", kBuy, "1");
        CBasketMan* store = &m_market.Store();
        CBasket* gone = nullptr;
        {
            std::lock_guard hold(store->Lock());
            gone = store->FindBasket("NOQ");
        }
        ASSERT_TRUE(store->DeleteBasket(gone));
        PressSend(*panel);
        EXPECT_EQ(Boxes(answers),
                  std::vector<std::string>{"Custom Order: Internal error: contact Corvantis technical support immediately."});
    }
    EXPECT_TRUE(m_boxes.orders.Orders().empty()) << "no order went to the session";
}

TEST_F(CustOrderPanelTest, SlotsRoundTripCtrlTabRingsAndADeletedBasketLeavesTheCombos)
{
    PROFILE_SETTINGS& s = Profile();
    AddStoreBasket("ABC", 1.0, "SPX", {{"IBM", 10}});
    AddStoreBasket("XYZ", 1.0, "SPX", {{"GE", 10}});
    s.layout.quickBaskets[2] = QUICK_BASKET{"ab", "mid", "short", 4, ""};
    s.layout.quickBaskets[1] = QUICK_BASKET{"xyz", "Shave A", "cover", 0, ""};
    CIndexArbDlg* w = Open();
    ASSERT_NE(w, nullptr);
    CCustOrderDlg* p2 = w->GetCustOrderPanel(1);
    CCustOrderDlg* p3 = w->GetCustOrderPanel(2);
    ASSERT_TRUE(p2 && p3);
    EXPECT_EQ(p3->GetSlot(), 3);
    EXPECT_EQ(p3->Combo(kBasket)->GetLBText(p3->Combo(kBasket)->GetCurSel()), "ABC") << "found by its beginning";
    EXPECT_EQ(p3->Combo(kMethod)->GetLBText(p3->Combo(kMethod)->GetCurSel()), "Midpoint");
    EXPECT_EQ(p3->GetSide(), kCustSideShort);
    EXPECT_EQ(p3->GetDlgItemText(static_cast<int>(kBaskets)), "4");
    EXPECT_EQ(p2->GetSide(), kCustSideCover);
    EXPECT_EQ(p2->GetDlgItemText(static_cast<int>(kBaskets)), "") << "0 baskets shows nothing";
    EXPECT_EQ(w->GetCustOrderPanel(0)->GetSide(), kCustSideBuy) << "an empty slot starts on buy";

    // Ctrl+Tab in the third panel's basket combo: the first panel's basket combo takes the focus.
    w->SendMessage(WM_COMMAND, kBtnCustom, 0);
    w->SetForegroundWindow();
    ASSERT_TRUE(WaitFor([&] {
        p3->Combo(kBasket)->SetFocus();
        return CWnd::GetFocus() == p3->Combo(kBasket);
    }, 5000));
    KeyStroke tab = MakeKeyStroke(VK_TAB);
    tab.leftCtrl = true;
    p3->Combo(kBasket)->DeliverKeyStroke(tab);
    EXPECT_TRUE(WaitFor([&] { return CWnd::GetFocus() == w->GetCustOrderPanel(0)->Combo(kBasket); }, 5000));
    // Enter in the number of baskets moves to Send; in the method combo to the next control.
    CCustOrderDlg* p1 = w->GetCustOrderPanel(0);
    ASSERT_TRUE(WaitFor([&] {
        p1->GetDlgItem(static_cast<int>(kBaskets))->SetFocus();
        return CWnd::GetFocus() == p1->GetDlgItem(static_cast<int>(kBaskets));
    }, 5000));
    p1->GetDlgItem(static_cast<int>(kBaskets))->DeliverKeyStroke(MakeKeyStroke(VK_RETURN));
    EXPECT_TRUE(WaitFor([&] { return CWnd::GetFocus() == p1->GetDlgItem(static_cast<int>(kSend)); }, 5000));
    EXPECT_TRUE(m_boxes.orders.Orders().empty()) << "Enter sends nothing";
    // A window that is not one of the three is ignored.
    w->FocusNextCustOrderPanel(w, static_cast<int>(kBasket));

    // A deleted basket leaves the panel whose selection it was.
    w->PostMessage(WM_BASKET_DELETED, 0, std::make_unique<std::string>("XYZ"));
    ASSERT_TRUE(WaitFor([&] { return p2->Combo(kBasket)->GetCurSel() == -1; }));
    EXPECT_EQ(p3->Combo(kBasket)->GetCurSel(), p3->Combo(kBasket)->FindStringExact(-1, "ABC"));

    // The slots are stored when the window goes.
    p3->SetDlgItemText(static_cast<int>(kBaskets), "7");
    p3->CheckDlgButton(static_cast<int>(kShort), BST_UNCHECKED);
    p3->CheckDlgButton(static_cast<int>(kSell), BST_CHECKED);
    w->DestroyWindow();   // frees it
    const QUICK_BASKET& slot = s.layout.quickBaskets[2];
    EXPECT_EQ(slot.basketName, "ABC");
    EXPECT_EQ(slot.type, "Midpoint");
    EXPECT_EQ(slot.side, "SELL");
    EXPECT_EQ(slot.quantity, 7u);
    EXPECT_EQ(s.layout.quickBaskets[1].basketName, "") << "its basket went";
}

}  // namespace
}  // namespace indexarbtest
