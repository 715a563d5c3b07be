// Orders from the ticket and the single order line reaching the loopback server: the submit's
// failures, a limit buy with reserve, a scaled ladder, a linked window, an update sent as a
// cancel/replace that the desk applies, and the single line's Hunt order.

#include "OrderEntryTestSupport.h"

#include "platform/ui/CBitmap.h"
#include "platform/ui/TextFitCheck.h"
#include "windows/orderentry/OrderUpdate.h"

#include <functional>

namespace orderentrytest {
namespace {

using namespace OrderEntryIds;

class OrderEntryEndToEndTest : public OrderEntryFixture {
protected:
    // A ticket on IBM, ARCA, Limit, DAY, BUY, 1000 at 20.
    COrderEntry* LimitTicket(WINDOW_SETTINGS record = WINDOW_SETTINGS())
    {
        COrderEntry* w = OpenTicket(record);
        if (!w)
            return nullptr;
        w->SetSymbol("IBM");
        w->SetDestination("ARCA", 0, 1);
        w->SetOrderType(ORDER_TYPE_LIMIT);
        w->SetTimeInForce(DEST_ARCA, TIF_DAY);
        w->SetSide(FALSE);
        w->SetShares(1000);
        w->SetPrices(20.0f, 0);
        return w;
    }
};

TEST_F(OrderEntryEndToEndTest, FailedChecksAskMoveTheFocusAndSendNothing)
{
    COrderEntry* w = LimitTicket();
    ASSERT_NE(w, nullptr);
    struct Row {
        UINT field;
        const char* text;
        const char* message;
        UINT focus;
        bool emptied;
    } rows[] = {
        {kSymbol, "", "Please enter TICKER", kSymbol, false},
        {kLimitPrice, "0", "Please enter a LIMIT PRICE", kLimitPrice, false},
        {kSize, "0", "Please enter Non-Zero order SHARES", kSize, true},
        {kReserve, "1000", "The RESERVE shares cannot exceed the order SIZE", kReserve, true},
        {kReserve, "901", "The differrence between SIZE and RESERVE must be greater then 100", kReserve, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.message);
        const std::string before = Text(w, r.field);
        SetText(w, r.field, r.text);
        const size_t asked = m_answers.Asked().size();
        w->OnSubmit();
        // The question and the focus move may both wait for posted work on a loaded machine.
        ASSERT_TRUE(WaitFor([&] { return m_answers.Asked().size() > asked; }));
        EXPECT_EQ(m_answers.Asked().size(), asked + 1);
        EXPECT_EQ(m_answers.Asked().back().text, r.message);
        EXPECT_TRUE(WaitFor([&] { return FocusId() == r.focus; })) << FocusId();
        EXPECT_EQ(Text(w, r.field), r.emptied ? "" : r.text);
        SetText(w, r.field, before);
    }
    // OPG on ARCA: the box belongs to the window.
    CComboBox* durations = Combo(w, kDuration);
    const int opg = durations->AddString("OPG");
    durations->SetItemData(opg, TIF_OPG);
    durations->SetCurSel(opg);
    const size_t asked = m_answers.Asked().size();
    w->OnSubmit();
    ASSERT_TRUE(WaitFor([&] { return m_answers.Asked().size() > asked; }));
    EXPECT_EQ(m_answers.Asked().back().text, "Invalid Order Duration for this Destination");
    EXPECT_TRUE(WaitFor([&] { return FocusId() == kDuration; })) << FocusId();
    w->SetTimeInForce(DEST_ARCA, TIF_DAY);

    // The one order that passes is the only one the server sees.
    w->OnSubmit();
    ASSERT_TRUE(SettleOrders(1));
    EXPECT_EQ(SentOrders().size(), 1u);
}

TEST_F(OrderEntryEndToEndTest, LimitBuyWithReserveAndAScaledLadder)
{
    COrderEntry* w = LimitTicket();
    ASSERT_NE(w, nullptr);
    SetText(w, kReserve, "700");
    w->OnSubmit();
    ASSERT_TRUE(SettleOrders(1));
    CMsgOrder o = SentOrders()[0];
    EXPECT_EQ(o.Symbol(), "IBM");
    EXPECT_EQ(o.side, SIDE_BUY);
    EXPECT_EQ(o.market, DEST_ARCA);
    EXPECT_EQ(o.orderType, ORDER_TYPE_LIMIT);
    EXPECT_FLOAT_EQ(o.price, 20.0f);
    EXPECT_EQ(o.quantity, 1000);
    EXPECT_EQ(o.displaySize, 300);
    EXPECT_EQ(o.reserveFlag, 1);
    EXPECT_EQ(o.timeInForce, TIF_DAY);
    EXPECT_EQ(FieldText(o.account), "ACC1");
    EXPECT_TRUE(m_folder.LogHas("***** Order Entry -> Submit Button Pressed - Send Order: BUY 1000 of IBM at 20.0000 on "
                                "ARCA - account  *****"));

    SetText(w, kReserve, "0");
    SetText(w, kScaleCount, "2");
    SetText(w, kScaleDifference, "0.05");
    w->OnSubmit();
    ASSERT_TRUE(SettleOrders(4));
    const std::vector<CMsgOrder> sent = SentOrders();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_FLOAT_EQ(sent[1].price, 20.0f);
    EXPECT_NEAR(sent[2].price, 20.05, 1e-4);
    EXPECT_NEAR(sent[3].price, 20.10, 1e-4);
    EXPECT_EQ(m_client->FindDialog(WT_ORDER_ENTRY), w);   // "Order Entry Clear Box" is off
}

TEST_F(OrderEntryEndToEndTest, ALinkedWindowSendsItsTraderAndAccount)
{
    WINDOW_SETTINGS record;
    record.windowType = 4242;
    SetField(record.account, "LINKED7");
    record.chart.symbol = "Smith";
    COrderEntry* w = LimitTicket(record);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetWindowText(), "Order Entry - IBM - linked as Smith");
    w->OnSubmit();
    ASSERT_TRUE(SettleOrders(1));
    EXPECT_EQ(SentOrders()[0].userId, 4242);
    EXPECT_EQ(FieldText(SentOrders()[0].account), "LINKED7");

