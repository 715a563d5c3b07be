// The replace controls, the Replace window and the Reverse Wave dialog offscreen, on stand-in facets with no
// session: the Replace window's rows from the session's working orders and its messages, the panel's
// totals, method and Price box, its refusals and questions, and the dialog's checks.

#include "tests/windows/indexarb/IndexArbStandIns.h"

#include <algorithm>

#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/UiThread.h"
#include "tests/windows/orderentry/OrderEntryStandIns.h"
#include "session/SessionMessages.h"
#include "windows/common/WindowTypes.h"
#include "windows/indexarb/CReplaceControlsDlg.h"
#include "windows/indexarb/CReplaceDlg.h"
#include "windows/indexarb/CReverseDlg.h"
#include "windows/indexarb/model/ReplaceRules.h"
#include "tests/platform/ui/PumpWait.h"

namespace indexarbtest {
namespace {

using uitest::WaitFor;

void RegisterTemplate(const char* file)
{
    std::ifstream in(ResourcePath(std::string("dialogs/") + file));
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(RegisterDialogTemplates(text.str())) << file;
}

// Status 1: acknowledged, so the session keeps it as working.
CMsgOrder Order(int32_t client, int32_t smId, const std::string& symbol, int shares, int executed = 0, int status = 1)
{
    CMsgOrder o;
    o.clientOrderId = client;
    o.serverId = smId;
    // The three ids differ on purpose: client 4 has server id 5004 and order id 904, so a check
    // shows which of them the code used.
    o.orderId = 900 + client;
    o.SetSymbol(symbol);
    o.side = 1;
    o.quantity = shares;
    o.displaySize = shares;
    o.executed = executed;
    o.status = status;
    o.price = 10;
    o.orderType = 2;
    o.timeInForce = 99999;
    SetField(o.basketId, "ABC");
    SetField(o.waveId, "093015250B1");
    SetField(o.account, "ACC1");
    return o;
}

// Holds the Replace window under test and the ways to feed it. `Hold` counts only before
// `OpenReplace`, and `Feed` needs the window already open.
class ReplaceWindowTest : public IndexArbOnFacets {
protected:
    void SetUp() override
    {
        IndexArbOnFacets::SetUp();
        for (const char* file : {"178-replace.dlg", "207-replace-controls.dlg", "177-reverse.dlg"})
            RegisterTemplate(file);
        // Confirmations start off, so cancels ask nothing unless a test turns them on.
        Profile().layout.orderConfirms = 0;
    }
    void TearDown() override
    {
        // A destroyed window frees itself, so the pointer is checked against the live windows
        // before it is used.
        if (CBaseDlg::IsLiveObject(m_replace))
            m_replace->DestroyWindow();   // frees it
        IndexArbOnFacets::TearDown();
    }
    // An order the session holds as working when the window opens.
    void Hold(const CMsgOrder& order) { m_records.openOrders.push_back(order); }
    // A record the session hands the open window.
    void Feed(const CMessage& record) { m_replace->OnMessage(&record); }
    CReplaceDlg* OpenReplace()
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_REPLACE;
        auto* w = new CReplaceDlg(Facets(), record);
        // A window that was never created does not free itself, so it is deleted here and the
        // caller gets null. After a successful creation the window owns its own lifetime.
        if (!w->Create(WT_REPLACE)) {
            delete w;
            return nullptr;
        }
        w->ShowWindow(SW_SHOW);
        // Kept for `Feed` and `TearDown`, which both work on the window opened last.
        m_replace = w;
        PumpMessages(50);
        return w;
    }
    // The index arbitrage window, open for the registry to find.
    CIndexArbDlg* OpenIndexArb()
    {
        CIndexArbDlg* w = Open();
        // `Open` alone does not make the window findable. The panel finds the Index Arbitrage
        // window through this registry, so without the entry it would still refuse.
        if (w)
            m_windows.open[WT_INDEX_ARB] = w;
        return w;
    }
    // Compares whole texts, so a status line that merely contains the wanted words does not count.
    bool Told(const std::string& text)
    {
        const std::vector<std::string> texts = m_boxes.log.StatusTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // The pointers refer to the list's own rows and are good only as long as those rows exist.
    static std::vector<void*> Selected(CIndexArbPendingList& list)
    {
        std::vector<void*> out;
        list.GetSelectedItems(&out);
        return out;
    }
    // Adds to the selection and clears nothing. The numbers are positions in the list, which need
    // not follow the client ids.
    static void Select(CIndexArbPendingList& list, std::initializer_list<int> rows)
    {
        std::lock_guard hold(list.m_Items.Lock());
        for (int row : rows)
            list.GetItem(row)->m_bSelected = TRUE;
    }

    CReplaceDlg* m_replace = nullptr;
};

TEST_F(ReplaceWindowTest, ListsTheWorkingOrdersAndFollowsTheirMessages)
{
    for (int i = 1; i <= 3; ++i)
        Hold(Order(i, 5000 + i, "IBM", 100));
    CReplaceDlg* w = OpenReplace();
    ASSERT_NE(w, nullptr);
    CIndexArbPendingList& list = *w->GetPendingList();
    ASSERT_TRUE(WaitFor([&] { return list.GetItemCount() == 3; }));
    EXPECT_TRUE(Selected(list).empty()) << "listed unselected";

    // The same order arrives again with 40 of 100 executed, so the row is updated in place to 60
    // left.
    Feed(Order(1, 5001, "IBM", 100, 40));
    EXPECT_EQ(w->Store().FindByClientID(1)->m_nRemaining, 60);
    // With 100 of 100 executed nothing is left, and the row goes although its status is still 1.
    Feed(Order(2, 5002, "IBM", 100, 100));
    EXPECT_EQ(w->Store().FindByClientID(2), nullptr) << "fully executed";
    // Nothing is executed here; status 3 alone removes the row.
    Feed(Order(3, 5003, "IBM", 100, 0, 3));
    EXPECT_EQ(w->Store().FindByClientID(3), nullptr) << "done";
    // Nothing is left of this order either, but it was never executed, so it stays in the list.
    // The alert names it by order id, 900 + 4 = 904.
    Feed(Order(4, 5004, "MSFT", 0));
    EXPECT_NE(w->Store().FindByClientID(4), nullptr) << "a zero-share order is still listed";
    EXPECT_TRUE(Told(ZeroSharesAlertText(904)));

    CMsgCancel cancel;
    // A cancel carries the server id, and 5001 belongs to client order 1.
    cancel.serverId = 5001;
    cancel.status = 2;
    Feed(cancel);
    EXPECT_NE(w->Store().FindByClientID(1), nullptr) << "an unconfirmed cancel changes nothing";
    // The same record is fed again with only the status changed, which shows that status 3 is what
    // removes the row.
    cancel.status = 3;
    Feed(cancel);
    EXPECT_EQ(w->Store().FindByClientID(1), nullptr);

    CMsgReject reject;
    // This kind is what gives the text below its word CANCEL.
    reject.kind = 2;
    reject.SetSymbol("IBM");
    SetField(reject.reason, "Too late");
    Feed(reject);
    EXPECT_TRUE(Told("REJ CANCEL IBM reason = Too late"));

    // Enter, Esc and WM_CLOSE to the panel leave both open.
    CReplaceControlsDlg* panel = w->GetPanel();
    w->OnOK();
    w->OnCancel();
    panel->OnOK();
    panel->OnCancel();
    panel->SendMessage(WM_CLOSE);
    PumpMessages(50);
    EXPECT_TRUE(w->IsWindow());
    EXPECT_TRUE(panel->IsWindow());
    // The close button is visible here but hidden when the panel sits inside the Index Arbitrage
    // window.
    EXPECT_TRUE(panel->GetDlgItem(static_cast<int>(CReplaceControlsDlg::kClose))->IsWindowVisible());
}

TEST_F(ReplaceWindowTest, ARejectIsShownOnlyWhileTheMessageCenterIsOpen)
{
    CReplaceDlg* w = OpenReplace();
    ASSERT_NE(w, nullptr);
    CMsgReject reject;
    reject.kind = 1;
    reject.SetSymbol("IBM");
    SetField(reject.reason, "No");
    Feed(reject);
    ASSERT_EQ(m_boxes.log.StatusTexts().size(), 1u);
    EXPECT_EQ(m_boxes.log.StatusShows(), std::vector<int>{0}) << "the message center is not opened for a reject";
}

TEST_F(ReplaceWindowTest, ThePanelFollowsTheSelectionAndTheMethod)
{
    // Set before the window opens, because the panel picks its first method from the profile while
    // it is being created.
    Profile().layout.basketMethod = "hunt mkt";
    Hold(Order(1, 5001, "IBM", 100, 40));
    Hold(Order(2, 5002, "MSFT", 200));
    CReplaceDlg* w = OpenReplace();
    ASSERT_NE(w, nullptr);
    CIndexArbPendingList& list = *w->GetPendingList();
    ASSERT_TRUE(WaitFor([&] { return list.GetItemCount() == 2; }));
    CReplaceControlsDlg& panel = *w->GetPanel();
    auto* methods = dynamic_cast<CComboBox*>(panel.GetDlgItem(static_cast<int>(CReplaceControlsDlg::kMethod)));
    ASSERT_NE(methods, nullptr);
    EXPECT_EQ(methods->GetCount(), kReplaceMethodCount);
    EXPECT_EQ(methods->GetLBText(methods->GetCurSel()), "Hunt Mkt") << "the profile's method, any case";
    CWnd* price = panel.GetDlgItem(static_cast<int>(CReplaceControlsDlg::kPrice));
    CWnd* adj = panel.GetDlgItem(static_cast<int>(CReplaceControlsDlg::kPriceAdj));
    // No row is selected yet, so there is no single order that a typed price could belong to.
    EXPECT_FALSE(price->IsWindowEnabled());

    methods->SetCurSel(FindReplaceMethod("Go For It Mkt"));
    // `SetCurSel` does not report the change, so the handler is called by hand, as a user's choice
    // would do.
    panel.OnSelchangeMethod();
    EXPECT_FALSE(adj->IsWindowEnabled());
    EXPECT_FALSE(panel.GetDlgItem(static_cast<int>(CReplaceControlsDlg::kPriceAdjSpin))->IsWindowEnabled());
    // Switching back must enable the box again, so the state follows the current method and is not
    // latched.
    methods->SetCurSel(FindReplaceMethod("Hunt Mkt"));
    panel.OnSelchangeMethod();
    EXPECT_TRUE(adj->IsWindowEnabled());

    Select(list, {0});
    // Marking rows directly tells nobody. This flag makes the window's next tick bring the panel
    // up to date.
    w->SetSelectionChanged();
    ASSERT_TRUE(WaitFor([&] { return panel.GetBoxText(CReplaceControlsDlg::kSharesBox) != ""; }))
        << "the window's own half-second tick refreshes the panel";
    EXPECT_TRUE(price->IsWindowEnabled());
    // Typed while one row is selected, to show below that a changed selection discards it.
    panel.SetDlgItemText(static_cast<int>(CReplaceControlsDlg::kPrice), "12.5");

    Select(list, {0, 1});
    w->SetSelectionChanged();
    // The box adds up the shares left, 60 of IBM and 200 of MSFT. At a price of 10 each, the
    // dollar box shows 2,600.
    ASSERT_TRUE(WaitFor([&] { return panel.GetBoxText(CReplaceControlsDlg::kSharesBox) == "260"; }));
    EXPECT_EQ(panel.GetBoxText(CReplaceControlsDlg::kDollarsBox), "2,600.00");
    EXPECT_FALSE(price->IsWindowEnabled());
    EXPECT_EQ(panel.GetDlgItemText(static_cast<int>(CReplaceControlsDlg::kPrice)), "") << "typed text is gone";

    // The Price Adj spin bar steps by "Price Scroll Big", 4 decimals, never below 0.
    Profile().orderDefaults.priceScrollBig = 0.25;
    CWnd* spin = panel.GetDlgItem(static_cast<int>(CReplaceControlsDlg::kPriceAdjSpin));
    // Sends the scroll message a spin bar would send, with the bar's handle telling the panel
    // which control it came from, and returns the text that results.
    const auto press = [&](UINT code) {
        panel.SendMessage(WM_VSCROLL, code, reinterpret_cast<LPARAM>(spin->GetSafeHwnd()));
        return panel.GetDlgItemText(static_cast<int>(CReplaceControlsDlg::kPriceAdj));
    };
    EXPECT_EQ(press(SB_LINEUP), "0.2500");
    EXPECT_EQ(press(SB_LINEUP), "0.5000");
    EXPECT_EQ(press(SB_LINEDOWN), "0.2500");
    // Steps from 0.2500 down to zero. The next press would go below it, and the box stays at "0",
    // written without decimals.
    press(SB_LINEDOWN);
    EXPECT_EQ(press(SB_LINEDOWN), "0");
}

TEST_F(ReplaceWindowTest, ReplaceWithoutTheIndexArbitrageWindowCancelsNothing)
{
    Hold(Order(1, 5001, "IBM", 100));
    CReplaceDlg* w = OpenReplace();
    ASSERT_NE(w, nullptr);
    CIndexArbPendingList& list = *w->GetPendingList();
    ASSERT_TRUE(WaitFor([&] { return list.GetItemCount() == 1; }));
    Select(list, {0});
    CReplaceControlsDlg& panel = *w->GetPanel();
    CScriptedAnswerer answers;
    // No method has been chosen either, but the missing window is reported first, so that check
    // comes before the one for the method.
    panel.OnButtonReplace();
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(answers.Asked()[0].text, "Cannot access IndexArbDlg!");
    EXPECT_EQ(answers.Asked()[0].caption, "Replace Controls Dialog");
    // The refused row is not marked as being cancelled, so it can still be replaced or cancelled
    // later.
    EXPECT_EQ(w->Store().FindByClientID(1)->m_nCancelPending, 0);

    // Reverse Wave depends on the Index Arbitrage window as well and refuses with the same text.
    panel.OnButtonReverseWave();
    ASSERT_EQ(answers.Asked().size(), 2u);
    EXPECT_EQ(answers.Asked()[1].text, "Cannot access IndexArbDlg!");

    // With the index arbitrage window open: no method chosen is refused before anything happens.
    CIndexArbDlg* indexArb = OpenIndexArb();
    ASSERT_NE(indexArb, nullptr);
    panel.OnButtonReplace();
    ASSERT_EQ(answers.Asked().size(), 3u);
    EXPECT_EQ(answers.Asked()[2].text, "You must choose a method");
    EXPECT_EQ(answers.Asked()[2].caption, "Replace Selected Orders");

    // No quote (nothing in the cache): the row's order stays and the trader is told which.
    auto* methods = dynamic_cast<CComboBox*>(panel.GetDlgItem(static_cast<int>(CReplaceControlsDlg::kMethod)));
    methods->SetCurSel(kMethodBid);
    panel.OnButtonReplace();
    // The order is named by its client id, 1, not by its server id 5001 or its order id 901.
    EXPECT_TRUE(Told(CouldNotGetOrderText(1)));
    // Without a quote no replacement can be priced, so nothing is parked and no cancel is sent.
    // Cancelling first would leave the trader without the order and without its replacement.
    EXPECT_EQ(indexArb->Book().GetParkedCount(), 0u);
    EXPECT_TRUE(m_boxes.orders.CancelledIds().empty());
}

TEST_F(ReplaceWindowTest, CancelMarksTheRowsAndAsksOnlyWhenConfirmsAreOn)
{
    Hold(Order(1, 5001, "IBM", 100));
    Hold(Order(2, 5002, "MSFT", 100));
    CReplaceDlg* w = OpenReplace();
    ASSERT_NE(w, nullptr);
    CIndexArbPendingList& list = *w->GetPendingList();
    ASSERT_TRUE(WaitFor([&] { return list.GetItemCount() == 2; }));
    CReplaceControlsDlg& panel = *w->GetPanel();
    CScriptedAnswerer answers;
    Select(list, {0});
    // The list's menu command goes through the panel.
    list.SendMessage(WM_COMMAND, CIndexArbPendingList::kCmdCancelSelected, 0);
    EXPECT_TRUE(answers.Asked().empty()) << "\"Order Confirms\" off asks nothing";
    const auto* first = static_cast<const CIndexArbListItem*>(Selected(list).at(0));
    EXPECT_EQ(first->m_nCancelPending, 1);
    // Read from the row itself, since row 0 may be either of the two orders.
    const int32_t firstId = first->m_nClientOrderId;
    EXPECT_EQ(m_boxes.orders.CancelledIds(), std::vector<int32_t>{firstId});

    Profile().layout.orderConfirms = 1;
    // The answer is queued before the button is pressed, because the question is put and answered
    // inside that call.
    answers.PushResult(IDNO);
    panel.OnButtonCancelAll();
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(answers.Asked()[0].caption, "Cancel All Orders");
    EXPECT_EQ(answers.Asked()[0].text, "You are about to cancel all orders.\n\nDo you wish to continue?");
    int marked = 0;
    w->Store().ForEach([&](const std::string&, CIndexArbListItem& item) { marked += item.m_nCancelPending; });
    // The one mark is left over from the earlier cancel of the selected row, so answering No added
    // none.
    EXPECT_EQ(marked, 1) << "No cancels nothing";
    answers.PushResult(IDYES);
    panel.OnButtonCancelAll();
    marked = 0;
    w->Store().ForEach([&](const std::string&, CIndexArbListItem& item) { marked += item.m_nCancelPending; });
    // The row marked earlier is cancelled again and still counts as 1. The field works as a flag;
    // a counter would bring the sum to 3.
    EXPECT_EQ(marked, 2);
    size_t lines = 0;
    for (const std::string& line : m_boxes.log.Lines())
        lines += line.find("***** ReplaceControlsDlg -> OnButtonCancelAll() *****") != std::string::npos;
    // One line for each press: the press is logged even when the answer is No.
    EXPECT_EQ(lines, 2u);
    std::vector<int32_t> cancelled = m_boxes.orders.CancelledIds();
    ASSERT_EQ(cancelled.size(), 3u) << "the selected row, nothing for No, then both";
    // The first entry is the selected row's cancel and keeps its place. The two from Cancel All
    // may come in either order, so only they are sorted.
    std::sort(cancelled.begin() + 1, cancelled.end());
    EXPECT_EQ(cancelled, (std::vector<int32_t>{firstId, 1, 2}));
}

TEST_F(ReplaceWindowTest, TheIndexArbitrageWindowCarriesThePanelAtItsPlaceholder)
{
    CIndexArbDlg* w = OpenIndexArb();
    ASSERT_NE(w, nullptr);
    CReplaceControlsDlg* panel = w->GetReplaceControls();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(w->GetReplacePanel(), panel);
    // The embedded panel works on the window's own pending list, so its buttons act on the rows
    // the trader sees there.
    EXPECT_EQ(panel->GetPendingList(), w->GetPendingList());
    EXPECT_FALSE(panel->GetDlgItem(static_cast<int>(CReplaceControlsDlg::kClose))->IsWindowVisible());
    const RECT place = ClientRectOf(*w, CIndexArbDlg::kReplacePlace);
    RECT r;
    // Brought from screen to client coordinates, because the placeholder's rectangle is measured
    // within the window.
    panel->GetWindowRect(&r);
    w->ScreenToClient(&r);
    EXPECT_EQ(r.left, place.left);
    EXPECT_EQ(r.top, place.top);
}

// ---------------------------------------------------------------- Reverse Wave

// The dialog made from a stand-in for the one facet it uses (the basket store), with no session.
class ReverseDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        RegisterTemplate("177-reverse.dlg");
        // A basket of its own: the sent waves are kept for the whole program.
        m_baskets.AddBasket("REVB", "SPX", {"IBM"});
        // A basket without waves, used to reach the check for a missing wave.
        m_baskets.AddBasket("XYZ", "SPX", {"MSFT"});
        // An id made only of zeros, which must not be offered in the wave list.
        AddBasketWave("REVB", "000000000-00000000");
        AddBasketWave("REVB", "093015250B1");
        AddBasketWave("REVB", "101500000S1");
    }
    // Runs the dialog modally; the hook drives it before the answerer presses the result.
    INT_PTR Run(CReverseDlg& dialog, const std::function<void(CReverseDlg&)>& drive, int press)
    {
        CScriptedAnswerer answers;
        m_answers = &answers;
        // Queued before the dialog starts, because `DoModal` does not return until something ends
        // the dialog.
        answers.PushResult(press);
        CDialog::SetModalHook([&](CDialog& d) {
            // The hook is given a plain `CDialog`, so only a Reverse Wave dialog is driven.
            if (auto* reverse = dynamic_cast<CReverseDlg*>(&d))
                drive(*reverse);
        });
        const INT_PTR result = dialog.DoModal();
        // The hook refers to this call's arguments, so it must not stay installed after the dialog
        // has ended.
        CDialog::SetModalHook(nullptr);
        // Copied out, because the answerer and its record end with this function while the tests
        // check the questions afterwards.
        m_asked = answers.Asked();
        m_answers = nullptr;
        return result;
    }
    static CComboBox* Combo(CReverseDlg& d, UINT id) { return dynamic_cast<CComboBox*>(d.GetDlgItem(static_cast<int>(id))); }
    static void Choose(CReverseDlg& d, UINT id, const std::string& text)
    {
        CComboBox* c = Combo(d, id);
        // A text that is not in the box gives -1, which clears the selection. The matching handler
        // is then called by hand, since setting the selection does not run it.
        c->SetCurSel(c->FindStringExact(-1, text));
        if (id == CReverseDlg::kBasketList)
            d.OnSelchangeBasket();
        else
            d.OnSelchangeWave();
    }
    std::unique_ptr<CReverseDlg> Make()
    {
        WINDOW_SETTINGS record;
        record.windowId = CReverseDlg::kWindowType;
        SESSION_FACETS facets;
        // Only the basket store is filled in. It is a member of the fixture, so it outlives the
        // dialogs that point to it.
        facets.marketData = &m_baskets;
        return std::make_unique<CReverseDlg>(facets, record);
    }
    orderentrytest::CBasketsOnly m_baskets;
    CScriptedAnswerer* m_answers = nullptr;
    std::vector<ModalQuestion> m_asked;
};

