// The question a priced locate reject raises ("Locate Stock Suggested Price"): its text, YES sending the
// locate again at the offered price, the refusals, NO, several at once, and the whole road against the
// loopback server's order desk: locate out, priced reject back, dialog, YES or NO.

#include "MainWindowSession.h"

#include "platform/ui/CDialog.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "protocol/MessagePtr.h"
#include "protocol/NameTables.h"
#include "protocol/ServiceRecords.h"
#include "session/CLoginDlg.h"
#include "session/CSlipsResend.h"
#include "tools/CLoopbackOrderDesk.h"

namespace sessiontest {
namespace {

// Builds the reject by hand, so the dialog can be tested without the server raising one. Shares
// and price pass through unchecked, which lets the refusal test hand in zero and negative values.
CMsgReject PricedReject(const char* symbol, int32_t shares, float price, const char* reason = "Hard to borrow")
{
    CMsgReject r;
    r.SetSymbol(std::string_view(symbol));
    r.market = kLocateMarket;
    r.kind = 1;
    r.quantity = shares;
    r.price = price;
    SetField(r.reason, reason);
    // The two leading blanks are deliberate: the YES test expects "  R5000" to go out again as
    // "R5000".
    SetField(r.reference, "  R5000");
    return r;
}

// SendMessage runs the button's handler before it returns, so callers can look at OpenDialogs
// right away. Both buttons close the dialog, so its pointer must not be used after this call. A
// failed ASSERT here ends only this helper.
void Press(CSlipsResend* dialog, int button)
{
    CWnd* control = dialog->GetDlgItem(button);
    ASSERT_NE(control, nullptr);
    control->SendMessage(BM_CLICK);
}

class SlipsResendTest : public LoopbackSession {
protected:
    void SetUp() override
    {
        LoopbackSession::SetUp();
        m_desk.Install(m_server);
        ASSERT_TRUE(ConnectAndLogIn());
        m_client->GetSettings()->layout.trading.defaultAccount = "ACC1";
    }
    void TearDown() override
    {
        // A test that stops early can leave dialogs open. They are closed while the session they
        // were opened with still exists, before the base class takes it down.
        for (CSlipsResend* dialog : CSlipsResend::OpenDialogs())
            dialog->DestroyWindow();
        LoopbackSession::TearDown();
    }
    std::vector<CMsgOrder> SentOrders() const { return Sent<CMsgOrder>(CONNECTION_ORDER, M_ORDER); }
    // Every message sent so far has reached the server once it has seen this ping.
    bool Settle()
    {
        // The count is taken before sending, so a ping from an earlier Settle cannot satisfy the
        // wait: with two already received, only a third ends it. The ping uses the order
        // connection because the tests count orders there.
        const size_t pings = m_server.ReceivedCount(CONNECTION_ORDER, M_PING);
        m_client->SendMsg(MakeMessagePtr(new CMsgPing()), CONNECTION_ORDER);
        return WaitFor([&] { return m_server.ReceivedCount(CONNECTION_ORDER, M_PING) > pings; });
    }

