// The Price Alerts window offscreen, on stand-in facets: its settings text, the sort of its price columns, checks fed from a
// second thread, the order panel, Update narrowed to the clicked row, deleting and the bulk cancels.

#include "PriceAlertsFixture.h"

#include <atomic>
#include <thread>

#include "marketdata/OrderVocabulary.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CScriptedAnswerer.h"

namespace alertstest {
namespace {


// Open passes an empty columns string, so everything read here is what the window falls back to
// without saved settings.
TEST_F(PriceAlertsWindowTest, EmptySettingsGiveTheDefaultPartsAndAnEmptyPanel)
{
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const std::vector<std::string> expected{"-1", "1", "1", "1", "1", "1"};
    // Section 1 holds the colours and is checked apart; sections 2 to 7 map to expected[0] to
    // expected[5], so section 2 must read "-1".
    for (int part = 2; part <= 7; ++part)
        EXPECT_EQ(w->GetSettingsSection(part), expected[static_cast<size_t>(part - 2)]) << part;
    const std::string colours = w->GetSettingsSection(1);
    // Fifteen commas separate sixteen colours, the same count that a shorter saved list is filled
    // up to in the twelve-colour test below.
    EXPECT_EQ(std::count(colours.begin(), colours.end(), ','), 15);
    EXPECT_FALSE(w->GetHeaderHidden());
    EXPECT_FALSE(w->GetDragDrop());
    EXPECT_TRUE(w->IsDetailsShown());
    EXPECT_EQ(w->GetOrderCaption(), "Order Details");
    EXPECT_EQ(w->GetListTop(), CPriceAlertsDlg::kListTopWithDetails);
    // The sound file's play and browse buttons show their pictures.
    for (int id : {CPriceAlertsDlg::kTestSound, CPriceAlertsDlg::kBrowseSound}) {
        const auto* button = dynamic_cast<const CButton*>(w->GetDlgItem(id));
        ASSERT_NE(button, nullptr) << id;
        ASSERT_NE(button->GetBitmap(), nullptr) << id;
        EXPECT_TRUE(button->GetBitmap()->IsCreated()) << id;
    }
    // Esc leaves the window open.
    w->SendMessage(WM_COMMAND, IDCANCEL, 0);
    // IsLiveObject comes first, so IsWindowVisible is not called on a window that Esc has
    // destroyed.
    EXPECT_TRUE(CBaseDlg::IsLiveObject(w) && w->IsWindowVisible());
}

// The order panel's destinations are named so they read back as their codes: no "???" (the protocol's
// word for a code it does not know) where HUNT stands.
TEST_F(PriceAlertsWindowTest, ThePanelListsOnlyNamedDestinations)
{
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    auto* combo = dynamic_cast<CComboBox*>(w->GetDlgItem(1458));
    ASSERT_NE(combo, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < combo->GetCount(); ++i) {
        const std::string name = combo->GetLBText(i);
        // The check goes from the shown name back to the code stored as item data, so an entry
        // whose name and code disagree fails even if its text looks right.
        EXPECT_EQ(DestinationFromName(name), static_cast<int>(combo->GetItemData(i))) << name;
        names.push_back(name);
    }
    // Comparing whole vectors fixes the order and the number of destinations as well as their
    // names.
    EXPECT_EQ(names, (std::vector<std::string>{"INET", "ARCA", "BATS", "EDGX", "EDGA", "SUMO", "SDOT", "HUNT", "NITE",
                                               "CSFB"}));
}

// The settings text is split by semicolons: columns first, then the colours, then the single
// values. The first value after the colours is 1 here and the list sorts by Below, the second
// column counted from 0; the next test has 0 there and sorts by Symbol.
TEST_F(PriceAlertsWindowTest, TwelveColoursAreRewrittenWithSixteenAndBelowSortsAsNumbers)
{
    CPriceAlertsDlg* w = Open("Symbol,60,Below,60,Above,60;1,2,3,4,5,6,7,8,9,10,11,12;1;0;1;1;1;0;");
    ASSERT_NE(w, nullptr);
    // The twelve saved colours keep their places and the last four, 9,65535,11,16760832, are
    // filled in by the window.
    EXPECT_EQ(w->GetSettingsSection(1), "1,2,3,4,5,6,7,8,9,10,11,12,9,65535,11,16760832");
    w->AddAlert("IBM", 1250.0f, 0, 0, "", false, nullptr, false);
    w->AddAlert("MSFT", 980.0f, 0, 0, "", false, nullptr, false);
    w->Tick();
    // As text "1,250.00" would come before "980.00", because '1' is less than '9'. The larger
    // price is also added first, so neither a text sort nor plain insertion order can pass.
    EXPECT_EQ(Cell(w, 1, CPriceAlertsDlg::kBelow), "980.00");
    EXPECT_EQ(Cell(w, 2, CPriceAlertsDlg::kBelow), "1,250.00");
}

// The empty part between the two semicolons leaves out the colours, and the values after it must
// still be read from their own places.
TEST_F(PriceAlertsWindowTest, AlertsAddedToAListSortedBySymbolAreSortedIntoPlace)
{
    CPriceAlertsDlg* w = Open("Symbol,60,Below,60,Above,60;;0;0;1;1;1;0;");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->GetHeaderSort());
    // The symbols are added in exactly the reverse of the expected order, so a list that just
    // appends them fails. Rows of alerts start at 1.
    for (const char* symbol : {"MSFT", "IBM", "DELL"})
        w->AddAlert(symbol, 10.0f, 0, 0, "", false, nullptr, false);
    w->Tick();
    EXPECT_EQ(Cell(w, 1, CPriceAlertsDlg::kSymbol), "DELL");
    EXPECT_EQ(Cell(w, 2, CPriceAlertsDlg::kSymbol), "IBM");
    EXPECT_EQ(Cell(w, 3, CPriceAlertsDlg::kSymbol), "MSFT");
}

// One alert at Below 10.00 with a cover order gets its prices from a second thread. It may trigger
// more than once, but the order must go out a single time, and the row, the window's count, the
// facets' count and the stored list must agree on that afterwards.
TEST_F(PriceAlertsWindowTest, TradesFromAnotherThreadFireLatchRearmAndSendOnce)
{
    CScriptedAnswerer answers;
    Profile()->layout.trading.defaultAccount = "ACC1";
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const CMsgOrder order = LimitBuy("IBM", 300, 9.9f);
    w->AddAlert("IBM", 10.0f, 0, kAlertLast, "", false, &order, false);
    EXPECT_EQ(w->GetAttachedOrders(), 1);
    EXPECT_EQ(m_facets.armedOrders.load(), 1);
    std::atomic<bool> done{false};
    std::thread feed([&] {
        // The prices touch the level at 10.00, pass it at 9.50, return above it at 10.01, touch it
        // again at 10.00 and end with a zero price. The second touch is what would send a second
        // order if the sent state were not kept.
        for (float price : {10.00f, 9.50f, 10.01f, 10.00f, 0.0f}) {
            const CMsgTrade t = Trade("IBM", price);
            w->OnMessage(&t);
        }
        const CMsgTrade adf = Trade("IBM", 5.0f, "ADF");   // not a primary exchange: ignored
        w->OnMessage(&adf);
        // Set after the last OnMessage has returned, so a waiter that sees it knows that all six
        // trades were handled.
        done.store(true);
    });
    // The interface thread keeps running meanwhile (the send may show the session's messages).
    EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
    // The join follows the wait because a join blocks the interface thread, and the feed may need
    // that thread while it sends.
    feed.join();
    PRICE_ALERT_ITEM item;
    ASSERT_TRUE(w->GetRowItem(1, item));
    // After sending, the row is still triggered and marked sent, but it no longer counts as
    // attached. The cover flag and the order itself remain, so a sent row can be told from one
    // that never had an order.
    EXPECT_TRUE(item.bBelowTriggered);
    EXPECT_TRUE(item.bOrderSent);
    EXPECT_FALSE(item.bOrderAttached);
    EXPECT_TRUE(item.bCoverOrder);
    EXPECT_EQ(item.order.quantity, 300) << "a cover order stays in its row";
    EXPECT_EQ(w->GetAttachedOrders(), 0);
    EXPECT_EQ(m_facets.armedOrders.load(), 0);
    EXPECT_EQ(w->GetFiredCount(true), 1);
    ASSERT_TRUE(WaitUntil([&] { return LogCount("CheckAlert(): Send Cover Order - Symbol=IBM") >= 1; }));
    // The wait above is met by the first matching line. This count uses the shorter text
    // "CheckAlert(): Send", so a second send of any kind logged that way would show up here.
    EXPECT_EQ(LogCount("CheckAlert(): Send"), 1u);
    // The sent flag reached the session's list.
    const PRICE_ALERT_LIST alerts = m_facets.CopyPriceAlertList();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].orderSent, 1);
    // The fired Below cell blinks between its colours and the default ones.
    const COLORREF first = w->Grid().GetItemBkColour(1, 1);
    w->Tick();
    EXPECT_NE(w->Grid().GetItemBkColour(1, 1), first);
}

