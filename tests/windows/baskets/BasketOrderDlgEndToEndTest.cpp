// The "New Order" window against the loopback server: whole baskets sent as waves (what reaches the order desk, the wave records,
// the index arbitrage window and the slippage history), with refusals, rejects, a symbol whose data never
// comes, and an order connection lost in the middle of a wave.

#include "tests/windows/baskets/BasketsFixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

#include "marketdata/CBasketWaveSetMap.h"
#include "marketdata/COrderSlippagePriceHistory.h"
#include "marketdata/FormHelpers.h"
#include "marketdata/OrderCodes.h"
#include "protocol/OrderRecords.h"
#include "tools/CLoopbackBasketDesk.h"
#include "tools/CLoopbackOrderDesk.h"
#include "windows/baskets/CBasketOrderDlg.h"

namespace basketstest {
namespace {

// The index arbitrage window as the wave senders see it: it keeps what it is told.
class CWaveViewStandIn : public sessiontest::CTestWindow, public IIndexArbitrage {
public:
    using CTestWindow::CTestWindow;
    void AddBasketName(const std::string&) override {}
    void SelectBasket(const std::string& basket, const std::string& wave) override
    {
        told.push_back("SelectBasket " + basket + " " + wave);
    }
    bool AddWaveEntry(const std::string& basket, const std::string&, int side, int quantity) override
    {
        told.push_back("AddWaveEntry " + basket + " " + std::to_string(side) + " " + std::to_string(quantity));
        return refuseAfter < 0 || entries++ < refuseAfter;
    }
    void AddWaveValue(const std::string& basket, const std::string&, double amount) override
    {
        told.push_back("AddWaveValue " + basket);
        values.push_back(amount);
    }
    std::vector<std::string> told;
    std::vector<double> values;
    int refuseAfter = -1;
    int entries = 0;
};

class BasketOrderDlgTest : public BasketsSession {
protected:
    void SetUp() override
    {
        BasketsSession::SetUp();
        if (HasFatalFailure())
            return;
        m_orders.Install(m_server);
        m_symbols.Install(m_server);
        m_server.SetLoginAccounts("ACC1~ACC2");
        ASSERT_TRUE(ConnectAndLogIn());
        PROFILE_SETTINGS& s = *m_client->GetSettings();
        s.layout.trading.defaultAccount = "ACC1";
        s.layout.maxBaskets = 10;
        s.layout.orderConfirms = 0;
        s.layout.plCalcBuy = "ASK";
        s.layout.plCalcSell = "BID";
    }
    void TearDown() override
    {
        if (m_client) {
            m_client->CloseAllDialogs();
            WaitFor([&] { return m_client->GetOpenWindowCount() == 0; });
        }
        BasketsSession::TearDown();
    }

