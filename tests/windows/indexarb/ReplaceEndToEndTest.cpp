// Replacing and cancelling working basket orders against the loopback server: the replace controls of the
// Index Arbitrage window cancel first and send each replacement once its cancel is confirmed; a rejected
// cancel sends nothing; the Replace window alone refuses to replace and its cancels remove its rows.

#include "tests/windows/indexarb/IndexArbFixture.h"
#include "tests/platform/ui/TypedKeys.h"

#include <cctype>

#include "tests/session/DayOrder.h"
#include "tests/session/LoopbackSession.h"

#include "platform/ui/CScriptedAnswerer.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/KeyStroke.h"
#include "platform/ui/CEdit.h"
#include "tools/CLoopbackOrderDesk.h"
#include "windows/indexarb/CReplaceControlsDlg.h"
#include "windows/indexarb/CReplaceDlg.h"
#include "windows/indexarb/model/ReplaceRules.h"

namespace indexarbtest {
namespace replaceendtoendtest {

using sessiontest::WaitFor;

// These tests run a logged-in client against a loopback server whose order desk keeps orders
// working until a test fills or cancels them. An order goes from `Send` to the desk, comes back as
// a row in a pending list, and is cancelled from the replace panel; a confirmed cancel then lets
// the parked replacement go out. `SetUp` registers the dialog templates and installs the desk
// before `LogIn` connects, and a window is opened only after that. Each step crosses the
// connection, so the tests wait for its effect before taking the next one.
const std::string kWave = "093015250B1";

// Supplies the desk, the login and short helpers. The counts of sent orders and cancels cover the
// whole test, so a test's own first orders are included in them.
class ReplaceEndToEnd : public sessiontest::LoopbackSession {
protected:
    void SetUp() override
    {
        LoopbackSession::SetUp();
        RegisterIndexArbWindow();
        for (const char* file : {"dialogs/178-replace.dlg", "dialogs/207-replace-controls.dlg"}) {
            std::ifstream in(ResourcePath(file));
            std::stringstream text;
            text << in.rdbuf();
            ASSERT_TRUE(RegisterDialogTemplates(text.str()));
        }
        m_desk.Install(m_server);
        // With this answer an order is left working and nothing is executed, so executions come
        // only from a test's call to `m_desk.Fill`.
        m_desk.SetRule([](const CMsgOrder&) { return CLoopbackOrderDesk::Answer{0, false}; });
    }
    void EditProfile(PROFILE_SETTINGS& s) override { s.layout.trading.defaultAccount = "ACC1"; }
    bool LogIn()
    {
        if (!ConnectAndLogIn())
            return false;
        // Set on the client's live settings, which can be reached only once the client is
        // connected.
        m_client->GetSettings()->layout.trading.defaultAccount = "ACC1";
        // With confirmations off, the cancel buttons act at once and no question holds up the
        // test.
        m_client->GetSettings()->layout.orderConfirms = 0;
        return true;
    }
    void TearDown() override
    {
        // The client's log is printed only for a failed test, each line cut to 240 characters,
        // before the base class tears the session down.
        if (HasFailure())
            for (const std::string& line : m_folder.LogLines())
                std::cerr << "log: " << line.substr(0, 240) << "\n";
        LoopbackSession::TearDown();
    }
    // Every order goes out on side 1 in basket ABC and wave `kWave`, so the replacements can be
    // checked for carrying the same two names. The client takes ownership of the order.
    void Send(const char* symbol, int shares)
    {
        auto order = sessiontest::DayOrder(symbol, 1, shares);
        SetField(order->basketId, "ABC");
        SetField(order->waveId, kWave);
        m_client->SendOrder(std::move(order));
    }
    std::vector<CMsgOrder> OrdersSent() { return Sent<CMsgOrder>(CONNECTION_ORDER, M_ORDER); }
    size_t CancelsSent() { return Sent<CMsgCancel>(CONNECTION_ORDER, M_CANCEL).size(); }
    // Marks the rows directly under the list's lock. Only rows already listed are marked, so
    // callers wait for the row count first.
    static void SelectAll(CIndexArbPendingList& list)
    {
        std::lock_guard hold(list.m_Items.Lock());
        for (int i = 0; i < list.GetItemCount(); ++i)
            list.GetItem(i)->m_bSelected = TRUE;
    }
    // Sets the choice without calling `OnSelchangeMethod`, which is enough here because the tests
    // press Replace and do not look at the panel's enabled boxes.
    static void ChooseMethod(CReplaceControlsDlg& panel, int method)
    {
        dynamic_cast<CComboBox*>(panel.GetDlgItem(static_cast<int>(CReplaceControlsDlg::kMethod)))->SetCurSel(method);
    }
    // Searches only orders still open at the desk and returns 0 when there is none for the symbol.
    // The first match is enough, as a test sends a symbol once.
    int32_t ServerIdOf(const char* symbol)
    {
        for (const CMsgOrder& o : m_desk.OpenOrders())
            if (o.Symbol() == symbol)
                return o.serverId;
        return 0;
    }

