// The Index Arbitrage window offscreen, made from stand-in facets: its structure at opening, basket and
// wave selection, the queue drained on the 1 s tick, the Orders group's width and the bottom row that
// follows the bottom edge.

#include "tests/windows/indexarb/IndexArbStandIns.h"

#include "platform/ui/CComboBox.h"
#include "session/SessionMessages.h"
#include "windows/indexarb/CIndexArbOpenList.h"
#include "windows/indexarb/CIndexArbPendingList.h"
#include "windows/indexarb/model/IndexArbIds.h"
#include "windows/indexarb/model/IndexArbKeys.h"
#include "tests/platform/ui/PumpWait.h"

namespace indexarbtest {
namespace {

using uitest::WaitFor;

// Each test opens the real dialog on facets without a session, acts on it through direct calls or
// window messages, and checks both the controls and the lists behind `Book()`. Baskets and waves
// that a test expects to find at opening are stored before `Open()`, because the window seeds
// itself from the store at that point. Sent messages have taken effect when the call returns,
// while posted ones and timer ticks need the message pump to run, so the tests pump or wait before
// checking those.
class IndexArbWindowTest : public IndexArbOnFacets {};

TEST_F(IndexArbWindowTest, OpensOnTheDoneViewWithItsBoxesAndButtons)
{
    AddStoreBasket("ABC", 2.0, "SPX", {{"IBM", 10}, {"MSFT", 20}});
    CIndexArbDlg* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetButton(kBtnDone)->GetCheckState(), 1);
    EXPECT_EQ(w->GetButton(kBtnAll)->GetCheckState(), 1);
    EXPECT_EQ(w->GetButton(kBtnBuy)->GetCheckState(), 0);
    EXPECT_EQ(w->GetButton(kBtnPricingModel)->GetCheckState(), 1);
    EXPECT_TRUE(w->GetOpenList()->IsWindowVisible());
    EXPECT_FALSE(w->GetPendingList()->IsWindowVisible());
    EXPECT_FALSE(w->GetDlgItem(1121)->IsWindowVisible());
    EXPECT_FALSE(w->GetDlgItem(static_cast<int>(kBtnOpen))->IsWindowEnabled())
        << "the Open view belongs to the separate replace window by default";
    EXPECT_FALSE(w->GetDlgItem(static_cast<int>(CIndexArbDlg::kWaveCombo))->IsWindowEnabled());
    // The one stored basket has two legs, IBM and MSFT, which gives the two rows.
    EXPECT_EQ(w->Book().Net().Count(), 2u) << "every stored basket's legs are seeded";
    CComboBox* baskets = w->Combo(CIndexArbDlg::kBasketCombo);
    // A single stored basket gives three entries, so the box holds two entries besides the stored
    // names. A count taken from the store alone would be wrong.
    ASSERT_EQ(baskets->GetCount(), 3);
    EXPECT_EQ(baskets->GetCurSel(), -1);
    EXPECT_EQ(w->Book().Done().Count(), 0u) << "no executions: no rebuild";
    // Enter and Escape do not close it.
    w->OnOK();
    w->OnCancel();
    EXPECT_TRUE(w->IsWindow());
}

TEST_F(IndexArbWindowTest, SelectBasketStopsEarlyForAnUnknownBasketOrWave)
{
    AddStoreBasket("ABC", 2.0, "SPX", {{"IBM", 10}});
    AddBasketWave("ABC", "103000123B1");
    CIndexArbDlg* w = Open();
    ASSERT_NE(w, nullptr);
    std::string value;
    // The wave exists but the basket does not. The basket is checked first, so neither a filter
    // nor a selection is left behind by the valid wave.
    w->SelectBasket("NOPE", "103000123B1");
    EXPECT_FALSE(w->Book().Pending().GetFilter("Basket_ID", value));
    EXPECT_EQ(w->Combo(CIndexArbDlg::kBasketCombo)->GetCurSel(), -1);

    // Here the basket is found and the wave is not: the basket filter stays applied, the wave
    // filter is never set, and the wave box is filled but has nothing selected.
    w->SelectBasket("abc", "NOWAVE");
    // An assertion that stops the test, since `value` says nothing about the filter when none is
    // set.
    ASSERT_TRUE(w->Book().Done().GetFilter("Basket_ID", value));
    EXPECT_EQ(value, "ABC") << "found without regard to case, filtered by the stored name";
    EXPECT_FALSE(w->Book().Pending().GetFilter("Wave_ID", value));
    CComboBox* waves = w->Combo(CIndexArbDlg::kWaveCombo);
    EXPECT_EQ(waves->GetCount(), 2);
    EXPECT_EQ(waves->GetCurSel(), -1);

    // The wave is also matched without regard to case: the lower-case "b1" finds the stored "B1",
    // and the stored spelling becomes the filter.
    w->SelectBasket("ABC", "103000123b1");
    ASSERT_TRUE(w->Book().Pending().GetFilter("Wave_ID", value));
    EXPECT_EQ(value, "103000123B1");
    EXPECT_EQ(w->Book().GetDoneWave(), "103000123B1");
    EXPECT_FALSE(w->Book().Net().GetFilter("Wave_ID", value)) << "net exposure is filtered by basket only";

    // "_NAB_" was never stored as a basket, yet it is accepted and becomes the filter as it
    // stands. It offers no waves to choose, so the wave box goes back to disabled.
    w->SelectBasket("_NAB_", "");
    ASSERT_TRUE(w->Book().Waves().GetFilter("Basket_ID", value));
    EXPECT_EQ(value, "_NAB_");
    EXPECT_FALSE(w->GetDlgItem(static_cast<int>(CIndexArbDlg::kWaveCombo))->IsWindowEnabled());
}

TEST_F(IndexArbWindowTest, BasketMessagesFromOtherWindows)
{
    AddStoreBasket("ABC", 2.0, "SPX", {{"IBM", 10}});
    AddStoreBasket("XYZ", 1.0, "NDX", {{"AAPL", 5}});
    CIndexArbDlg* w = Open();
    ASSERT_NE(w, nullptr);
    CComboBox* baskets = w->Combo(CIndexArbDlg::kBasketCombo);
    w->SelectBasket("ABC", "");
    // The message carries its own string, and nothing happens until the pump below delivers it.
    // XYZ must still be listed afterwards because ABC is the selected basket.
    w->PostMessage(WM_BASKET_DELETED, 0, std::make_unique<std::string>("XYZ"));
    PumpMessages(50);
    EXPECT_NE(baskets->FindStringExact(-1, "XYZ"), CB_ERR) << "a basket not selected stays until the next refill";
    w->PostMessage(WM_BASKET_DELETED, 0, std::make_unique<std::string>("ABC"));
    PumpMessages(50);
    EXPECT_EQ(baskets->FindStringExact(-1, "ABC"), CB_ERR);
    EXPECT_EQ(baskets->GetCurSel(), -1);

    // The basket goes into the store before the window hears of it, so that its legs can be found
    // when the message is handled.
    AddStoreBasket("NEW", 1.0, "NDX", {{"AAPL", 5}, {"ORCL", 3}});
    w->AddBasketName("NEW");
    w->PostMessage(WM_BASKET_ADDED, 0, std::make_unique<std::string>("NEW"));
    PumpMessages(50);
    EXPECT_NE(baskets->FindStringExact(-1, "NEW"), CB_ERR);
    // One row for ABC, one for XYZ and two for NEW. AAPL counts twice because rows are held per
    // basket and symbol, and the rows of a deleted basket stay.
    EXPECT_EQ(w->Book().Net().Count(), 4u) << "the new basket's legs join the net exposure";

    // Switching the individual update off writes when it stopped.
    w->SendMessage(WM_COMMAND, kBtnIndividualUpdate, 0);
    // `rfind` with position 0 tests only the start of the text, since the time after it differs
    // from run to run.
    EXPECT_EQ(w->GetDlgItemText(static_cast<int>(CIndexArbDlg::kIndividualTime)).rfind("Last Update: ", 0), 0u);
    // The button is a toggle: the second command switches the update on again and clears the text.
    w->SendMessage(WM_COMMAND, kBtnIndividualUpdate, 0);
    EXPECT_EQ(w->GetDlgItemText(static_cast<int>(CIndexArbDlg::kIndividualTime)), "");
}

TEST_F(IndexArbWindowTest, QueuedFillsWaitForTheTickAndCountOnce)
{
    AddStoreBasket("ABC", 2.0, "SPX", {{"IBM", 10}});
    CIndexArbDlg* w = Open();
    ASSERT_NE(w, nullptr);
    // The tick is stopped while the message is handled, so a loaded machine cannot slip one in.
    w->KillTimer(CIndexArbDlg::kTimerTick);
    // Two fills of the same basket, symbol and side, which must merge into one row: 100 + 50 = 150
    // shares at (100 × 10 + 50 × 13) / 150 = 11.
    w->QueueExecution(MakeFill(1, "ABC", "W1", "IBM", 1, 100, 10.0f));
    w->QueueExecution(MakeFill(2, "ABC", "W1", "IBM", 1, 50, 13.0f));
    w->PostMessage(WM_INDEX_ARB_EXECUTION, 0, 0);
    PumpMessages(20);
    EXPECT_EQ(w->Book().Done().Count(), 0u) << "3025 only defers to the tick";
    // Only now can the queue be drained. The wait is much longer than the one-second period, so a
    // slow machine still passes.
    w->SetTimer(CIndexArbDlg::kTimerTick, 1000);
    ASSERT_TRUE(WaitFor([&] { return w->Book().Done().Count() == 1; }, 10000));
    // Waited for separately, because the box may be refreshed later than the list that the line
    // above watches.
    EXPECT_TRUE(WaitFor([&] { return w->GetBoxText(kBoxDoneShares) == "150"; }, 5000));
    EXPECT_EQ(w->GetOpenList()->GetItemCount(), 1);
    // Held to the end of the test, so the row that `FindItem` returns cannot change or go away
    // while it is read.
    std::lock_guard hold(w->GetOpenList()->m_Items.Lock());
    CIndexArbListItem* row = w->GetOpenList()->FindItem(DoneKey("ABC", "IBM", 1));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_nExecuted, 150);
    EXPECT_NEAR(row->m_fExecPrice, 11.0f, 1e-4);
}

