// Trading from the book by key: a Level 2 window on the scripted book made from stand-ins for its facets
// (no session), key strokes through the window's key path, and the orders and records it hands its orders
// facet.

#include "Level2StandIns.h"

#include "hotkeys/CKeyMap.h"
#include "marketdata/CStockCache.h"
#include "marketdata/OrderCodes.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/KeyStroke.h"
#include "platform/ui/UiThread.h"
#include "tests/windows/NumberFieldWalk.h"
#include "windows/level2/CLevel2Box.h"
#include "windows/level2/CLevel1PickerDlg.h"
#include "windows/orderentry/CStopLimitDlg.h"

namespace level2test {
namespace {

UINT ScanOf(UINT vk) { return MakeKeyStroke(vk).scanCode; }

class Level2Keys : public Level2OnStandIns {
protected:
    static void EditProfile(PROFILE_SETTINGS& s)
    {
        CKeyMap& map = s.layout.keyMap;
        map.RemoveAll();
        map.AddKey(CMD_ARCA_LIMIT_BUY, ScanOf(VK_F2));
        map.AddKey(CMD_ARCA_LIMIT_SELL, ScanOf(VK_F3));  // "ARCA Limit Sell": also the trader key's shortcut
        map.AddKey(CMD_ARCA_BOX_BUY, ScanOf(VK_F4));
        map.AddKey(CMD_ARCA_BOX_SELL, MakeKeyValue(static_cast<std::uint16_t>(ScanOf(VK_F4)), KEYFLAG_LSHIFT));
        map.AddKey(CMD_PREFERENCE_BOX_BUY, ScanOf(VK_F5));
        map.AddKey(CMD_SMART_SWEEP_SMALL_BUY, ScanOf(VK_F6));
        map.AddKey(CMD_CANCEL_SYMBOL_ORDERS, ScanOf(VK_F7));
        map.AddKey(CMD_LOCATE_STOCK, ScanOf(VK_F8));
        map.AddKey(CMD_ARCA_NOW_BUY, ScanOf(VK_F9));  // "ARCA NOW Buy"
        map.AddKey(CMD_ORDER_EXECUTION_NO_1, ScanOf(VK_RETURN));
        map.AddKey(CMD_NEXT_MM_DIALOG, ScanOf(VK_F10));  // "Next MM Dialog" (the session's key)
        map.AddKey(CMD_TOGGLE_WINDOW_CAPTION, ScanOf(VK_F11));  // "Toggle Window Caption" (the session's key)
        map.AddKey(CMD_NEWS_1, ScanOf(VK_F12));  // "News 1"
        map.AddKey(CMD_LOT_1000, ScanOf(VK_F1));
        map.AddKey(CMD_ARCA_BOX_HALF_SELL_BID, MakeKeyValue(static_cast<std::uint16_t>(ScanOf(VK_F2)), KEYFLAG_LSHIFT));  // "ARCA Box Half Sell Bid"
        s.newsUrl[0] = "http://news.test/q=%s&n=%s%n";
        s.layout.traderKeys["Sell Day"] = "TRADER_KEY_ARCA_LIMIT_BUY_DAY,F3,,";
        s.orderDefaults.defaultLotSize = 300;
        SETTINGS_TABLE& w = s.layout.wave;
        for (int n = 0; n < 9; ++n) {
            w.sweepVenue[n] = n + 1;  // INET ARCA SUMO BATS DIRECT+ CHI BOS PHL SDOT
            w.sweepPrice[n] = 1;      // the row's own price
        }
        w.sweepPayThruSmall = 0.05f;
    }
    void SetUp() override
    {
        Level2OnStandIns::SetUp();
        // The order box's template, as the window's library provides it.
        ASSERT_TRUE(windowstest::LoadTemplateFile("168-level2-box.dlg"));
        EditProfile(m_settings.profile);
        m_settings.profile.layout.trading.defaultAccount = "ACC1";
        m_marketData.asReceived = [this](CMessage& record) { Feed(record); };
    }
    // A window on IBM with the scripted book's snapshot shown (more than two asks).
    CLevel2Dlg* OpenWithBook()
    {
        CLevel2Dlg* w = Open("IBM");
        if (!w)
            return nullptr;
        FeedSnapshot();
        Tick(w);
        return w->HasSnapshot() && w->GetAskList()->GetItemCount() > 2 ? w : nullptr;
    }
    std::vector<CMsgOrder> Orders() const { return m_orders.Orders(); }
    std::vector<CMsgCancel> Cancels() const { return m_orders.Cancels(); }
    std::vector<std::string> LogLinesStartingWith(const std::string& start) const
    {
        return m_log.LinesStartingWith(start);
    }
    // The order desk's acknowledgement of a sent order, back through the windows' message entry as the
    // session hands it on: open, with the desk's server id.
    void Acknowledge(CMsgOrder order, int32_t serverId)
    {
        order.type = M_ORDER;
        order.size = sizeof(order);
        order.serverId = serverId;
        order.orderId = serverId;
        order.status = 1;
        for (CBaseDlg* window : m_open)
            if (window->AcceptsMessage(M_ORDER))
                window->OnMessage(&order);
    }
    static BOOL Press(CLevel2Dlg* w, UINT vk, bool leftShift = false)
    {
        KeyStroke k = MakeKeyStroke(vk);
        k.leftShift = leftShift;
        return w->DeliverKeyStroke(k);
    }
    bool WaitOrders(size_t n)
    {
        return WaitFor([&] { return Orders().size() >= n; });
    }
    static float TopPrice(CLevel2List* list, int index = 0)
    {
        LEVEL2_ROW row;
        return list->GetRow(index, row) ? row.SidePrice(list->IsBidSide()) : 0.0f;
    }
    static std::string TopMMID(CLevel2List* list, int index = 0)
    {
        LEVEL2_ROW row;
        return list->GetRow(index, row) ? std::string(row.entry->MMID()) : std::string();
    }
};

TEST_F(Level2Keys, KeyMapOrderTraderKeyAndShiftAlone)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    const float ask = TopPrice(w->GetAskList());