    // What the window keeps in its record when it goes.
    w->OnAlwaysOnTop();
    w->SetSaveSettingsOnDestroy(true);
    const size_t saved = m_client->GetSettings()->layout.windows.size();
    m_client->PostDeleteDialog(w);
    ASSERT_TRUE(Gone(w));
    ASSERT_EQ(m_client->GetSettings()->layout.windows.size(), saved + 1);
    const WINDOW_SETTINGS& kept = m_client->GetSettings()->layout.windows.back();
    EXPECT_EQ(FieldText(kept.symbol), "IBM");
    EXPECT_EQ(kept.alwaysOnTop, 1);
    EXPECT_EQ(kept.windowType, 4242);
    EXPECT_EQ(FieldText(kept.account), "LINKED7");
    EXPECT_EQ(kept.chart.symbol, "Smith");
}

TEST_F(OrderEntryEndToEndTest, AnUpdateIsSentAsCancelReplaceAndTheDeskChangesTheOrder)
{
    m_client->GetSettings()->orderDefaults.orderEntryClearBox = 1;
    COrderEntry* w = LimitTicket();
    ASSERT_NE(w, nullptr);
    w->OnSubmit();
    ASSERT_TRUE(WaitFor([&] { return m_client->GetOpenOrders().size() == 1; }));
    ASSERT_TRUE(Gone(w));   // "Order Entry Clear Box" closes the ticket after a send
    const CMsgOrder open = m_client->GetOpenOrders()[0];
    ASSERT_NE(open.serverId, 0);

    COrderEntry* update = Track(OpenOrderForUpdate(*m_client, open));
    ASSERT_NE(update, nullptr);
    EXPECT_TRUE(update->IsUpdateMode());
    EXPECT_EQ(update->GetWindowText(), "Order Update - IBM");
    EXPECT_EQ(Text(update, kLimitPrice), "20.0000");
    EXPECT_EQ(Text(update, kSize), "1000");
    EXPECT_EQ(Selected(update, kType), "Limit");
    SetText(update, kLimitPrice, "20.5");
    SetText(update, kSize, "800");
    update->OnOK();   // Enter submits in update mode
    ASSERT_TRUE(WaitFor([&] { return SentReplaces().size() == 1; }));
    const CMsgCancelReplace r = SentReplaces()[0];
    int32_t named = 0;
    std::memcpy(&named, reinterpret_cast<const char*>(&r) + 336, sizeof(named));
    EXPECT_EQ(named, open.serverId);
    EXPECT_EQ(r.orderType, ORDER_TYPE_LIMIT);
    EXPECT_FLOAT_EQ(r.price, 20.5f);
    EXPECT_EQ(r.quantity, 800);
    EXPECT_EQ(FieldText(r.account), "ACC1");
    // The replace names the order it replaces with the order's own side, symbol, route and duration.
    EXPECT_EQ(r.side, SIDE_BUY);
    EXPECT_EQ(r.Symbol(), "IBM");
    EXPECT_EQ(r.market, open.market);
    EXPECT_EQ(FieldText(r.destination), FieldText(open.destination));
    EXPECT_EQ(r.timeInForce, TIF_DAY);
    EXPECT_TRUE(m_folder.LogHas("***** Order Entry -> Submit Button Pressed - Send Cancel Replace Order: BUY 800 of IBM "
                                "at 20.5000 on ARCA *****"));
    ASSERT_TRUE(Gone(update));
    ASSERT_TRUE(WaitFor([&] {
        CMsgOrder now;
        return m_client->GetOpenOrder(open.serverId, now) && now.price == 20.5f && now.quantity == 800 && now.status == 2;
    }));

    // A replace naming no open order gets a cancel reject.
    auto bogus = std::make_unique<CMsgCancelReplace>();
    bogus->cancel.serverId = 999999;
    bogus->quantity = 1;
    ASSERT_TRUE(m_client->SendMsgWithAccount(MakeMessagePtr(bogus.release())));
    EXPECT_TRUE(WaitFor([&] {
        for (const std::string& line : m_folder.LogLines())
            if (line.find("Reject") != std::string::npos && line.find("Rsn='No such open order'") != std::string::npos)
                return true;
        return false;
    }));
    EXPECT_EQ(m_desk.OpenOrders().size(), 1u);
    EXPECT_FLOAT_EQ(m_desk.OpenOrders()[0].price, 20.5f);
}

TEST_F(OrderEntryEndToEndTest, TypedNumbersTheRecordCannotCarryAreRefusedOnScreenAndNothingIsSent)
{
    COrderEntry* w = LimitTicket();
    ASSERT_NE(w, nullptr);
    const std::string limitRange = "Limit Price must be a number from 0 to 16,777,216 with at most 4 decimals.";
    const std::string sizeRange = "Size must be a whole number from 0 to 100,000,000.";
    const struct {
        UINT field;
        std::string typed;
        const std::string& message;
    } rows[] = {
        {kLimitPrice, "1e39", limitRange},          // the edit keeps "139": a keystroke was refused
        {kLimitPrice, "-5", limitRange},
        {kLimitPrice, "inf", limitRange},
        {kLimitPrice, "99999999999", limitRange},
        {kLimitPrice, "0.0000001", limitRange},
        {kLimitPrice, std::string(300, '9'), limitRange},
        {kSize, "-5", sizeRange},
        {kSize, "abc", sizeRange},
        {kSize, "100000001", sizeRange},
        {kSize, "99999999999", sizeRange},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed.substr(0, 20));
        const std::string before = Text(w, r.field);
        CWnd* edit = w->GetDlgItem(static_cast<int>(r.field));
        edit->SetFocus();
        PumpMessages(0);
        SetText(w, r.field, "");
        Type(edit, r.typed);
        auto* typedInto = dynamic_cast<CEdit*>(edit);
        ASSERT_NE(typedInto, nullptr);
        const bool dropped = typedInto->IsTypingRefused();
        const std::string shown = Text(w, r.field);
        const size_t asked = m_answers.Asked().size();
        w->OnSubmit();
        ASSERT_TRUE(WaitFor([&] { return m_answers.Asked().size() > asked; }));
        if (dropped) {
            // A key was not taken: the box says so and what the field reads, which it keeps.
            EXPECT_EQ(m_answers.Asked().back().text, TypedNumberDroppedKeyRefusal(*typedInto->NumberField(), shown));
            EXPECT_EQ(Text(w, r.field), shown);
        } else {
            EXPECT_EQ(m_answers.Asked().back().text, r.message);
            EXPECT_EQ(Text(w, r.field), "");   // emptied for a new entry
        }
        SetText(w, r.field, before);
    }
    // Entered anew, the field is taken again: the one order the server sees.
    CWnd* limit = w->GetDlgItem(static_cast<int>(kLimitPrice));
    w->GetDlgItem(static_cast<int>(kSize))->SetFocus();
    limit->SetFocus();
    PumpMessages(0);
    SetText(w, kLimitPrice, "");
    Type(limit, "21.25");
    w->OnSubmit();
    ASSERT_TRUE(SettleOrders(1));
    EXPECT_EQ(SentOrders().size(), 1u);
    EXPECT_FLOAT_EQ(SentOrders()[0].price, 21.25f);
}