    CBasketOrderDlg* OpenOrder() { return Open<CBasketOrderDlg>(WT_BASKET_ORDER); }
    CWaveViewStandIn* OpenWaveView()
    {
        RegisterWindowMaker(WT_INDEX_ARB, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& s, int a) -> CBaseDlg* {
            return new CWaveViewStandIn(facets, s, a);
        });
        return Open<CWaveViewStandIn>(WT_INDEX_ARB);
    }
    // A basket put into the store as loading would (any number of symbols).
    void AddBasket(const std::string& name, const std::vector<std::pair<std::string, double>>& shares, bool drm = false)
    {
        auto basket = std::make_unique<CBasket>();
        basket->m_strName = name;
        for (const auto& [symbol, perBasket] : shares) {
            auto record = std::make_unique<BASKET_SHARES>();
            record->dQuantity = perBasket;
            record->dDRMShares = drm ? perBasket : 0;
            basket->m_mapSymbols[symbol] = std::move(record);
        }
        Store().AddBasket(std::move(basket));
    }
    void Quote(const std::string& symbol, float bid, float ask, float last)
    {
        CLoopbackBasketDesk::SYMBOL data;
        data.bid = bid;
        data.ask = ask;
        data.last = last;
        data.lastShares = 100;
        m_symbols.SetSymbol(symbol, data);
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
    std::vector<CMsgOrder> SentOrders() const { return Sent<CMsgOrder>(CONNECTION_ORDER, M_ORDER); }
    // The message center (the session's stand-in) keeps the status texts.
    sessiontest::CTestWindow* OpenMessageCenter() { return Open<sessiontest::CTestWindow>(WT_MESSAGE_CENTER); }
    bool StatusShown(sessiontest::CTestWindow* center, const std::string& text)
    {
        return WaitFor([&] {
            for (const std::string& t : center->Texts())
                if (t == text)
                    return true;
            return false;
        });
    }

    CLoopbackOrderDesk m_orders;
    CLoopbackBasketDesk m_symbols;
};

TEST_F(BasketOrderDlgTest, ABasketGoesOutAsOneWaveAndIsRecorded)
{
    Quote("IBM", 25.00f, 25.20f, 25.1299f);
    Quote("MSFT", 30.00f, 30.10f, 30.05f);
    Quote("GE", 11.00f, 11.02f, 11.01f);
    AddBasket("IDX", {{"IBM", 150}, {"MSFT", 12}, {"GE", 11}});
    CWaveViewStandIn* view = OpenWaveView();
    ASSERT_NE(view, nullptr);
    sessiontest::CTestWindow* center = OpenMessageCenter();
    ASSERT_NE(center, nullptr);
    CBasketOrderDlg* w = OpenOrder();
    ASSERT_NE(w, nullptr);
    FillForm(w, "BUY", "IDX", "Last", 3, "25");
    w->SetDlgItemText(CBasketOrderDlg::kPriceAdjust, "0.05");
    EXPECT_TRUE(w->SendOrder());
    ASSERT_TRUE(WaitFor([&] { return SentOrders().size() >= 3; }));

    const std::string wave = w->GetWaveId();
    ASSERT_EQ(wave.size(), 18u);
    EXPECT_EQ(wave[9], 'B');
    std::map<std::string, CMsgOrder> bySymbol;
    for (const CMsgOrder& o : SentOrders())
        bySymbol[std::string(o.Symbol())] = o;
    ASSERT_EQ(bySymbol.size(), 3u);
    // In lots of 25: 450 stays, 36 and 33 go down to 25.
    EXPECT_EQ(bySymbol["IBM"].quantity, 450);
    EXPECT_EQ(bySymbol["MSFT"].quantity, 25);
    EXPECT_EQ(bySymbol["GE"].quantity, 25);
    // Listed IBM: last cut to cents plus the adjustment; NASDAQ MSFT keeps its last.
    EXPECT_FLOAT_EQ(bySymbol["IBM"].price, 25.17f);
    EXPECT_EQ(bySymbol["IBM"].market, DEST_SDOT);
    EXPECT_FLOAT_EQ(bySymbol["MSFT"].price, 30.10f);
    EXPECT_EQ(bySymbol["MSFT"].market, DEST_ARCA);
    for (const auto& [symbol, o] : bySymbol) {
        EXPECT_EQ(FieldText(o.basketId), "IDX") << symbol;
        EXPECT_EQ(FieldText(o.waveId), wave) << symbol;
        EXPECT_EQ(FieldText(o.account), "ACC1") << symbol;
        EXPECT_EQ(o.side, 1) << symbol;
        EXPECT_EQ(o.orderType, ORDER_TYPE_LIMIT) << symbol;
        EXPECT_EQ(o.timeInForce, TIF_DAY) << symbol;
    }
    EXPECT_TRUE(StatusShown(center, "Sent Order: BUY 450 of IBM (Basket IDX)"));

    // The wave view got the basket and wave, the quantity once and the value at the ask.
    ASSERT_GE(view->told.size(), 5u);
    EXPECT_EQ(view->told[0], "SelectBasket IDX " + wave);
    EXPECT_EQ(view->told[1], "AddWaveEntry IDX 1 3");
    EXPECT_EQ(view->told[2], "AddWaveEntry IDX 1 0");
    EXPECT_EQ(view->told[3], "AddWaveEntry IDX 1 0");
    const double value = 450 * 25.20 + 25 * 30.10 + 25 * 11.02;
    EXPECT_EQ(view->told[4], "AddWaveValue IDX");
    ASSERT_EQ(view->values.size(), 1u);
    EXPECT_NEAR(view->values[0], value, 0.01);
    EXPECT_EQ(w->GetPriceSource(), 1);

    // The store: the wave set, the value record and one template under basket!wave.
    {
        std::lock_guard<CCriticalSection> lock(Store().Lock());
        EXPECT_EQ(g_basketWaveSets.GetWaves("IDX").count(wave), 1u);
        CBasket* basket = Store().FindBasket("IDX");
        ASSERT_NE(basket, nullptr);
        EXPECT_NE(basket->FindEffectivePrice(wave), nullptr);
        auto it = Store().m_mapWaveOrders.find(JoinWithBang("IDX", wave));
        ASSERT_NE(it, Store().m_mapWaveOrders.end());
        EXPECT_EQ(it->second->quantity, 3);
        EXPECT_EQ(FieldText(it->second->account), "");
    }
    // The slippage history holds each order's shares once; the template added none.
    COrderSlippagePriceHistory* history = m_client->GetSlippageHistory();
    history->WaitForSaves();
    EXPECT_EQ(history->GetShares("IBM", wave), 450);
    EXPECT_EQ(history->GetShares("GE", wave), 25);
    EXPECT_EQ(history->GetShares("MSFT", wave), 25);  // the last symbol, which the template is priced from
    EXPECT_FALSE(w->HasSlippageBatch());

    // A slice "As Wave:" keeps the wave: no new id, the view grows by the new quantity.
    view->told.clear();
    const size_t waves = g_basketWaveSets.GetWaves("IDX").size();
    Check(w, CBasketOrderDlg::kAsWave, true);
    w->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(CBasketOrderDlg::kWave), static_cast<WORD>(CBN_DROPDOWN)), 0);
    Pick(w, CBasketOrderDlg::kWave, wave, CBN_SELCHANGE);
    // One basket: GE's 11 shares round to zero in lots of 25, so that order fails and the others go.
    w->SetDlgItemText(CBasketOrderDlg::kQuantity, "1");
    EXPECT_FALSE(w->SendOrder());
    ASSERT_TRUE(WaitFor([&] { return SentOrders().size() >= 5; }));
    EXPECT_EQ(LogLinesStartingWith("INFO: order 11 of GE rounded to zero; order not sent").size(), 1u);
    EXPECT_TRUE(StatusShown(center, "Failed Order: BUY GE (Basket IDX)"));
    EXPECT_EQ(w->GetWaveId(), wave);
    ASSERT_FALSE(view->told.empty());
    EXPECT_EQ(view->told[0], "AddWaveEntry IDX 1 1");
    {
        std::lock_guard<CCriticalSection> lock(Store().Lock());
        EXPECT_EQ(g_basketWaveSets.GetWaves("IDX").size(), waves);
        EXPECT_EQ(Store().m_mapWaveOrders.find(JoinWithBang("IDX", wave))->second->quantity, 1);
    }
}