    // Shift alone is no key: nothing is sent, the key goes on.
    EXPECT_FALSE(Press(w, VK_SHIFT, true));

    Press(w, VK_F2);
    ASSERT_TRUE(WaitOrders(1));
    CMsgOrder o = Orders()[0];
    EXPECT_EQ(o.side, SIDE_BUY);
    EXPECT_EQ(o.market, DEST_ARCA);
    EXPECT_EQ(o.quantity, 300);
    EXPECT_EQ(Cents(o.price), Cents(ask));
    EXPECT_EQ(std::string(o.Symbol()), "IBM");
    char line[256];
    std::snprintf(line, sizeof(line), "***** Market Maker -> <ARCA Limit Buy> Key Pressed - Send Order: BUY 300 of IBM at %.4f on ARCA *****",
                  o.price);
    EXPECT_FALSE(LogLinesStartingWith(line).empty());
    EXPECT_FALSE(LogLinesStartingWith("(Level2Dlg->SendOrder) IBM Level1 Info:").empty());

    // F3 is both a trader key and "ARCA Limit Sell": the trader key acts (a DAY buy).
    Press(w, VK_F3);
    ASSERT_TRUE(WaitOrders(2));
    o = Orders()[1];
    EXPECT_EQ(o.side, SIDE_BUY);
    EXPECT_EQ(o.timeInForce, TIF_DAY);
    EXPECT_EQ(std::string(FieldText(o.destination)), "ARCA");
    EXPECT_FALSE(LogLinesStartingWith("***** Market Maker -> <TRADER_KEY_ARCA_LIMIT_BUY").empty());

    // Own open orders come back as rows of the book.
    Acknowledge(Orders()[0], 9001);
    EXPECT_TRUE(WaitFor([&] {
        Tick(w);
        for (int i = 0; i < w->GetBidList()->GetItemCount(); ++i)
            if (TopMMID(w->GetBidList(), i) == "ORDER")
                return true;
        return false;
    }));
}

TEST_F(Level2Keys, NowKeyCarriesItsMarkAfterAnotherOrder)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    Press(w, VK_F2);
    ASSERT_TRUE(WaitOrders(1));
    Press(w, VK_F9);  // a different pending command resets the order first
    ASSERT_TRUE(WaitOrders(2));
    const CMsgOrder o = Orders()[1];
    EXPECT_EQ(o.flags & 0x70000000, 0x70000000);
    EXPECT_EQ(o.timeInForce, TIF_IOC);
    EXPECT_EQ(o.orderType, ORDER_TYPE_LIMIT);
}

