// The basket order entry window against the loopback server and its order desk: sending (refusals,
// tags, "Basket Clear Box"), the fill by other windows through the session, and a feeder thread that
// quotes and trades through the session while rows come and go.

#include "tests/windows/orderentry/OrderEntryTestSupport.h"

#include <cmath>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <thread>

#include "platform/ui/CEdit.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/UiThread.h"
#include "protocol/OrderRecords.h"
#include "windows/baskets/COrderEntryBasket.h"
#include "windows/common/SendToBasket.h"

void RegisterWindows_baskets();

namespace baskettest {
namespace {

using namespace basket;
using sessiontest::WaitFor;

class BasketOrderEntryEndToEnd : public orderentrytest::OrderEntryFixture {
protected:
    void SetUp() override
    {
        OrderEntryFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterWindows_baskets();
        PROFILE_SETTINGS& s = *m_client->GetSettings();
        s.basket = SETTINGS_FLAGS{};
        s.basket.showWarningMessages = 1;
        s.layout.market.lastPrintPrimaryOnly = 0;
    }

    COrderEntryBasket* Open()
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_BASKET_ENTRY;
        m_client->CreateDialog(record, TRUE);
        return Track(dynamic_cast<COrderEntryBasket*>(m_client->FindLastDialog(WT_BASKET_ENTRY)));
    }
    // The calling order of the windows that fill a basket. The server answers each new subscription
    // with its own snapshot: they are waited for, or one arriving later would undo a quote the test
    // hands in after this.
    void Fill(COrderEntryBasket* w, const std::vector<std::string>& symbols, const std::string& side)
    {
        std::set<std::string> fresh;
        for (const std::string& symbol : symbols)
            if (w->FindRow(symbol) < 0)
                fresh.insert(symbol);
        const uint32_t before = m_client->GetSymbolDataCount();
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
        EXPECT_TRUE(WaitFor([&] { return m_client->GetSymbolDataCount() >= before + fresh.size(); }))
            << "the server's snapshots of the new symbols";
    }
    void Quote(const char* symbol, float bid, float ask)
    {
        CMsgLevel1 quote;
        quote.SetSymbol(std::string_view(symbol));
        quote.bidPrice = bid;
        quote.askPrice = ask;
        quote.bidSize = quote.askSize = 100;
        m_client->OnServerMessage(&quote, CONNECTION_DATA);
    }
    void Trade(const char* symbol, float price, int32_t shares, const char* centre = "NAS")
    {
        CMsgTrade trade;
        trade.SetSymbol(std::string_view(symbol));
        trade.price = price;
        trade.shares = shares;
        SetField(trade.marketCenter, centre);
        m_client->OnServerMessage(&trade, CONNECTION_DATA);
    }
    static std::string Cell(COrderEntryBasket* w, const std::string& symbol, int id) { return w->GetRowCellText(id, symbol); }
    static bool CellIs(COrderEntryBasket* w, const std::string& symbol, int id, const std::string& text)
    {
        return WaitFor([&] { return Cell(w, symbol, id) == text; });
    }
    static std::string SubmitAllCaption(COrderEntryBasket* w) { return w->SubmitAllButton().GetWindowText(); }
    static void CheckDlgButton(CWnd* w, UINT id, bool on)
    {
        w->CheckDlgButton(static_cast<int>(id), on ? BST_CHECKED : BST_UNCHECKED);
    }
    void SelectRows(COrderEntryBasket* w, int first, int last)
    {
        w->Grid().SetSelectedRange(first, 0, last, kColumnCount - 1, true);
    }
};

TEST_F(BasketOrderEntryEndToEnd, SubmitAllSendsEachRowOnceAndKeepsTheTags)
{
    for (const char* symbol : {"IBM", "GE", "MSFT"})
        Seed(symbol);
    COrderEntryBasket* w = Open();
    ASSERT_NE(w, nullptr);
    Fill(w, {"IBM", "GE", "MSFT"}, "BUY");
    // Market rows need no price.
    for (const char* symbol : {"IBM", "GE", "MSFT"})
        ASSERT_FALSE(Cell(w, symbol, kColType).empty());
    w->OnSubmitAll();
    ASSERT_TRUE(SettleOrders(3));
    const std::vector<CMsgOrder> sent = SentOrders();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].Symbol(), "IBM");
    EXPECT_EQ(sent[1].Symbol(), "GE");
    EXPECT_EQ(sent[2].Symbol(), "MSFT");
    for (const CMsgOrder& o : sent) {
        EXPECT_EQ(o.side, 1);
        EXPECT_EQ(o.quantity, 100);
        EXPECT_EQ(o.timeInForce, TIF_DAY);
    }
    EXPECT_EQ(w->GetSentOrderTags().size(), 3u);
    EXPECT_FALSE(w->IsBasketSaved());
    EXPECT_NE(w->GetWindowText().find('*'), std::string::npos);
    EXPECT_EQ(LogLinesStartingWith("***** Basket Order Entry -> Submit All Button Pressed - Send Order: BUY 100 of IBM")
                  .size(),
              1u);
}

