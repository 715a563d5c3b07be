// The order ticket's window made from stand-in facets (no session): dependent lists per destination and
// mode, the setters, the hotkeys and the typed-character filter.

#include <gtest/gtest.h>

#include "hotkeys/CKeyMap.h"
#include "hotkeys/CommandType.h"
#include "marketdata/OrderCodes.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/UiThread.h"
#include "tests/windows/orderentry/OrderBoxControls.h"
#include "tests/windows/orderentry/OrderEntryStandIns.h"
#include "windows/common/WindowTypes.h"
#include "windows/orderentry/COrderEntry.h"
#include "windows/orderentry/model/OrderEntryIds.h"

namespace orderentrytest {
namespace {

using namespace OrderEntryIds;

class OrderEntryWindowTest : public ::testing::Test, protected OrderBoxControls {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        SetSoundListener([this](const std::string& s) { m_sounds.push_back(s); });
    }
    void TearDown() override
    {
        SetSoundListener(nullptr);
        if (m_window)
            m_window->DestroyWindow();   // frees it
    }
    COrderEntry* OpenTicket()
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_ORDER_ENTRY;
        SESSION_FACETS facets = m_boxes.Facets();
        facets.marketData = &m_quotes;
        auto* window = new COrderEntry(facets, record);
        if (!window->Create(WT_ORDER_ENTRY)) {
            delete window;
            return nullptr;
        }
        window->ShowWindow(SW_SHOW);
        m_window = window;
        return window;
    }
    PROFILE_SETTINGS& Profile() { return m_boxes.settings.profile; }

    ORDER_BOX_FACETS m_boxes;
    CQuotesHeld m_quotes;
    CScriptedAnswerer m_answers;
    std::vector<std::string> m_sounds;
    COrderEntry* m_window = nullptr;
};

TEST_F(OrderEntryWindowTest, TypesAndDurationsPerDestinationAndMode)
{
    COrderEntry* w = OpenTicket();
    ASSERT_NE(w, nullptr);
    w->SetSymbol("ABCD");
    using V = std::vector<std::string>;
    const V five = {"DAY", "IOC", "FOK", "OPG", "CLO"};
    struct Row {
        const char* destination;
        int update;
        V types;
        bool typeEnabled;
        V durations;
    } rows[] = {
        {"INET", 0, {"Limit"}, true, {"DAY", "IOC"}},
        {"INET", 1, {"Limit", "Market"}, true, {"DAY", "IOC"}},
        {"SDOT", 0, {"Limit", "Market", "Stop Market", "Direct+"}, true, five},
        {"HUNT", 0, {"Hunt Limit", "Hunt Market"}, true, {"DAY"}},
        {"HUNT", 1, {}, false, {"DAY"}},
        {"NITE", 1, {"Limit", "Market", "Stop Market"}, true, {"DAY", "IOC"}},
        {"SUMO", 0, {"Limit", "Market"}, true, {"DAY", "IOC", "OPG", "CLO"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.destination) + " update " + std::to_string(r.update));
        w->SetOrderTypeSet(r.update);
        w->SetDestination(r.destination, 0, 1);
        w->SetOrderTypeSet(r.update);
        EXPECT_EQ(Selected(w, kDestination), r.destination);
        EXPECT_EQ(Items(w, kType), r.types);
        EXPECT_EQ(Enabled(w, kType), r.typeEnabled);
        EXPECT_EQ(Items(w, kDuration), r.durations);
    }

    // Direct+ leaves only DAY; Stop Market and SHORT close the reserve.
    w->SetOrderTypeSet(0);
    w->SetDestination("SDOT", 0, 1);
    w->SetOrderType(ORDER_TYPE_DIRECT_PLUS);
    EXPECT_EQ(Items(w, kDuration), V{"DAY"});
    EXPECT_EQ(Selected(w, kDuration), "DAY");
    Profile().orderDefaults.reserveSize = 300;
    w->SetOrderType(ORDER_TYPE_LIMIT);
    EXPECT_TRUE(Enabled(w, kReserve));
    EXPECT_EQ(Text(w, kReserve), "300");
    EXPECT_TRUE(Enabled(w, kLimitPrice));
    EXPECT_FALSE(Enabled(w, kStopPrice));
    w->SetOrderType(ORDER_TYPE_STOP_MARKET);
    EXPECT_FALSE(Enabled(w, kReserve));
    EXPECT_EQ(Text(w, kReserve), "0");
    EXPECT_FALSE(Enabled(w, kLimitPrice));
    EXPECT_TRUE(Enabled(w, kStopPrice));
    w->SetOrderType(ORDER_TYPE_LIMIT);
    Select(w, kSide, "SHORT");
    w->OnSideChanged();
    EXPECT_FALSE(Enabled(w, kReserve));
    EXPECT_EQ(w->SubmitButton().GetWindowText(), "SHORT");
    EXPECT_EQ(w->SubmitButton().m_crFace, RGB(128, 0, 255));
}

