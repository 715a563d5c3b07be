// The click sheet and the stop-limit box under a stand-in owner whose facets are stand-ins (no session):
// book clicks fill the click entry, right clicks send fast orders, the big buttons and the Cancel button
// send, and the stop-limit box submits, swaps its groups and tabs through them.

#include <gtest/gtest.h>

#include "marketdata/OrderCodes.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/TemplateScale.h"
#include "platform/ui/UiThread.h"
#include "tests/windows/orderentry/OrderBoxControls.h"
#include "tests/windows/orderentry/OrderEntryStandIns.h"
#include "windows/common/WindowTypes.h"
#include "windows/orderentry/CClickEntry.h"
#include "windows/orderentry/CClickSheet.h"
#include "windows/orderentry/CStopLimitDlg.h"
#include "windows/orderentry/CTwoSidedEntry.h"
#include "windows/orderentry/IClickSheetOwner.h"

namespace orderentrytest {
namespace {

// What the sheet and the box need of the window above them, with what they did to it.
class StandInOwner : public IClickSheetOwner {
public:
    explicit StandInOwner(const SESSION_FACETS& facets) : m_facets(facets) { m_order.SetSymbol("IBM"); }

    CWnd* OwnerWindow() override { return nullptr; }
    const SESSION_FACETS& OwnerFacets() const override { return m_facets; }
    std::string OwnerSymbol() const override { return symbol; }
    int OwnerOrderShares() const override { return shares; }
    CMsgOrder OwnerCurrentOrder() const override
    {
        CMsgOrder copy;
        copy.CopyFrom(m_order);
        copy.SetSymbol(symbol);
        return copy;
    }
    std::string GetClosePriceText() override { return close; }
    BOOL ActivateClickSheet(BOOL) override { return refuse ? FALSE : TRUE; }
    void FitListsToBox(BOOL dock, BOOL) override { docked = dock != FALSE; }
    int GetSheetFlag(SheetFlag flag) const override { return flags[flag]; }
    void SetSheetFlag(SheetFlag flag, int value) override { flags[flag] = value; }
    int GetSheetHeight() const override { return height; }
    void SetSheetHeight(int h) override { height = h; }
    void GetOwnerRect(RECT& r) const override { r = rect; }
    void ShrinkOwner(int d) override { rect.bottom -= d; }
    bool MarkBookRow(bool bid, const std::string& mmid, float price) override
    {
        marks.push_back((bid ? "bid " : "ask ") + mmid + " " + std::to_string(price));
        return true;
    }
    void ClearBookMarks(bool bid) override { ++clearedBook[bid ? 0 : 1]; }
    void ClearAggregatedMarks(bool bid) override { ++clearedAgg[bid ? 0 : 1]; }
    BOOL OwnerPreTranslate(MSG* msg) override
    {
        forwarded.push_back(static_cast<UINT>(msg->wParam));
        // As the Level 2 window's commands do, the owner may take letters and "-" ("E", say).
        const UINT key = static_cast<UINT>(msg->wParam);
        return takesKeys && msg->message == WM_KEYDOWN && ((key >= 'A' && key <= 'Z') || key == VK_OEM_MINUS);
    }
    WINDOW_SETTINGS* OwnerSettings() override { return &settings; }
    CCriticalSection& OwnerLock() override { return lock; }
    CClickSheet* GetClickSheet() override { return sheet; }
    void OnStopLimitGone() override { stopGone = true; }