TEST_F(BasketOrderDlgTest, ATickerOfTheBasketGoesAloneAndItsPricesOutliveTheWindow)
{
    Quote("IBM", 25.00f, 25.20f, 25.10f);
    AddBasket("IDX", {{"IBM", 100}, {"GE", 100}});
    CBasketOrderDlg* w = OpenOrder();
    ASSERT_NE(w, nullptr);
    FillForm(w, "SELL", "IDX", "Bid", 300);
    Check(w, CBasketOrderDlg::kTickerCheck, true);
    w->SetDlgItemText(CBasketOrderDlg::kTicker, "IBM");
    w->SetDlgItemText(CBasketOrderDlg::kMarketMaker, "NITE");
    EXPECT_TRUE(w->SendOrder());
    ASSERT_TRUE(WaitFor([&] { return SentOrders().size() == 1; }));
    const CMsgOrder o = SentOrders()[0];
    EXPECT_EQ(o.Symbol(), "IBM");
    EXPECT_EQ(o.quantity, 300);
    EXPECT_EQ(o.side, 2);
    EXPECT_FLOAT_EQ(o.price, 25.00f);
    EXPECT_EQ(FieldText(o.basketId), "IDX");
    EXPECT_EQ(FieldText(o.destination), "NITE");
    const std::string wave = w->GetWaveId();
    EXPECT_EQ(wave.size(), 18u);
    // A ticker send keeps its slippage entry for the next basket send; closing the window saves it.
    EXPECT_TRUE(w->HasSlippageBatch());
    w->OnCloseButton();
    ASSERT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(w); }));
    m_client->GetSlippageHistory()->WaitForSaves();
    EXPECT_EQ(m_client->GetSlippageHistory()->GetShares("IBM", wave), 300);
    // The account shown at closing is the next window's.
    EXPECT_EQ(m_client->GetSettings()->layout.trading.lastAccount, "ACC1");
}