TEST_F(OrderEntryWindowTest, Setters)
{
    COrderEntry* w = OpenTicket();
    ASSERT_NE(w, nullptr);
    w->SetSymbol("ABCD");   // a NASDAQ symbol: SDOT only when asked for
    ASSERT_FALSE(m_quotes.subscribed.empty());
    EXPECT_EQ(m_quotes.subscribed.back(), "ABCD") << "the ticket asks for its symbol's quotes";
    struct Row {
        const char* name;
        int includeSdot;
        const char* selected;
        bool sdotListed;
    } rows[] = {{"NSDQ", 1, "INET", true}, {"ARCX", 1, "ARCA", true}, {"BATX", 1, "BATS", true},
                {"XYZ", 1, "SDOT", true},  {"ABCDE", 1, "SUMO", true}, {"ARCA", 0, "ARCA", false}};
    for (const Row& r : rows) {
        w->SetDestination(r.name, 0, r.includeSdot);
        EXPECT_EQ(Selected(w, kDestination), r.selected) << r.name;
        const std::vector<std::string> items = Items(w, kDestination);
        EXPECT_EQ(std::find(items.begin(), items.end(), "SDOT") != items.end(), r.sdotListed) << r.name;
    }

    // Prices and shares; the duration fallback.
    w->SetPrices(12.5f, 0);
    EXPECT_EQ(Text(w, kLimitPrice), "12.5000");
    EXPECT_EQ(Text(w, kStopPrice), "0");
    w->SetShares(700);
    EXPECT_EQ(Text(w, kSize), "700");
    w->SetTimeInForce(DEST_ARCA, TIF_OPG);
    EXPECT_EQ(Selected(w, kDuration), "DAY");

    // An option lists the option exchanges and sizes in contracts; a when-issued symbol VSE and TSE.
    w->SetSymbol("IBM C100");
    EXPECT_EQ(Selected(w, kDestination), "AMEX");
    EXPECT_EQ(Items(w, kDestination).size(), 6u);
    EXPECT_EQ(Text(w, kSize), "1");
    w->SetSymbol("XYZ-V");
    EXPECT_EQ((Items(w, kDestination)), (std::vector<std::string>{"VSE", "TSE"}));

    // "Always on Top" from the context menu's command.
    w->OnAlwaysOnTop();
    EXPECT_TRUE(w->IsAlwaysOnTop());
    w->OnAlwaysOnTop();
    EXPECT_FALSE(w->IsAlwaysOnTop());

    // Titles; an empty symbol zeroes the price and scale fields only.
    w->SetSymbol("IBM");
    EXPECT_EQ(w->GetWindowText(), "Order Entry - IBM");
    w->SetOrderTypeSet(1);
    EXPECT_EQ(w->GetWindowText(), "Order Update - IBM");
    EXPECT_FALSE(Enabled(w, kSymbol));
    EXPECT_FALSE(Enabled(w, kSide));
    EXPECT_FALSE(Enabled(w, kDuration));
    w->SetLinkedTitle("Jones");
    EXPECT_EQ(w->GetWindowText(), "Order Entry - IBM - linked as Jones");
    w->SetOrderTypeSet(0);
    EXPECT_EQ(w->GetWindowText(), "Order Entry - IBM");
    SetText(w, kScaleCount, "3");
    SetText(w, kLimitPrice, "9.5");
    w->SetSymbol("");
    EXPECT_EQ(w->GetWindowText(), "Order Entry - ");
    EXPECT_EQ(Text(w, kLimitPrice), "0");
    EXPECT_EQ(Text(w, kScaleCount), "0");
    EXPECT_EQ(Text(w, kSymbol), "IBM");

    // An update opened for a SHORT order shows SELL in the locked side combo.
    w->SetSymbol("IBM");
    Select(w, kSide, "SHORT");
    w->SetSide(TRUE);
    w->SetOrderTypeSet(1);
    EXPECT_EQ(Selected(w, kSide), "SELL");
}

