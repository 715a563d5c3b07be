// The basket order entry window on stand-in facets (no session): a new window's shape, the price
// adjustment box and its step buttons on the selected rows, and a panel number no row can carry. Quotes
// reach the window as the session hands them over: into the stock cache, then to the window.

#include "tests/windows/baskets/BasketsStandIns.h"
#include "tests/windows/orderentry/OrderEntryStandIns.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "platform/ui/CScriptedAnswerer.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "windows/baskets/COrderEntryBasket.h"

namespace basketstest {
namespace {

using namespace basket;

// The facets the window is made from: the profile and log of CBasketFacets, the orders it sends, the
// stock cache it prices from and the symbols it subscribes; no imbalances and no positions.
class CBasketEntryFacets final : public CBasketFacets,
                                 public sessiontest::CMarketDataStandIn,
                                 public sessiontest::CRecordsStandIn {
public:
    // As the session does: the window registered, then its copy of the cached snapshot taken.
    BOOL Subscribe(const std::string& symbol, CBaseDlg*, int, int, const std::function<void()>& copySnapshot) override
    {
        subscribed.push_back(symbol);
        if (copySnapshot)
            copySnapshot();
        return TRUE;
    }
    std::shared_ptr<CStockCache> GetStockCacheRef() const override { return cache; }
    bool FindImbalance(const std::string&, CMsgImbalanceRec&) override { return false; }
    bool FindImbalanceEx(const std::string&, CMsgImbalanceDetailRec&) override { return false; }
    bool GetPosition(const std::string&, CMsgPosition&) override { return false; }

    SESSION_FACETS Facets()
    {
        SESSION_FACETS facets = CBasketFacets::Facets();
        facets.orders = &orders;
        facets.records = this;
        facets.marketData = this;
        return facets;
    }

    orderentrytest::COrdersKept orders;
    std::vector<std::string> subscribed;
    std::shared_ptr<CStockCache> cache = std::make_shared<CStockCache>();
};

class BasketOrderEntryWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        PROFILE_SETTINGS& s = m_facets.profile;
        s.layout.trading.defaultAccount = "ACC1";
        s.orderDefaults.defaultLotSize = 100;
        s.orderDefaults.reserveSize = 0;
        s.orderDefaults.sizeScroll = 100;
        s.orderDefaults.sizeScrollBig = 1000;
        s.orderDefaults.priceScroll = 0.01f;
        s.orderDefaults.priceScrollBig = 0.1f;
        s.orderDefaults.orderEntryClearBox = 0;
        s.layout.market.pricePrecision = 2;
        s.basket = SETTINGS_FLAGS{};
        s.basket.showWarningMessages = 1;
        s.layout.market.lastPrintPrimaryOnly = 0;
        // A limit order unless the profile names another, as the session answers a profile without one.
        m_facets.orders.defaultOrderType = 2;
    }
    void TearDown() override
    {
        for (CBaseDlg* w : m_windows)
            if (CBaseDlg::IsLiveObject(w))
                w->DestroyWindow();  // frees it
    }
    COrderEntryBasket* Open()
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_BASKET_ENTRY;
        auto* window = new COrderEntryBasket(m_facets.Facets(), record, false);
        if (!window->Create(WT_BASKET_ENTRY)) {
            delete window;
            return nullptr;
        }
        window->ShowWindow(SW_SHOW);
        m_windows.push_back(window);
        return window;
    }
    // The symbol's snapshot in the cache (bid 10.00, ask 10.01, no sizes), as the server gives it.
    void Seed(const char* symbol)
    {
        auto data = std::make_unique<CMsgSymbolData>(symbol);
        CMsgLevel1 quote;
        quote.SetSymbol(std::string_view(symbol));
        quote.bidPrice = 10.0f;
        quote.askPrice = 10.01f;
        data->Update(&quote);
        data->size = data->GetDataSize();
        m_facets.cache->UpdateFromMessage(data.get(), TRUE);
        m_snapshots[symbol] = std::move(data);
    }
    // The calling order of the windows that fill a basket; each new symbol's snapshot then reaches the
    // window, as its subscription brings it.
    void Fill(COrderEntryBasket* w, const std::vector<std::string>& symbols, const std::string& side)
    {
        std::set<std::string> fresh;
        for (const std::string& symbol : symbols)
            if (w->FindRow(symbol) < 0)
                fresh.insert(symbol);
        w->SetSyncEntryPanel(false);
        for (const std::string& symbol : symbols) {
            w->AddSymbol(symbol, 0, 0);
            w->ApplyOrderDefaults(symbol, side, 0);
        }
        w->SetSyncEntryPanel(true);
        w->RefreshImbalances();
        w->ResortGrid();
        w->UpdateTotals(true);
        w->LoadRowIntoEntry(1);
        w->UpdateSubmitAllButton();
        w->UpdateButtonStates();
        for (const std::string& symbol : fresh)
            if (auto it = m_snapshots.find(symbol); it != m_snapshots.end())
                w->OnMessage(it->second.get());
    }
    // A quote into the cache, then to the window.
    void Quote(COrderEntryBasket* w, const char* symbol, float bid, float ask)
    {
        CMsgLevel1 quote;
        quote.type = M_LEVEL1;
        quote.size = sizeof quote;
        quote.SetSymbol(std::string_view(symbol));
        quote.bidPrice = bid;
        quote.askPrice = ask;
        quote.bidSize = quote.askSize = 100;
        m_facets.cache->UpdateFromMessage(&quote, TRUE);
        w->OnMessage(&quote);
    }
    static std::string Cell(COrderEntryBasket* w, const std::string& symbol, int id) { return w->GetRowCellText(id, symbol); }
    static std::string SubmitAllCaption(COrderEntryBasket* w) { return w->SubmitAllButton().GetWindowText(); }
    static void CheckDlgButton(CWnd* w, UINT id, bool on)
    {
        w->CheckDlgButton(static_cast<int>(id), on ? BST_CHECKED : BST_UNCHECKED);
    }
    static void SelectRows(COrderEntryBasket* w, int first, int last)
    {
        w->Grid().SetSelectedRange(first, 0, last, kColumnCount - 1, true);
    }
    static std::string Text(CWnd* w, UINT id) { return w->GetDlgItemText(static_cast<int>(id)); }
    static void SetText(CWnd* w, UINT id, const std::string& text) { w->SetDlgItemText(static_cast<int>(id), text); }
    static bool Enabled(CWnd* w, UINT id) { return w->GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE; }
    bool LogHas(const std::string& part) const
    {
        for (const std::string& line : m_facets.Log())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    CBasketEntryFacets m_facets;
    CScriptedAnswerer m_answers;
    std::vector<CBaseDlg*> m_windows;
    std::map<std::string, std::unique_ptr<CMsgSymbolData>> m_snapshots;
};