TEST_F(Level2Keys, BoxOpensByKeyAndEnterSendsIt)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    Press(w, VK_F4);
    ASSERT_NE(w->GetOrderBox(), nullptr);
    EXPECT_TRUE(w->GetOrderBox()->m_bOverBid);
    EXPECT_EQ(w->GetTitleText().rfind("IBM - ARCA", 0), 0u) << w->GetTitleText();
    EXPECT_EQ(w->GetOrderBox()->m_SharesBox.GetText(), "300");
    const float boxPrice = w->GetPendingOrder().price;
    EXPECT_TRUE(Orders().empty());

    Press(w, VK_RETURN);
    ASSERT_TRUE(WaitOrders(1));
    const CMsgOrder o = Orders()[0];
    EXPECT_EQ(o.side, SIDE_BUY);
    EXPECT_EQ(o.market, DEST_ARCA);
    EXPECT_EQ(Cents(o.price), Cents(boxPrice));
    EXPECT_FALSE(LogLinesStartingWith("***** Market Maker -> <ARCA Box Buy> -> <Order Execution #1> Key Pressed").empty());

    // A reset closes the box, which frees itself once.
    w->ResetPendingOrder();
    EXPECT_EQ(w->GetOrderBox(), nullptr);
}

// The box stays open after Enter, as its design has it, but it says that an order left, and it never
// sends a size other than the one it shows: a half close-out sized from a position that has moved since
// shows its new size first, and only the next Enter sends it.
TEST_F(Level2Keys, TheOrderBoxSendsOnlyWhatItShowsAndSaysThatItSent)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    auto holdPosition = [&](int shares) {
        CMsgPosition position;
        position.SetSymbol("IBM");
        position.shares = shares;
        position.price = 50.0f;
        m_records.SetPosition(position);
    };
    holdPosition(300);
    Press(w, VK_F2, true);  // ARCA Box Half Sell Bid
    CLevel2Box* box = w->GetOrderBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_SharesBox.GetText(), "150");
    EXPECT_EQ(box->m_DescBox.GetText().find("Sent"), std::string::npos);

    Press(w, VK_RETURN);
    ASSERT_TRUE(WaitOrders(1));
    EXPECT_EQ(Orders()[0].quantity, 150);
    EXPECT_EQ(Orders()[0].side, SIDE_SELL);
    ASSERT_EQ(w->GetOrderBox(), box) << "the box stays for another send";
    EXPECT_NE(box->m_DescBox.GetText().find(" - Sent"), std::string::npos) << box->m_DescBox.GetText();
    EXPECT_EQ(box->m_SharesBox.GetText(), "150");

    // The first order filled: half the position is now 75. Enter shows it and sends nothing.
    holdPosition(150);
    Press(w, VK_RETURN);
    EXPECT_EQ(box->m_SharesBox.GetText(), "75");
    // The send line is written before the order leaves: one line means one order.
    EXPECT_EQ(LogLinesStartingWith("***** Market Maker -> <ARCA Box Half Sell Bid>").size(), 1u);
    EXPECT_FALSE(LogLinesStartingWith("Order box for IBM shows 75 shares now (was 150)").empty());

    // Now the box shows what goes: Enter sends 75, and the box counts the second order.
    Press(w, VK_RETURN);
    ASSERT_TRUE(WaitOrders(2));
    EXPECT_EQ(Orders()[1].quantity, 75);
    EXPECT_NE(box->m_DescBox.GetText().find(" - Sent 2x"), std::string::npos) << box->m_DescBox.GetText();

    // A new box order starts without the mark.
    Press(w, VK_F4);
    ASSERT_NE(w->GetOrderBox(), nullptr);
    EXPECT_EQ(w->GetOrderBox()->m_DescBox.GetText().find("Sent"), std::string::npos);
}

TEST_F(Level2Keys, AQuickLotSizesTheBoxOpenedNext)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    Press(w, VK_F1);  // quick lot 1000, no box open
    EXPECT_EQ(w->GetPendingOrder().quantity, 1000);
    Press(w, VK_F4);  // ARCA Box Buy
    ASSERT_NE(w->GetOrderBox(), nullptr);
    EXPECT_EQ(w->GetOrderBox()->m_SharesBox.GetText(), "1000");
    Press(w, VK_RETURN);
    ASSERT_TRUE(WaitOrders(1));
    EXPECT_EQ(Orders()[0].quantity, 1000);
}