// The Price Adj and the Quantity go out as typed or not at all: a text its field cannot take is refused
// on screen naming the field, and nothing is sent.
TEST_F(BasketOrderDlgTest, PriceAdjAndQuantityGoOutAsTypedOrNotAtAll)
{
    Quote("IBM", 25.00f, 25.20f, 25.10f);
    AddBasket("IDX", {{"IBM", 100}, {"GE", 100}});
    const struct {
        const char* adjust;
        const char* quantity;
        const char* refused;   // the field named, nullptr: sent
        float price;
        int shares;
    } cases[] = {
        {"1234.5", "300", nullptr, 1259.5f, 300},
        {"-0.25", "1000", nullptr, 24.75f, 1000},
        {"1,234.5", "300", nullptr, 1259.5f, 300},   // a price field takes back the separators it shows
        // A share field takes digits alone: no separator, no exponent, never the 1 of "1,000".
        {"0", "1,000", "Quantity", 0, 0},
        {"0", "2e2", "Quantity", 0, 0},
        {"99999999999", "300", "Price Adjust", 0, 0},
        {"1e39", "300", "Price Adjust", 0, 0},
        {"inf", "300", "Price Adjust", 0, 0},
        {"0", "99999999999", "Quantity", 0, 0},
        {"0", "1e39", "Quantity", 0, 0},
        {"0", "inf", "Quantity", 0, 0},
        {"0", "12.5", "Quantity", 0, 0},
    };
    CBasketOrderDlg* w = OpenOrder();
    ASSERT_NE(w, nullptr);
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.adjust) + " / " + c.quantity);
        FillForm(w, "SELL", "IDX", "Bid", 1);
        Check(w, CBasketOrderDlg::kTickerCheck, true);
        w->SetDlgItemText(CBasketOrderDlg::kTicker, "IBM");
        w->SetDlgItemText(CBasketOrderDlg::kPriceAdjust, c.adjust);
        w->SetDlgItemText(CBasketOrderDlg::kQuantity, c.quantity);
        m_answers.asked.clear();
        const BOOL result = w->SendOrder();
        if (c.refused) {
            EXPECT_FALSE(result);
            const std::vector<std::string> said = m_answers.Messages();
            ASSERT_EQ(said.size(), 1u);
            EXPECT_NE(said[0].find(std::string(c.refused) + " must be"), std::string::npos) << said[0];
            continue;
        }
        EXPECT_TRUE(result);
        ++sent;
        ASSERT_TRUE(WaitFor([&] { return SentOrders().size() == sent; }));
        EXPECT_FLOAT_EQ(SentOrders().back().price, c.price);
        EXPECT_EQ(SentOrders().back().quantity, c.shares);
    }
    EXPECT_EQ(SentOrders().size(), sent) << "a refused field sends nothing";
}