TEST_F(BasketOrderEntryWindow, ANewWindowHasItsColumnsAnEntryRowAndAFreshBasketId)
{
    COrderEntryBasket* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Grid().GetColumnCount(), kColumnCount);
    for (int c = 0; c < kColumnCount; ++c)
        EXPECT_EQ(w->Grid().GetItemText(0, c), ColumnName(c)) << c;
    EXPECT_EQ(w->Grid().GetRowCount(), 2);
    EXPECT_FALSE(w->HasSymbols());
    EXPECT_EQ(w->OpenPnLBox().GetText(), "0");
    EXPECT_EQ(w->GetBasketName().size(), 18u);
    EXPECT_EQ(w->GetBasketName()[0], 'B');
    EXPECT_EQ(w->GetWindowText(), "Basket Order Entry -  - [" + w->GetBasketName() + "]");
    EXPECT_FALSE(Enabled(w, 1057));
    EXPECT_FALSE(Enabled(w, 1054));
    // Escape and Enter leave it open.
    w->OnCancel();
    w->OnOK();
    EXPECT_TRUE(CBaseDlg::IsLiveObject(w));
}

TEST_F(BasketOrderEntryWindow, TheAdjustmentBoxIsARunningAmountOnTheSelectedRows)
{
    for (const char* symbol : {"IBM", "GE", "MSFT"})
        Seed(symbol);
    COrderEntryBasket* w = Open();
    ASSERT_NE(w, nullptr);
    Fill(w, {"IBM", "GE", "MSFT"}, "SELL");
    PRICE_OPTIONS options;
    options.realTime = options.bidAsk = true;
    w->SetPriceOptions(options);
    ASSERT_EQ(Cell(w, "GE", kColLimitPrice), "10.00") << "SELL takes the bid";
    SelectRows(w, 2, 3);  // GE and MSFT
    SetText(w, 1591, "0.05");
    EXPECT_EQ(Cell(w, "GE", kColPriceAdjust), "0.05");
    EXPECT_EQ(Cell(w, "MSFT", kColPriceAdjust), "0.05");
    EXPECT_EQ(Cell(w, "IBM", kColPriceAdjust), "0");
    EXPECT_EQ(Cell(w, "GE", kColLimitPrice), "10.05");
    SetText(w, 1591, "0.1");
    EXPECT_EQ(Cell(w, "GE", kColPriceAdjust), "0.10");
    EXPECT_EQ(Cell(w, "GE", kColLimitPrice), "10.10");
    // "0." takes the applied amount back and the box shows "0".
    SetText(w, 1591, "0.");
    EXPECT_EQ(Cell(w, "GE", kColPriceAdjust), "0");
    EXPECT_EQ(Cell(w, "GE", kColLimitPrice), "10.00");
    EXPECT_EQ(Text(w, 1591), "0");
    // A "-" that is not first is removed.
    SetText(w, 1591, "5-");
    EXPECT_EQ(Text(w, 1591), "5");
    // The step buttons and the price-step keys go through the box.
    SetText(w, 1591, "0");
    w->OnAdjustmentButton(1787);
    EXPECT_EQ(Text(w, 1591), "0.05");
    EXPECT_EQ(Cell(w, "MSFT", kColPriceAdjust), "0.05");
    SetText(w, 1591, "0.12");
    w->StepAdjustment(0.05f, true);
    EXPECT_EQ(Text(w, 1591), "0.15");

    // Reset: every row at its base price, adjustments 0.
    w->OnReset();
    for (const char* symbol : {"IBM", "GE", "MSFT"}) {
        EXPECT_EQ(Cell(w, symbol, kColPriceAdjust), "0") << symbol;
        EXPECT_EQ(Cell(w, symbol, kColLimitPrice), "10.00") << symbol;
        EXPECT_EQ(w->GetRowAdjustment(symbol), 0) << symbol;
    }
    EXPECT_TRUE(LogHas("***** Basket Order Entry -> <Reset> button pressed"));

    // Percent: 1 % of 10.00.
    CheckDlgButton(w, 1472, true);
    w->OnPercentClicked();
    SelectRows(w, 1, 1);
    SetText(w, 1591, "1");
    EXPECT_EQ(Cell(w, "IBM", kColLimitPrice), "10.10");
}