// The box key again with the box open takes the open box as it stands; another command's box key drops
// the pending order and the box comes back over the other side. Each time the box shows the new order,
// its lines lie over the list of its side and Enter sends what it shows.
TEST_F(Level2Keys, AnOpenBoxTakesTheNextOrder)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    struct Step {
        bool sell;
        int side;
    } steps[] = {{false, SIDE_BUY}, {false, SIDE_BUY}, {true, SIDE_SELL}, {true, SIDE_SELL}, {false, SIDE_BUY}};
    CLevel2Box* first = nullptr;
    size_t sent = 0;
    for (const Step& step : steps) {
        Press(w, VK_F4, step.sell);
        CLevel2Box* box = w->GetOrderBox();
        ASSERT_NE(box, nullptr);
        if (!first)
            first = box;
        EXPECT_EQ(box, first) << "one box serves every order";
        UiThread::Pump();
        EXPECT_TRUE(box->IsWindowVisible());
        EXPECT_EQ(box->m_bOverBid != 0, !step.sell);
        EXPECT_NE(box->m_DescBox.GetText().find(step.sell ? " to ARCA" : " from ARCA"), std::string::npos) << box->m_DescBox.GetText();
        CLevel2List* list = step.sell ? w->GetAskList() : w->GetBidList();
        RECT line{}, under{};
        box->m_DescBox.GetWindowRect(&line);
        list->GetWindowRect(&under);
        EXPECT_NEAR(line.left, under.left, 4) << (step.sell ? "over the ask list" : "over the bid list");
        const float price = w->GetPendingOrder().price;
        Press(w, VK_RETURN);
        ASSERT_TRUE(WaitOrders(++sent));
        const CMsgOrder o = Orders().back();
        EXPECT_EQ(o.side, step.side);
        EXPECT_EQ(Cents(o.price), Cents(price));
    }
    w->ResetPendingOrder();
    EXPECT_EQ(w->GetOrderBox(), nullptr);
}

// The box is kept hidden between orders and taken up again: it comes back where and as large as before.
TEST_F(Level2Keys, TheOrderBoxComesBackTheSameSize)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    RECT first{};
    for (int i = 0; i < 20; ++i) {
        Press(w, VK_F4);
        ASSERT_NE(w->GetOrderBox(), nullptr);
        UiThread::Pump();
        RECT r{};
        w->GetOrderBox()->GetWindowRect(&r);
        if (i == 0)
            first = r;
        EXPECT_EQ(r, first) << "box #" << i;
        w->ResetPendingOrder();
        ASSERT_EQ(w->GetOrderBox(), nullptr);
    }
}

// Every window made for one use goes with its use: after 1,000 uses the desktop holds as many top-level
// widgets as before (a widget left behind makes every later activation walk it).
TEST_F(Level2Keys, WindowsMadePerUseLeaveNothingBehind)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    struct Use {
        const char* name;
        std::function<bool()> run;  // false: the window did not open
    };
    int sent = 0;
    const Use uses[] = {
        {"order box sent by Enter",  // the box stays until the next one replaces it
         [&] {
             Press(w, VK_F4);
             const bool open = w->GetOrderBox() != nullptr;
             Press(w, VK_RETURN);
             ++sent;
             return open;
         }},
        {"order box cancelled",
         [&] {
             Press(w, VK_F4);
             const bool open = w->GetOrderBox() != nullptr;
             w->ResetPendingOrder();
             return open && w->GetOrderBox() == nullptr;
         }},
        {"stop box cancelled",
         [&] {
             w->OpenStopLimitBox(145);
             CStopLimitDlg* box = w->GetStopLimitDlg();
             if (!box)
                 return false;
             box->OnCancel();
             return w->GetStopLimitDlg() == nullptr;
         }},
        {"Level 1 field picker closed",
         [&] {
             w->OnChangeLevel1Fields();
             CLevel1PickerDlg* picker = w->GetLevel1Picker();
             if (!picker)
                 return false;
             picker->Close();
             return w->GetLevel1Picker() == nullptr;
         }},
    };
    for (const Use& use : uses) {
        // One use first: a window kept hidden for the next use belongs to the count before.
        ASSERT_TRUE(use.run()) << use.name;
        w->ResetPendingOrder();
        UiThread::Pump();
        const int before = UiThread::CountTopLevelWidgets();
        for (int i = 0; i < 1000; ++i) {
            ASSERT_TRUE(use.run()) << use.name << " #" << i;
            if (i % 100 == 99)
                UiThread::Pump();
        }
        w->ResetPendingOrder();
        EXPECT_TRUE(UiThread::PumpUntil([&] { return UiThread::CountTopLevelWidgets() <= before; }, 10000))
            << use.name << ": " << UiThread::CountTopLevelWidgets() << " top-level widgets, " << before << " before";
    }
    EXPECT_TRUE(WaitFor([&] { return Orders().size() >= static_cast<size_t>(sent); }));
}

