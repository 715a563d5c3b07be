// The "New Order" window on stand-in facets (no session): its controls as the check boxes and lists leave
// them, a deleted basket, and the refusals that send nothing.

#include "tests/windows/baskets/BasketsStandIns.h"

#include "marketdata/CBasketWaveSetMap.h"
#include "platform/ui/CComboBox.h"
#include "protocol/OrderRecords.h"
#include "windows/baskets/CBasketOrderDlg.h"

namespace basketstest {
namespace {

// The store facets with the sending side: the trader's accounts, and the orders the window sends.
class CBasketOrderFacets final : public CBasketStoreFacets, public sessiontest::COrdersStandIn {
public:
    void GetAccountList(std::vector<std::string>& out) const override { out = {"ACC1", "ACC2"}; }
    void GetDefaultAccount(std::string& out) const override { out = profile.layout.trading.defaultAccount; }
    bool SendOrder(std::unique_ptr<CMsgOrder> order, bool, int, bool, bool) override
    {
        sent.push_back(*order);
        return true;
    }

    SESSION_FACETS Facets()
    {
        SESSION_FACETS facets = CBasketStoreFacets::Facets();
        facets.orders = this;
        return facets;
    }

    std::vector<CMsgOrder> sent;
};

class BasketOrderDlg : public BasketsOnFacets {
protected:
    void SetUp() override
    {
        BasketsOnFacets::SetUp();
        PROFILE_SETTINGS& s = m_facets.profile;
        s.layout.trading.defaultAccount = "ACC1";
        s.layout.maxBaskets = 10;
        s.layout.orderConfirms = 0;
        s.layout.plCalcBuy = "ASK";
        s.layout.plCalcSell = "BID";
    }
    CBasketOrderDlg* OpenOrder() { return Open<CBasketOrderDlg>(m_facets.Facets(), WT_BASKET_ORDER); }
    CBasketMan& Store() { return *m_facets.GetBasketStore(); }
    // A basket put into the store as loading would (any number of symbols).
    void AddBasket(const std::string& name, const std::vector<std::pair<std::string, double>>& shares)
    {
        auto basket = std::make_unique<CBasket>();
        basket->m_strName = name;
        for (const auto& [symbol, perBasket] : shares) {
            auto record = std::make_unique<BASKET_SHARES>();
            record->dQuantity = perBasket;
            basket->m_mapSymbols[symbol] = std::move(record);
        }
        Store().AddBasket(std::move(basket));
    }
    static CComboBox* ComboOf(CWnd* w, int id) { return dynamic_cast<CComboBox*>(w->GetDlgItem(id)); }
    static void Pick(CBasketOrderDlg* w, int id, const std::string& text, UINT notice)
    {
        CComboBox* c = ComboOf(w, id);
        c->SetCurSel(c->FindStringExact(-1, text));
        w->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(notice)), 0);
    }
    static void Check(CBasketOrderDlg* w, int id, bool on)
    {
        w->CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
        Press(*w, id);
    }
    static bool Enabled(CWnd* w, int id) { return w->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // The form for a basket send: side, account, basket, method and quantity.
    static void FillForm(CBasketOrderDlg* w, const std::string& side, const std::string& basket,
                         const std::string& method, int quantity, const std::string& lots = "ODD LOTS")
    {
        Pick(w, CBasketOrderDlg::kSide, side, CBN_SELCHANGE);
        Pick(w, CBasketOrderDlg::kAccount, "ACC1", CBN_SELCHANGE);
        Pick(w, CBasketOrderDlg::kBasket, basket, CBN_SELCHANGE);
        Pick(w, CBasketOrderDlg::kMethod, method, CBN_SELCHANGE);
        Pick(w, CBasketOrderDlg::kRoundLots, lots, CBN_SELCHANGE);
        w->SetDlgItemText(CBasketOrderDlg::kQuantity, std::to_string(quantity));
    }
    std::vector<std::string> LogStartingWith(const std::string& text) const
    {
        std::vector<std::string> out;
        for (const std::string& line : m_facets.Log())
            if (line.rfind(text, 0) == 0)
                out.push_back(line);
        return out;
    }

    CBasketOrderFacets m_facets;
};

TEST_F(BasketOrderDlg, ControlsFollowTheChecksAndLists)
{
    AddBasket("IDX", {{"IBM", 100}});
    CBasketOrderDlg* w = OpenOrder();
    ASSERT_NE(w, nullptr);
    using D = CBasketOrderDlg;
    // Opened with the profile's defaults: "Basket" checked, nothing selected, quantity "0".
    EXPECT_EQ(w->IsDlgButtonChecked(D::kBasketCheck), static_cast<UINT>(BST_CHECKED));
    for (int id : {D::kBasket, D::kSide, D::kMethod, D::kRoundLots})
        EXPECT_LT(ComboOf(w, id)->GetCurSel(), 0) << id;
    EXPECT_EQ(w->GetDlgItemText(D::kQuantity), "0");
    for (int id : {D::kTicker, D::kMarketMaker, D::kWave, D::kDirectPlus})
        EXPECT_FALSE(Enabled(w, id)) << id;
    EXPECT_TRUE(Enabled(w, D::kPriceAdjust));

    // Methods: the price adjustment and Direct+.
    struct MethodCase {
        const char* method;
        bool adjust;
        bool directPlus;
    };
    for (const MethodCase& c : {MethodCase{"Shave Bid", false, false}, MethodCase{"Last", true, true},
                                MethodCase{"MOC", true, false}}) {
        Pick(w, D::kMethod, c.method, CBN_SELCHANGE);
        EXPECT_EQ(Enabled(w, D::kPriceAdjust), c.adjust) << c.method;
        EXPECT_EQ(Enabled(w, D::kPriceSpin), c.adjust) << c.method;
        EXPECT_EQ(Enabled(w, D::kDirectPlus), c.directPlus) << c.method;
    }

    // The control-state table.
    Pick(w, D::kBasket, "IDX", CBN_SELCHANGE);
    EXPECT_TRUE(Enabled(w, D::kAsWave));
    EXPECT_TRUE(Enabled(w, D::kSide));
    EXPECT_FALSE(Enabled(w, D::kWave));
    Check(w, D::kAsWave, true);
    EXPECT_TRUE(Enabled(w, D::kWave));
    EXPECT_FALSE(Enabled(w, D::kSide));
    Check(w, D::kBasketCheck, false);
    EXPECT_FALSE(Enabled(w, D::kBasket));
    EXPECT_FALSE(Enabled(w, D::kAsWave));
    EXPECT_EQ(w->IsDlgButtonChecked(D::kAsWave), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_FALSE(Enabled(w, D::kWave));
    EXPECT_TRUE(Enabled(w, D::kSide));
    Check(w, D::kBasketCheck, true);
    EXPECT_TRUE(Enabled(w, D::kAsWave));
    Check(w, D::kTickerCheck, true);
    EXPECT_TRUE(Enabled(w, D::kTicker));
    EXPECT_TRUE(Enabled(w, D::kMarketMaker));
    Check(w, D::kTickerCheck, false);
    EXPECT_FALSE(Enabled(w, D::kTicker));

    // A wave id carries its side in its tenth character; the empty entry keeps the side list.
    {
        // The wave ids live as long as the program: those other tests of this program sent are dropped.
        std::lock_guard<CCriticalSection> lock(Store().Lock());
        g_basketWaveSets.GetWaveSet("IDX").clear();
        AddBasketWave("IDX", "093000123SABCDEFGH");
    }
    Pick(w, D::kSide, "BUY", CBN_SELCHANGE);
    w->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(D::kWave), static_cast<WORD>(CBN_DROPDOWN)), 0);
    ASSERT_EQ(ComboOf(w, D::kWave)->GetCount(), 2);
    Pick(w, D::kWave, "093000123SABCDEFGH", CBN_SELCHANGE);
    EXPECT_EQ(w->GetSide(), 2);
    EXPECT_EQ(ComboOf(w, D::kSide)->GetLBText(ComboOf(w, D::kSide)->GetCurSel()), "SELL");
    Pick(w, D::kWave, "", CBN_SELCHANGE);
    EXPECT_EQ(w->GetSide(), 0);
    EXPECT_EQ(ComboOf(w, D::kSide)->GetLBText(ComboOf(w, D::kSide)->GetCurSel()), "SELL");