    CLoopbackOrderDesk m_desk;
};

TEST_F(ReplaceEndToEnd, ReplaceSelectedCancelsThenSendsOneOrderPerConfirmedCancel)
{
    ASSERT_TRUE(LogIn());
    Seed("IBM");
    Seed("MSFT");
    CIndexArbDlg* w = OpenIndexArb(*m_client);
    ASSERT_NE(w, nullptr);
    Send("IBM", 100);
    Send("MSFT", 200);
    ASSERT_TRUE(WaitFor([&] { return w->Book().Pending().Count() == 2; }));
    // Executing 40 of 100 leaves 60, which makes the shares left differ from the shares ordered.
    m_desk.Fill(ServerIdOf("IBM"), 40);
    // The fill must reach the client before Replace is pressed, or the replacement would be sized
    // from the full 100. The lock covers the row while it is read.
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard hold(w->GetPendingList()->m_Items.Lock());
        const CIndexArbListItem* ibm = w->Book().Pending().FindByOrderID(ServerIdOf("IBM"));
        return ibm && ibm->m_nRemaining == 60;
    }));
    // The book and the visible list are waited for separately, since `SelectAll` walks the list
    // and would miss a row not yet shown.
    ASSERT_TRUE(WaitFor([&] { return w->GetPendingList()->GetItemCount() == 2; }));

    CReplaceControlsDlg& panel = *w->GetReplaceControls();
    ChooseMethod(panel, kMethodBid);
    SelectAll(*w->GetPendingList());
    panel.OnButtonReplace();
    ASSERT_TRUE(WaitFor([&] { return CancelsSent() == 2; }));
    // Two original orders and two replacements make four.
    ASSERT_TRUE(WaitFor([&] { return OrdersSent().size() == 4; }));
    // Gives a surplus order time to appear. The wait above ends at the fourth order, so without
    // this pause the exact count below would prove little.
    PumpMessages(300);
    const std::vector<CMsgOrder> sent = OrdersSent();
    ASSERT_EQ(sent.size(), 4u) << "exactly one new order per confirmed cancel";
    // The first two entries are the orders the test sent itself, so the replacements start at
    // index 2.
    for (size_t i = 2; i < sent.size(); ++i) {
        const CMsgOrder& o = sent[i];
        SCOPED_TRACE(std::string(o.Symbol()));
        EXPECT_EQ(o.orderType, 2);
        EXPECT_NEAR(o.price, 10.0, 1e-4) << "the bid";
        EXPECT_EQ(o.timeInForce, 99999);
        EXPECT_EQ(o.market, o.Symbol() == "IBM" ? 32 : 8);
        EXPECT_EQ(o.quantity, o.Symbol() == "IBM" ? 60 : 200) << "the shares left";
        EXPECT_EQ(FieldText(o.basketId), "ABC");
        EXPECT_EQ(FieldText(o.waveId), kWave);
    }
    // Each confirmed cancel has released its parked order, so none is left to be sent by a later
    // confirmation.
    EXPECT_EQ(w->Book().GetParkedCount(), 0u);
}

// Types the text into the control key by key, as a trader does (capitals with Shift).
void TypeKeys(CWnd* control, const std::string& text)
{
    for (char c : text)
        control->DeliverKeyStroke(KeyStrokeOfChar(c));
}

// The wild texts typed key by key into Price Adj: Replace refuses the box on screen at every press (a
// second press is refused as the first) and no order is cancelled or sent; "-5" and "1,000" are
// adjustments the box takes as the rule reads them.
TEST_F(ReplaceEndToEnd, AWildPriceAdjustmentReplacesNothingAtEveryPress)
{
    ASSERT_TRUE(LogIn());
    Seed("IBM");
    CIndexArbDlg* w = OpenIndexArb(*m_client);
    ASSERT_NE(w, nullptr);
    Send("IBM", 100);
    ASSERT_TRUE(WaitFor([&] { return w->GetPendingList()->GetItemCount() == 1; }));
    // The count before any press, so the check at the end sees only what Replace sent.
    const size_t orders = OrdersSent().size();
    CReplaceControlsDlg& panel = *w->GetReplaceControls();
    ChooseMethod(panel, kMethodBid);
    SelectAll(*w->GetPendingList());
    CWnd* adj = panel.GetDlgItem(static_cast<int>(CReplaceControlsDlg::kPriceAdj));
    ASSERT_NE(adj, nullptr);
    // Answers the refusal boxes and records them. It has to exist before the first press, as
    // nobody is there to close a box.
    CScriptedAnswerer answers;
    for (const char* typed : {"1e39", "inf", "abc", "0.0000001", "99999999999", "Buy 300 IBM at 10.5 today"}) {
        SCOPED_TRACE(typed);
        // Cleared first, or the next text would be typed onto the refused one.
        panel.SetDlgItemText(static_cast<int>(CReplaceControlsDlg::kPriceAdj), "");
        TypeKeys(adj, typed);
        for (int press = 0; press < 2; ++press) {
            const size_t asked = answers.Asked().size();
            panel.OnButtonReplace();
            // Exactly one more question at each press: none would mean the value was accepted, two
            // that the refusal was repeated.
            ASSERT_EQ(answers.Asked().size(), asked + 1);
            EXPECT_EQ(answers.Asked().back().text.rfind("Price Adj must be a number from ", 0), 0u)
                << answers.Asked().back().text;
        }
    }
    PumpMessages(100);
    EXPECT_EQ(CancelsSent(), 0u);
    EXPECT_EQ(OrdersSent().size(), orders);
    // These are only typed and read back, without pressing Replace, so they add nothing to the
    // counts above. The comma is read as a thousands separator, so "1,000" gives 1000.
    for (const char* typed : {"-5", "1,000"}) {
        panel.SetDlgItemText(static_cast<int>(CReplaceControlsDlg::kPriceAdj), "");
        TypeKeys(adj, typed);
        const FIELD_READING taken = CEdit::ReadNumberIn(panel, static_cast<int>(CReplaceControlsDlg::kPriceAdj));
        ASSERT_TRUE(taken.Taken()) << typed << ": " << taken.refusal;
        EXPECT_EQ(taken.value, typed[0] == '-' ? -5.0 : 1000.0);
    }
}