// Three rows are selected but the typed symbol is IBM, so the order goes to rows 1 and 2 and the
// MSFT row 3 stays without one. The second part tries a refused order on row 3 and the last part
// removes what was armed.
TEST_F(PriceAlertsWindowTest, OrderPanelArmsTheSelectedRowsOfTheTypedSymbol)
{
    CScriptedAnswerer answers;
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    w->AddAlert("IBM", 10, 0, 0, "", false, nullptr, false);
    w->AddAlert("IBM", 11, 0, 0, "", false, nullptr, false);
    w->AddAlert("MSFT", 12, 0, 0, "", false, nullptr, false);
    w->SelectRows({1, 2, 3}, 3);
    w->SetDlgItemText(CPriceAlertsDlg::kSymbolEdit, "IBM");
    // Setting a combo's selection from code sends no change notice, so the test calls the
    // destination and type handlers itself, in the order in which a trader would fill the panel.
    SelectComboData(w, CPriceAlertsDlg::kSide, 1);
    SelectComboData(w, CPriceAlertsDlg::kDestination, 8);
    w->OnDestinationChanged();
    SelectComboData(w, CPriceAlertsDlg::kType, 2);
    w->OnOrderTypeChanged(true);
    SelectComboData(w, CPriceAlertsDlg::kDuration, 99999);
    w->SetDlgItemText(CPriceAlertsDlg::kLimit, "10.25");
    // A share field takes digits alone: "1,000" arms nothing and says so in the field's words.
    w->SetDlgItemText(CPriceAlertsDlg::kSize, "1,000");
    w->SetDlgItemText(CPriceAlertsDlg::kReserve, "");
    {
        // This inner answerer receives the message while it is in scope. The outer one stays
        // empty, which is what the check after the successful attach relies on.
        CScriptedAnswerer refusal;
        w->OnAttachOrder();
        ASSERT_EQ(refusal.Asked().size(), 1u);
        EXPECT_EQ(refusal.Asked()[0].text, "Size must be a whole number from 0 to 100,000,000.");
        EXPECT_EQ(w->GetAttachedOrders(), 0);
    }
    w->SetDlgItemText(CPriceAlertsDlg::kSize, "1000");
    w->OnAttachOrder();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(answers.Asked().empty()) << answers.Asked().front().text;
    EXPECT_EQ(w->GetAttachedOrders(), 2);
    EXPECT_EQ(m_facets.armedOrders.load(), 2);
    PRICE_ALERT_ITEM item;
    ASSERT_TRUE(w->GetRowItem(2, item));
    EXPECT_TRUE(item.bOrderAttached);
    EXPECT_EQ(item.order.quantity, 1000);
    EXPECT_NEAR(item.order.price, 10.25f, 0.0001f);
    ASSERT_TRUE(w->GetRowItem(3, item));
    EXPECT_FALSE(item.bOrderAttached);
    // One line per armed row, hence two for the two IBM rows.
    ASSERT_TRUE(WaitUntil([&] { return LogCount("Price Alert: Attach Order - Symbol=IBM, Side=BUY, Size=1000") == 2; }));

    // A refused check names its field and arms nothing.
    w->SelectRows({3}, 3);
    w->SetDlgItemText(CPriceAlertsDlg::kSymbolEdit, "MSFT");
    // 150 less a reserve of 60 leaves 90, which is under the 100 that the message asks for. The
    // window also puts Reserve back to "0", and the two orders armed earlier stay.
    w->SetDlgItemText(CPriceAlertsDlg::kSize, "150");
    w->SetDlgItemText(CPriceAlertsDlg::kReserve, "60");
    // The answer is queued before the call, because the message is put up and answered inside
    // OnAttachOrder.
    answers.PushResult(IDOK);
    w->OnAttachOrder();
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(answers.Asked()[0].text, "The differrence between SIZE and RESERVE must be greater then 100!");
    EXPECT_EQ(answers.Asked()[0].caption, "Price Alerts");
    EXPECT_EQ(w->GetDlgItemText(CPriceAlertsDlg::kReserve), "0");
    EXPECT_EQ(w->GetAttachedOrders(), 2);

    // Market close (the session's closing event, end to end in PriceAlertsEndToEnd): every armed order
    // goes, the cover flags stay, the count is 0.
    w->RemoveAllAttachedOrders();
    EXPECT_EQ(w->GetAttachedOrders(), 0);
    EXPECT_EQ(m_facets.armedOrders.load(), 0);
    EXPECT_EQ(LogCount("Price Alert: Remove Order - Symbol=IBM"), 2u);
}