// The mark of a key the field dropped outlives leaving it: "1e39" typed into the Limit Price, then Tab
// and Shift+Tab (or a click on Size and back), then Submit sends nothing. A Reserve of "-5" or a pasted
// sentence is refused, never sent as "no reserve".
TEST_F(OrderEntryEndToEndTest, LeavingAndReenteringAFieldKeepsItsRefusal)
{
    COrderEntry* w = LimitTicket();
    ASSERT_NE(w, nullptr);
    CWnd* limit = w->GetDlgItem(static_cast<int>(kLimitPrice));
    CWnd* size = w->GetDlgItem(static_cast<int>(kSize));
    const std::function<void()> aways[] = {
        [] {},
        [&] {
            limit->DeliverKeyStroke(MakeKeyStroke(VK_TAB));
            KeyStroke back = MakeKeyStroke(VK_TAB);
            back.leftShift = true;
            ASSERT_NE(CWnd::GetFocus(), nullptr);
            CWnd::GetFocus()->DeliverKeyStroke(back);
            PumpMessages(0);
        },
        [&] {
            size->SetFocus();
            PumpMessages(0);
            limit->SetFocus();
            PumpMessages(0);
        },
    };
    for (const auto& away : aways) {
        limit->SetFocus();
        PumpMessages(0);
        SetText(w, kLimitPrice, "");
        Type(limit, "1e39");
        away();
        EXPECT_EQ(FocusId(), kLimitPrice);
        const size_t asked = m_answers.Asked().size();
        w->OnSubmit();
        ASSERT_TRUE(WaitFor([&] { return m_answers.Asked().size() > asked; }));
        EXPECT_EQ(m_answers.Asked().back().text, "A character typed into Limit Price was not taken: the field now reads "
                                                 "\"139\". Check it; the same again takes \"139\" as it reads.");
    }
    SetText(w, kLimitPrice, "20.0000");
    CWnd* reserve = w->GetDlgItem(static_cast<int>(kReserve));
    for (const std::string& typed : WildTexts()) {
        SCOPED_TRACE(typed);
        reserve->SetFocus();
        PumpMessages(0);
        SetText(w, kReserve, "");
        Type(reserve, typed);
        SetText(w, kSize, "1000");   // the ticket's size hotkeys (",", say) step the Size meanwhile
        auto* reserveEdit = dynamic_cast<CEdit*>(reserve);
        ASSERT_NE(reserveEdit, nullptr);
        const bool dropped = reserveEdit->IsTypingRefused();
        const std::string shown = Text(w, kReserve);
        const size_t asked = m_answers.Asked().size();
        w->OnSubmit();
        ASSERT_TRUE(WaitFor([&] { return m_answers.Asked().size() > asked; }));
        EXPECT_EQ(m_answers.Asked().back().text, dropped ? TypedNumberDroppedKeyRefusal(*reserveEdit->NumberField(), shown)
                                                         : "Reserve must be a whole number from 0 to 100,000,000.");
        EXPECT_TRUE(SentOrders().empty());
    }
    // Typed whole, the fields are taken again: the one order the server sees.
    SetText(w, kReserve, "");
    Type(reserve, "900");
    w->OnSubmit();
    ASSERT_TRUE(SettleOrders(1));
    ASSERT_EQ(SentOrders().size(), 1u);
    EXPECT_FLOAT_EQ(SentOrders()[0].price, 20.0f);
    EXPECT_EQ(SentOrders()[0].displaySize, 100);
}