    CLoopbackOrderDesk m_desk;
    CScriptedAnswerer m_answers;
};

TEST_F(SlipsResendTest, TheQuestionNamesTheSharesThePriceAndTheReason)
{
    CSlipsResend* dialog = CSlipsResend::Open(PricedReject("MSFT", 200, 3.5f), m_client.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetWindowText(), "Locate Stock Suggested Price");
    // The offered price counts per hundred shares: 200 * 3.5 / 100 gives 7.00 for the lot, and 3.5
    // / 100 gives the 0.0350 for one share.
    EXPECT_EQ(dialog->GetDlgItemText(CSlipsResend::kQuestionText),
              "200 shares of MSFT are available for $7.00 (0.0350 cents/share)\nHard to borrow\n"
              "Do you whant to locate the stock at this price?");
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_TRUE(dialog->IsTopMost());
    EXPECT_EQ(dialog->GetDlgItemText(IDOK), "YES");
    EXPECT_EQ(dialog->GetDlgItemText(IDCANCEL), "NO");
}

TEST_F(SlipsResendTest, YesSendsTheLocateAgainAtTheOfferedPriceOnce)
{
    CSlipsResend* dialog = CSlipsResend::Open(PricedReject("MSFT", 200, 3.5f), m_client.get());
    ASSERT_NE(dialog, nullptr);
    Press(dialog, IDOK);
    EXPECT_TRUE(CSlipsResend::OpenDialogs().empty()) << "YES leaves the dialog open";
    ASSERT_TRUE(WaitFor([&] { return SentOrders().size() == 1; }));
    // The wait above ends at the first order, which would not show a second one close behind it.
    // After the ping has arrived the list is read afresh, and it must still hold one.
    ASSERT_TRUE(Settle());
    const std::vector<CMsgOrder> sent = SentOrders();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Symbol(), "MSFT");
    EXPECT_EQ(sent[0].side, 1);
    EXPECT_EQ(sent[0].orderType, 2);
    EXPECT_EQ(sent[0].market, kLocateMarket);
    EXPECT_EQ(sent[0].quantity, 200);
    EXPECT_FLOAT_EQ(sent[0].price, 3.5f);
    EXPECT_EQ(FieldText(sent[0].reference), "R5000") << "leading blanks are dropped";
    // The log writes side 1 as BUY and the price with four decimals, so 3.5 becomes 3.5000.
    // Comparing whole vectors also proves the line was written once.
    EXPECT_EQ(LogLinesStartingWith("***** Slips Resend"),
              std::vector<std::string>{std::string("***** Slips Resend - Send Order: BUY 200 of MSFT at 3.5000 on ") +
                                       GetFeedName(kLocateMarket) + " *****"});
    // A valid size and price go out without a message box.
    EXPECT_TRUE(m_answers.Asked().empty());
}

TEST_F(SlipsResendTest, ASizeOrPriceThatCannotBeSentIsRefused)
{
    // Each row spoils one value and keeps the other valid, so only one of the two messages can
    // apply.
    struct Case {
        int32_t shares;
        float price;
        const char* message;
    } cases[] = {
        {0, 3.5f, "Please enter a SIZE"},
        {-5, 3.5f, "Please enter a SIZE"},   // would go out as an order of negative size
        {200, 0.0f, "Please enter a LIMIT PRICE"},
        {200, -3.5f, "Please enter a LIMIT PRICE"},   // would go out as a limit below zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + std::string(" for ") + std::to_string(c.shares));
        // The answerer keeps its questions across the loop, so each case compares against the
        // count before its own click. Exactly one more means a single message box for each
        // refusal.
        const size_t asked = m_answers.Asked().size();
        CSlipsResend* dialog = CSlipsResend::Open(PricedReject("IBM", c.shares, c.price), m_client.get());
        ASSERT_NE(dialog, nullptr);
        Press(dialog, IDOK);
        const std::vector<ModalQuestion> questions = m_answers.Asked();
        ASSERT_EQ(questions.size(), asked + 1);
        EXPECT_EQ(questions.back().text, c.message);
        EXPECT_EQ(questions.back().caption, "Corvantis Pro");
        // A refusal closes the dialog as well; the trader does not get a second try in it.
        EXPECT_TRUE(CSlipsResend::OpenDialogs().empty());
    }
    // One ping after the loop is enough, since it follows anything the four cases could have sent
    // on that connection.
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(SentOrders().empty());
    EXPECT_TRUE(LogLinesStartingWith("***** Slips Resend").empty());
}

TEST_F(SlipsResendTest, EachRejectHasItsOwnDialogAndNoSendsNothing)
{
    CSlipsResend* first = CSlipsResend::Open(PricedReject("IBM", 100, 1.25f), m_client.get());
    CSlipsResend* second = CSlipsResend::Open(PricedReject("MSFT", 300, 2.0f), m_client.get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CSlipsResend::OpenDialogs().size(), 2u);
    Press(first, IDCANCEL);
    // Closing the first dialog must leave the second open with its own reject; from here on
    // 'first' is no longer valid.
    ASSERT_EQ(CSlipsResend::OpenDialogs(), std::vector<CSlipsResend*>{second});
    EXPECT_EQ(second->GetReject().Symbol(), "MSFT");
    // That nothing was sent can only be checked once the ping has come through; before that, an
    // order might still be on its way.
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(SentOrders().empty());
    EXPECT_TRUE(LogLinesStartingWith("***** Slips Resend").empty());
    Press(second, IDOK);
    ASSERT_TRUE(WaitFor([&] { return SentOrders().size() == 1; }));
    EXPECT_EQ(SentOrders()[0].Symbol(), "MSFT");
}

TEST_F(SlipsResendTest, TheSessionClosesItsDialogsWhenItEnds)
{
    ASSERT_NE(CSlipsResend::Open(PricedReject("IBM", 100, 1.25f), m_client.get()), nullptr);
    // The dialog was opened with a plain pointer to this session, so it has to go when the session
    // does.
    m_client.reset();
    EXPECT_TRUE(CSlipsResend::OpenDialogs().empty()) << "a dialog outlived the session it sends through";
}

// The main window against the loopback server: the desk rejects a locate without a price by offering
// the shares at 3.5 and accepts a priced one.
class SlipsResendRoadTest : public MainWindowSession {
protected:
    void SetUp() override
    {
        MainWindowSession::SetUp();
        m_desk.Install(m_server);
        m_desk.SetRule([this](const CMsgOrder& o) {
            CLoopbackOrderDesk::Answer a;
            // Only a locate without a price is rejected. The resend carries 3.5, skips this branch
            // and gets the default answer, so YES does not lead to another reject and another
            // dialog.
            if (o.market == kLocateMarket && o.price == 0) {
                a.reject = true;
                // Read anew for each reject, so the test can switch to an offer of 0, a reject
                // without a price, while the server is running.
                a.rejectPrice = m_offer.load();
                a.rejectReason = "Hard to borrow";
            }
            return a;
        });
    }
    void TearDown() override
    {
        for (CSlipsResend* dialog : CSlipsResend::OpenDialogs())
            dialog->DestroyWindow();
        MainWindowSession::TearDown();
    }
    // Logs in from the main window's Connect button.
    Client* LogIn(CMainDlg& main)
    {
        // The hook and the scripted OK must both be in place before the Connect click, because the
        // login dialog is shown and answered inside that SendMessage.
        CDialog::SetModalHook([](CDialog& dialog) { dialog.SetDlgItemText(CLoginDlg::kPasswordEdit, "pw"); });
        m_answers.PushResult(IDOK);
        main.SendMessage(WM_COMMAND, CMainDlg::kConnectButton, 0);
        CDialog::SetModalHook(nullptr);
        Client* session = main.GetSession();
        // Being connected is not enough, as the login is answered later; orders wait for both.
        // Null tells the caller that there is no session or that the wait ran out.
        if (!session || !WaitFor([&] { return main.IsConnected() && session->IsLoggedIn(); }))
            return nullptr;
        session->GetSettings()->layout.trading.defaultAccount = "ACC1";
        return session;
    }
    static void SendLocate(Client* session, const char* symbol, int32_t shares)
    {
        // The price is left untouched: the desk's rule recognises a first request by a price of 0.
        // SendOrder takes over the order.
        auto order = std::make_unique<CMsgOrder>();
        order->SetSymbol(std::string_view(symbol));
        order->quantity = shares;
        order->market = kLocateMarket;
        order->side = 1;
        session->SendOrder(std::move(order), true, 0, false, false);
    }
    // Returns first requests and resends together in the order received, so a resend follows the
    // request it answers.
    std::vector<CMsgOrder> Locates() const
    {
        std::vector<CMsgOrder> out;
        for (const CMsgOrder& o : Sent<CMsgOrder>(CONNECTION_ORDER, M_ORDER))
            if (o.market == kLocateMarket)
                out.push_back(o);
        return out;
    }