// Rows 2 and 4 are both highlighted and row 4 is the last clicked, so Update must change row 4,
// leave row 2 as it was and reduce the selection to row 4.
TEST_F(PriceAlertsWindowTest, UpdateChangesOnlyTheLastClickedRowAndMovesItsCoverOrder)
{
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const CMsgOrder order = LimitBuy("DDD", 100, 20.0f);
    w->AddAlert("AAA", 0, 5, 0, "", false, nullptr, false);
    w->AddAlert("BBB", 0, 6, 0, "", false, nullptr, false);
    w->AddAlert("CCC", 0, 7, 0, "", false, nullptr, false);
    w->AddAlert("DDD", 0, 21, 0, "", false, &order, false);
    w->SelectRows({2, 4}, 4);
    w->SetDlgItemText(CPriceAlertsDlg::kSymbolEdit, "DDD");
    w->SetDlgItemText(CPriceAlertsDlg::kBelowEdit, "0");
    w->SetDlgItemText(CPriceAlertsDlg::kAboveEdit, "21.50");
    w->SetDlgItemText(CPriceAlertsDlg::kCommentEdit, "moved");
    w->OnTriggerChanged();
    w->OnUpdate();
    PRICE_ALERT_ITEM item;
    ASSERT_TRUE(w->GetRowItem(4, item));
    EXPECT_FLOAT_EQ(item.fAbovePrice, 21.5f);
    // The Above level moves from 21.00 to 21.50, so the order's limit moves by the same 0.50, from
    // 20.00 to 20.50.
    EXPECT_FLOAT_EQ(item.order.price, 20.5f) << "the cover order follows its level";
    EXPECT_EQ(item.strComment, "moved");
    ASSERT_TRUE(w->GetRowItem(2, item));
    EXPECT_FLOAT_EQ(item.fAbovePrice, 6.0f);
    EXPECT_EQ(item.strComment, "");
    EXPECT_EQ(w->SelectedRows(), (std::vector<int>{4}));
}