    std::string symbol = "IBM";
    int shares = 300;
    std::string close = "0";
    bool refuse = false;
    bool docked = false;
    bool stopGone = false;
    int flags[3] = {0, 1, 0};
    int height = 156;
    RECT rect{100, 100, 700, 500};
    std::vector<std::string> marks;
    std::vector<UINT> forwarded;   // keys handed to OwnerPreTranslate
    bool takesKeys = false;        // OwnerPreTranslate takes letters and "-" as its commands
    int clearedBook[2] = {0, 0};
    int clearedAgg[2] = {0, 0};
    WINDOW_SETTINGS settings;
    CCriticalSection lock;
    CClickSheet* sheet = nullptr;

private:
    SESSION_FACETS m_facets;
    CMsgOrder m_order;
};

class ClickSheetTest : public ::testing::Test, protected OrderBoxControls {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        m_owner = std::make_unique<StandInOwner>(m_facets.Facets());
        m_sheet = std::make_unique<CClickSheet>(m_owner.get(), 0);
        m_owner->sheet = m_sheet.get();
        ASSERT_TRUE(m_sheet->CreateSheet());
        m_entry = m_sheet->GetClickEntry();
        ASSERT_TRUE(m_entry->IsCreated());
    }
    void TearDown() override { m_sheet.reset(); }
    void Click(UINT id) { m_entry->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    void SetLot(bool on)
    {
        static_cast<CButton*>(m_entry->GetDlgItem(1014))->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
        Click(1014);
    }

    PROFILE_SETTINGS& Profile() { return m_facets.settings.profile; }
    std::vector<CMsgOrder> SentOrders() const { return m_facets.orders.Orders(); }
    std::vector<std::string> AskedTexts() const
    {
        std::vector<std::string> out;
        for (const ModalQuestion& q : m_answers.Asked())
            out.push_back(q.text);
        return out;
    }

    ORDER_BOX_FACETS m_facets;
    CScriptedAnswerer m_answers;
    std::unique_ptr<StandInOwner> m_owner;
    std::unique_ptr<CClickSheet> m_sheet;
    CClickEntry* m_entry = nullptr;
};

TEST_F(ClickSheetTest, AggregatedClicksFillTheEntry)
{
    SetText(m_entry, 1055, "5");
    m_owner->refuse = true;
    m_sheet->OnPriceAggListClick(true, 700, 0, 1234.5f);
    EXPECT_EQ(Text(m_entry, 1055), "5");   // refused activation changes nothing

    m_owner->refuse = false;
    m_sheet->OnPriceAggListClick(true, 700, 0, 1234.5f);
    EXPECT_EQ(Text(m_entry, 1055), "1,234.5000");
    EXPECT_EQ(Text(m_entry, 1056), "300");   // "Lot": the window's order size
    EXPECT_EQ(m_owner->clearedAgg[1], 1);    // the other side's marks

    SetLot(false);
    m_sheet->OnPriceAggListClick(false, 700, 2, 20.0f);
    EXPECT_EQ(Text(m_entry, 1056), "700");
    EXPECT_EQ(m_owner->clearedAgg[0], 1);
}

TEST_F(ClickSheetTest, RightClicksSendFastOrdersOnlyWithTheSetting)
{
    Profile().layout.market.rightMouseFastOrders = 0;
    m_sheet->OnPriceAggListClick(true, 700, 1, 20.5f);
    CLICK_BOOK_ROW row;
    row.symbol = "IBM";
    row.mmid = "NITE";
    row.bidPrice = 20.25f;
    row.askPrice = 20.30f;
    m_sheet->OnLevel2ListClick(row, 1, true);
    EXPECT_TRUE(SentOrders().empty());

    Profile().layout.market.rightMouseFastOrders = 1;
    m_sheet->OnPriceAggListClick(true, 700, 1, 20.5f);    // bid list: hunt limit sell
    m_sheet->OnPriceAggListClick(false, 700, 1, 20.6f);   // ask list: hunt limit buy
    m_sheet->OnLevel2ListClick(row, 1, true);             // a sell at NITE's bid
    row.mmid = "PHX";
    m_sheet->OnLevel2ListClick(row, 1, false);            // a buy at PHX's ask
    ASSERT_EQ(SentOrders().size(), 4u);
    const std::vector<CMsgOrder> sent = SentOrders();
    EXPECT_EQ(sent[0].side, SIDE_SELL);
    EXPECT_FLOAT_EQ(sent[0].price, 20.5f);
    EXPECT_EQ(sent[0].quantity, 300);
    EXPECT_EQ(sent[1].side, SIDE_BUY);
    EXPECT_EQ(sent[2].side, SIDE_SELL);
    EXPECT_EQ(sent[2].orderType, ORDER_TYPE_LIMIT);
    EXPECT_EQ(sent[2].market, 30);
    EXPECT_EQ(std::string(FieldText(sent[2].destination)), "NITE");
    EXPECT_FLOAT_EQ(sent[2].price, 20.25f);
    EXPECT_EQ(sent[3].market, 32);
    EXPECT_FLOAT_EQ(sent[3].price, 20.30f);
}

TEST_F(ClickSheetTest, BookRowClickTakesPriceRouteAndPendingStop)
{
    CLICK_BOOK_ROW row;
    row.symbol = "IBM";
    row.mmid = "NITE";
    row.bidPrice = 1234.25f;
    row.bidSize = 400;
    row.ownOrder = true;
    row.ownDestination = "ARCA";
    SetLot(false);
    m_sheet->OnLevel2ListClick(row, 0, true);
    EXPECT_EQ(Text(m_entry, 1055), "1234.25");   // no separators
    EXPECT_EQ(Text(m_entry, 1417), "0");
    EXPECT_EQ(Text(m_entry, 1056), "400");
    EXPECT_EQ(Text(m_entry, 1418), "0");
    EXPECT_FALSE(Enabled(m_entry, 1418));
    EXPECT_EQ(m_entry->m_strLastRoute, "ARCA");   // the own order's destination, not the MMID
    EXPECT_EQ(Selected(m_entry, 1412).rfind("ARCA", 0), 0u);
    EXPECT_EQ(m_owner->clearedBook[1], 1);
}

TEST_F(ClickSheetTest, BigButtonSendsTheBoxesAndCancelNeedsASymbol)
{
    Select(m_entry, 1413, "Limit");
    m_entry->SendMessage(WM_COMMAND, MAKEWPARAM(1413, CBN_SELCHANGE), 0);
    SetText(m_entry, 1056, "1000");
    SetText(m_entry, 1055, "");
    Click(1118);
    EXPECT_EQ(AskedTexts(), (std::vector<std::string>{"Please enter the price"}));

    SetText(m_entry, 1055, "21.50");
    Click(1118);
    ASSERT_EQ(SentOrders().size(), 1u);
    const CMsgOrder order = SentOrders()[0];
    EXPECT_EQ(order.side, SIDE_BUY);
    EXPECT_EQ(order.orderType, ORDER_TYPE_LIMIT);
    EXPECT_FLOAT_EQ(order.price, 21.5f);
    EXPECT_EQ(order.quantity, 1000);
    EXPECT_EQ(std::string(order.Symbol()), "IBM");
    EXPECT_EQ(std::string(FieldText(order.account)), "ACC1");

    m_owner->symbol.clear();
    Click(1522);
    m_owner->symbol = "IBM";
    Click(1522);
    const auto cancels = m_facets.orders.Cancels();
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(std::string(cancels[0].Symbol()), "IBM");
    EXPECT_EQ(cancels[0].serverId, 0);
    EXPECT_EQ(m_facets.windows.asked, std::vector<uint32_t>{WT_POSITIONS}) << "an open positions window is told first";

    Click(1431);   // Dispersion: the registry shows or opens the window
    EXPECT_EQ(m_facets.windows.opened, std::vector<uint32_t>{WT_DISPERSION});
}

TEST_F(ClickSheetTest, HotkeyStepsReadSeparatedPricesWhole)
{
    SetText(m_entry, 1055, "1,234.50");
    m_entry->StepPrice(0.1f, true);
    EXPECT_EQ(Text(m_entry, 1055), "1,234.6000");
    SetText(m_entry, 1056, "100");
    m_entry->StepShares(500, false);
    EXPECT_EQ(Text(m_entry, 1056), "0");
}

TEST_F(ClickSheetTest, StopMarketBoxSubmitsToSdot)
{
    auto* box = new CStopLimitDlg(m_owner.get(), 1, 1, 20.0f);
    ASSERT_TRUE(box->Open());
    EXPECT_EQ(box->GetTitleText(), "Buy Stop Market SDOT");
    EXPECT_EQ(Text(box, 1059), "20.0000");
    EXPECT_EQ(Text(box, 1495), "0");
    EXPECT_FALSE(Enabled(box, 1495));
    SetText(box, 1059, "21.00");
    SetText(box, 1496, "200");
    box->OnOK();
    ASSERT_EQ(SentOrders().size(), 1u);
    const CMsgOrder order = SentOrders()[0];
    EXPECT_EQ(order.orderType, ORDER_TYPE_STOP_MARKET);
    EXPECT_EQ(order.market, 32);
    EXPECT_EQ(order.timeInForce, 99999);
    EXPECT_FLOAT_EQ(order.stopPrice, 21.0f);
    EXPECT_EQ(order.quantity, 200);

    m_owner->symbol = "MSFT";
    box->OnOK();
    EXPECT_EQ(AskedTexts().back(), "Invalid Order Type for NASDAQ stocks!");
    box->DestroyWindow();
    EXPECT_TRUE(m_owner->stopGone);
}

// A price alert carries the session's cover order, priced at the trigger plus the pay-through, and is
// handed to the alerts; no order goes out.
TEST_F(ClickSheetTest, PriceAlertBoxAddsAnAlertCarryingTheCoverOrder)
{
    auto* box = new CStopLimitDlg(m_owner.get(), 1, 3, 20.0f);
    ASSERT_TRUE(box->Open());
    ASSERT_NE(box->AttachedOrder(), nullptr);
    SetText(box, 1059, "21.00");
    SetText(box, 1496, "200");
    box->OnOK();
    EXPECT_TRUE(SentOrders().empty());
    ASSERT_EQ(m_facets.alerts.added.size(), 1u);
    const CAlertsKept::ADDED& alert = m_facets.alerts.added[0];
    EXPECT_EQ(alert.symbol, "IBM");
    EXPECT_FLOAT_EQ(alert.above, 21.0f);
    EXPECT_FLOAT_EQ(alert.below, 0.0f);
    EXPECT_EQ(alert.order.orderType, ORDER_TYPE_LIMIT);
    EXPECT_FLOAT_EQ(alert.order.price, 21.05f);
    EXPECT_EQ(alert.order.quantity, 200);
    ASSERT_EQ(m_facets.log.Lines().size(), 1u);
    EXPECT_EQ(m_facets.log.Lines()[0].rfind("***** Market Maker -> Price Alert ", 0), 0u);
    box->DestroyWindow();
}

TEST_F(ClickSheetTest, SwitchedStopBoxSwapsGroupsAndTabsThroughThem)
{
    Profile().layout.trading.switchStopPriceSize = 1;
    auto* box = new CStopLimitDlg(m_owner.get(), 2, 1, 20.0f);
    ASSERT_TRUE(box->Open());
    RECT stop{}, size{};
    box->GetDlgItem(1059)->GetWindowRect(&stop);
    box->GetDlgItem(1496)->GetWindowRect(&size);
    EXPECT_LT(size.left, stop.left);   // the size group took the stop group's place
    EXPECT_TRUE(UiThread::PumpUntil([] { return FocusId() == 1496u; }, 20000));
    box->GetDlgItem(1496)->DeliverKeyStroke(MakeKeyStroke(VK_TAB));
    EXPECT_EQ(FocusId(), 1059u);
    box->GetDlgItem(1059)->DeliverKeyStroke(MakeKeyStroke(VK_TAB));
    EXPECT_EQ(FocusId(), 1u);   // the limit edit is off in stop-market mode
    box->GetDlgItem(1)->DeliverKeyStroke(MakeKeyStroke(VK_TAB));
    EXPECT_EQ(FocusId(), 1496u);
    box->DestroyWindow();
}

// Both pages keep the keys typed into their boxes (digits, ".", Tab) and hand the owner every other key
// down; the keypad's digits and "." stay in the click entry but go to the owner from the two-sided page.
TEST_F(ClickSheetTest, PagesHandTheOwnerTheKeysTheyDoNotKeep)
{
    struct CASE {
        UINT key;
        bool entryKeeps, twoSidedKeeps;
    };
    const CASE cases[] = {
        {'7', true, true}, {190, true, true},  {VK_TAB, true, true}, {VK_NUMPAD3, true, false},
        {110, true, false}, {'A', false, false}, {VK_F5, false, false},
    };
    m_sheet->SetActivePage(m_sheet->GetTwoSided());
    ASSERT_TRUE(m_sheet->GetTwoSided()->IsCreated());
    for (const CASE& c : cases) {
        for (bool twoSided : {false, true}) {
            SCOPED_TRACE(std::to_string(c.key) + (twoSided ? " two-sided" : " click entry"));
            CWnd* page = twoSided ? static_cast<CWnd*>(m_sheet->GetTwoSided()) : m_entry;
            m_owner->forwarded.clear();
            MSG msg{};
            msg.message = WM_KEYDOWN;
            msg.wParam = c.key;
            page->PreTranslateMessage(&msg);
            const bool kept = twoSided ? c.twoSidedKeeps : c.entryKeeps;
            EXPECT_EQ(m_owner->forwarded, kept ? std::vector<UINT>{} : std::vector<UINT>{c.key});
        }
    }
}

// A key the Level 2 window takes as its command while a box has the keyboard still counts as typed
// into the box: "1e39" typed into the Price (the "E" taken) shows "139" and sends nothing. Every wild
// text typed into a box the big button reads sends nothing and puts the box's refusal on screen.
TEST_F(ClickSheetTest, TypedBoxesTheButtonCannotTakeSendNothing)
{
    m_owner->takesKeys = true;
    Select(m_entry, 1413, "Limit");
    m_entry->SendMessage(WM_COMMAND, MAKEWPARAM(1413, CBN_SELCHANGE), 0);
    const struct {
        UINT id;
        const char* name;
    } boxes[] = {{1055, "Price"}, {1056, "Size"}, {1411, "Reserve"}};
    for (const auto& box : boxes) {
        for (const std::string& text : WildTexts()) {
            // "1,000" is no share count (a whole number is digits alone); a price takes it as typed.
            if (text == "1,000" && box.id == 1055)
                continue;
            SCOPED_TRACE(std::string(box.name) + " \"" + text + "\"");
            SetText(m_entry, 1055, "21.50");
            SetText(m_entry, 1056, "1000");
            SetText(m_entry, 1411, "0");
            SetText(m_entry, box.id, "");
            Type(m_entry->GetDlgItem(static_cast<int>(box.id)), text);
            const size_t asked = m_answers.Asked().size();
            Click(1118);
            EXPECT_TRUE(SentOrders().empty());
            ASSERT_GT(m_answers.Asked().size(), asked);
            const std::string shown = m_answers.Asked().back().text;
            EXPECT_TRUE(shown.rfind(std::string(box.name) + " must be", 0) == 0 ||
                        shown.rfind("A character typed into " + std::string(box.name) + " was not taken: ", 0) == 0)
                << shown;
        }
    }
    // Typed whole, the price and the size are taken as the rule reads them and the order goes out.
    SetText(m_entry, 1055, "");
    Type(m_entry->GetDlgItem(1055), "21.25");
    SetText(m_entry, 1056, "");
    Type(m_entry->GetDlgItem(1056), "1000");
    SetText(m_entry, 1411, "0");
    Click(1118);
    ASSERT_EQ(SentOrders().size(), 1u);
    EXPECT_FLOAT_EQ(SentOrders()[0].price, 21.25f);
    EXPECT_EQ(SentOrders()[0].quantity, 1000);
}

// The two-sided page never sends orders of no shares: a Size of "-5" (its "-" a Level 2 command) or an
// emptied Size stops Submit with a box.
TEST_F(ClickSheetTest, TwoSidedSubmitNeverSendsZeroShares)
{
    m_owner->takesKeys = true;
    CTwoSidedEntry* page = m_sheet->GetTwoSided();
    m_sheet->SetActivePage(page);
    ASSERT_TRUE(page->IsCreated());
    for (const std::string& text : {std::string("-5"), std::string(), std::string("0")}) {
        SCOPED_TRACE("\"" + text + "\"");
        SetText(page, 1443, "20.00");
        SetText(page, 1056, "20.50");
        SetText(page, 1450, "");
        Type(page->GetDlgItem(1450), text);
        const size_t asked = m_answers.Asked().size();
        page->SendMessage(WM_COMMAND, MAKEWPARAM(32943, BN_CLICKED), 0);
        EXPECT_TRUE(SentOrders().empty());
        EXPECT_GT(m_answers.Asked().size(), asked);
    }
    SetText(page, 1450, "");
    Type(page->GetDlgItem(1450), "200");
    page->SendMessage(WM_COMMAND, MAKEWPARAM(32943, BN_CLICKED), 0);
    ASSERT_EQ(SentOrders().size(), 2u);
    EXPECT_EQ(SentOrders()[0].quantity, 200);
    EXPECT_EQ(SentOrders()[1].quantity, 200);
}

// Sub with the Bid above the Offer (or equal to it) sends nothing and tells the trader why, in the
// page's own box; the same quote the right way round goes.
TEST_F(ClickSheetTest, TwoSidedSubmitOfACrossedQuoteSaysWhy)
{
    CTwoSidedEntry* page = m_sheet->GetTwoSided();
    m_sheet->SetActivePage(page);
    ASSERT_TRUE(page->IsCreated());
    SetText(page, 1450, "100");
    for (const char* bid : {"20.60", "20.50"}) {
        SCOPED_TRACE(bid);
        SetText(page, 1443, bid);
        SetText(page, 1056, "20.50");
        const size_t asked = m_answers.Asked().size();
        page->SendMessage(WM_COMMAND, MAKEWPARAM(32943, BN_CLICKED), 0);
        EXPECT_TRUE(SentOrders().empty());
        ASSERT_EQ(m_answers.Asked().size(), asked + 1);
        EXPECT_EQ(AskedTexts().back(), "The Offer price must be above the Bid price.");
    }
    SetText(page, 1443, "20.40");
    page->SendMessage(WM_COMMAND, MAKEWPARAM(32943, BN_CLICKED), 0);
    ASSERT_EQ(SentOrders().size(), 2u);
    EXPECT_FLOAT_EQ(SentOrders()[0].price, 20.40f);
    EXPECT_FLOAT_EQ(SentOrders()[1].price, 20.50f);
}

// The stop-limit box reads its boxes through their fields: "1e39" typed into the stop price (the "E"
// taken by the Level 2 window) sends nothing.
TEST_F(ClickSheetTest, StopBoxTypedStopTheBoxCannotTakeSendsNothing)
{
    m_owner->takesKeys = true;
    auto* box = new CStopLimitDlg(m_owner.get(), 1, 1, 20.0f);
    ASSERT_TRUE(box->Open());
    SetText(box, 1496, "200");
    for (const std::string& text : WildTexts()) {
        if (text == "1,000")
            continue;   // a price the box takes as typed (beyond its bound here)
        SCOPED_TRACE(text);
        SetText(box, 1059, "");
        Type(box->GetDlgItem(1059), text);
        const size_t asked = m_answers.Asked().size();
        box->OnOK();
        EXPECT_TRUE(SentOrders().empty());
        ASSERT_GT(m_answers.Asked().size(), asked);
        const std::string said = m_answers.Asked().back().text;
        EXPECT_TRUE(said.rfind("Stop Price must be", 0) == 0 ||
                    said.rfind("A character typed into Stop Price was not taken: ", 0) == 0)
            << said;
    }
    box->DestroyWindow();
}



// At a Level 2 window's default width the sheet is narrower than its pages' templates: every control of
// either page still lies within its page (none cut at the sheet's right edge: Cancel, the check boxes, X).
TEST_F(ClickSheetTest, EachPageKeepsItsControlsWithinItAtTheLevel2WindowsDefaultWidth)
{
    const RECT level2 = TemplateScaleForFont(8, "MS Sans Serif").ToPixels(RECT{0, 0, 300, 210});
    m_owner->rect = RECT{100, 100, 100 + level2.Width(), 100 + level2.Height()};
    m_sheet->DockToOwner();
    m_sheet->SetSymbol("GOOGL");
    m_sheet->ShowWindow(SW_SHOW);
    PumpMessages(50);
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page == 0 ? "Click Entry" : "Two Sided Trading");
        m_sheet->SetActivePage(page);
        PumpMessages(50);
        RECT sheet{}, area{};
        m_sheet->GetWindowRect(&sheet);
        m_sheet->GetActivePage()->GetWindowRect(&area);
        EXPECT_LE(area.right, sheet.right) << "the page runs past the sheet";
        for (CWnd* c : m_sheet->GetActivePage()->Children()) {
            RECT r{};
            c->GetWindowRect(&r);
            EXPECT_LE(r.right, area.right) << c->GetDlgCtrlID() << " \"" << c->GetWindowText() << "\"";
        }
    }
}

}  // namespace
}  // namespace orderentrytest