    CLoopbackOrderDesk m_desk;
    CScriptedAnswerer m_answers;
    std::atomic<float> m_offer{3.5f};   // read by the server's thread
};

TEST_F(SlipsResendRoadTest, APricedRejectOfALocateCanBeTakenFromTheDialog)
{
    CMainDlg main(MainWindowRecord());
    ASSERT_TRUE(main.Create());
    Client* session = LogIn(main);
    ASSERT_NE(session, nullptr);

    // YES: exactly one BUY limit at the offered price to the locate desk, with the reject's reference.
    SendLocate(session, "MSFT", 200);
    ASSERT_TRUE(WaitFor([&] { return CSlipsResend::OpenDialogs().size() == 1; })) << "no dialog for the reject";
    CSlipsResend* dialog = CSlipsResend::OpenDialogs().front();
    EXPECT_NE(dialog->GetDlgItemText(CSlipsResend::kQuestionText).find("$7.00 (0.0350 cents/share)\nHard to borrow"),
              std::string::npos);
    // Copied before the click, because YES closes the dialog and its reject goes with it.
    const std::string reference(FieldText(dialog->GetReject().reference));
    EXPECT_FALSE(reference.empty());
    Press(dialog, IDOK);
    // Two locates are expected: the request without a price at index 0 and the resend at index 1.
    ASSERT_TRUE(WaitFor([&] { return Locates().size() == 2; }));
    const CMsgOrder resent = Locates()[1];
    EXPECT_EQ(resent.side, 1);
    EXPECT_EQ(resent.orderType, 2);
    EXPECT_FLOAT_EQ(resent.price, 3.5f);
    EXPECT_EQ(resent.quantity, 200);
    EXPECT_EQ(FieldText(resent.reference), reference);

    // NO: nothing more goes out.
    SendLocate(session, "IBM", 100);
    // One again and not two, since YES closed the dialog for MSFT.
    ASSERT_TRUE(WaitFor([&] { return CSlipsResend::OpenDialogs().size() == 1; }));
    Press(CSlipsResend::OpenDialogs().front(), IDCANCEL);
    EXPECT_TRUE(CSlipsResend::OpenDialogs().empty());

    // A reject without a price opens nothing and only tells the ticker (and the log).
    m_offer.store(0);
    SendLocate(session, "AAPL", 50);
    // The log line shows that the reject has been handled, which makes the check for a missing
    // dialog meaningful.
    ASSERT_TRUE(WaitFor([&] {
        return !LogLinesStartingWith("Locate Stock: Could NOT Locate 50 Shares of 'AAPL' - Reason: Hard to borrow").empty();
    }));
    // There is no event to wait for when nothing should happen, so the message loop runs a little
    // longer to let a late dialog appear.
    UiThread::Pump(200);
    EXPECT_TRUE(CSlipsResend::OpenDialogs().empty());
    // MSFT, its resend, IBM and AAPL make four; a resend after NO or after the reject without a
    // price would make five.
    EXPECT_EQ(Locates().size(), 4u) << "three locates and one resend";
    EXPECT_EQ(LogLinesStartingWith("***** Slips Resend").size(), 1u);

    main.SendMessage(WM_CLOSE);
    main.DestroyWindow();
}

}  // namespace
}  // namespace sessiontest