TEST_F(IndexArbWindowTest, TheOrdersGroupNarrowsWithoutTheCustomButton)
{
    CIndexArbDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const RECT wide = ClientRectOf(*w, CIndexArbDlg::kOrdersGroup);
    w->ToggleWidePanel(TRUE);
    EXPECT_EQ(ClientRectOf(*w, CIndexArbDlg::kOrdersGroup).right, wide.right) << "already shown: no change";
    w->ToggleWidePanel(FALSE);
    const RECT narrow = ClientRectOf(*w, CIndexArbDlg::kOrdersGroup);
    // Integer arithmetic: a group 304 wide becomes 608 / 3 = 202, less 4, which is 198.
    EXPECT_EQ(narrow.right - narrow.left, (2 * (wide.right - wide.left)) / 3 - 4);
    EXPECT_FALSE(w->GetDlgItem(static_cast<int>(kBtnCustom))->IsWindowVisible());
    w->ToggleWidePanel(TRUE);
    const RECT again = ClientRectOf(*w, CIndexArbDlg::kOrdersGroup);
    // Widening inverts the formula from the narrow width, not from a remembered one. From 198 it
    // gives 202 × 3 / 2 = 303, one less than the 304 it began with, so comparing with `wide` could
    // fail on rounding.
    EXPECT_EQ(again.right - again.left, (narrow.right - narrow.left + 4) * 3 / 2);
}

