// The order ticket's window: dependent lists per destination and mode, the setters, the quote strip
// fed through the session, the hotkeys and the typed-character filter.

#include "OrderEntryTestSupport.h"

#include "platform/ui/CBitmap.h"
#include "platform/ui/TextFitCheck.h"

namespace orderentrytest {
namespace {

using namespace OrderEntryIds;

class OrderEntryWindowTest : public OrderEntryFixture {};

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
    m_client->GetSettings()->orderDefaults.reserveSize = 300;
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

// A window that fills a ticket (the option chain, the Level 2 link, the sorter) sets its prices and then
// asks for the session's default type: the prices it set stay, also when the symbol's quote comes or
// moves after, and also in a ticket that was still waiting for a quote to fill its prices from.
TEST_F(OrderEntryWindowTest, TheDefaultTypeKeepsThePricesACallerSet)
{
    Seed("MSFT");
    struct Case {
        const char* name;
        const char* symbol;
        const char* stored;   // the ticket's own symbol when it opened
        bool sideFirst;
    } cases[] = {{"side, symbol, prices", "MSFT", "", true},
                 {"symbol, side, prices", "MSFT", "", false},
                 {"a ticket still waiting for its first quote", "NOQT", "NOQT", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WINDOW_SETTINGS record;
        SetField(record.symbol, c.stored);
        COrderEntry* w = OpenTicket(record);
        ASSERT_NE(w, nullptr);
        if (c.sideFirst)
            w->SetSide(TRUE);
        w->SetSymbol(c.symbol);
        if (!c.sideFirst)
            w->SetSide(TRUE);
        w->SetPrices(12.34f, 12.34f);
        w->SetShares(100);
        w->SetOrderType(0);
        PumpMessages(50);
        EXPECT_EQ(Text(w, kLimitPrice), "12.3400");
        CMsgLevel1 quote;
        quote.SetSymbol(std::string_view(c.symbol));
        quote.bidPrice = 11.0f;
        quote.askPrice = 11.01f;
        m_client->OnServerMessage(&quote, CONNECTION_DATA);
        PumpMessages(50);
        EXPECT_EQ(Text(w, kLimitPrice), "12.3400") << "a later quote does not price over them";
        EXPECT_EQ(Text(w, kStopPrice), "12.3400");
    }
}

TEST_F(OrderEntryWindowTest, Setters)
{
    COrderEntry* w = OpenTicket();
    ASSERT_NE(w, nullptr);
    w->SetSymbol("ABCD");   // a NASDAQ symbol: SDOT only when asked for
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

TEST_F(OrderEntryWindowTest, QuoteStripFollowsTheSessionsMessages)
{
    PROFILE_SETTINGS& s = *m_client->GetSettings();
    COrderEntry* w = OpenTicket();
    ASSERT_NE(w, nullptr);
    w->SetSymbol("IBM");   // listed
    // The snapshot that answers the subscription: bid 10.00, ask 10.01.
    ASSERT_TRUE(WaitFor([&] { return w->ValueBox(kAskBox).GetText() == "10.01"; }));
    EXPECT_EQ(w->ValueBox(kBidBox).GetText(), "10.00");

    auto trade = [&](const char* exchange, float price) {
        CMsgTrade t;
        t.SetSymbol(std::string_view("IBM"));
        t.market = FEED_NASDAQ;
        t.price = price;
        t.shares = 100;
        SetField(t.marketCenter, exchange);
        m_server.SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(t));
    };
    auto level1 = [&](const char* symbol, float bid, float ask) {
        CMsgLevel1 q;
        q.SetSymbol(std::string_view(symbol));
        q.market = FEED_NASDAQ;
        q.bidPrice = bid;
        q.askPrice = ask;
        q.bidSize = q.askSize = 1;
        m_server.SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(q));
    };
    // "Display Last Print only from Primary Exchanges" on: a listed symbol's print must come from NYS or AMX.
    s.layout.market.lastPrintPrimaryOnly = 1;
    w->SetSymbol("IBM");   // reads the settings again
    trade("BOS", 11.0f);
    trade("NYS", 1234.5f);
    ASSERT_TRUE(WaitFor([&] { return w->ValueBox(kLastBox).GetText() == "1,234.50"; }));
    // Off: any exchange but ADF.
    s.layout.market.lastPrintPrimaryOnly = 0;
    w->SetSymbol("IBM");
    trade("ADF", 99.0f);
    trade("BOS", 12.0f);
    ASSERT_TRUE(WaitFor([&] { return w->ValueBox(kLastBox).GetText() == "12.00"; }));
    trade("NYS", 1234.5f);
    ASSERT_TRUE(WaitFor([&] { return w->ValueBox(kLastBox).GetText() == "1,234.50"; }));

    // Real-time prices: Bid/Ask with the passive style off, a BUY follows the bid plus the offset.
    w->CheckDlgButton(kRealTime, BST_CHECKED);
    SetText(w, kOffset, "0.05");
    w->OnRealTimeChanged();
    EXPECT_TRUE(Enabled(w, kOffset));
    level1("IBM", 20.0f, 20.2f);
    ASSERT_TRUE(WaitFor([&] { return Text(w, kLimitPrice) == "20.0500"; }));
    EXPECT_EQ(Text(w, kStopPrice), "20.0500");
    w->SetSide(TRUE);   // a SELL follows the ask
    EXPECT_EQ(Text(w, kLimitPrice), "20.2500");
    SetText(w, kOffset, "-50");
    w->OnRealTimeChanged();
    EXPECT_EQ(Text(w, kLimitPrice), "0");
    w->CheckDlgButton(kRealTime, BST_UNCHECKED);
    w->OnRealTimeChanged();

    // A click on a value box copies its price into both edits and selects Limit.
    w->SetDestination("ARCA", 0, 1);
    w->SetOrderType(ORDER_TYPE_MARKET);
    w->ValueBox(kLastBox).SendMessage(WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(Text(w, kLimitPrice), "1234.5000");
    EXPECT_EQ(Text(w, kStopPrice), "1234.5000");
    EXPECT_EQ(Selected(w, kType), "Limit");
}

// With a symbol loaded every box of the quote strip shows its figure on screen: the close box the
// previous close (not the day's open), and the boxes laid over the template's statics (bid, ask, close,
// low, high) drawn as the last box is.
TEST_F(OrderEntryWindowTest, EveryQuoteBoxShowsItsFigure)
{
    COrderEntry* w = OpenTicket();
    ASSERT_NE(w, nullptr);
    w->SetSymbol("IBM");
    ASSERT_TRUE(WaitFor([&] { return w->ValueBox(kAskBox).GetText() == "10.01"; }));
    CMsgInfo info;
    info.SetSymbol(std::string_view("IBM"));
    info.price1 = 49.80f;  // open
    info.price2 = 49.50f;  // previous close
    info.low = 48.25f;
    info.high = 50.75f;
    w->OnMessage(&info);
    EXPECT_EQ(w->ValueBox(kCloseBox).GetText(), "49.50");

    SetClippedTextCheck(true);
    ClearClippedTexts();
    w->ShowWindow(SW_SHOWNORMAL);
    CBitmap painted;
    ASSERT_TRUE(painted.CaptureWindow(w));
    const std::vector<SHOWN_TEXT> texts = ShownTexts(*w);
    SetClippedTextCheck(false);
    ClearClippedTexts();
    struct Box {
        UINT id;
        const char* text;
    } const boxes[] = {{kBidBox, "10.00"}, {kAskBox, "10.01"}, {kCloseBox, "49.50"}, {kLowBox, "48.25"}, {kHighBox, "50.75"}};
    for (const Box& box : boxes) {
        bool shown = false;
        for (const SHOWN_TEXT& t : texts)
            shown = shown || (t.control.rfind(std::to_string(box.id) + " ", 0) == 0 && t.text == box.text && t.contrast > 100);
        EXPECT_TRUE(shown) << box.id << " does not show " << box.text;
    }
}

TEST_F(OrderEntryWindowTest, InsidePriceWaitsForTheFirstQuote)
{
    // This symbol's snapshot carries no quote yet.
    m_server.On(M_SUBSCRIBE, [](CLoopbackServer& server, int connection, const CMessage& message) {
        const auto& sub = reinterpret_cast<const CMsgSubscribe&>(message);
        if (sub.subscribe != 1)
            return;
        CMsgSymbolData data(std::string(sub.Symbol()).c_str());
        std::vector<char> packed(static_cast<size_t>(data.GetDataSize()));
        int32_t size = 0;
        if (data.Pack(packed.data(), static_cast<int32_t>(packed.size()), &size))
            server.SendTo(connection, packed.data(), static_cast<size_t>(size));
    });
    COrderEntry* w = OpenTicket();
    ASSERT_NE(w, nullptr);
    SetText(w, kSymbol, "QQQQ");
    w->OnOK();   // Enter loads the symbol and asks for the inside price; it sends nothing
    EXPECT_EQ(w->GetSymbol(), "QQQQ");
    EXPECT_EQ(w->GetPendingInsideSide(), 0);
    // The snapshot without a quote has arrived; the first quote comes after it.
    ASSERT_TRUE(WaitFor([&] { return w->ValueBox(kAskBox).GetText() == "0"; }));
    EXPECT_EQ(w->GetPendingInsideSide(), 0);
    CMsgLevel1 q;
    q.SetSymbol(std::string_view("QQQQ"));
    q.market = FEED_NASDAQ;
    q.bidPrice = 30.0f;
    q.askPrice = 30.25f;
    q.bidSize = q.askSize = 1;
    m_server.SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(q));
    ASSERT_TRUE(WaitFor([&] { return Text(w, kLimitPrice) == "30.2500"; }));   // the ask for a BUY
    EXPECT_EQ(Text(w, kStopPrice), "30.2500");
    EXPECT_EQ(w->GetPendingInsideSide(), 2);
    EXPECT_TRUE(SentOrders().empty());
    EXPECT_TRUE(w->IsWindowVisible());
    w->OnCancel();   // Escape keeps a new-order ticket open
    PumpMessages(0);
    EXPECT_EQ(m_client->FindDialog(WT_ORDER_ENTRY), w);
}

TEST_F(OrderEntryWindowTest, HotkeysSetSizesAndStepPrices)
{
    COrderEntry* w = OpenTicket();
    ASSERT_NE(w, nullptr);
    w->SetSymbol("IBM");
    w->SetDestination("ARCA", 0, 1);
    w->SetOrderType(ORDER_TYPE_LIMIT);
    CKeyMap& keys = m_client->GetSettings()->layout.keyMap;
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

    // The scale count spin wraps at 10.
    w->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0),
                   reinterpret_cast<LPARAM>(w->GetDlgItem(static_cast<int>(kScaleCountSpin))->GetSafeHwnd()));
    EXPECT_EQ(Text(w, kScaleCount), "0");
}

}  // namespace
}  // namespace orderentrytest
