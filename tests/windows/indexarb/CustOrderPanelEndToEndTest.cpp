// The index arbitrage window's custom order panels against the loopback server: a basket sent by method
// under one wave id with its shares scaled to the round lot, the wave's row, value and basket order
// record; a symbol without a quote skipped.

#include "tests/windows/indexarb/IndexArbFixture.h"

#include "tests/session/LoopbackSession.h"

#include <map>

#include "marketdata/FormHelpers.h"
#include "marketdata/OrderCodes.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/KeyStroke.h"
#include "session/SessionMessages.h"
#include "tools/CLoopbackOrderDesk.h"
#include "windows/indexarb/model/IndexArbKeys.h"
#include "windows/orderentry/CCustOrderDlg.h"
#include "windows/orderentry/model/CustOrderRules.h"

namespace indexarbtest {
namespace {

using namespace CustOrderIds;
using sessiontest::WaitFor;

class CustOrderPanels : public sessiontest::LoopbackSession {
protected:
    void SetUp() override
    {
        LoopbackSession::SetUp();
        RegisterIndexArbWindow();
        m_desk.Install(m_server);
    }
    void TearDown() override
    {
        if (HasFailure())
            for (const std::string& line : m_folder.LogLines())
                std::cerr << "log: " << line.substr(0, 240) << "\n";
        if (m_client)
            m_client->CloseAllDialogs();
        LoopbackSession::TearDown();
    }
    // Logged in, quotes for the listed legs, the basket in the store and the window open.
    CIndexArbDlg* Start()
    {
        if (!ConnectAndLogIn())
            return nullptr;
        PROFILE_SETTINGS& s = *m_client->GetSettings();
        s.layout.trading.defaultAccount = "ACC1";
        s.layout.basketRoundLot = 100;
        s.layout.maxBaskets = 10;
        s.layout.orderConfirms = 0;
        s.layout.plCalcBuy = "BID";
        for (const char* symbol : {"IBM", "GE", "MSFT"})
            Seed(symbol);
        // Wave ids stay in the process-wide wave sets: a name of its own keeps them from other tests.
        AddStoreBasket(*m_client, "CUSTA", 1.0, "SPX", {{"IBM", 37.5}, {"GE", 50}, {"MSFT", 40}});
        AddStoreBasket(*m_client, "NOQ", 1.0, "SPX", {{"IBM", 100}, {"ZZZ", 100}});
        CIndexArbDlg* w = OpenIndexArb(*m_client);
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
        for (const std::string& line : m_folder.LogLines())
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

    CLoopbackOrderDesk m_desk;
};

TEST_F(CustOrderPanels, APanelSendsTheBasketUnderOneWaveScaledToTheRoundLot)
{
    CIndexArbDlg* w = Start();
    ASSERT_NE(w, nullptr);
    CCustOrderDlg* panel = w->GetCustOrderPanel(0);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsWindowVisible()) << "the Custom view shows the panels";
    Fill(*panel, "CUSTA", "Bid", kBuy, "3");
    PressSend(*panel);
    const std::string wave = panel->GetWaveId();
    ASSERT_EQ(wave.size(), 18u) << wave;
    EXPECT_EQ(wave[9], 'B');

    ASSERT_TRUE(WaitFor([&] { return m_desk.OpenOrders().size() == 3; })) << "the desk reads three orders";
    std::map<std::string, CMsgOrder> bySymbol;
    for (const CMsgOrder& o : m_desk.OpenOrders())
        bySymbol[std::string(o.Symbol())] = o;
    // 3 x 37.5 = 112.5 -> 113 -> 100; 3 x 50 = 150 -> 200 (half goes up); 3 x 40 = 120 -> 100.
    const struct {
        const char* symbol;
        int shares;
        int destination;
    } expected[] = {{"GE", 200, FEED_SDOT}, {"IBM", 100, FEED_SDOT}, {"MSFT", 100, FEED_ARCA}};
    for (const auto& e : expected) {
        ASSERT_EQ(bySymbol.count(e.symbol), 1u) << e.symbol;
        const CMsgOrder& o = bySymbol[e.symbol];
        EXPECT_EQ(o.quantity, e.shares) << e.symbol;
        EXPECT_EQ(o.market, e.destination) << e.symbol;
        EXPECT_EQ(o.orderType, ORDER_TYPE_LIMIT) << e.symbol;
        EXPECT_FLOAT_EQ(o.price, 10.0f) << e.symbol;
        EXPECT_EQ(o.side, 1) << e.symbol;
        EXPECT_EQ(FieldText(o.waveId), wave) << e.symbol;
        EXPECT_EQ(FieldText(o.basketId), "CUSTA") << e.symbol;
        EXPECT_EQ(FieldText(o.account), "ACC1") << e.symbol;
    }
    EXPECT_EQ(LogCount("***** Index Arbitrage -> Custom Order -> Send Button Pressed (CustOrderDlg -> OnSend()) - "
                       "Send Order: BUY 100 of IBM at 10.0000 on SDOT *****"),
              1u);

    // The wave's row (3 baskets) and its value at the bid: 400 shares x 10.
    {
        std::lock_guard hold(w->GetWaveViewList()->m_Items.Lock());
        const CWaveViewListItem* row = w->GetWaveViewList()->FindItem(WaveKey("CUSTA", wave));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->m_nBasketQty, 3);
        EXPECT_NEAR(row->m_dValue, 4000.0, 1e-6);
    }
    CComboBox* waves = w->Combo(CIndexArbDlg::kWaveCombo);
    ASSERT_GE(waves->GetCurSel(), 0);
    EXPECT_EQ(waves->GetLBText(waves->GetCurSel()), wave) << "the window selects the wave just sent";

    // The basket order record: the last leg for the number of baskets.
    CBasketMan* store = m_client->GetBasketStore();
    std::lock_guard hold(store->Lock());
    auto record = store->m_mapWaveOrders.find(JoinWithBang("CUSTA", wave));
    ASSERT_NE(record, store->m_mapWaveOrders.end());
    EXPECT_EQ(record->second->Symbol(), "MSFT");
    EXPECT_EQ(record->second->quantity, 3);
}

TEST_F(CustOrderPanels, ALegWithoutAQuoteOrSharesIsSkippedAndTheRestGoes)
{
    CIndexArbDlg* w = Start();
    ASSERT_NE(w, nullptr);
    CCustOrderDlg* panel = w->GetCustOrderPanel(2);
    ASSERT_NE(panel, nullptr);
    Fill(*panel, "NOQ", "Ask", kBuy, "1");
    PressSend(*panel);
    ASSERT_TRUE(WaitFor([&] { return m_desk.OpenOrders().size() == 1; }));
    EXPECT_EQ(m_desk.OpenOrders()[0].Symbol(), "IBM");
    EXPECT_FLOAT_EQ(m_desk.OpenOrders()[0].price, 10.01f);
    // Priced once for the leg and once more for the basket order record.
    EXPECT_GE(LogCount("Failed to get Level 1 quote information for symbol ZZZ"), 1u);

    // One basket of 40 shares rounds to nothing with a lot of 100.
    AddStoreBasket(*m_client, "SMALL", 1.0, "SPX", {{"GE", 40}});
    Fill(*panel, "SMALL", "Bid", kBuy, "1");
    PressSend(*panel);
    EXPECT_EQ(LogCount("INFO: order 40 of GE rounded to zero; order not sent"), 1u);
    PumpMessages(100);
    EXPECT_EQ(m_desk.OpenOrders().size(), 1u);
}

}  // namespace
}  // namespace indexarbtest