// Update narrowed to one row takes a highlighted one: a row last Ctrl+clicked off the selection is not
// highlighted, so Update changes the first highlighted row, never the row the trader took out.
TEST_F(PriceAlertsWindowTest, UpdateNeverChangesARowTheClicksLeftUnhighlighted)
{
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    for (const char* symbol : {"AAA", "BBB", "CCC", "DDD"})
        w->AddAlert(symbol, 0, 5, 0, "", false, nullptr, false);
    CGridCtrl& grid = w->Grid();
    // Pending window messages are handled before the cell rectangles are read for the clicks.
    UiThread::Pump();
    // Sends real mouse messages to the middle of the row's Symbol cell, since SelectRows would set
    // the selection without the clicks that this test is about. The max with 0 keeps the column
    // index valid if the position comes back negative.
    auto click = [&](int row, UINT flags) {
        const RECT rc = grid.GetCellRect(row, std::max(w->GetColumnPosition(CPriceAlertsDlg::kSymbol), 0));
        const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | flags, at);
        grid.SendMessage(WM_LBUTTONUP, flags, at);
    };
    // The plain click selects row 2, the Ctrl clicks add rows 3 and 4, and the last one removes
    // row 4. Row 4 is then the last clicked row but not a highlighted one.
    click(2, 0);
    click(3, MK_CONTROL);
    click(4, MK_CONTROL);
    click(4, MK_CONTROL);   // taken out again
    ASSERT_EQ(w->SelectedRows(), (std::vector<int>{2, 3}));
    w->SetDlgItemText(CPriceAlertsDlg::kSymbolEdit, "BBB");
    w->SetDlgItemText(CPriceAlertsDlg::kBelowEdit, "0");
    w->SetDlgItemText(CPriceAlertsDlg::kAboveEdit, "9.50");
    w->OnTriggerChanged();
    w->OnUpdate();
    PRICE_ALERT_ITEM item;
    ASSERT_TRUE(w->GetRowItem(4, item));
    EXPECT_FLOAT_EQ(item.fAbovePrice, 5.0f) << "the row taken out of the selection is untouched";
    // Row 2 is the first highlighted row, and its symbol is the BBB typed above.
    EXPECT_EQ(w->SelectedRows(), (std::vector<int>{2}));
}