// Single Order Entry keeps its filters and their beep, and Send refuses with the field's box whatever
// the filter left in a field: no order leaves for a number nobody typed.
TEST_F(OrderEntryEndToEndTest, SingleOrderLineRefusesWhatItsFiltersDropped)
{
    CSingleOrderEntryDlg* w = OpenSingle();
    ASSERT_NE(w, nullptr);
    CWnd* side = w->GetDlgItem(static_cast<int>(SingleOrderIds::kSide));
    CWnd* shares = w->GetDlgItem(static_cast<int>(SingleOrderIds::kShares));
    CWnd* ticker = w->GetDlgItem(static_cast<int>(SingleOrderIds::kTicker));
    CWnd* price = w->GetDlgItem(static_cast<int>(SingleOrderIds::kPrice));
    const auto fill = [&](const std::string& sharesText, const std::string& priceText) {
        w->Clear();
        Type(side, "s");
        Type(shares, sharesText);
        Type(ticker, "msft");
        Type(price, priceText);
    };
    std::vector<std::string> sharesTexts = WildTexts();
    for (const char* more : {"1234.56", "4096.07", "1e39", "0.01", "0.0000001", "1e3"})
        sharesTexts.push_back(more);
    struct CASE {
        std::string shares, price, refusal;
    };
    std::vector<CASE> cases;
    for (const std::string& t : WildTexts())
        if (t != "1,000")   // a price takes "1,000" as typed
            cases.push_back({"100", t, "Limit Price must be"});
    for (const std::string& t : sharesTexts)
        cases.push_back({t, "m", "Shares must be"});
    cases.push_back({"100", "mx", "Limit Price must be"});   // a key dropped after the word
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.shares + " @ " + c.price);
        const size_t beeps = m_sounds.size();
        fill(c.shares, c.price);
        const size_t asked = m_answers.Asked().size();
        w->Send();
        ASSERT_GT(m_answers.Asked().size(), asked);
        const std::string shown = m_answers.Asked().back().text;
        // The field's refusal, or (a key dropped) its word that a character was not taken.
        const std::string field = c.refusal.substr(0, c.refusal.rfind(" must be"));
        EXPECT_TRUE(shown.rfind(c.refusal, 0) == 0 ||
                    shown.rfind("A character typed into " + field + " was not taken: ", 0) == 0)
            << shown;
        EXPECT_NE(w->GetStatusText(), CSingleOrderEntryDlg::kSentText);
        if (c.shares != "99999999999" && c.price != "99999999999" && c.price != "0.0000001") {
            EXPECT_GT(m_sounds.size(), beeps) << "the filter beeps on the key it drops";
        }
    }
    // The words and a price typed whole still go out; the server sees these and nothing else.
    fill("100", "139");
    w->Send();
    fill("100", "g");
    w->Send();
    ASSERT_TRUE(SettleOrders(2));
    ASSERT_EQ(SentOrders().size(), 2u);
    EXPECT_FLOAT_EQ(SentOrders()[0].price, 139.0f);
    EXPECT_EQ(SentOrders()[0].quantity, 100);
    EXPECT_EQ(SentOrders()[1].quantity, 100);
}