    // Esc leaves the window open.
    w->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(CBaseDlg::IsLiveObject(w));
}

TEST_F(BasketOrderDlg, ADeletedBasketLeavesTheListOnlyWhenSelected)
{
    AddBasket("ALPHA", {{"IBM", 100}});
    AddBasket("BETA", {{"GE", 100}});
    CBasketOrderDlg* w = OpenOrder();
    ASSERT_NE(w, nullptr);
    Pick(w, CBasketOrderDlg::kBasket, "ALPHA", CBN_SELCHANGE);
    // A listed basket that is not selected stays until the list is filled again.
    // The posted payload's owner frees the name; here the test keeps it.
    std::string beta = "BETA", alpha = "ALPHA";
    w->SendMessage(WM_BASKET_DELETED, 0, reinterpret_cast<LPARAM>(&beta));
    EXPECT_EQ(ComboOf(w, CBasketOrderDlg::kBasket)->GetCount(), 2);
    w->SendMessage(WM_BASKET_DELETED, 0, reinterpret_cast<LPARAM>(&alpha));
    EXPECT_EQ(ComboOf(w, CBasketOrderDlg::kBasket)->GetCount(), 1);
    EXPECT_LT(ComboOf(w, CBasketOrderDlg::kBasket)->GetCurSel(), 0);
    EXPECT_FALSE(Enabled(w, CBasketOrderDlg::kAsWave));
}