TEST_F(PriceAlertsWindowTest, LevelsTheRowCannotCarryAreRefusedOnScreenAndNothingIsStored)
{
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const std::string below = "Below Price must be a number from 0 to 16,777,216 with at most 4 decimals.";
    const std::string above = "Above Price must be a number from 0 to 16,777,216 with at most 4 decimals.";
    // Each entry has one bad level and the message that names its field. The messages are held by
    // reference, so the two strings above must outlive the table. 1e39 is beyond the range of a
    // float, 99999999999 fits a float but exceeds the limit, and 0.0000001 has seven decimals
    // where four are allowed.
    const struct {
        const char* below;
        std::string above;
        const std::string& message;
    } rows[] = {
        {"-5", "0", below},          {"abc", "0", below},       {"inf", "0", below},
        {"nan", "0", below},         {"1e39", "0", below},      {"99999999999", "0", below},
        {"0.0000001", "0", below},   {"0", std::string(10000, '9'), above},
    };
    // Both the window's own count and the session's stored list are noted, because a refused level
    // must reach neither.
    const size_t before = w->GetAlertCount();
    const size_t stored = m_facets.CopyPriceAlertList().size();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.below);
        // A new answerer for each entry starts with no messages, so the count of one belongs to
        // this entry alone.
        CScriptedAnswerer answers;
        w->SetDlgItemText(CPriceAlertsDlg::kSymbolEdit, "IBM");
        w->SetDlgItemText(CPriceAlertsDlg::kBelowEdit, r.below);
        w->SetDlgItemText(CPriceAlertsDlg::kAboveEdit, r.above);
        w->OnAdd();
        ASSERT_EQ(answers.Asked().size(), 1u);
        EXPECT_EQ(answers.Asked()[0].text, r.message);
        EXPECT_EQ(w->GetAlertCount(), before);
        EXPECT_EQ(m_facets.CopyPriceAlertList().size(), stored);
    }
    // The largest and smallest levels a row carries are taken as typed.
    CScriptedAnswerer answers;
    w->SetDlgItemText(CPriceAlertsDlg::kSymbolEdit, "IBM");
    w->SetDlgItemText(CPriceAlertsDlg::kBelowEdit, "0.0001");
    // Group commas are accepted in a price field, unlike in the share field of the order panel.
    // 16,777,216 is 2 to the power 24, up to which a float holds every whole number exactly.
    w->SetDlgItemText(CPriceAlertsDlg::kAboveEdit, "16,777,216");
    w->OnAdd();
    EXPECT_TRUE(answers.Asked().empty());
    ASSERT_EQ(w->GetAlertCount(), before + 1);
    PRICE_ALERT_ITEM item;
    ASSERT_TRUE(w->GetRowItem(1, item));
    // Exact equality is meant: the typed text must give the same float as the literal, with no
    // rounding on the way.
    EXPECT_EQ(item.fBelowPrice, 0.0001f);
    EXPECT_EQ(item.fAbovePrice, 16777216.0f);
}