TEST_F(OrderEntryEndToEndTest, AnUpdatesPriceStopsFollowingTheMarketOnceTyped)
{
    COrderEntry* w = LimitTicket();
    ASSERT_NE(w, nullptr);
    w->OnSubmit();
    ASSERT_TRUE(WaitFor([&] { return m_client->GetOpenOrders().size() == 1; }));
    const CMsgOrder open = m_client->GetOpenOrders()[0];
    auto level1 = [&](float bid, float ask) {
        CMsgLevel1 q;
        q.SetSymbol(std::string_view("IBM"));
        q.market = FEED_NASDAQ;
        q.bidPrice = bid;
        q.askPrice = ask;
        q.bidSize = q.askSize = 1;
        m_server.SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(q));
    };
    // A quote sent again until the window shows it: one that reached the session before the window was
    // listed for the symbol is not delivered to it again.
    auto quoteUntil = [&](float bid, float ask, const std::function<bool()>& shown) {
        for (int i = 0; i < 100; ++i) {
            level1(bid, ask);
            if (WaitFor(shown, 200))
                return true;
        }
        return false;
    };
    COrderEntry* update = Track(OpenOrderForUpdate(*m_client, open));
    ASSERT_NE(update, nullptr);
    update->CheckDlgButton(kRealTime, BST_CHECKED);
    update->OnRealTimeChanged();
    ASSERT_TRUE(quoteUntil(19.0f, 19.5f, [&] { return Text(update, kLimitPrice) == "19.0000"; }));  // the tick follows the bid
    CWnd* limit = update->GetDlgItem(static_cast<int>(kLimitPrice));
    limit->SetFocus();
    PumpMessages(0);
    SetText(update, kLimitPrice, "");
    Type(limit, "18.5");
    ASSERT_TRUE(quoteUntil(19.1f, 19.6f, [&] { return update->ValueBox(kBidBox).GetText() == "19.10"; }));
    PumpMessages(0);
    EXPECT_EQ(Text(update, kLimitPrice), "18.5");
    update->OnSubmit();
    ASSERT_TRUE(WaitFor([&] { return SentReplaces().size() == 1; }));
    EXPECT_FLOAT_EQ(SentReplaces()[0].price, 18.5f);
}