TEST_F(ReverseDialogTest, ListsTheRealWavesAndShowsThePlacingTime)
{
    auto dialog = Make();
    std::vector<std::string> waves;
    std::string time;
    bool timeShown = false;
    const INT_PTR result = Run(*dialog, [&](CReverseDlg& d) {
        EXPECT_EQ(Combo(d, CReverseDlg::kBasketList)->GetCount(), 2) << "the loaded baskets, no leading entries";
        // The wave list stays disabled until a basket has been chosen.
        EXPECT_FALSE(Combo(d, CReverseDlg::kWaveList)->IsWindowEnabled());
        Choose(d, CReverseDlg::kBasketList, "REVB");
        CComboBox* w = Combo(d, CReverseDlg::kWaveList);
        for (int i = 0; i < w->GetCount(); ++i)
            waves.push_back(w->GetLBText(i));
        Choose(d, CReverseDlg::kWaveList, "093015250B1");
        // Read while the dialog is up, as its controls are gone once `DoModal` returns.
        timeShown = d.GetDlgItem(static_cast<int>(CReverseDlg::kTimeText))->IsWindowVisible();
        time = d.GetDlgItemText(static_cast<int>(CReverseDlg::kTimeText));
        // Ends the dialog with IDOK before the queued IDCANCEL is pressed, which the result below
        // shows.
        d.OnButtonReverse();
    }, IDCANCEL);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(waves, (std::vector<std::string>{"093015250B1", "101500000S1"}));
    EXPECT_TRUE(timeShown);
    // The time is taken from the digits of the wave id: 09, 30, 15 and 250 in "093015250B1".
    EXPECT_EQ(time, "Time wave placed:  09:30:15.250");
    EXPECT_EQ(dialog->GetBasket(), "REVB");
    EXPECT_EQ(dialog->GetWaveId(), "093015250B1");
}