TEST_F(IndexArbWindowTest, TheBottomRowFollowsTheBottomEdgeAndTheListsStretch)
{
    LONG firstTop = 0;
    // The second pass shows that nothing of the first window's layout carries over into a new one.
    for (int opening = 0; opening < 2; ++opening) {
        CIndexArbDlg* w = Open();
        ASSERT_NE(w, nullptr);
        RECT client;
        w->GetClientRect(&client);
        const RECT bottom = ClientRectOf(*w, 1224);
        const RECT list = ClientRectOf(*w, CIndexArbDlg::kPendingListId);
        if (opening == 0)
            firstTop = bottom.top;
        EXPECT_EQ(bottom.top, firstTop) << "a reopened window starts from its template";
        // The size message is sent by hand with a height 40 larger than the client area, so the
        // layout has to move by exactly that difference.
        w->SendMessage(WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom + 40)));
        const RECT moved = ClientRectOf(*w, 1224);
        EXPECT_EQ(moved.top - bottom.top, 40) << "opening " << opening;
        const RECT stretched = ClientRectOf(*w, CIndexArbDlg::kPendingListId);
        EXPECT_EQ(stretched.bottom - list.bottom, 40) << "opening " << opening;
        EXPECT_EQ(stretched.bottom, w->GetListBottom() - CIndexArbDlg::kListMargin);
        // A height of 250 is under the limit, so the row must stay where the previous message put
        // it instead of moving up.
        w->SendMessage(WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(client.right), 250));
        EXPECT_EQ(ClientRectOf(*w, 1224).top, moved.top) << "300 pixels or less only repaints";
        // Closed and opened again: the next size change moves by its own difference, not by the
        // previous window's.
        w->DestroyWindow();   // frees it
        PumpMessages(50);
    }
}

}  // namespace
}  // namespace indexarbtest
