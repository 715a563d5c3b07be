// The basket order entry window on stand-in facets (no session): a new window's shape, rows kept live
// from quotes, prints and positions, the price adjustment box and its step buttons on the selected rows,
// a panel number no row can carry, and "Add Symbol" at the selected row. Quotes
// reach the window as the session hands them over: into the stock cache, then to the window.

#include "tests/windows/baskets/BasketEntryStandIns.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "platform/ui/CEdit.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/SysColors.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "platform/ui/grid/CGridCtrl.h"
#include "windows/baskets/COrderEntryBasket.h"

namespace basketstest {
namespace {

using namespace basket;

class BasketOrderEntryTest : public ::testing::Test {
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
    COrderEntryBasket* Open(WINDOW_SETTINGS record = WINDOW_SETTINGS())
    {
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
    // A print into the cache, then to the window.
    void Trade(COrderEntryBasket* w, const char* symbol, float price, int32_t shares, const char* centre = "NAS")
    {
        CMsgTrade trade;
        trade.type = M_TRADE;
        trade.size = sizeof trade;
        trade.SetSymbol(std::string_view(symbol));
        trade.price = price;
        trade.shares = shares;
        SetField(trade.marketCenter, centre);
        m_facets.cache->UpdateFromMessage(&trade, TRUE);
        w->OnMessage(&trade);
    }
    // A position of the trader into the session's copies, then to the window.
    void HandPosition(COrderEntryBasket* w, const CMsgPosition& position)
    {
        m_facets.KeepPosition(position);
        w->OnMessage(&position);
    }
    static std::string Cell(COrderEntryBasket* w, const std::string& symbol, int id) { return w->GetRowCellText(id, symbol); }
    static bool CellIs(COrderEntryBasket* w, const std::string& symbol, int id, const std::string& text)
    {
        return WaitUntil([&] { return Cell(w, symbol, id) == text; });
    }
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

TEST_F(BasketOrderEntryTest, ANewWindowHasItsColumnsAnEntryRowAndAFreshBasketId)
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

TEST_F(BasketOrderEntryTest, EntryBoxesSelectTheirTextOnFocusAndTheWindowOpensOnTheDesktop)
{
    // Placed where a larger desktop was: the window comes back within this one.
    const RECT work = GetWorkArea();
    WINDOW_SETTINGS record;
    record.windowId = WT_BASKET_ENTRY;
    record.windowRect = RECT{work.right + 300, work.bottom + 200, work.right + 900, work.bottom + 600};
    COrderEntryBasket* w = Open(record);
    ASSERT_NE(w, nullptr);
    RECT r{};
    w->GetWindowRect(&r);
    EXPECT_GE(r.left, work.left);
    EXPECT_GE(r.top, work.top);
    EXPECT_LT(r.left, work.right - 300) << "most of the window is on the desktop";
    EXPECT_LT(r.top, work.bottom - 200);

    // The window takes the focus when its activation arrives (later on a loaded machine), which takes it
    // from the box that had it and clears that box's selection: the boxes are tried once it is active.
    ASSERT_TRUE(WaitUntil([&] { return w->IsActive(); }));

    // Size, reserve, limit and stop: typing replaces the value. The symbol box is left as it is.
    for (int id : {1056, 1411, 1055, 1059, 1000}) {
        SCOPED_TRACE(id);
        CEdit* edit = dynamic_cast<CEdit*>(w->GetDlgItem(id));
        ASSERT_NE(edit, nullptr);
        edit->SetWindowText("1234");
        edit->SetSel(4, 4);
        w->SendMessage(WM_COMMAND, (static_cast<WPARAM>(EN_SETFOCUS) << 16) | static_cast<WPARAM>(id), 0);
        const bool selects = id != 1000;
        int start = -1, end = -1;
        EXPECT_EQ(WaitUntil([&] {
                      edit->GetSel(start, end);
                      return start == 0 && end == 4;
                  }, selects ? 20000 : 300),
                  selects)
            << start << ".." << end;
    }
}

TEST_F(BasketOrderEntryTest, TheAdjustmentBoxIsARunningAmountOnTheSelectedRows)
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

TEST_F(BasketOrderEntryTest, APanelNumberNoRowCanCarryIsRefusedOnScreenAndNothingIsSent)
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

// The wild texts typed key by key into Size, Reserve and Limit Price: what the first keys gave the row
// goes back once the entry is refused (a key the box drops, or a text its field refuses); a key the
// window takes as its command (",": "Reduce Size To Next 100") leaves the rows with the command's value
// and the box refusing what was typed around it. Either way Submit All refuses on screen and sends nothing.
TEST_F(BasketOrderEntryTest, WildTextsTypedIntoTheEntryBoxesLeaveTheRowAsItWasAndSendNothing)
{
    Seed("IBM");
    COrderEntryBasket* w = Open();
    ASSERT_NE(w, nullptr);
    Fill(w, {"IBM"}, "BUY");
    w->LoadRowIntoEntry(1);
    SelectRows(w, 1, 1);
    ASSERT_TRUE(Enabled(w, 1411) && Enabled(w, 1055)) << "a limit BUY takes a reserve and a limit price";
    const struct {
        UINT id;
        int column;
        const char* name;
    } boxes[] = {{1056, kColSize, "Size"}, {1411, kColReserve, "Reserve"}, {1055, kColLimitPrice, "Limit Price"}};
    for (const auto& box : boxes) {
        auto* edit = dynamic_cast<CEdit*>(w->GetDlgItem(static_cast<int>(box.id)));
        ASSERT_NE(edit, nullptr);
        for (const std::string& typed : WildTexts()) {
            SCOPED_TRACE(std::string(box.name) + " '" + typed + "'");
            const std::string carried = Cell(w, "IBM", box.column);
            edit->SetSel(0, -1);  // as the box's focus leaves it
            TypeKeys(edit, typed);
            ASSERT_TRUE(FlushPosted());
            const FIELD_READING reading = edit->ReadNumber();
            // "," typed into the Size is the window's own size step on the box it is typed into: the rows
            // hold the step's value, and the digits typed on after it are no entry the box takes. The Limit
            // Price takes "1,000" as typed.
            if (typed == "1,000" && box.id == 1056) {
                EXPECT_TRUE(reading.Refused()) << "the box shows " << Text(w, box.id);
            } else if (reading.Refused()) {
                EXPECT_EQ(Cell(w, "IBM", box.column), carried) << "the box shows " << Text(w, box.id);
                EXPECT_FALSE(typed == "1,000" && box.id == 1055) << "a price takes the comma as typed";
            } else {
                EXPECT_EQ(typed, "1,000");
                EXPECT_EQ(box.id, 1055u);
                EXPECT_EQ(Cell(w, "IBM", box.column), PriceText(reading.value, 2));
                w->LoadRowIntoEntry(1);
                continue;   // a price the row carries: Submit would send it
            }
            const size_t asked = m_answers.Asked().size();
            w->OnSubmitAll();
            ASSERT_EQ(m_answers.Asked().size(), asked + 1) << "the refusal is on screen";
            if (reading.Refused()) {
                const std::string said = m_answers.Asked().back().text;
                EXPECT_TRUE(said.rfind(std::string(box.name) + " must be a ", 0) == 0 ||
                            said.rfind("A character typed into " + std::string(box.name) + " was not taken: ", 0) == 0)
                    << said;
            }
            EXPECT_TRUE(m_facets.orders.Orders().empty());
            w->LoadRowIntoEntry(1);  // the row's values in the boxes: the next entry starts afresh
        }
    }
}

// Size "1e39" and Enter: the box shows "139" with its dropped key, Enter refuses it on screen and the row
// keeps its size, leaving the box and coming back does not take it either (Submit and Submit All refuse
// it), and only the size typed whole afterwards reaches the row.
TEST_F(BasketOrderEntryTest, EnterOnASizeThatLostAKeyRefusesItAndTheRowKeepsItsSize)
{
    Seed("IBM");
    COrderEntryBasket* w = Open();
    ASSERT_NE(w, nullptr);
    Fill(w, {"IBM"}, "BUY");
    w->LoadRowIntoEntry(1);
    SelectRows(w, 1, 1);
    const std::string size = Cell(w, "IBM", kColSize);
    ASSERT_TRUE(WaitUntil([&] { return w->IsActive(); }));
    auto* edit = dynamic_cast<CEdit*>(w->GetDlgItem(1056));
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return CWnd::GetFocus() == edit; }));
    edit->SetSel(0, -1);
    TypeKeys(edit, "1e39");
    ASSERT_TRUE(FlushPosted());
    EXPECT_EQ(Text(w, 1056), "139");
    EXPECT_EQ(Cell(w, "IBM", kColSize), size);
    edit->DeliverKeyStroke(MakeKeyStroke(VK_RETURN));
    ASSERT_EQ(m_answers.Asked().size(), 1u);
    EXPECT_EQ(m_answers.Asked().back().text, "A character typed into Size was not taken: the field now reads \"139\". "
                                             "Check it; the same again takes \"139\" as it reads.");
    EXPECT_EQ(Cell(w, "IBM", kColSize), size) << "the row never carries 1 share, nor 139";
    // Away and back: the mark stays with the box.
    w->GetDlgItem(1000)->SetFocus();
    edit->SetFocus();
    EXPECT_TRUE(edit->IsTypingRefused());
    EXPECT_EQ(Cell(w, "IBM", kColSize), size);
    // Typed on with a key dropped again: Submit says so again and sends nothing.
    edit->SetSel(3, 3);
    TypeKeys(edit, "e");
    ASSERT_TRUE(FlushPosted());
    EXPECT_EQ(Text(w, 1056), "139");
    w->OnSubmit();
    EXPECT_EQ(m_answers.Asked().size(), 2u);
    EXPECT_TRUE(m_facets.orders.Orders().empty());
    // Typed again whole: taken, and the row carries it (what Submit sends).
    edit->SetSel(0, -1);
    TypeKeys(edit, "300");
    ASSERT_TRUE(FlushPosted());
    EXPECT_EQ(Cell(w, "IBM", kColSize), "300");
    edit->DeliverKeyStroke(MakeKeyStroke(VK_RETURN));
    EXPECT_EQ(m_answers.Asked().size(), 2u) << "Enter takes it";
    EXPECT_EQ(Cell(w, "IBM", kColSize), "300");
}

// Whatever the trader does to a box, the rows get what it then shows: a key typed over its selected text
// ("100" selected, "5" typed: 5 shares, not 1,005), Backspace, a paste.
TEST_F(BasketOrderEntryTest, TheRowsGetWhatTheBoxShowsAfterEachEditOfTheTrader)
{
    Seed("IBM");
    COrderEntryBasket* w = Open();
    ASSERT_NE(w, nullptr);
    Fill(w, {"IBM"}, "BUY");
    w->LoadRowIntoEntry(1);
    SelectRows(w, 1, 1);
    auto* edit = dynamic_cast<CEdit*>(w->GetDlgItem(1056));
    SetText(w, 1056, "100");
    edit->SetSel(0, -1);
    TypeKeys(edit, "5");
    ASSERT_TRUE(FlushPosted());
    EXPECT_EQ(Text(w, 1056), "5");
    EXPECT_EQ(Cell(w, "IBM", kColSize), "5");
    TypeKeys(edit, "00");
    edit->SetSel(1, 1);   // the caret after the "5": Backspace takes the "5"
    edit->DeliverKeyStroke(MakeKeyStroke(VK_BACK));
    ASSERT_TRUE(FlushPosted());
    EXPECT_EQ(Text(w, 1056), "00");
    EXPECT_EQ(Cell(w, "IBM", kColSize), "0");
    edit->SetSel(0, -1);
    edit->ReplaceSel("2500");   // pasted
    ASSERT_TRUE(FlushPosted());
    EXPECT_EQ(Cell(w, "IBM", kColSize), "2,500");
}

// A refused entry puts back only what its typing wrote: a row whose size another window's fill wrote
// meanwhile keeps that size.
TEST_F(BasketOrderEntryTest, ARefusedEntryLeavesACellSomethingElseWroteSinceItsTyping)
{
    for (const char* symbol : {"IBM", "GE"})
        Seed(symbol);
    COrderEntryBasket* w = Open();
    ASSERT_NE(w, nullptr);
    Fill(w, {"IBM", "GE"}, "BUY");
    SelectRows(w, 1, 2);
    ASSERT_EQ(Cell(w, "IBM", kColSize), "100");
    auto* size = dynamic_cast<CEdit*>(w->GetDlgItem(1056));
    ASSERT_NE(size, nullptr);
    size->SetSel(0, -1);
    TypeKeys(size, "1");
    ASSERT_TRUE(FlushPosted());
    ASSERT_EQ(Cell(w, "IBM", kColSize), "1");
    ASSERT_EQ(Cell(w, "GE", kColSize), "1");
    m_facets.profile.orderDefaults.defaultLotSize = 700;
    w->SetSyncEntryPanel(false);
    w->ApplyOrderDefaults("GE", "BUY", 0);   // another window fills the row meanwhile
    w->SetSyncEntryPanel(true);
    ASSERT_EQ(Cell(w, "GE", kColSize), "700");
    TypeKeys(size, "e39");
    ASSERT_TRUE(FlushPosted());
    EXPECT_EQ(Cell(w, "IBM", kColSize), "100") << "what the typing wrote goes back";
    EXPECT_EQ(Cell(w, "GE", kColSize), "700") << "what the fill wrote stays";
}

// The wild texts typed key by key into the price adjustment box: one refusal on screen for each, the
// rows' adjustment and prices are what they carried before it, and Submit All refuses to send while the
// box shows it (unless the box said what it reads, which it is then read as). "-5" is an adjustment the box takes, and
// "0.05" typed key by key is 0.05 (the "0." on the way takes nothing back it had not given).
TEST_F(BasketOrderEntryTest, WildTextsTypedIntoTheAdjustmentBoxAreRefusedOnceAndTheRowsKeepTheirPrices)
{
    Seed("IBM");
    COrderEntryBasket* w = Open();
    ASSERT_NE(w, nullptr);
    Fill(w, {"IBM"}, "SELL");
    PRICE_OPTIONS options;
    options.realTime = options.bidAsk = true;
    w->SetPriceOptions(options);
    SelectRows(w, 1, 1);
    ASSERT_EQ(Cell(w, "IBM", kColLimitPrice), "10.00");
    auto* box = dynamic_cast<CEdit*>(w->GetDlgItem(1591));
    ASSERT_NE(box, nullptr);
    for (const std::string& typed : WildTexts()) {
        if (typed == "-5" || typed == "1,000")
            continue;   // amounts the box takes as typed
        SCOPED_TRACE(typed);
        SetText(w, 1591, "");   // emptied: the next entry is typed afresh
        SetText(w, 1591, "0");
        box->SetSel(0, -1);
        const size_t asked = m_answers.Asked().size();
        TypeKeys(box, typed);
        ASSERT_TRUE(FlushPosted());
        // One refusal for each entry: the sentence's "3" typed over the text its dropped letters left
        // selected retypes nothing, so the box refuses on until it is emptied.
        ASSERT_EQ(m_answers.Asked().size(), asked + 1);
        const std::string said = m_answers.Asked().back().text;
        EXPECT_TRUE(said.rfind("Price Adjustment must be a number from ", 0) == 0 ||
                    said.rfind("A character typed into Price Adjustment was not taken: ", 0) == 0)
            << said;
        EXPECT_EQ(Cell(w, "IBM", kColPriceAdjust), "0");
        EXPECT_EQ(Cell(w, "IBM", kColLimitPrice), "10.00");
        if (said == TypedNumberDroppedKeyRefusal(*box->NumberField(), Text(w, 1591))) {
            // The box said what it reads and still reads that: it is read as it shows from now on (Submit
            // All would take it).
            EXPECT_NE(box->ReadNumber().why, TYPED_REFUSAL::KeyDropped);
            continue;
        }
        // Submit All sends nothing at prices the box does not show, and says why.
        w->OnSubmitAll();
        ASSERT_EQ(m_answers.Asked().size(), asked + 2);
        const std::string again = m_answers.Asked().back().text;
        EXPECT_TRUE(again.rfind("Price Adjustment must be a number from ", 0) == 0 ||
                    again.rfind("A character typed into Price Adjustment was not taken: ", 0) == 0)
            << again;
        EXPECT_TRUE(m_facets.orders.Orders().empty());
    }
    EXPECT_TRUE(m_facets.orders.Orders().empty());
    for (const auto& [typed, adjust, limit] : {std::tuple{"-5", "-5.00", "5.00"}, std::tuple{"0.05", "0.05", "10.05"}}) {
        SCOPED_TRACE(typed);
        SetText(w, 1591, "");
        SetText(w, 1591, "0");
        box->SetSel(0, -1);
        const size_t asked = m_answers.Asked().size();
        TypeKeys(box, typed);
        ASSERT_TRUE(FlushPosted());
        EXPECT_EQ(m_answers.Asked().size(), asked);
        EXPECT_EQ(Text(w, 1591), typed);
        EXPECT_EQ(Cell(w, "IBM", kColPriceAdjust), adjust);
        EXPECT_EQ(Cell(w, "IBM", kColLimitPrice), limit);
    }
}

// Every step button adds the amount its caption shows to the box and so to the selected rows' prices,
// clicked once or twice, at prices whose floats lie below or above their cent.
TEST_F(BasketOrderEntryTest, EveryStepButtonAddsTheAmountItsCaptionShows)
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

TEST_F(BasketOrderEntryTest, RowsFollowQuotesTradesAndPositions)
{
    for (const char* symbol : {"IBM", "GE", "MSFT"})
        Seed(symbol);
    COrderEntryBasket* w = Open();
    ASSERT_NE(w, nullptr);
    Fill(w, {"IBM", "GE", "MSFT", "GE"}, "BUY");
    EXPECT_EQ(w->SymbolRowCount(), 3) << "a symbol is added once";
    EXPECT_EQ(w->Grid().GetRowCount(), 5);
    EXPECT_EQ(Text(w, 1021), "3");
    for (const char* symbol : {"IBM", "GE", "MSFT"}) {
        EXPECT_EQ(Cell(w, symbol, kColBid), "10.00") << symbol;
        EXPECT_EQ(Cell(w, symbol, kColAsk), "10.01") << symbol;
        EXPECT_EQ(Cell(w, symbol, kColSide), "BUY");
        EXPECT_EQ(Cell(w, symbol, kColDuration), "DAY");
        EXPECT_EQ(Cell(w, symbol, kColSize), "100");
        EXPECT_EQ(Cell(w, symbol, kColPriceAdjust), "0");
    }
    EXPECT_EQ(w->GetCurrentSymbol(), "IBM");
    EXPECT_EQ(SubmitAllCaption(w), "BUY &ALL");

    // Real-time Bid/Ask: a Level 1 update reprices the BUY row from the ask.
    PRICE_OPTIONS options;
    options.realTime = options.bidAsk = true;
    w->SetPriceOptions(options);
    Quote(w, "GE", 20.00f, 20.05f);
    EXPECT_TRUE(CellIs(w, "GE", kColLimitPrice, "20.05"));
    EXPECT_EQ(Cell(w, "GE", kColBid), "20.00");
    EXPECT_EQ(Cell(w, "IBM", kColBid), "10.00") << "another row keeps its quote";
    // The current symbol's limit box follows through the interface thread.
    Quote(w, "IBM", 11.00f, 11.02f);
    EXPECT_TRUE(CellIs(w, "IBM", kColLimitPrice, "11.02"));
    EXPECT_TRUE(WaitUntil([&] { return Text(w, 1055) == "11.02"; })) << Text(w, 1055);

    // Trades: Last coloured against the quote, LastVol in lots, the volume growing; ADF prints skipped.
    Trade(w, "GE", 20.00f, 2500);
    EXPECT_TRUE(CellIs(w, "GE", kColLast, "20.00"));
    EXPECT_EQ(Cell(w, "GE", kColLastVol), "25");
    Trade(w, "GE", 21.00f, 100, "ADF");
    Trade(w, "GE", 20.05f, 500);
    EXPECT_TRUE(CellIs(w, "GE", kColLast, "20.05"));
    EXPECT_EQ(Cell(w, "GE", kColVolume), "3,000");
    const int row = w->FindRow("GE");
    const int last = w->GetColumnPosition(kColLast);
    EXPECT_EQ(w->Grid().GetCell(row, last)->GetTextClr(), RGB(0, 128, 0)) << "at the ask";

    // Last as the source: a trade reprices.
    options.bidAsk = false;
    options.last = true;
    w->SetPriceOptions(options);
    Trade(w, "MSFT", 30.00f, 100);
    EXPECT_TRUE(CellIs(w, "MSFT", kColLimitPrice, "30.00"));

    // Sizes typed without commas are regrouped; 999 stays.
    w->SetSymbolQuantity("MSFT", "1500");
    EXPECT_EQ(Cell(w, "MSFT", kColSize), "1,500");
    w->SetSymbolQuantity("MSFT", "999");
    EXPECT_EQ(Cell(w, "MSFT", kColSize), "999");

    // Position short 300: P&L cells, and Get Pos. Size puts 300 into the selected row.
    CMsgPosition position;
    position.type = M_POSITION;
    position.size = sizeof(CMsgPosition);
    position.SetSymbol(std::string_view("GE"));
    position.userId = m_facets.orders.traderId;
    position.shares = -300;
    position.amount = -6000;
    position.profit = -12.5;
    HandPosition(w, position);
    EXPECT_TRUE(CellIs(w, "GE", kColOpenQuantity, "-300"));
    EXPECT_EQ(Cell(w, "GE", kColOpenPnL), "-12.50");
    EXPECT_TRUE(WaitUntil([&] { return w->OpenPnLBox().GetText() == "-12.50"; }));
    EXPECT_EQ(w->OpenPnLBox().m_crText.load(), RGB(255, 0, 0));
    SelectRows(w, row, row);
    w->OnGetPosSize();
    EXPECT_EQ(Cell(w, "GE", kColSize), "300");

    // Deleting every row leaves the header and the entry row.
    SelectRows(w, 1, 3);
    w->OnDeleteSymbol();
    EXPECT_FALSE(w->HasSymbols());
    EXPECT_EQ(w->Grid().GetRowCount(), 2);
    EXPECT_EQ(Text(w, 1021), "0");
}

// "Add Symbol" moves the entry row to the selected row and the symbol typed there stays at that
// position; the rows below keep their cells and are found by their symbols, also while the key is
// typed. An edit that adds nothing puts the entry row back at the bottom.
TEST_F(BasketOrderEntryTest, AddSymbolTypesTheNewRowAtTheSelectedRow)
{
    for (const char* symbol : {"IBM", "GE", "MSFT"})
        Seed(symbol);
    COrderEntryBasket* w = Open();
    ASSERT_NE(w, nullptr);
    Fill(w, {"IBM", "GE", "MSFT"}, "BUY");
    w->SetSymbolQuantity("GE", "200");
    w->SetSymbolQuantity("MSFT", "300");
    CGridCtrl& grid = w->Grid();
    const int symbolColumn = w->GetColumnPosition(kColSymbol);
    const int sizeColumn = w->GetColumnPosition(kColSize);
    const int bidColumn = w->GetColumnPosition(kColBid);
    auto symbolsInRows = [&] {
        std::vector<std::string> rows;
        for (int r = 1; r < grid.GetRowCount(); ++r)
            rows.push_back(grid.GetItemText(r, symbolColumn));
        return rows;
    };

    SelectRows(w, 2, 2);
    w->SendMessage(WM_COMMAND, 33004, 0);
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetFocusCell().row, 2);
    EXPECT_EQ(symbolsInRows(), (std::vector<std::string>{"IBM", "", "GE", "MSFT"})) << "the entry row moved up";
    EXPECT_EQ(w->FindRow("GE"), 3);
    EXPECT_EQ(w->FindRow("MSFT"), 4);
    EXPECT_EQ(w->SymbolRowCount(), 3);
    // A quote during the edit lands on its symbol's row, not on the one that stood there before.
    Quote(w, "MSFT", 30.00f, 30.05f);
    EXPECT_TRUE(CellIs(w, "MSFT", kColBid, "30.00"));
    EXPECT_EQ(grid.GetItemText(4, bidColumn), "30.00");
    EXPECT_EQ(grid.GetItemText(3, bidColumn), "10.00");