TEST_F(BasketOrderDlgTest, AnOrderTheSessionRefusesIsReportedFailed)
{
    Quote("IBM", 25.00f, 25.20f, 25.10f);
    Quote("GE", 11.00f, 11.02f, 11.01f);
    AddBasket("HUGE", {{"IBM", 200000000}, {"GE", 100}});
    sessiontest::CTestWindow* center = OpenMessageCenter();
    ASSERT_NE(center, nullptr);
    CBasketOrderDlg* w = OpenOrder();
    ASSERT_NE(w, nullptr);
    FillForm(w, "BUY", "HUGE", "Midpoint", 1);
    // Direct+ is checked but disabled for Midpoint: the route stays ARCA.
    w->CheckDlgButton(CBasketOrderDlg::kDirectPlus, BST_CHECKED);
    EXPECT_TRUE(w->SendOrder()) << "the send waits for the two symbols' first quotes";
    ASSERT_TRUE(WaitFor([&] { return !w->IsAwaitingQuotes(); }));
    EXPECT_FALSE(w->GetLastSendResult());
    ASSERT_TRUE(WaitFor([&] { return SentOrders().size() == 1; }));
    EXPECT_EQ(SentOrders()[0].Symbol(), "GE");
    EXPECT_EQ(SentOrders()[0].market, DEST_ARCA);
    EXPECT_TRUE(StatusShown(center, "Failed Order: BUY IBM (Basket HUGE)"));
    EXPECT_TRUE(StatusShown(center, "Sent Order: BUY 100 of GE (Basket HUGE)"));
    EXPECT_FALSE(center->HasText("Sent Order: BUY 200000000 of IBM (Basket HUGE)"));
}

TEST_F(BasketOrderDlgTest, AHundredsStrongBasketWithRejectsAndAHeldBackSymbol)
{
    const std::vector<std::string> universe = m_symbols.AddUniverse(300);
    std::vector<std::pair<std::string, double>> shares;
    for (const std::string& s : universe)
        shares.emplace_back(s, 100);
    AddBasket("BIG", shares);
    const std::set<std::string> rejected = {universe[5], universe[77], universe[250]};
    const std::string held = universe[123];
    m_symbols.HoldBack(held);
    m_orders.SetRule([&](const CMsgOrder& o) {
        return CLoopbackOrderDesk::Answer(0, rejected.count(std::string(o.Symbol())) != 0);
    });
    sessiontest::CTestWindow* center = OpenMessageCenter();
    ASSERT_NE(center, nullptr);
    CBasketOrderDlg* w = OpenOrder();
    ASSERT_NE(w, nullptr);
    FillForm(w, "SELL", "BIG", "Bid", 1);
    // One symbol never comes: the send waits its bound for it, then that order fails, so the send
    // reports FALSE, and the rest go out.
    EXPECT_TRUE(w->SendOrder());
    ASSERT_TRUE(WaitFor([&] { return !w->IsAwaitingQuotes(); }, 30000));
    EXPECT_FALSE(w->GetLastSendResult());
    ASSERT_TRUE(WaitFor([&] { return SentOrders().size() >= 299; }, 30000));
    const std::vector<CMsgOrder> sent = SentOrders();
    EXPECT_EQ(sent.size(), 299u);
    std::set<std::string> symbols;
    for (const CMsgOrder& o : sent) {
        symbols.insert(std::string(o.Symbol()));
        EXPECT_EQ(FieldText(o.waveId), w->GetWaveId());
        EXPECT_EQ(FieldText(o.basketId), "BIG");
    }
    EXPECT_EQ(symbols.size(), 299u);
    EXPECT_EQ(symbols.count(held), 0u);
    EXPECT_EQ(LogLinesStartingWith("Subscribe timed out for symbol " + held + ".").size(), 1u);
    EXPECT_TRUE(StatusShown(center, "Failed Order: SELL " + held + " (Basket BIG)"));
    EXPECT_TRUE(StatusShown(center, "No quote within 5000 ms for 1 of 300 symbols of BIG; their orders are not sent: " + held));
    // The rejects reach the session; the other orders stay open at the desk.
    ASSERT_TRUE(WaitFor([&] { return m_orders.OpenOrders().size() == 296; }));
}