TEST_F(ReverseDialogTest, ReverseAndEnterCheckForABasketAndAWave)
{
    auto dialog = Make();
    Run(*dialog, [&](CReverseDlg& d) {
        d.OnOK();   // Enter
        // XYZ has no waves, so the basket check now passes and the one for the wave has to refuse.
        Choose(d, CReverseDlg::kBasketList, "XYZ");
        d.OnButtonReverse();
    }, IDCANCEL);
    ASSERT_GE(m_asked.size(), 2u);
    EXPECT_EQ(m_asked[0].text, "Please select a basket");
    EXPECT_EQ(m_asked[0].caption, "Reverse Wave");
    EXPECT_EQ(m_asked[1].text, "Please select a wave");
    EXPECT_EQ(dialog->GetWaveId(), "") << "cancelled without a wave";
}

TEST_F(ReverseDialogTest, ABasketDeletedElsewhereLeavesTheListOnlyWhenSelected)
{
    auto dialog = Make();
    std::vector<int> counts;
    // Starts at 0 so that the -1 expected at the end can only have come from the dialog.
    int selection = 0;
    Run(*dialog, [&](CReverseDlg& d) {
        Choose(d, CReverseDlg::kBasketList, "REVB");
        // REVB is the selected basket, so the deletion of XYZ leaves both entries in the list.
        d.PostMessage(WM_BASKET_DELETED, 0, std::make_unique<std::string>("XYZ"));
        PumpMessages(50);
        counts.push_back(Combo(d, CReverseDlg::kBasketList)->GetCount());
        // The lower-case name still matches the selected REVB, which is removed and leaves one
        // entry with nothing selected.
        d.OnBasketDeleted("revb");
        counts.push_back(Combo(d, CReverseDlg::kBasketList)->GetCount());
        selection = Combo(d, CReverseDlg::kBasketList)->GetCurSel();
    }, IDCANCEL);
    EXPECT_EQ(counts, (std::vector<int>{2, 1}));
    EXPECT_EQ(selection, -1);
}

}  // namespace
}  // namespace indexarbtest