// Five alerts, three of them with orders, lose the rows B, C and D. B has fired, C has no order
// and D is still armed, so one deletion covers each kind of row and must correct the fired count,
// the armed count and the stored list together.
TEST_F(PriceAlertsWindowTest, DeletingThreeRowsKeepsTheOthersAndTheCounts)
{
    CScriptedAnswerer answers;
    Profile()->layout.trading.defaultAccount = "ACC1";
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const CMsgOrder b = LimitBuy("B", 100, 1.0f), d = LimitBuy("D", 100, 1.0f), e = LimitBuy("E", 100, 1.0f);
    w->AddAlert("A", 1, 0, 0, "", false, nullptr, false);
    w->AddAlert("B", 2, 0, 0, "", false, &b, false);
    w->AddAlert("C", 3, 0, 0, "", false, nullptr, false);
    w->AddAlert("D", 4, 0, 0, "", false, &d, false);
    w->AddAlert("E", 5, 0, 0, "", false, &e, false);
    w->StoreAlerts(std::string(), false, false);
    // B fired: its row is in the blinking list until it goes.
    const CMsgTrade t = Trade("B", 1.5f);
    w->OnMessage(&t);
    EXPECT_EQ(w->GetFiredCount(true), 1);
    EXPECT_EQ(w->GetAttachedOrders(), 2);
    w->SelectRows({2, 3, 4}, 4);
    w->OnDelete();
    EXPECT_TRUE(answers.Asked().empty());
    // GetUsedRows counts row 0 too: five alerts give 6, and three deletions leave 3.
    EXPECT_EQ(w->GetUsedRows(), 3);
    EXPECT_EQ(Cell(w, 1, CPriceAlertsDlg::kSymbol), "A");
    EXPECT_EQ(Cell(w, 2, CPriceAlertsDlg::kSymbol), "E");
    // D's order went with its row, B's was already sent, so E's is the one left.
    EXPECT_EQ(w->GetAttachedOrders(), 1);
    EXPECT_EQ(m_facets.armedOrders.load(), 1);
    EXPECT_EQ(w->GetFiredCount(true), 0);
    std::vector<std::string> left;
    for (const PRICE_ALERT& a : m_facets.CopyPriceAlertList())
        left.push_back(a.symbol);
    EXPECT_EQ(left, (std::vector<std::string>{"A", "E"}));

    // Nothing selected: the message, and nothing goes.
    w->SelectRows({}, -1);
    answers.PushResult(IDOK);
    w->OnDelete();
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(answers.Asked()[0].text, "Please select a Symbol.");
    EXPECT_EQ(answers.Asked()[0].caption, "Price Alerts -> Delete Symbol");
    EXPECT_EQ(w->GetUsedRows(), 3);
}

// The alerts live in the window's rows, in the stored list and in the list the session checks by
// itself. Each cancel has to clear them from all of these, or the session could still act on an
// alert that is no longer on screen.
TEST_F(PriceAlertsWindowTest, BulkCancelsRemoveRowsAndTheSessionsOwnAlerts)
{
    CScriptedAnswerer answers;
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const CMsgOrder armed = LimitBuy("MSFT", 100, 1.0f);
    w->AddAlert("MSFT", 1, 0, 0, "", false, &armed, false);
    w->AddAlert("IBM", 2, 0, 0, "", false, nullptr, false);
    w->AddAlert("MSFT", 3, 0, 0, "", false, nullptr, false);
    // With the last argument true the alerts also reach the session's checked list, as the two
    // MSFT entries below show.
    w->StoreAlerts(std::string(), false, true);
    EXPECT_EQ(m_facets.Checked("MSFT").size(), 2u);

    // For a stock: every MSFT row, selected or not; declining changes nothing.
    w->SelectRows({1}, 1);
    answers.PushResult(IDNO);
    w->CancelAllPriceAlertsForStock();
    EXPECT_EQ(w->GetUsedRows(), 4);
    // The row is selected again so that the second attempt starts from the same state as the
    // declined one.
    w->SelectRows({1}, 1);
    answers.PushResult(IDYES);
    w->CancelAllPriceAlertsForStock();
    EXPECT_EQ(answers.Asked().back().text, "Do you want to Cancel All Price Alerts for the Selected Stocks?");
    // Four used rows less the two MSFT rows leaves 2: row 0 and IBM. Row 3 went although only row
    // 1 was selected.
    EXPECT_EQ(w->GetUsedRows(), 2);
    EXPECT_EQ(Cell(w, 1, CPriceAlertsDlg::kSymbol), "IBM");
    EXPECT_EQ(w->GetAttachedOrders(), 0);
    EXPECT_TRUE(m_facets.Checked("MSFT").empty()) << "the session no longer acts on cancelled alerts";

    answers.PushResult(IDYES);
    w->CancelAllPriceAlerts();
    EXPECT_EQ(answers.Asked().back().caption, "Price Alerts -> Cancel All Price Alerts");
    // Just row 0 is left, which is what an empty list counts as.
    EXPECT_EQ(w->GetUsedRows(), 1);
    EXPECT_TRUE(m_facets.CopyPriceAlertList().empty());
    EXPECT_TRUE(m_facets.Checked("IBM").empty());
}