TEST_F(ReplaceEndToEnd, ARejectedCancelSendsNothing)
{
    ASSERT_TRUE(LogIn());
    Seed("IBM");
    CIndexArbDlg* w = OpenIndexArb(*m_client);
    ASSERT_NE(w, nullptr);
    Send("IBM", 100);
    ASSERT_TRUE(WaitFor([&] { return w->GetPendingList()->GetItemCount() == 1; }));
    CReplaceControlsDlg& panel = *w->GetReplaceControls();
    ChooseMethod(panel, kMethodAsk);
    // Set before the press, because it applies to the next cancel that reaches the desk.
    m_desk.RejectNextCancel("Too late to cancel");
    SelectAll(*w->GetPendingList());
    panel.OnButtonReplace();
    ASSERT_TRUE(WaitFor([&] { return CancelsSent() == 1; }));
    // The cancel count shows only that the request left. The reason in the client's log shows that
    // the refusal has come back, which is when a wrong replacement could go out.
    ASSERT_TRUE(WaitFor([&] {
        for (const std::string& line : m_folder.LogLines())
            if (line.find("Too late to cancel") != std::string::npos)
                return true;
        return false;
    }));
    PumpMessages(300);
    // The one order is the original, so no replacement followed the refused cancel.
    EXPECT_EQ(OrdersSent().size(), 1u);
    EXPECT_EQ(w->Book().GetParkedCount(), 1u) << "kept until a later cancel is confirmed";
}

TEST_F(ReplaceEndToEnd, TheReplaceWindowAloneRefusesToReplaceAndCancelsItsRows)
{
    ASSERT_TRUE(LogIn());
    Seed("IBM");
    Send("IBM", 100);
    Send("MSFT", 100);
    ASSERT_TRUE(WaitFor([&] { return m_desk.OpenOrders().size() == 2; }));
    // The client must hold both orders before the window is created, since the window lists its
    // rows from the session's working orders.
    ASSERT_TRUE(WaitFor([&] { return m_client->GetOpenOrders().size() == 2; }));
    WINDOW_SETTINGS record;
    record.windowId = WT_REPLACE;
    ASSERT_TRUE(m_client->CreateDialog(record, TRUE));
    auto* w = dynamic_cast<CReplaceDlg*>(m_client->FindDialog(WT_REPLACE));
    ASSERT_NE(w, nullptr);
    CIndexArbPendingList& list = *w->GetPendingList();
    ASSERT_TRUE(WaitFor([&] { return list.GetItemCount() == 2; }));
    CReplaceControlsDlg& panel = *w->GetPanel();
    // A method is chosen so that the refusal below can only come from the absent Index Arbitrage
    // window.
    ChooseMethod(panel, kMethodBid);
    SelectAll(list);
    CScriptedAnswerer answers;
    panel.OnButtonReplace();
    PumpMessages(200);
    EXPECT_EQ(CancelsSent(), 0u);
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(answers.Asked()[0].text, "Cannot access IndexArbDlg!");

    // Plain cancelling does not need the Index Arbitrage window, so the same selection that
    // Replace refused now goes through.
    panel.OnButtonCancel();
    ASSERT_TRUE(WaitFor([&] { return CancelsSent() == 2; }));
    ASSERT_TRUE(WaitFor([&] { return list.GetItemCount() == 0; })) << "the confirmations remove the rows";
    // Still the two original orders: a cancel that did not come from Replace has no replacement to
    // send.
    EXPECT_EQ(OrdersSent().size(), 2u);
}

}  // namespace
}  // namespace indexarbtest