// A window keeps one order box hidden for its next order: many boxes later the desktop holds that one
// top-level widget more, and once the window has closed, none of its own.
TEST_F(Level2Keys, TheOrderBoxAWindowKeepsIsOneAndGoesWithTheWindow)
{
    ASSERT_NE(OpenWithBook(), nullptr);
    UiThread::Pump();
    const int before = UiThread::CountTopLevelWidgets();
    CLevel2Dlg* w = Open("IBM");
    ASSERT_NE(w, nullptr);
    FeedSnapshot();
    ASSERT_TRUE(WaitFor([&] { return w->HasSnapshot() && w->GetAskList()->GetItemCount() > 2; }));
    UiThread::Pump();
    const int withWindow = UiThread::CountTopLevelWidgets();
    const size_t sent = Orders().size();
    constexpr int kBoxes = 200;
    for (int i = 0; i < kBoxes; ++i) {
        Press(w, VK_F4);
        ASSERT_NE(w->GetOrderBox(), nullptr) << "box #" << i;
        Press(w, VK_RETURN);
        if (i % 100 == 99)
            UiThread::Pump();
    }
    ASSERT_TRUE(WaitOrders(sent + kBoxes));
    w->ResetPendingOrder();
    EXPECT_TRUE(UiThread::PumpUntil([&] { return UiThread::CountTopLevelWidgets() <= withWindow + 1; }, 10000))
        << UiThread::CountTopLevelWidgets() << " top-level widgets, " << withWindow << " before the first box";
    w->DestroyWindow();   // the session's close of it
    ASSERT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(w); }));
    EXPECT_TRUE(UiThread::PumpUntil([&] { return UiThread::CountTopLevelWidgets() <= before; }, 10000))
        << UiThread::CountTopLevelWidgets() << " top-level widgets, " << before << " before the window";
}

TEST_F(Level2Keys, PreferenceBoxWalksTheAskListByArrow)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    Tick(w);
    Press(w, VK_F5);
    ASSERT_NE(w->GetOrderBox(), nullptr);
    EXPECT_EQ(Cents(w->GetPendingOrder().price), Cents(TopPrice(w->GetAskList())));
    Press(w, VK_DOWN);
    const std::string second = TopMMID(w->GetAskList(), 1);
    EXPECT_EQ(std::string(FieldText(w->GetPendingOrder().destination)), second.substr(0, 15));
    EXPECT_EQ(Cents(w->GetPendingOrder().price), Cents(TopPrice(w->GetAskList(), 1)));
    Press(w, VK_RETURN);
    ASSERT_TRUE(WaitOrders(1));
    EXPECT_EQ(Cents(Orders()[0].price), Cents(TopPrice(w->GetAskList(), 1)));
}

TEST_F(Level2Keys, SmartSweepCancelLocateAndTyping)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    Press(w, VK_F6);
    ASSERT_TRUE(WaitFor([&] { return !LogLinesStartingWith("SmartSweep: Market Data for Symbol=IBM").empty(); }));
    int shares = 0;
    for (const CMsgOrder& o : Orders()) {
        EXPECT_EQ(o.side, SIDE_BUY);
        EXPECT_EQ(o.quantity % 100, 0);
        EXPECT_LE(o.price, TopPrice(w->GetAskList()) + 0.0501f);
        shares += o.quantity;
    }
    EXPECT_LE(shares, 300);

    Press(w, VK_F8);  // locate: a BUY to destination 44 at price 0 (sweep orders may still be arriving)
    ASSERT_TRUE(WaitFor([&] {
        for (const CMsgOrder& o : Orders())
            if (o.market == 44)
                return true;
        return false;
    }));
    EXPECT_FALSE(LogLinesStartingWith("***** Market Maker -> <Locate Stock> Key Pressed - Send Order: BUY 300 of IBM at 0.0000").empty());

    Press(w, VK_F7);  // cancel the symbol's orders
    ASSERT_FALSE(Cancels().empty());
    EXPECT_EQ(std::string(Cancels()[0].Symbol()), "IBM");

    // The news URL is no format: the symbol replaces its first "%s" only, and the desktop opens it.
    std::vector<std::string> opened;
    SetShellHook([&](const std::string&, const std::string& file, const std::string&) {
        opened.push_back(file);
        return 42;
    });
    EXPECT_TRUE(Press(w, VK_F12));
    SetShellHook(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "http://news.test/q=IBM&n=%s%n");

    // A letter starts a symbol in the symbol edit; a digit typed then is swallowed.
    EXPECT_TRUE(Press(w, 'M'));
    EXPECT_TRUE(Press(w, '5'));
}