// A wave of 500 symbols none of which the cache holds: the window subscribes them at once and sends
// the wave when their first quotes are in, while the interface thread goes on. Its longest stall (the
// send call, or any gap between two turns of its loop) is printed, not asserted.
TEST_F(BasketOrderDlgTest, AColdWaveOfFiveHundredLeavesTheInterfaceThreadRunning)
{
    const std::vector<std::string> universe = m_symbols.AddUniverse(500);
    std::vector<std::pair<std::string, double>> shares;
    for (const std::string& s : universe)
        shares.emplace_back(s, 100);
    AddBasket("COLD", shares);
    CBasketOrderDlg* w = OpenOrder();
    ASSERT_NE(w, nullptr);
    FillForm(w, "BUY", "COLD", "Bid", 1);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    EXPECT_TRUE(w->SendOrder());
    Clock::duration longest = Clock::now() - last;
    const Clock::duration sendCall = longest;
    last = Clock::now();
    ASSERT_TRUE(WaitFor([&] {
        const auto now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
        return SentOrders().size() >= 500;
    }, 60000));
    EXPECT_FALSE(w->IsAwaitingQuotes());
    EXPECT_TRUE(w->GetLastSendResult());
    using ms = std::chrono::duration<double, std::milli>;
    std::printf("[ figure ] 500 cold symbols: send call %.1f ms, longest interface-thread stall %.1f ms\n",
                ms(sendCall).count(), ms(longest).count());
    RecordProperty("longest_stall_ms", static_cast<int>(ms(longest).count()));
    // A second send while none waits goes at once: every symbol is in the cache now.
    EXPECT_TRUE(w->SendOrder());
    EXPECT_FALSE(w->IsAwaitingQuotes());
    ASSERT_TRUE(WaitFor([&] { return SentOrders().size() >= 1000; }, 60000));
}

// Two addresses: the order connection of the first goes away in the middle of a wave.
class BasketOrderFailoverTest : public BasketOrderDlgTest {
protected:
    std::vector<int> ListeningAddresses() const override { return {1, 2}; }
};

TEST_F(BasketOrderFailoverTest, AnOrderConnectionLostMidWaveSendsNoOrderTwice)
{
    m_client->SetFailoverSpacing(10);
    const std::vector<std::string> universe = m_symbols.AddUniverse(300);
    std::vector<std::pair<std::string, double>> shares;
    for (const std::string& s : universe)
        shares.emplace_back(s, 100);
    AddBasket("BIG", shares);
    sessiontest::CTestWindow* center = OpenMessageCenter();
    ASSERT_NE(center, nullptr);
    CBasketOrderDlg* w = OpenOrder();
    ASSERT_NE(w, nullptr);
    FillForm(w, "BUY", "BIG", "Ask", 1);
    // Once a hundred orders were read, the first address stops listening and its connections drop.
    std::atomic<bool> cutDone{false};
    std::thread cut([&] {
        m_server.WaitFor([&] { return m_server.ReceivedCount(CONNECTION_ORDER, M_ORDER) >= 100; }, 30000);
        for (int kind : {CONNECTION_DATA, CONNECTION_ORDER, CONNECTION_CHART})
            m_server.StopListening(Address(1), m_ports[kind]);
        m_server.Drop(0);
        cutDone.store(true);
    });
    // The wave goes out from the interface thread once the symbols' first quotes are in.
    w->SendOrder();
    WaitFor([&] { return cutDone.load(); }, 60000);
    cut.join();
    ASSERT_TRUE(WaitFor([&] { return m_server.AcceptCount(Address(2)) > 0 && m_client->IsLoggedIn(); }, 30000));
    // Every symbol's order is read, or the trader is told it failed, or (an order written into the
    // connection as it went) the session logged it as written; none is read twice.
    std::map<std::string, int> read;
    std::vector<std::string> unaccounted;
    const bool settled = WaitFor([&] {
        read.clear();
        for (const CMsgOrder& o : SentOrders())
            ++read[std::string(o.Symbol())];
        const std::vector<std::string> log = m_folder.LogLines();
        unaccounted.clear();
        for (const std::string& symbol : universe) {
            if (read[symbol] > 0 || center->HasText("Failed Order: BUY " + symbol + " (Basket BIG)"))
                continue;
            const std::string written = "<== Order: BUY 100 " + symbol + " @";
            if (std::none_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(written, 0) == 0; }))
                unaccounted.push_back(symbol);
        }
        return unaccounted.empty();
    }, 30000);
    EXPECT_TRUE(settled) << unaccounted.size() << " orders neither read, failed nor written, e.g. " << unaccounted.front();
    size_t readOnce = 0;
    for (const auto& [symbol, count] : read) {
        EXPECT_LE(count, 1) << symbol;
        readOnce += count == 1;
    }
    EXPECT_GE(readOnce, 100u);
}

}  // namespace
}  // namespace basketstest