TEST_F(OrderEntryWindowTest, HotkeysSetSizesAndStepPrices)
{
    COrderEntry* w = OpenTicket();
    ASSERT_NE(w, nullptr);
    w->SetSymbol("IBM");
    w->SetDestination("ARCA", 0, 1);
    w->SetOrderType(ORDER_TYPE_LIMIT);
    CKeyMap& keys = Profile().layout.keyMap;
    keys.RemoveAll();
    const UINT vks[] = {VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F11};
    const int commands[] = {CMD_LOT_15000,       CMD_INCREASE_PRICE_P1,           CMD_DECREASE_PRICE_P05,
                            CMD_REDUCE_SIZE_TO_NEXT_100, CMD_INCREASE_SIZE_TO_NEXT_CUSTOM, CMD_LOT_100};
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(keys.AddKey(commands[i], KeyCodeFromLParam(static_cast<uint32_t>(MakeKeyStroke(vks[i]).LParam()))));
    auto press = [&](UINT id, UINT vk) {
        CWnd* control = w->GetDlgItem(static_cast<int>(id));
        control->SetFocus();
        PumpMessages(0);
        control->DeliverKeyStroke(MakeKeyStroke(vk));
    };

    press(kSize, VK_F5);                    // quick lot 324: 15000
    EXPECT_EQ(Text(w, kSize), "15000");
    w->CheckDlgButton(kRealTime, BST_UNCHECKED);
    SetText(w, kReserve, "0");
    press(kReserve, VK_F11);                // into the reserve when it has the focus
    EXPECT_EQ(Text(w, kReserve), "100");
    EXPECT_EQ(Text(w, kSize), "15000");
    SetText(w, kLimitPrice, "0.03");
    press(kLimitPrice, VK_F5);              // a quick lot in a price edit changes nothing
    EXPECT_EQ(Text(w, kSize), "15000");
    EXPECT_EQ(Text(w, kLimitPrice), "0.03");
    press(kLimitPrice, VK_F6);              // +0.1
    EXPECT_EQ(Text(w, kLimitPrice), "0.1300");
    press(kLimitPrice, VK_F7);              // -0.05 three times stops at 0
    press(kLimitPrice, VK_F7);
    press(kLimitPrice, VK_F7);
    EXPECT_EQ(Text(w, kLimitPrice), "0");
    press(kLimitPrice, VK_F6);              // a price reading 0 is left alone
    EXPECT_EQ(Text(w, kLimitPrice), "0");
    press(kSize, VK_F8);                    // -100
    EXPECT_EQ(Text(w, kSize), "14900");
    press(kSize, VK_F9);                    // custom size 0: nothing
    EXPECT_EQ(Text(w, kSize), "14900");

    w->SetSymbol("IBM C100");
    press(kSize, VK_F5);                    // an option: contracts
    EXPECT_EQ(Text(w, kSize), "150");
}