// ---- the share count typed into the window ----

// A key as the trader types it: pressed and released in the control that has the keyboard (the window
// itself when the keyboard is elsewhere).
void TypeKey(CLevel2Dlg* w, UINT vk)
{
    const auto focused = [w]() -> CWnd* {
        CWnd* focus = CWnd::GetFocus();
        for (CWnd* f = focus; f; f = f->GetParent())
            if (f == w)
                return focus;
        return w;
    };
    focused()->DeliverKeyStroke(MakeKeyStroke(vk));
    focused()->DeliverKeyStroke(MakeKeyStroke(vk, false));
    UiThread::Pump();
}

// Digits typed while the window shows its symbol go into the share field, the first one over what the
// field showed; typed after a click into the field they go there too; Enter takes the number as the
// order size, and the next order carries it. The symbol box keeps the symbol throughout.
TEST_F(Level2Keys, ATypedShareCountAndEnterSizeTheNextOrder)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    auto* symbol = dynamic_cast<CEdit*>(w->GetDlgItem(1000));
    auto* shares = dynamic_cast<CEdit*>(w->GetDlgItem(1015));
    ASSERT_TRUE(symbol && shares);
    ASSERT_FALSE(shares->GetWindowText().empty()) << "the field shows the symbol's description";
    enum WHERE { IN_WINDOW, CLICK_SYMBOL_BOX, CLICK_SHARE_FIELD };
    const struct {
        const char* name;
        WHERE where;
        std::vector<UINT> keys;
        const char* shown;
        int size;
    } cases[] = {
        {"digits typed in the window", IN_WINDOW, {'5', '0', '0'}, "500", 500},
        {"keypad digits typed in the symbol box", CLICK_SYMBOL_BOX, {VK_NUMPAD1, VK_NUMPAD2, VK_NUMPAD0, VK_NUMPAD0}, "1200", 1200},
        {"a zero leaves the size", IN_WINDOW, {'0'}, "0", 1200},
        {"digits typed after a click into the share field", CLICK_SHARE_FIELD, {'3', '0', '0'}, "300", 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.where == IN_WINDOW)
            w->SetFocus();
        else
            numberfields::ClickOn(c.where == CLICK_SYMBOL_BOX ? *symbol : *shares);
        for (UINT vk : c.keys)
            TypeKey(w, vk);
        EXPECT_EQ(shares->GetWindowText(), c.shown);
        EXPECT_EQ(CWnd::GetFocus(), shares) << "the share field has the keyboard";
        EXPECT_FALSE(shares->IsTypingRefused()) << "every digit landed";
        EXPECT_EQ(symbol->GetWindowText(), "IBM");
        TypeKey(w, VK_RETURN);
        EXPECT_EQ(w->GetOrderSize(), c.size);
        EXPECT_EQ(symbol->GetWindowText(), "IBM");
        const size_t sent = Orders().size();
        TypeKey(w, VK_F2);
        ASSERT_TRUE(WaitOrders(sent + 1));
        EXPECT_EQ(Orders().back().quantity, c.size);
    }
}