    grid.SetEditText("intc");
    grid.EndEditing(true);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(symbolsInRows(), (std::vector<std::string>{"IBM", "INTC", "GE", "MSFT", ""}));
    EXPECT_EQ(w->FindRow("INTC"), 2);
    EXPECT_EQ(w->FindRow("GE"), 3);
    EXPECT_EQ(w->FindRow("MSFT"), 4);
    EXPECT_EQ(grid.GetItemText(3, sizeColumn), "200");
    EXPECT_EQ(grid.GetItemText(4, sizeColumn), "300");
    EXPECT_EQ(Cell(w, "INTC", kColSide), "BUY");
    EXPECT_EQ(w->SymbolRowCount(), 4);
    EXPECT_EQ(Text(w, 1021), "4");
    Quote(w, "GE", 21.00f, 21.05f);
    EXPECT_TRUE(CellIs(w, "GE", kColBid, "21.00"));
    EXPECT_EQ(grid.GetItemText(3, bidColumn), "21.00");

    // A symbol already in the basket, and a cancelled edit: nothing added, the entry row at the bottom.
    struct Case {
        const char* what;
        const char* typed;
        bool keep;
    };
    for (const Case& c : {Case{"a symbol with a row", "ge", true}, Case{"cancelled", "AMD", false}}) {
        SCOPED_TRACE(c.what);
        SelectRows(w, 1, 1);
        w->SendMessage(WM_COMMAND, 33004, 0);
        ASSERT_TRUE(grid.IsEditing());
        EXPECT_EQ(grid.GetFocusCell().row, 1);
        EXPECT_EQ(w->FindRow("IBM"), 2);
        grid.SetEditText(c.typed);
        grid.EndEditing(c.keep);
        EXPECT_EQ(symbolsInRows(), (std::vector<std::string>{"IBM", "INTC", "GE", "MSFT", ""}));
        EXPECT_EQ(w->FindRow("IBM"), 1);
        EXPECT_EQ(w->FindRow("MSFT"), 4);
        EXPECT_EQ(w->SymbolRowCount(), 4);
    }

    // Without a selection the entry row is edited where it stands.
    grid.ResetSelectedRange();
    w->SendMessage(WM_COMMAND, 33004, 0);
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetFocusCell().row, 5);
    grid.SetEditText("AMD");
    grid.EndEditing(true);
    EXPECT_EQ(symbolsInRows(), (std::vector<std::string>{"IBM", "INTC", "GE", "MSFT", "AMD", ""}));
}

}  // namespace
}  // namespace basketstest