// Tab walks the ticket in its template's order and wraps inside it; Shift+Tab walks back; the link
// button is no stop, and a greyed price is skipped until its order type enables it.
TEST_F(OrderEntryWindowTest, TabWalksTheTicketsFieldsInTheOrderOfItsTemplate)
{
    COrderEntry* w = OpenTicket();
    ASSERT_NE(w, nullptr);
    w->SetSymbol("IBM");
    w->SetDestination("ARCA", 0, 1);
    w->SetOrderType(ORDER_TYPE_LIMIT);
    w->CheckDlgButton(kRealTime, BST_UNCHECKED);
    w->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(kRealTime), BN_CLICKED),
                   reinterpret_cast<LPARAM>(w->GetDlgItem(static_cast<int>(kRealTime))->GetSafeHwnd()));
    CWnd* symbol = w->GetDlgItem(static_cast<int>(kSymbol));
    symbol->SetFocus();
    PumpMessages(0);
    if (FocusId() != kSymbol)
        GTEST_SKIP() << "this platform gives no focus to a window that is not active";
    ASSERT_FALSE(Enabled(w, kStopPrice));  // a limit order: the stop price is greyed
    const UINT order[] = {kSide,       kDestination, kType,      kDuration,        kSize,     kReserve,
                          kLimitPrice, kSubmit,      kScaleCount, kScaleDifference, kRealTime, kSymbol};
    for (UINT id : order) {
        CWnd::GetFocus()->DeliverKeyStroke(MakeKeyStroke(VK_TAB));
        EXPECT_EQ(FocusId(), id) << "Tab towards " << id;
    }
    KeyStroke back = MakeKeyStroke(VK_TAB);
    back.leftShift = true;
    CWnd::GetFocus()->DeliverKeyStroke(back);
    ResetKeyState();
    EXPECT_EQ(FocusId(), kRealTime) << "Shift+Tab from Symbol";
}

TEST_F(OrderEntryWindowTest, TypedCharactersAndSpins)
{
    COrderEntry* w = OpenTicket();
    ASSERT_NE(w, nullptr);
    w->SetSymbol("IBM");
    CWnd* symbol = w->GetDlgItem(static_cast<int>(kSymbol));
    Type(symbol, "a");                      // the first key after a load starts a new symbol
    EXPECT_EQ(Text(w, kSymbol), "A");
    Type(symbol, "b1");
    EXPECT_EQ(Text(w, kSymbol), "AB");
    EXPECT_EQ(m_sounds, (std::vector<std::string>{"beep 800 200"}));

    CWnd* count = w->GetDlgItem(static_cast<int>(kScaleCount));
    SetText(w, kScaleCount, "");
    Type(count, "1");
    Type(count, "1");                       // 11 is out of range
    EXPECT_EQ(Text(w, kScaleCount), "1");
    EXPECT_EQ(m_sounds.size(), 2u);
    Type(count, "0");
    EXPECT_EQ(Text(w, kScaleCount), "10");

    CWnd* limit = w->GetDlgItem(static_cast<int>(kLimitPrice));
    SetText(w, kLimitPrice, "");
    w->SetDestination("ARCA", 0, 1);
    w->SetOrderType(ORDER_TYPE_LIMIT);
    Type(limit, "1-2.5");
    EXPECT_EQ(Text(w, kLimitPrice), "12.5");

    // The scale count spin wraps at 10 (from a count the program wrote: the "1" the range dropped left
    // the typed "10" refused, and a refused count is not stepped).
    SetText(w, kScaleCount, "10");
    w->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0),
                   reinterpret_cast<LPARAM>(w->GetDlgItem(static_cast<int>(kScaleCountSpin))->GetSafeHwnd()));
    EXPECT_EQ(Text(w, kScaleCount), "0");
}

}  // namespace
}  // namespace orderentrytest