TEST_F(BasketOrderEntryWindow, APanelNumberNoRowCanCarryIsRefusedOnScreenAndNothingIsSent)
{
    Seed("IBM");
    COrderEntryBasket* w = Open();
    ASSERT_NE(w, nullptr);
    Fill(w, {"IBM"}, "BUY");
    w->LoadRowIntoEntry(1);
    SelectRows(w, 1, 1);
    const std::string size = Cell(w, "IBM", kColSize);
    const struct {
        UINT id;
        const char* typed;
        const char* message;
    } rows[] = {
        {1056, "99999999999", "Size must be a whole number from 0 to 100,000,000."},
        {1056, "-5", "Size must be a whole number from 0 to 100,000,000."},
        {1411, "1e39", "Reserve must be a whole number from 0 to 100,000,000."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        const std::string before = Text(w, r.id);
        SetText(w, r.id, r.typed);
        EXPECT_EQ(Cell(w, "IBM", kColSize), size) << "the row took a number it cannot carry";
        const size_t asked = m_answers.Asked().size();
        w->OnSubmitAll();
        ASSERT_EQ(m_answers.Asked().size(), asked + 1);
        EXPECT_EQ(m_answers.Asked().back().text, r.message);
        SetText(w, r.id, before);
    }
    EXPECT_TRUE(m_facets.orders.Orders().empty());
}

// Every step button adds the amount its caption shows to the box and so to the selected rows' prices,
// clicked once or twice, at prices whose floats lie below or above their cent.
TEST_F(BasketOrderEntryWindow, EveryStepButtonAddsTheAmountItsCaptionShows)
{
    Seed("IBM");
    COrderEntryBasket* w = Open();
    ASSERT_NE(w, nullptr);
    Fill(w, {"IBM"}, "SELL");
    PRICE_OPTIONS options;
    options.realTime = options.bidAsk = true;
    w->SetPriceOptions(options);
    for (float bid : {10.00f, 439.58f, 20.07f}) {
        Quote(w, "IBM", bid, bid + 0.02f);
        w->OnReset();
        SelectRows(w, 1, 1);
        for (UINT id = 1787; id <= 1806; ++id) {
            const int k = static_cast<int>(id - 1787) % 10;
            const int cents = (5 + 10 * k) * (id <= 1796 ? 1 : -1);
            for (int clicks = 1; clicks <= 2; ++clicks) {
                SetText(w, 1591, clicks == 1 ? "0" : Text(w, 1591));
                w->OnAdjustmentButton(id);
                const int applied = cents * clicks;
                char amount[32], limit[32];
                std::snprintf(amount, sizeof amount, "%.2f", applied / 100.0);
                std::snprintf(limit, sizeof limit, "%.2f", (std::lround(bid * 100.0) + applied) / 100.0);
                EXPECT_EQ(Text(w, 1591), amount) << bid << " button " << id << " x" << clicks;
                EXPECT_EQ(Cell(w, "IBM", kColPriceAdjust), amount) << bid << " button " << id << " x" << clicks;
                EXPECT_EQ(Cell(w, "IBM", kColLimitPrice), limit) << bid << " button " << id << " x" << clicks;
            }
            SetText(w, 1591, "0.");
        }
    }
}

}  // namespace
}  // namespace basketstest