TEST_F(BasketOrderDlg, RefusalsSendNothing)
{
    AddBasket("IDX", {{"IBM", 100}, {"MSFT", 100}});
    CBasketOrderDlg* w = OpenOrder();
    ASSERT_NE(w, nullptr);

    // Too many baskets: the message names the limit, the log the quantity.
    m_facets.profile.layout.maxBaskets = 1;
    FillForm(w, "BUY", "IDX", "Last", 3);
    EXPECT_FALSE(w->SendOrder());
    EXPECT_EQ(m_answers.Messages().back(), "New Order: Quantity cannot exceed 1 for basket trades");
    EXPECT_EQ(LogStartingWith("Order attempted exceeding maximum basket limit; number specified was 3 baskets.").size(), 1u);

    // The confirmation answered No.
    m_facets.profile.layout.maxBaskets = 10;
    m_facets.profile.layout.orderConfirms = 1;
    w->SetDlgItemText(CBasketOrderDlg::kQuantity, "2");
    m_answers.boxes.push_back(IDNO);
    EXPECT_FALSE(w->SendOrder());
    EXPECT_EQ(m_answers.asked.back().text, "You are about to BUY 2 of IDX using LAST.\n\nDo you wish to continue?");
    EXPECT_EQ(m_answers.asked.back().style & 0xF00u, static_cast<UINT>(MB_DEFBUTTON2));
    EXPECT_EQ(LogStartingWith("Order to BUY 2 of IDX using LAST cancelled by user at confirm prompt.").size(), 1u);
    m_facets.profile.layout.orderConfirms = 0;

    // A ticker the basket does not hold.
    Check(w, CBasketOrderDlg::kTickerCheck, true);
    w->SetDlgItemText(CBasketOrderDlg::kTicker, "GE");
    EXPECT_FALSE(w->SendOrder());
    EXPECT_EQ(m_answers.Messages().back(), "New Order: Please enter a ticker symbol that exists in selected basket.");
    Check(w, CBasketOrderDlg::kTickerCheck, false);

    // MOO with a NASDAQ symbol in the basket.
    Pick(w, CBasketOrderDlg::kMethod, "MOO", CBN_SELCHANGE);
    EXPECT_FALSE(w->SendOrder());
    EXPECT_EQ(m_answers.Messages().back(), "New Order: Reject basket for invalid order type for NASDAQ symbols.");

    // A basket deleted from the store after it was listed is looked up by name, not through the list.
    {
        std::lock_guard<CCriticalSection> lock(Store().Lock());
        Store().DeleteBasket(Store().FindBasket("IDX"));
    }
    Pick(w, CBasketOrderDlg::kMethod, "Last", CBN_SELCHANGE);
    EXPECT_FALSE(w->SendOrder());
    EXPECT_EQ(m_answers.Messages().back(), "New Order: Internal error: contact Corvantis technical support immediately.");
    EXPECT_TRUE(m_facets.sent.empty());
}

}  // namespace
}  // namespace basketstest