// Rows are added and deleted on the interface thread while quotes are checked on another. The
// waits have a time limit, so a feed that gets stuck is reported as a failed check before the
// join.
TEST_F(PriceAlertsWindowTest, RowEditsDuringAQuoteStreamEndWithinABound)
{
    CScriptedAnswerer answers;
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    std::atomic<int> fed{0};
    Profile()->layout.trading.defaultAccount = "ACC1";
    std::thread feed([&] {
        float price = 10.0f;
        while (!stop.load()) {
            const CMsgLevel1 q = Quote("IBM", price, price + 0.01f);
            w->OnMessage(&q);
            // The bid climbs in steps of 0.05 until it passes 10.5, then restarts at 9.5. It
            // therefore keeps crossing both the Below level 10.0 and the Above level 10.3, and
            // alerts fire with orders attached while their rows are being changed.
            price = price > 10.5f ? 9.5f : price + 0.05f;
            fed.fetch_add(1);
        }
        finished.store(true);
    });
    for (int i = 0; i < 40; ++i) {
        const CMsgOrder order = LimitBuy("IBM", 100, 10.0f);
        w->AddAlert("IBM", 10.0f, 10.3f, kAlertBid, "", false, &order, false);
        w->Tick();
        // Every second pass deletes row 1, so 40 additions and 20 deletions leave 20 alerts.
        if (i % 2 == 1) {
            w->SelectRows({1}, 1);
            w->OnDelete();
        }
    }
    // More than 100 handled quotes show that the feed kept moving and was not held up by the
    // edits.
    EXPECT_TRUE(WaitUntil([&] { return fed.load() > 100; }));
    stop.store(true);
    EXPECT_TRUE(WaitUntil([&] { return finished.load(); }));
    feed.join();
    // 20 alerts and row 0.
    EXPECT_EQ(w->GetUsedRows(), 21);
    EXPECT_EQ(w->GetAlertCount(), 20u);
}

// Update reads the row's alert while the network thread checks the same alert against a quote stream:
// every read of the alert happens under the window's lock (a race here is what a thread sanitizer run
// of this test reports), and the edit lands on the row it was made for.
TEST_F(PriceAlertsWindowTest, UpdateDuringAQuoteStreamEditsTheRowUnderTheLock)
{
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    // The bid stays between 9.5 and about 10.6, far from 5 and 50, so neither alert fires and the
    // edits are the only changes to the rows.
    w->AddAlert("IBM", 5.0f, 50.0f, kAlertBid, "", false, nullptr, false);
    w->AddAlert("MSFT", 5.0f, 50.0f, kAlertBid, "", false, nullptr, false);
    std::atomic<bool> stop{false};
    std::atomic<int> fed{0};
    std::thread feed([&] {
        float price = 10.0f;
        while (!stop.load()) {
            const CMsgLevel1 q = Quote("IBM", price, price + 0.01f);
            w->OnMessage(&q);
            price = price > 10.5f ? 9.5f : price + 0.05f;
            fed.fetch_add(1);
        }
    });
    // The edits start once the stream is known to be running, so that the two threads really
    // overlap.
    ASSERT_TRUE(WaitUntil([&] { return fed.load() > 10; }));
    for (int i = 0; i < 30; ++i) {
        w->SelectRows({1}, 1);
        w->SetDlgItemText(CPriceAlertsDlg::kSymbolEdit, "IBM");
        w->SetDlgItemText(CPriceAlertsDlg::kBelowEdit, "5");
        // The Above level runs from 40 to 69, still well over the quotes, and differs on each
        // pass, so a lost edit would show in the final values.
        w->SetDlgItemText(CPriceAlertsDlg::kAboveEdit, std::to_string(40 + i));
        w->SetDlgItemText(CPriceAlertsDlg::kCommentEdit, "edit " + std::to_string(i));
        w->OnTriggerChanged();
        w->OnUpdate();
        w->Tick();
    }
    stop.store(true);
    feed.join();
    PRICE_ALERT_ITEM item;
    ASSERT_TRUE(w->GetRowItem(1, item));
    EXPECT_EQ(item.strSymbol, "IBM");
    // The last pass has i = 29, which gives the comment "edit 29" and the level 40 + 29 = 69.
    EXPECT_EQ(item.strComment, "edit 29");
    EXPECT_FLOAT_EQ(item.fAbovePrice, 69.0f);
    ASSERT_TRUE(w->GetRowItem(2, item));
    EXPECT_EQ(item.strComment, "") << "the other row is left alone";
}

}  // namespace
}  // namespace alertstest