TEST_F(OrderEntryEndToEndTest, HuntUpdateSendsTypeZeroAndEscapeCloses)
{
    COrderEntry* placed = LimitTicket();
    ASSERT_NE(placed, nullptr);
    placed->OnSubmit();
    ASSERT_TRUE(WaitFor([&] { return m_client->GetOpenOrders().size() == 1; }));
    const int32_t working = m_client->GetOpenOrders()[0].serverId;

    COrderEntry* w = OpenTicket();
    ASSERT_NE(w, nullptr);
    w->SetSymbol("IBM");
    w->SetDestination("HUNT", 0, 1);
    w->SetOrderTypeSet(1);
    EXPECT_TRUE(Items(w, kType).empty());
    EXPECT_FALSE(Enabled(w, kType));
    SetText(w, kLimitPrice, "10");
    SetText(w, kSize, "100");

    // An order the session does not hold as working gets no replace, and the trader is told.
    w->m_nReplacedOrderId = 5555;
    const size_t asked = m_answers.Asked().size();
    w->OnSubmit();
    ASSERT_TRUE(WaitFor([&] { return m_answers.Asked().size() > asked; }));
    EXPECT_EQ(m_answers.Asked().back().text, "This order is no longer open; nothing was sent.");
    EXPECT_TRUE(SentReplaces().empty());
    EXPECT_EQ(m_client->FindDialog(WT_ORDER_ENTRY) != nullptr, true);

    w->m_nReplacedOrderId = working;
    w->OnSubmit();
    ASSERT_TRUE(WaitFor([&] { return SentReplaces().size() == 1; }));
    EXPECT_EQ(SentReplaces()[0].orderType, 0);
    ASSERT_TRUE(Gone(w));

    COrderEntry* again = OpenTicket();
    ASSERT_NE(again, nullptr);
    again->SetOrderTypeSet(1);
    again->DeliverKeyStroke(MakeKeyStroke(VK_ESCAPE));
    ASSERT_TRUE(Gone(again));
}

TEST_F(OrderEntryEndToEndTest, AnotherTradersOrderIsReplacedAsTheOpeningWindowShowedIt)
{
    // A trader view's linked trader: the session does not follow that trader's orders.
    CMsgOrder other;
    other.serverId = 7777;
    other.userId = 4242;
    other.SetSymbol("IBM");
    other.side = SIDE_SELL;
    other.market = DEST_ARCA;
    SetField(other.destination, "ARCA");
    other.orderType = ORDER_TYPE_LIMIT;
    other.timeInForce = TIF_DAY;
    other.price = 30.0f;
    other.quantity = 300;
    other.status = 2;
    COrderEntry* update = Track(OpenOrderForUpdate(*m_client, other));
    ASSERT_NE(update, nullptr);
    SetText(update, kLimitPrice, "30.5");
    update->OnSubmit();
    ASSERT_TRUE(WaitFor([&] { return SentReplaces().size() == 1; }));
    const CMsgCancelReplace r = SentReplaces()[0];
    EXPECT_EQ(r.Symbol(), "IBM");
    EXPECT_EQ(r.side, SIDE_SELL);
    EXPECT_EQ(FieldText(r.destination), "ARCA");
    EXPECT_FLOAT_EQ(r.price, 30.5f);
    EXPECT_EQ(r.quantity, 300);
}