TEST_F(BasketOrderEntryEndToEnd, ARefusedRowKeepsTheWindowOpenWithClearBoxOn)
{
    for (const char* symbol : {"IBM", "GE"})
        Seed(symbol);
    m_client->GetSettings()->basket.clearBox = 1;
    COrderEntryBasket* w = Open();
    ASSERT_NE(w, nullptr);
    Fill(w, {"IBM", "GE"}, "BUY");
    // IBM becomes a Limit row without a price: refused with its message; GE is sent all the same.
    w->LoadRowIntoEntry(1);
    SelectRows(w, 1, 1);
    Select(w, 1333, "Limit");
    w->OnTypeChanged();
    ASSERT_EQ(Cell(w, "IBM", kColType), "Limit");
    SetText(w, 1055, "0");
    // The box's entry reaches the row selected when it was made (events posted before this one ran).
    auto flushed = std::make_shared<bool>(false);
    UiThread::Post([flushed] { *flushed = true; });
    ASSERT_TRUE(WaitFor([&] { return *flushed; }));
    w->Grid().SetItemText(1, w->GetColumnPosition(kColLimitPrice), "0");
    SelectRows(w, 1, 2);
    const size_t asked = m_answers.Asked().size();
    w->OnSubmit();
    ASSERT_TRUE(SettleOrders(1));
    ASSERT_GT(m_answers.Asked().size(), asked);
    EXPECT_EQ(m_answers.Asked()[asked].text, "Please enter a LIMIT PRICE");
    EXPECT_EQ(m_answers.Asked()[asked].caption, "Basket Order Entry - IBM");
    EXPECT_EQ(SentOrders().back().Symbol(), "GE");
    // The window stays (the wait above ran the posted messages).
    EXPECT_EQ(m_client->FindDialog(WT_BASKET_ENTRY), w);

    // Every row sent: the window closes.
    SelectRows(w, 2, 2);
    w->OnSubmit();
    EXPECT_TRUE(Gone(w));
}

TEST_F(BasketOrderEntryEndToEnd, OtherWindowsFillANewBasketWindow)
{
    Seed("IBM");
    Seed("GE");
    EXPECT_EQ(SendSymbolsToBasket(SessionFacetsOf(&*m_client), {"IBM", "", "GE"}, "SELL"), 2);
    auto* w = Track(dynamic_cast<COrderEntryBasket*>(m_client->FindLastDialog(WT_BASKET_ENTRY)));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->SymbolRowCount(), 2);
    EXPECT_EQ(Cell(w, "GE", kColSide), "SELL");
    EXPECT_EQ(Text(w, 1000), "IBM");
    EXPECT_EQ(SubmitAllCaption(w), "SELL &ALL");
    EXPECT_EQ(w->SubmitAllButton().m_crFace, RGB(255, 0, 0));
}

TEST_F(BasketOrderEntryEndToEnd, AFeederThreadQuotesAndTradesWhileRowsComeAndGo)
{
    const char* symbols[] = {"IBM", "GE", "MSFT", "AAPL", "T"};
    for (const char* symbol : symbols)
        Seed(symbol);
    COrderEntryBasket* w = Open();
    ASSERT_NE(w, nullptr);
    PRICE_OPTIONS options;
    options.realTime = options.bidAsk = true;
    w->SetPriceOptions(options);
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread feeder([&] {
        for (int n = 0; !stop.load(); ++n) {
            const char* symbol = symbols[n % 5];
            Quote(symbol, 10.0f + static_cast<float>(n % 7) * 0.01f, 10.1f + static_cast<float>(n % 5) * 0.01f);
            Trade(symbol, 10.05f, 100);
            sent.fetch_add(1);
            // About 20,000 messages a second, a full feed: a feeder with no pause at all outruns the
            // handling, and the thread draining the feed then keeps the session's lock until it stops.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    for (int round = 0; round < 10; ++round) {
        const int before = sent.load();
        Fill(w, {symbols[round % 5], symbols[(round + 1) % 5], symbols[(round + 2) % 5]}, round % 2 ? "BUY" : "SELL");
        SelectRows(w, 1, w->SymbolRowCount());
        SetText(w, 1591, round % 2 ? "0.05" : "0.1");
        w->RepriceFromCells();
        SelectRows(w, 1, 1);
        w->OnDeleteSymbol();
        ASSERT_TRUE(WaitFor([&] { return sent.load() > before + 10; }));
    }
    stop = true;
    feeder.join();
    EXPECT_GE(w->SymbolRowCount(), 1);
}

}  // namespace
}  // namespace baskettest