// While the order box is up, a count typed into the share field is the box's size at once: the box shows
// it and Enter sends it. A count no order carries leaves the box as it was.
TEST_F(Level2Keys, ACountTypedWhileTheOrderBoxIsUpIsTheBoxsSize)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    Press(w, VK_F4);  // ARCA Box Buy
    ASSERT_NE(w->GetOrderBox(), nullptr);
    ASSERT_EQ(w->GetOrderBox()->m_SharesBox.GetText(), "300");
    for (UINT vk : {'7', '0', '0'})
        TypeKey(w, vk);
    ASSERT_NE(w->GetOrderBox(), nullptr);
    EXPECT_EQ(w->GetOrderBox()->m_SharesBox.GetText(), "700");
    EXPECT_EQ(w->GetPendingOrder().quantity, 700);
    TypeKey(w, VK_RETURN);
    ASSERT_TRUE(WaitOrders(1));
    EXPECT_EQ(Orders()[0].quantity, 700);

    Press(w, VK_F4);
    ASSERT_NE(w->GetOrderBox(), nullptr);
    const std::string shown = w->GetOrderBox()->m_SharesBox.GetText();
    for (char c : std::string("99999999999"))
        TypeKey(w, static_cast<UINT>(c));
    ASSERT_NE(w->GetOrderBox(), nullptr);
    EXPECT_NE(w->GetOrderBox()->m_SharesBox.GetText(), "99999999999");
    EXPECT_LE(w->GetPendingOrder().quantity, 100000000);
}

// ---- the book lists' clicks and menus ----

// Presses the left button on a row of a list, as the user does.
void ClickRow(CLevel2List* list, int index)
{
    RECT r;
    list->GetItemRect(&r, index);
    list->OnLButtonDown(0, POINT{r.left + 2, (r.top + r.bottom) / 2});
}

TEST_F(Level2Keys, CancelOrderFromTheListIsSentAndTheRowGoes)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    Press(w, VK_F2);
    ASSERT_TRUE(WaitOrders(1));
    Acknowledge(Orders()[0], 9001);
    CLevel2List* bid = w->GetBidList();
    auto orderRow = [&] {
        Tick(w);
        for (int i = 0; i < bid->GetItemCount(); ++i)
            if (TopMMID(bid, i) == "ORDER")
                return i;
        return -1;
    };
    ASSERT_TRUE(WaitFor([&] { return orderRow() >= 0; }));
    const int row = orderRow();
    ClickRow(bid, row);
    const CMsgOrder selected = bid->GetSelOrder();
    ASSERT_NE(selected.serverId, 0);
    bid->OnCancelOrder();
    ASSERT_FALSE(Cancels().empty());
    const CMsgCancel cancel = Cancels().front();
    EXPECT_EQ(cancel.serverId, selected.serverId);
    EXPECT_EQ(cancel.orderId, selected.orderId);
    EXPECT_EQ(cancel.status, 0);
    EXPECT_FALSE(LogLinesStartingWith("***** Market Maker -> Level 2 List -> Cancel Order - Cancel Order:").empty());
    EXPECT_EQ(bid->FindOwnOrderRow(selected.serverId), -1);
    EXPECT_EQ(bid->GetSelOrder().serverId, 0);
    // A second cancel without a new click sends nothing.
    bid->OnCancelOrder();
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(Cancels().size(), 1u);
}

TEST_F(Level2Keys, RemoveOnAnArcaQuoteDropsItFromTheCacheAndTheList)
{
    CLevel2Dlg* w = OpenWithBook();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] {
        Tick(w);
        return Shown(w->GetAskList()) == Expected(false);
    }));
    CLevel2List* ask = w->GetAskList();
    int arca = -1;
    for (int i = 0; i < ask->GetItemCount() && arca < 0; ++i)
        if (TopMMID(ask, i) == "ARCA")
            arca = i;
    ASSERT_GE(arca, 0);
    const float price = TopPrice(ask, arca);
    ClickRow(ask, arca);
    EXPECT_EQ(std::string(FieldText(ask->GetSelOrder().destination)), "ARCA");
    ask->OnRemoveQuote();
    auto arcaAt = [&] {
        Tick(w);
        for (int i = 0; i < ask->GetItemCount(); ++i)
            if (TopMMID(ask, i) == "ARCA" && Cents(TopPrice(ask, i)) == Cents(price))
                return true;
        return false;
    };
    EXPECT_TRUE(WaitFor([&] { return !arcaAt(); }));
    CMsgSymbolData data;
    ASSERT_TRUE(m_marketData.cache->GetSymbolData("IBM", data));
    std::vector<const CMsgLevel2*> book;
    data.GetFeedBook(book, FEED_ARCA);
    for (const CMsgLevel2* e : book)
        EXPECT_NE(Cents(e->askPrice), Cents(price));
}

}  // namespace
}  // namespace level2test