TEST_F(OrderEntryEndToEndTest, SingleOrderLineSendsAHuntMarketOrder)
{
    CSingleOrderEntryDlg* w = OpenSingle();
    ASSERT_NE(w, nullptr);
    // The test counts the status ticks itself: the window's own timer must not add to them.
    w->KillTimer(CSingleOrderEntryDlg::kStatusTimer);
    CWnd* side = w->GetDlgItem(static_cast<int>(SingleOrderIds::kSide));
    side->SetFocus();
    PumpMessages(0);
    Type(side, "b");
    EXPECT_EQ(Text(w, SingleOrderIds::kSide), "BUY");
    EXPECT_EQ(FocusId(), SingleOrderIds::kShares);
    Type(w->GetDlgItem(static_cast<int>(SingleOrderIds::kShares)), "500");
    Type(w->GetDlgItem(static_cast<int>(SingleOrderIds::kTicker)), "abc");
    CWnd* price = w->GetDlgItem(static_cast<int>(SingleOrderIds::kPrice));
    Type(price, "m");
    EXPECT_EQ(Text(w, SingleOrderIds::kPrice), "MKT");
    Type(price, "1");
    EXPECT_EQ(Text(w, SingleOrderIds::kPrice), "1");   // a digit replaces the type word
    Type(price, "m");
    price->DeliverKeyStroke(MakeKeyStroke(VK_RETURN));
    ASSERT_TRUE(SettleOrders(1));
    const CMsgOrder o = SentOrders()[0];
    EXPECT_EQ(o.orderType, 109);   // the session's form of Hunt Market
    EXPECT_EQ(o.side, SIDE_BUY);
    EXPECT_EQ(o.quantity, 500);
    EXPECT_EQ(o.Symbol(), "ABC");
    EXPECT_EQ(FieldText(o.account), "ACC1");
    EXPECT_EQ(w->GetStatusText(), CSingleOrderEntryDlg::kSentText);
    EXPECT_EQ(Text(w, SingleOrderIds::kTicker), "ABC");   // "Clear on Send" is off
    for (int i = 0; i < 7; ++i)
        w->OnTimer(CSingleOrderEntryDlg::kStatusTimer);
    EXPECT_EQ(w->GetStatusText(), CSingleOrderEntryDlg::kSentText);
    w->OnTimer(CSingleOrderEntryDlg::kStatusTimer);   // the eighth tick clears it
    EXPECT_EQ(w->GetStatusText(), "");

    // A price of 0 fails and leaves the focus; Escape empties and keeps the window.
    SetText(w, SingleOrderIds::kPrice, "0.00");
    w->Send();
    EXPECT_EQ(m_answers.Asked().back().text, "Please specify Order TYPE or LIMIT Price.");
    w->DeliverKeyStroke(MakeKeyStroke(VK_ESCAPE));
    PumpMessages(0);
    EXPECT_EQ(Text(w, SingleOrderIds::kSide), "");
    EXPECT_EQ(Text(w, SingleOrderIds::kTicker), "");
    EXPECT_EQ(m_client->FindDialog(WT_SINGLE_ORDER_ENTRY), w);
    EXPECT_EQ(SentOrders().size(), 1u);

    // The account typed into the combo is kept as "Last account".
    Combo(w, SingleOrderIds::kAccount)->SetWindowText("ACC9");
    m_client->PostDeleteDialog(w);
    ASSERT_TRUE(Gone(w));
    EXPECT_EQ(m_client->GetSettings()->layout.trading.lastAccount, "ACC9");
}

TEST_F(OrderEntryEndToEndTest, AccountsOfTheLoginReply)
{
    std::vector<std::string> accounts;
    m_client->GetAccountList(accounts);
    std::string account;
    m_client->GetDefaultAccount(account);
    EXPECT_EQ(account, "ACC1");
    for (const std::string& a : accounts) {
        std::string value;
        EXPECT_TRUE(m_client->LookupAccount(a, value));
        EXPECT_EQ(value, a);
    }
    std::string none;
    EXPECT_FALSE(m_client->LookupAccount("NO SUCH ACCOUNT", none));
}

// ---------------------------------------------------------------- the ticket's quote strip

// The ticket fed by the session from the loopback server's market (the demo quotes, its snapshots).
class OrderEntryQuoteEndToEndTest : public OrderEntryFixture {};

// A window that fills a ticket (the option chain, the Level 2 link, the sorter) sets its prices and then
// asks for the session's default type: the prices it set stay, also when the symbol's quote comes or
// moves after, and also in a ticket that was still waiting for a quote to fill its prices from.
TEST_F(OrderEntryQuoteEndToEndTest, TheDefaultTypeKeepsThePricesACallerSet)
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

TEST_F(OrderEntryQuoteEndToEndTest, QuoteStripFollowsTheSessionsMessages)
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
TEST_F(OrderEntryQuoteEndToEndTest, EveryQuoteBoxShowsItsFigure)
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

TEST_F(OrderEntryQuoteEndToEndTest, InsidePriceWaitsForTheFirstQuote)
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

}  // namespace
}  // namespace orderentrytest
