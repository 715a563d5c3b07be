// The crossed/locked and new highs and lows windows made from stand-in facets (no session), fed records
// through their own OnMessage: rows that cross, re-cross, lock and uncross; the row limit; the colours
// copied at open and by Refresh; the font that follows the width; the menus; the high/low filters,
// colours, row limit and timer repaint; clicks that select and link at the bottom row; the settings
// dialog's cases; the feed subscriptions; and the settings a closed window leaves for the profile.

#include "ScannerStandIns.h"
#include "WildNumberTyping.h"
#include "tests/windows/level2/TemplateFiles.h"

#include "platform/ui/CListBox.h"
#include "settings/ColorScheme.h"
#include "tests/foundation/TimeZoneGuard.h"
#include "tools/CLoopbackSorterDesk.h"
#include "windows/scanners/CCrossLockDlg.h"
#include "windows/scanners/CCrossLockList.h"
#include "windows/scanners/CHighLowDlg.h"
#include "windows/scanners/CHighLowDlgSettings.h"
#include "windows/scanners/CHighLowList.h"
#include "windows/scanners/model/CrossLockRules.h"

namespace scanfeedtest {
namespace {

using scannertest::WaitFor;

// Only its record builders: the records as the server sends them.
using Desk = CLoopbackSorterDesk;

class ScanFeedsOnStandIns : public scannertest::ScannerStandInTest {
protected:
    void SetUp() override
    {
        scannertest::ScannerStandInTest::SetUp();
        // The windows are built from these dialog templates, so they have to be loaded before a
        // test opens one. A fatal failure in SetUp makes GoogleTest skip the test body.
        for (const char* file : {"140-new-highs-lows.dlg", "141-crossed-locked.dlg", "470-new-highs-lows-settings.dlg"})
            ASSERT_TRUE(windowstest::LoadTemplateFile(file));
    }

    CCrossLockDlg* OpenCrossed(WINDOW_SETTINGS record = WINDOW_SETTINGS{})
    {
        return Make<CCrossLockDlg>(WT_CROSSED_LOCKED, Placed(record));
    }
    CHighLowDlg* OpenHighLow(WINDOW_SETTINGS record = WINDOW_SETTINGS{})
    {
        return Make<CHighLowDlg>(WT_HIGH_LOW, Placed(record));
    }
    // Gives a record without a position a 400 by 300 rectangle at 100,100. The test is on the left
    // edge alone, so a record that deliberately starts at left 0 is moved as well, while a saved
    // record with another left edge keeps its rectangle.
    static WINDOW_SETTINGS Placed(WINDOW_SETTINGS record)
    {
        if (record.windowRect.left == 0)
            record.windowRect = RECT{100, 100, 500, 400};
        return record;
    }
    // The window's own entry point, as the session hands a record over.
    static void Feed(CBaseDlg* w, const CMessage& record) { w->OnMessage(&record); }
    // Closes the windows of one type one after another. The wait inside the loop matters: until
    // the closed window is gone, FindDialog could return it again. Gives false when a window
    // outlives the wait, so callers assert on the result.
    bool CloseAll(uint32_t type)
    {
        while (CBaseDlg* w = m_facets.FindDialog(type, 0)) {
            w->SendMessage(WM_CLOSE);
            if (!WaitFor([&] { return !CBaseDlg::IsLiveObject(w); }))
                return false;
        }
        return true;
    }

    // The symbols in list order, top row first, and in full length; the drawn cells may show a
    // shortened symbol.
    static std::vector<std::string> Rows(CCrossLockDlg* w) { return w->GetList()->Symbols(); }
    static std::vector<std::string> Highs(CHighLowDlg* w) { return w->GetHighs()->Symbols(); }
    static std::vector<std::string> Lows(CHighLowDlg* w) { return w->GetLows()->Symbols(); }
};

class CrossLockWindow : public ScanFeedsOnStandIns {
protected:
    // The cells of the row at index.
    static std::array<std::string, 5> Cells(CCrossLockDlg* w, int index)
    {
        // The list's lock is held until the cell texts are built, because they are read through a
        // pointer into the item's own record. The index is not checked, so a test must know the
        // row exists before it asks.
        std::lock_guard hold(w->GetList()->m_Items.Lock());
        return CrossLockCells(*static_cast<const CMsgCrossed*>(w->GetList()->GetItem(index)->m_pData));
    }
    // Returns a copy taken under the lock, so the caller can look at colours and height after the
    // lock is released.
    static CQuickList::CQuickItem Row(CCrossLockDlg* w, int index)
    {
        std::lock_guard hold(w->GetList()->m_Items.Lock());
        return *w->GetList()->GetItem(index);
    }
};

TEST_F(CrossLockWindow, RowsFollowCrossingRecrossingLockingAndUncrossing)
{
    // The time cell is in local time, so the zone is pinned for the test. 1230733860 is 14:31:00
    // UTC on a December day, five hours ahead of Eastern standard time, hence "09:31:00" in the
    // first cell.
    TimeZoneGuard zone("EST5EDT");
    CCrossLockDlg* w = OpenCrossed();
    ASSERT_NE(w, nullptr);
    Feed(w, Desk::Crossed("MSFT", 1, 10.05f, 10.00f, 1230733860));
    ASSERT_EQ(Rows(w), std::vector<std::string>{"MSFT"});
    // The last cell is the first price minus the second: 10.05 - 10.00 = 0.0500. This difference
    // is also what the rows are sorted by, largest first.
    EXPECT_EQ(Cells(w, 0), (std::array<std::string, 5>{"09:31:00", "MSFT", "10.0500", "10.0000", "0.0500"}));

    // A difference of 0.10 puts this row above MSFT's 0.05, although it arrived later.
    Feed(w, Desk::Crossed("LONGSYM", 0, 20.10f, 20.00f));   // market 0, NASDAQ-looking: Show NASDAQ
    Feed(w, Desk::Crossed("LCK", 2, 5.00f, 5.00f));
    EXPECT_EQ(Rows(w), (std::vector<std::string>{"LONGSYM", "MSFT", "LCK"})) << "most crossed first, locked last";
    // The cell holds the first five characters, while Rows still gives the full LONGSYM, so
    // shortening is a matter of display and not of the row's identity.
    EXPECT_EQ(Cells(w, 0)[1], "LONGS");
    // A locked row has equal prices and shows a plain "0", not "0.0000".
    EXPECT_EQ(Cells(w, 2)[4], "0");

    // The difference grows from 0.05 to 0.50, which passes LONGSYM's 0.10. The row count stays at
    // three, showing that the old MSFT row was replaced and not joined by a second one.
    Feed(w, Desk::Crossed("MSFT", 1, 10.50f, 10.00f));      // crossed again at new prices: replaced, moves up
    EXPECT_EQ(Rows(w), (std::vector<std::string>{"MSFT", "LONGSYM", "LCK"}));
    Feed(w, Desk::Crossed("MSFT", 1, 10.00f, 10.06f));      // uncrossed: the row goes
    EXPECT_EQ(Rows(w), (std::vector<std::string>{"LONGSYM", "LCK"}));
    Feed(w, Desk::Crossed("NEVER", 1, 9.00f, 9.10f));       // uncrossed, never listed: nothing
    EXPECT_EQ(Rows(w), (std::vector<std::string>{"LONGSYM", "LCK"}));

    CMsgCrossed shortRecord = Desk::Crossed("SHRT", 1, 10.05f, 10.00f);
    // Only the size field is lowered; the symbol and the crossing prices stay valid. The size
    // check is therefore the one thing that can keep SHRT out of the list.
    shortRecord.size = 40;
    Feed(w, shortRecord);
    EXPECT_EQ(Rows(w).size(), 2u) << "a record shorter than its type is ignored";

    // Show NYSE off: the list is emptied and a market-0 symbol that is not NASDAQ-looking is ignored.
    w->SendMessage(WM_COMMAND, kCmdShowNyse);
    EXPECT_TRUE(Rows(w).empty());
    // Three records that all cross by 0.05, so only the exchange filter separates them. IBM has
    // market 0 and is judged by its symbol, IBM2 is dropped for its market 2, and QQQQ has market
    // 0 too but its symbol counts as NASDAQ, which is still shown.
    Feed(w, Desk::Crossed("IBM", 0, 10.05f, 10.00f));
    Feed(w, Desk::Crossed("IBM2", 2, 10.05f, 10.00f));
    Feed(w, Desk::Crossed("QQQQ", 0, 10.05f, 10.00f));
    EXPECT_EQ(Rows(w), std::vector<std::string>{"QQQQ"});
}

TEST_F(CrossLockWindow, KeepsAHundredRowsAndDropsWhatSortsBelowThem)
{
    CCrossLockDlg* w = OpenCrossed();
    ASSERT_NE(w, nullptr);
    // Fills the list exactly to its limit with distinct differences: S1 crosses by 0.01, S2 by
    // 0.02, up to S100 by 1.00. S1 is therefore the bottom row.
    for (int i = 1; i <= 100; ++i)
        Feed(w, Desk::Crossed("S" + std::to_string(i), 1, 10.0f + 0.01f * static_cast<float>(i), 10.0f));
    ASSERT_EQ(Rows(w).size(), 100u);
    // A difference of 0 sorts below S1's 0.01, so with 100 rows already there the new record finds
    // no place and S1 stays last.
    Feed(w, Desk::Crossed("LOCKED", 1, 10.0f, 10.0f));
    EXPECT_EQ(Rows(w).size(), 100u);
    EXPECT_EQ(Rows(w).back(), "S1") << "a row sorting below a full list is not shown";
    // A difference of 10 goes to the top and pushes the count over the limit, so the bottom row S1
    // is dropped and S2 becomes the last.
    Feed(w, Desk::Crossed("TOP", 1, 20.0f, 10.0f));
    EXPECT_EQ(Rows(w).front(), "TOP");
    EXPECT_EQ(Rows(w).back(), "S2") << "the least crossed row made room";
}

TEST_F(CrossLockWindow, ColoursAreCopiedAtOpenAndByRefresh)
{
    CColorMap& colors = m_facets.colors;
    // The scheme must be set before the window opens, since opening is when the window takes its
    // copy.
    colors.SetAt(COLOR_DEFAULT_TEXT, 0x112233);
    colors.SetAt(COLOR_DEFAULT_BACKGROUND, 0x445566);
    CCrossLockDlg* w = OpenCrossed();
    ASSERT_NE(w, nullptr);
    // The scheme changes while the window is open. The next row must still get the old 0x112233,
    // which proves that adding a row uses the window's copy and not the shared colour map.
    colors.SetAt(COLOR_DEFAULT_TEXT, 0x778899);
    Feed(w, Desk::Crossed("AAAA", 1, 10.05f, 10.00f));
    EXPECT_EQ(Row(w, 0).m_crText, 0x112233u) << "no scheme read on the network thread";
    EXPECT_EQ(Row(w, 0).m_crBack, 0x445566u);
    // Refresh renews the copy, so a row fed afterwards carries the new text colour.
    w->Refresh();
    Feed(w, Desk::Crossed("BBBB", 1, 10.05f, 10.00f));
    EXPECT_EQ(Row(w, 0).m_crText, 0x778899u);
}

TEST_F(CrossLockWindow, FontFollowsTheWidthDownToThreeHundredFiftyPixels)
{
    CCrossLockDlg* w = OpenCrossed();
    ASSERT_NE(w, nullptr);
    Feed(w, Desk::Crossed("AAAA", 1, 10.05f, 10.00f));
    // WM_SIZE is sent by hand with the width and height packed in its parameter, so the layout
    // follows these numbers and not the window's real rectangle. The row height comes out as the
    // width divided by 20: 400 / 20 = 20.
    w->SendMessage(WM_SIZE, 0, MAKELPARAM(400, 300));
    EXPECT_EQ(Row(w, 0).m_nHeight, 20);
    RECT header{};
    w->GetHeader(2)->GetWindowRect(&header);
    EXPECT_EQ(header.bottom - header.top, 20);
    // 0.22 x 386 is 84.92, just under the column's minimum of 85, so the minimum decides.
    EXPECT_EQ(header.right - header.left, 85) << "the Bid column's width: max(85, 0.22 x 386)";
    // Below 350 pixels the width counts as 350, and 350 / 20 = 17.5 is cut to 17. Coming from a
    // height of 20 makes the check meaningful: a window that merely kept its last font would still
    // show 20.
    w->SendMessage(WM_SIZE, 0, MAKELPARAM(300, 300));
    EXPECT_EQ(Row(w, 0).m_nHeight, 17) << "a narrow window takes 350 pixels' font, not the last one";
    w->GetHeader(2)->GetWindowRect(&header);
    EXPECT_EQ(header.bottom - header.top, 17);
    // Growing again must leave the floor behind: 500 / 20 = 25.
    w->SendMessage(WM_SIZE, 0, MAKELPARAM(500, 300));
    EXPECT_EQ(Row(w, 0).m_nHeight, 25);
}

TEST_F(CrossLockWindow, MenuHasNoLinkAndChecksTheShowItems)
{
    CCrossLockDlg* w = OpenCrossed();
    ASSERT_NE(w, nullptr);
    // The scripted answerer stands in for the popup menu and records its items as text, which the
    // checks below search.
    w->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(150, 150));
    std::vector<ModalQuestion> asked = m_answers.Asked();
    ASSERT_FALSE(asked.empty());
    // A reference into the local vector, so it stays valid while that vector is in scope, even
    // when later menus are recorded.
    const std::string& items = asked.back().text;
    EXPECT_EQ(items.find("&Link"), std::string::npos) << items;
    EXPECT_EQ(items.find("33231"), std::string::npos) << items;
    EXPECT_NE(items.find("Show &NASDAQ"), std::string::npos) << items;

    // The result must be queued before the menu opens, because the menu takes its answer from the
    // queue while the message is being handled.
    m_answers.PushResult(static_cast<int>(kCmdShowOtc));   // the menu's choice
    w->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(150, 150));
    EXPECT_TRUE(WaitFor([&] { return w->ShownExchanges().otc; })) << "the chosen Show item toggles its flag";
    const WINDOW_SETTINGS saved = CloseAndSave(w);
    // The OTC flag travels to the profile in the showSmallTicket field, so that is the field to
    // check after the menu choice.
    EXPECT_EQ(saved.showSmallTicket, 1) << "the Show flags reach the profile";
    EXPECT_EQ(saved.windowId, WT_CROSSED_LOCKED);
}

class HighLowWindow : public ScanFeedsOnStandIns {
protected:
    static std::vector<float> HighPrices(CHighLowDlg* w) { return w->GetHighs()->Prices(); }
    // Copies four fields under the list's lock; the others in the returned item keep their
    // defaults. A test that needs another field has to add it here first, or it will compare
    // against a default.
    static CFastList::CQuickItem Row(CHighLowList* list, int index)
    {
        std::lock_guard hold(list->m_Items.Lock());
        CFastList::CQuickItem copy;
        const CFastList::CQuickItem* row = list->GetItem(index);
        copy.m_crText = row->m_crText;
        copy.m_crBack = row->m_crBack;
        copy.m_bSelected = row->m_bSelected;
        copy.m_nHeight = row->m_nHeight;
        return copy;
    }
    // The command is sent, not posted, so the dialog exists when the pointer is read. With a
    // dialog already open the same pointer comes back.
    CHighLowDlgSettings* OpenSettings(CHighLowDlg* w)
    {
        w->SendMessage(WM_COMMAND, CHighLowDlg::kCmdSettings);
        return w->GetSettingsDialog();
    }
    // Fills the symbol box and sends the Add button's command. Whether the symbol was taken can be
    // read on return: the box is emptied when it was and keeps the text when it was not.
    static void TypeSymbol(CHighLowDlgSettings* d, const std::string& symbol)
    {
        d->SetDlgItemText(CHighLowDlgSettings::kSymbolEdit, symbol);
        d->SendMessage(WM_COMMAND, CHighLowDlgSettings::kAdd);
    }
};

TEST_F(HighLowWindow, RecordsGoToTheirListNewestAtTheBottom)
{
    CHighLowDlg* w = OpenHighLow();
    ASSERT_NE(w, nullptr);
    Feed(w, Desk::HighLow("MSFT", 1, 25.10f, 0));
    ASSERT_EQ(Highs(w), std::vector<std::string>{"MSFT"});
    EXPECT_EQ(Row(w->GetHighs(), 0).m_crText, kHighLowHighText);
    // A new record only marks its list for drawing; index 0 is the highs list. Tick does the
    // drawing and clears the mark, so a burst of records costs one repaint per tick.
    EXPECT_TRUE(w->RedrawPending(0));
    w->Tick();
    EXPECT_FALSE(w->RedrawPending(0)) << "drawn at the next tick";

    Feed(w, Desk::HighLow("MSFT", 1, 25.20f, 0));
    EXPECT_EQ(Highs(w), (std::vector<std::string>{"MSFT", "MSFT"})) << "a symbol may appear many times";
    EXPECT_EQ(HighPrices(w), (std::vector<float>{25.20f, 25.10f})) << "the newest first (drawn at the bottom)";

    // With both prices set the low decides the list and the text colour, yet the price shown is
    // the high one: 30, not 20.
    Feed(w, Desk::HighLow("INTC", 1, 30, 20));    // both: the lows list, in red, at the high price
    // No price on either side, so the record belongs to neither list.
    Feed(w, Desk::HighLow("NONE", 1, 0, 0));
    // This record and the next have market 1 and a high price just as MSFT did, so it is the
    // symbol itself that keeps them out.
    Feed(w, Desk::HighLow("$SPX", 1, 5000, 0));
    Feed(w, Desk::HighLow("SOXL", 1, 10, 0));
    ASSERT_EQ(Lows(w), std::vector<std::string>{"INTC"});
    EXPECT_EQ(w->GetLows()->Prices(), std::vector<float>{30});
    EXPECT_EQ(Row(w->GetLows(), 0).m_crText, kHighLowLowText);
    EXPECT_EQ(Highs(w).size(), 2u);

    CMsgNewHighLow shortRecord = Desk::HighLow("SHRT", 1, 10, 0);
    // Four bytes less than the 40 a full record needs; the contents stay valid, so only the size
    // check can refuse it.
    shortRecord.size = 36;
    Feed(w, shortRecord);
    EXPECT_EQ(Highs(w).size(), 2u) << "a record shorter than its type is ignored";

    // Two MSFT rows plus 60 new ones make 62, so 12 must go: both MSFT rows and R0 to R9. That
    // leaves R59 at the front and R10 at the back.
    for (int i = 0; i < 60; ++i)
        Feed(w, Desk::HighLow("R" + std::to_string(i), 1, 10, 0));
    ASSERT_EQ(Highs(w).size(), 50u) << "each list keeps 50 rows";
    EXPECT_EQ(Highs(w).front(), "R59");
    EXPECT_EQ(Highs(w).back(), "R10") << "the oldest went";
}

TEST_F(HighLowWindow, PriceRangeAndSymbolListFilter)
{
    struct Case {
        const char* what;
        // Changes the settings before the window opens. A plain function pointer is enough because
        // the lambdas capture nothing.
        void (*edit)(WINDOW_SETTINGS&);
        std::vector<CMsgNewHighLow> records;
        std::vector<std::string> highs, lows;
    };
    // Both range limits are inclusive, and a maximum of 0 means no maximum: 5.00 passes a minimum
    // of 5, 4.99 does not. A record with only a low price is tested by that price. An empty symbol
    // list filters nothing, even with Show All off. Expected rows are newest first, so MSFT
    // followed by IBM reads IBM, MSFT.
    const std::vector<Case> cases = {
        {"minimum 5, no maximum", [](WINDOW_SETTINGS& s) { s.sorterFilter.minRange = 5; },
         {Desk::HighLow("AAAA", 1, 0, 5.00f), Desk::HighLow("BBBB", 1, 0, 4.99f), Desk::HighLow("CCCC", 1, 9, 0)},
         {"CCCC"}, {"AAAA"}},
        {"maximum 10 included", [](WINDOW_SETTINGS& s) { s.sorterFilter.maxRange = 10; },
         {Desk::HighLow("AAAA", 1, 10, 0), Desk::HighLow("BBBB", 1, 10.01f, 0)}, {"AAAA"}, {}},
        {"Show All off, one symbol listed",
         [](WINDOW_SETTINGS& s) {
             // The showPrints field carries the Show All flag for this window; 0 makes the symbol
             // list count.
             s.showPrints = 0;
             s.symbolList = {"MSFT"};
         },
         {Desk::HighLow("MSFT", 1, 10, 0), Desk::HighLow("IBM", 2, 10, 0)}, {"MSFT"}, {}},
        {"Show All off, empty list", [](WINDOW_SETTINGS& s) { s.showPrints = 0; },
         {Desk::HighLow("MSFT", 1, 10, 0), Desk::HighLow("IBM", 2, 10, 0)}, {"IBM", "MSFT"}, {}},
        {"Show All on with a list", [](WINDOW_SETTINGS& s) { s.symbolList = {"MSFT"}; },
         {Desk::HighLow("IBM", 2, 10, 0)}, {"IBM"}, {}},
        {"OTC BB off by default, NYSE off",
         [](WINDOW_SETTINGS& s) { s.showInsideBidAsk = 0; },
         {Desk::HighLow("OTCX", 49, 1, 0), Desk::HighLow("NYSE", 2, 1, 0), Desk::HighLow("IBM", 0, 1, 0),
          Desk::HighLow("AMEXX", 33, 1, 0)},
         {"AMEXX"}, {}},
    };
    for (const Case& c : cases) {
        WINDOW_SETTINGS record;
        // Set before the case's own edit, so OTC stays off in each case unless the edit turns it
        // on. In the last case this is what drops OTCX with its market 49.
        record.showSmallTicket = 0;
        c.edit(record);
        CHighLowDlg* w = OpenHighLow(record);
        ASSERT_NE(w, nullptr) << c.what;
        for (const CMsgNewHighLow& r : c.records)
            Feed(w, r);
        EXPECT_EQ(Highs(w), c.highs) << c.what;
        EXPECT_EQ(Lows(w), c.lows) << c.what;
        // The window is closed before the next case, so that case starts with empty lists and its
        // own settings.
        ASSERT_TRUE(CloseAll(WT_HIGH_LOW));
    }
}

TEST_F(HighLowWindow, ClickOnTheBottomRowSelectsAndLinksAndAgainUnselects)
{
    const std::vector<std::string>& linked = m_facets.linked;
    WINDOW_SETTINGS record;
    // Clicks select and link only in a window that has a link group, as the end of this test
    // shows.
    record.linkId = 1;
    CHighLowDlg* w = OpenHighLow(record);
    ASSERT_NE(w, nullptr);
    Feed(w, Desk::HighLow("OLD", 1, 10, 0));
    Feed(w, Desk::HighLow("NEW", 1, 11, 0));
    Feed(w, Desk::HighLow("LOWW", 1, 0, 3));
    CHighLowList* highs = w->GetHighs();
    RECT r{};
    highs->GetWindowRect(&r);
    // The list's rectangle comes in screen coordinates, but the click message carries the window's
    // client coordinates, so it is converted before any click is computed.
    w->ScreenToClient(&r);
    const int rowHeight = Row(highs, 0).m_nHeight;
    ASSERT_GT(rowHeight, 0);

    // Clicks on a list pass through to the window, in the window's coordinates.
    auto click = [&](int yFromBottom) {
        // Takes the distance up from the list's bottom edge, because rows are stacked from there.
        // With rows 20 high, 1 hits the newest row, 21 the one above it, and 41 lies above both.
        w->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(r.left + 10, static_cast<WORD>(r.bottom - yFromBottom)));
    };
    click(1);   // just above the bottom edge: the newest row
    EXPECT_TRUE(Row(highs, 0).m_bSelected);
    EXPECT_EQ(linked, std::vector<std::string>{"NEW"});
    click(rowHeight + 1);   // the row above it
    EXPECT_FALSE(Row(highs, 0).m_bSelected);
    EXPECT_TRUE(Row(highs, 1).m_bSelected);
    EXPECT_EQ(linked, (std::vector<std::string>{"NEW", "OLD"}));
    // This click must also leave the selection alone. Had it cleared row 1, the next click would
    // select and link OLD again instead of unselecting it.
    click(2 * rowHeight + 1);   // above the rows: nothing
    EXPECT_EQ(linked.size(), 2u);
    click(rowHeight + 1);       // the selected row again: unselected, nothing linked
    EXPECT_FALSE(Row(highs, 1).m_bSelected);
    EXPECT_EQ(linked.size(), 2u);

    // A selection in the other list clears this one's.
    click(1);
    // The lows list has its own rectangle, so its click point is computed separately. The window
    // keeps one selection across both lists.
    RECT l{};
    w->GetLows()->GetWindowRect(&l);
    w->ScreenToClient(&l);
    w->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(l.left + 10, static_cast<WORD>(l.bottom - 1)));
    EXPECT_FALSE(Row(highs, 0).m_bSelected);
    EXPECT_TRUE(Row(w->GetLows(), 0).m_bSelected);
    EXPECT_EQ(linked.back(), "LOWW");

    // The command also takes the window out of its link group, which is why the click that follows
    // selects nothing.
    w->SendMessage(WM_COMMAND, 33230);   // No Symbol Link: every row unselected
    EXPECT_FALSE(Row(w->GetLows(), 0).m_bSelected);
    click(1);
    EXPECT_FALSE(Row(highs, 0).m_bSelected) << "without a link group a click does nothing";
}

TEST_F(HighLowWindow, SettingsDialogAddRemoveAndRange)
{
    WINDOW_SETTINGS record;
    record.showPrints = 0;
    record.symbolList = {"MSFT"};
    CHighLowDlg* w = OpenHighLow(record);
    ASSERT_NE(w, nullptr);
    Feed(w, Desk::HighLow("MSFT", 1, 10, 0));
    Feed(w, Desk::HighLow("IBM", 2, 10, 0));
    ASSERT_EQ(Highs(w), std::vector<std::string>{"MSFT"});

    CHighLowDlgSettings* d = OpenSettings(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(OpenSettings(w), d) << "one dialog per window";
    EXPECT_EQ(d->Listed(), std::vector<std::string>{"MSFT"});
    EXPECT_EQ(d->GetDlgItemText(CHighLowDlgSettings::kMinPrice), "0.00");
    EXPECT_TRUE(d->GetDlgItem(CHighLowDlgSettings::kSymbols)->IsWindowEnabled()) << "Show All is off";

    TypeSymbol(d, "MSFT");   // listed already: the edit keeps it
    EXPECT_EQ(d->Listed(), std::vector<std::string>{"MSFT"});
    EXPECT_EQ(d->GetDlgItemText(CHighLowDlgSettings::kSymbolEdit), "MSFT");
    // MSFT is already listed, so S1 to S99 bring the dialog's list to exactly 100, the most it
    // takes.
    for (int i = 1; i < 100; ++i)
        TypeSymbol(d, "S" + std::to_string(i));
    ASSERT_EQ(d->Listed().size(), 100u);
    EXPECT_EQ(d->GetDlgItemText(CHighLowDlgSettings::kSymbolEdit), "");
    // The hundred-and-first symbol is refused with a message, and the count stays at 100.
    TypeSymbol(d, "ONEMORE");
    EXPECT_EQ(d->Listed().size(), 100u);
    ASSERT_FALSE(m_answers.Asked().empty());
    EXPECT_EQ(m_answers.Asked().back().text, kSymbolListFullMessage);

    // Each reversed range is refused with its message; the changed values go back; nothing is stored.
    d->SetDlgItemText(CHighLowDlgSettings::kMinPrice, "10");
    d->SetDlgItemText(CHighLowDlgSettings::kMaxPrice, "5");
    d->SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(m_answers.Asked().back().text,
              "Min Price Range > Max Price Range!\nMin Price Range & Max Price Range will be set to initial values.");
    EXPECT_EQ(d->GetDlgItemText(CHighLowDlgSettings::kMinPrice), "0.00");
    EXPECT_EQ(d->GetDlgItemText(CHighLowDlgSettings::kMaxPrice), "0.00");
    EXPECT_EQ(w->GetSettingsDialog(), d) << "the dialog stays open";
    EXPECT_EQ(w->GetSettings()->sorterFilter.minRange, 0.0f);
    EXPECT_EQ(Highs(w).size(), 1u);
    d->SendMessage(WM_COMMAND, IDCANCEL);
    ASSERT_TRUE(WaitFor([&] { return w->GetSettingsDialog() == nullptr; }));
    // The dialog listed 100 symbols by now, while the window's settings still hold one. Additions
    // live in the dialog until OK stores them.
    EXPECT_EQ(w->GetSettings()->symbolList.size(), 1u) << "Cancel stores nothing";

    // A stored maximum of 8: a new minimum above it names the minimum, a new maximum below 3 the maximum.
    w->GetSettings()->sorterFilter.minRange = 3;
    w->GetSettings()->sorterFilter.maxRange = 8;
    d = OpenSettings(w);
    ASSERT_NE(d, nullptr);
    // 9 is above the stored maximum of 8. Only the minimum was changed, so only it is named and
    // put back, to 3.00.
    d->SetDlgItemText(CHighLowDlgSettings::kMinPrice, "9");
    d->SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(m_answers.Asked().back().text, "Min Price Range > Max Price Range!\nMin Price Range will be set to initial value.");
    EXPECT_EQ(d->GetDlgItemText(CHighLowDlgSettings::kMinPrice), "3.00");
    // The minimum is back at 3, so a maximum of 2 reverses the range from the other side, and only
    // the maximum returns to 8.00.
    d->SetDlgItemText(CHighLowDlgSettings::kMaxPrice, "2");
    d->SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(m_answers.Asked().back().text, "Min Price Range > Max Price Range!\nMax Price Range will be set to initial value.");
    EXPECT_EQ(d->GetDlgItemText(CHighLowDlgSettings::kMaxPrice), "8.00");
    // Zero in both boxes lifts the price range, so the OK below is not refused and the IBM record
    // at the end cannot fail on price.
    d->SetDlgItemText(CHighLowDlgSettings::kMinPrice, "0");
    d->SetDlgItemText(CHighLowDlgSettings::kMaxPrice, "0");

    // Removing the only listed symbol and OK: an empty list is stored, the lists are cleared, and every
    // symbol passes from then on.
    auto* list = dynamic_cast<CListBox*>(d->GetDlgItem(CHighLowDlgSettings::kSymbols));
    ASSERT_NE(list, nullptr);
    // The row must be selected before the double-click notice is sent, since that notice carries
    // no row of its own.
    list->SetCurSel(0);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(CHighLowDlgSettings::kSymbols, LBN_DBLCLK));
    EXPECT_TRUE(d->Listed().empty());
    d->SendMessage(WM_COMMAND, IDOK);
    ASSERT_TRUE(WaitFor([&] { return w->GetSettingsDialog() == nullptr; }));
    EXPECT_TRUE(w->GetSettings()->symbolList.empty());
    EXPECT_EQ(w->GetSettings()->sorterFilter.minRange, 0.0f);
    EXPECT_TRUE(Highs(w).empty()) << "the lists were cleared";
    Feed(w, Desk::HighLow("IBM", 2, 10, 0));
    EXPECT_EQ(Highs(w), std::vector<std::string>{"IBM"});
}

// Letters and a second "." typed into Min are kept out on screen: "10.5x.0" shows "10.50". OK refuses it
// once, saying a character typed into Min Price was not taken and that it reads "10.50", and leaves it so;
// the next OK takes 10.50.
TEST_F(HighLowWindow, AMinPriceThatLostAKeySaysWhatItReadsAndTheNextOkTakesIt)
{
    WINDOW_SETTINGS record;
    record.showPrints = 0;
    CHighLowDlg* w = OpenHighLow(record);
    ASSERT_NE(w, nullptr);
    CHighLowDlgSettings* d = OpenSettings(w);
    ASSERT_NE(d, nullptr);
    // A maximum of 20 keeps 10.50 inside the range, so the refusal can only come from the key that
    // was lost.
    d->SetDlgItemText(CHighLowDlgSettings::kMaxPrice, "20");
    wildtyping::TypeAfresh(d, CHighLowDlgSettings::kMinPrice, "10.5x.0");
    ASSERT_EQ(d->GetDlgItemText(CHighLowDlgSettings::kMinPrice), "10.50");
    // The count taken here lets the test show that the first OK raises exactly one box and the
    // second OK none.
    const size_t asked = m_answers.Asked().size();
    d->SendMessage(WM_COMMAND, IDOK);
    ASSERT_EQ(m_answers.Asked().size(), asked + 1) << "OK refused nothing";
    const std::string said = m_answers.Asked().back().text;
    EXPECT_NE(said.find("A character typed into Min Price was not taken"), std::string::npos) << said;
    EXPECT_NE(said.find("\"10.50\""), std::string::npos) << said;
    EXPECT_EQ(d->GetDlgItemText(CHighLowDlgSettings::kMinPrice), "10.50");
    EXPECT_EQ(w->GetSettingsDialog(), d) << "the dialog stays open";
    d->SendMessage(WM_COMMAND, IDOK);
    ASSERT_TRUE(WaitFor([&] { return w->GetSettingsDialog() == nullptr; })) << "the second OK refused again";
    EXPECT_EQ(m_answers.Asked().size(), asked + 1);
    EXPECT_FLOAT_EQ(w->GetSettings()->sorterFilter.minRange, 10.5f);
}

TEST_F(HighLowWindow, ShowAllAndExchangesFromTheDialogAndBackFromTheProfile)
{
    CHighLowDlg* w = OpenHighLow();
    ASSERT_NE(w, nullptr);
    Feed(w, Desk::HighLow("MSFT", 1, 10, 0));
    CHighLowDlgSettings* d = OpenSettings(w);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->GetDlgItem(CHighLowDlgSettings::kAdd)->IsWindowEnabled()) << "Show All is on";
    // CheckDlgButton changes the mark without notifying the dialog, so the click command is sent
    // separately. It is what enables the symbol controls.
    d->CheckDlgButton(CHighLowDlgSettings::kShowAll, BST_UNCHECKED);
    d->SendMessage(WM_COMMAND, CHighLowDlgSettings::kShowAll);
    EXPECT_TRUE(d->GetDlgItem(CHighLowDlgSettings::kAdd)->IsWindowEnabled());
    d->SendMessage(WM_COMMAND, IDOK);
    ASSERT_TRUE(WaitFor([&] { return w->GetSettingsDialog() == nullptr; }));
    EXPECT_EQ(Highs(w).size(), 1u) << "Show All off with an empty list reloads but does not clear";
    EXPECT_EQ(w->GetSettings()->showPrints, 0);

    d = OpenSettings(w);
    ASSERT_NE(d, nullptr);
    // No command is sent here: OK reads the mark itself, and no other control depends on it.
    d->CheckDlgButton(CHighLowDlgSettings::kNasdaq, BST_UNCHECKED);
    d->SendMessage(WM_COMMAND, IDOK);
    ASSERT_TRUE(WaitFor([&] { return w->GetSettingsDialog() == nullptr; }));
    EXPECT_TRUE(Highs(w).empty()) << "an exchange change clears";
    Feed(w, Desk::HighLow("MSFT", 1, 10, 0));
    EXPECT_TRUE(Highs(w).empty()) << "and reloads: NASDAQ is off";

    // The fixed font is on by default, so a single command switches it off. It is saved in
    // showLinkButton, checked below.
    w->SendMessage(WM_COMMAND, CHighLowDlg::kCmdFixedFont);
    const WINDOW_SETTINGS saved = CloseAndSave(w);
    // NASDAQ's flag is saved in showCloseAndOpen, so the 0 is the box unchecked in the dialog.
    EXPECT_EQ(saved.showCloseAndOpen, 0);
    EXPECT_EQ(saved.showPrints, 0);
    EXPECT_EQ(saved.showLinkButton, 0) << "the fixed font was switched off";
    EXPECT_EQ(saved.font.FaceName(), "Haettenschweiler") << "the face name round-trips";

    // Opening from the saved record shows that the settings survive the round trip: NASDAQ is
    // still off, so MSFT is dropped, and Show All off with an empty list lets IBM through.
    CHighLowDlg* again = OpenHighLow(saved);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->GetHighs()->IsFixedFont());
    Feed(again, Desk::HighLow("MSFT", 1, 10, 0));
    Feed(again, Desk::HighLow("IBM", 2, 10, 0));
    EXPECT_EQ(Highs(again), std::vector<std::string>{"IBM"});
}

TEST_F(HighLowWindow, PriceEditsTakeDigitsAndOnePoint)
{
    CHighLowDlg* w = OpenHighLow();
    ASSERT_NE(w, nullptr);
    CHighLowDlgSettings* d = OpenSettings(w);
    ASSERT_NE(d, nullptr);
    CWnd* edit = d->GetDlgItem(CHighLowDlgSettings::kMinPrice);
    ASSERT_NE(edit, nullptr);
    // The text already holds one point, so the point typed below is a second one.
    d->SetDlgItemText(CHighLowDlgSettings::kMinPrice, "1.5");
    // True when the dialog lets the key through. PreTranslateMessage returns TRUE for a key it
    // swallows. The message is never dispatched, so the box keeps "1.5" and the four checks do not
    // affect each other.
    auto typed = [&](char c) {
        MSG msg{};
        msg.hwnd = edit->GetSafeHwnd();
        msg.message = WM_CHAR;
        msg.wParam = static_cast<WPARAM>(c);
        return d->PreTranslateMessage(&msg) == FALSE;
    };
    EXPECT_TRUE(typed('7'));
    EXPECT_FALSE(typed('.')) << "a second point";
    EXPECT_FALSE(typed('x'));
    // Backspace arrives as a character message too, so a filter of digits and a point has to let
    // it pass or the user could not correct a price.
    EXPECT_TRUE(typed('\b'));
}

// The price range typed with a text no price takes, key by key: OK stores nothing, the dialog stays, the
// field's refusal is on screen and the box shows the stored price again, or, where a key was not taken,
// what it reads, which the refusal names.
TEST_F(HighLowWindow, SettingsPricesTypedWildStoreNothing)
{
    WINDOW_SETTINGS record;
    record.showPrints = 0;
    CHighLowDlg* w = OpenHighLow(record);
    ASSERT_NE(w, nullptr);
    // Distinct nonzero prices, so a box that was put back reads 3.00 or 8.00 and cannot be
    // mistaken for an empty or zero one.
    w->GetSettings()->sorterFilter.minRange = 3;
    w->GetSettings()->sorterFilter.maxRange = 8;
    for (int id : {static_cast<int>(CHighLowDlgSettings::kMinPrice), static_cast<int>(CHighLowDlgSettings::kMaxPrice)})
        for (const char* typed : wildtyping::kWildTexts) {
            if (std::string(typed) == "1,000")
                continue;   // a price takes it as typed
            SCOPED_TRACE(std::to_string(id) + " typed " + typed);
            CHighLowDlgSettings* d = OpenSettings(w);
            ASSERT_NE(d, nullptr);
            wildtyping::TypeAfresh(d, id, typed);
            ASSERT_FALSE(wildtyping::TakenAsTyped(d, id, typed).Taken()) << "no price range takes it";
            // Read before OK, because OK may rewrite the box; it is compared below when the
            // refusal names what the box reads.
            const std::string shown = d->GetDlgItemText(id);
            d->SendMessage(WM_COMMAND, IDOK);
            EXPECT_EQ(w->GetSettingsDialog(), d);
            EXPECT_TRUE(wildtyping::LastBoxRefuses(m_answers, d, id));
            if (wildtyping::ToldWhatItReads(m_answers, d, id)) {
                // A key was not taken: the box keeps what it reads, which the box named and the next OK takes.
                EXPECT_EQ(d->GetDlgItemText(id), shown);
            } else {
                EXPECT_EQ(d->GetDlgItemText(id), id == CHighLowDlgSettings::kMinPrice ? "3.00" : "8.00");
            }
            EXPECT_EQ(w->GetSettings()->sorterFilter.minRange, 3.0f);
            EXPECT_EQ(w->GetSettings()->sorterFilter.maxRange, 8.0f);
            // Cancel discards the dialog, so the next text starts in a new one filled from the
            // stored 3 and 8.
            d->SendMessage(WM_COMMAND, IDCANCEL);
            ASSERT_TRUE(WaitFor([&] { return w->GetSettingsDialog() == nullptr; }));
        }
}

}  // namespace
}  // namespace scanfeedtest

namespace scanfeedtest {
namespace {

class ScanFeedsKeys : public ScanFeedsOnStandIns {};

// Each window subscribes its feed once it is listed (from its message queue) and ends it when it closes;
// the highs and lows feed is shared, so only the last such window to close ends it.
TEST_F(ScanFeedsKeys, FeedsAreSubscribedAtOpenAndEndedByTheLastWindowToClose)
{
    CCrossLockDlg* crossed = OpenCrossed();
    ASSERT_NE(crossed, nullptr);
    // The subscription is made from the window's message queue, after the open call has returned,
    // so it has to be waited for. "+4" turns feed 4 on and "-4" turns it off.
    ASSERT_TRUE(WaitFor([&] { return m_facets.Subscriptions().size() == 1; }));
    EXPECT_EQ(m_facets.Subscriptions(), std::vector<std::string>{"+4"});
    crossed->SendMessage(WM_CLOSE);
    ASSERT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(crossed); }));
    EXPECT_EQ(m_facets.Subscriptions(), (std::vector<std::string>{"+4", "-4"}));

    // Subscriptions are read from what was sent, so clearing it starts the highs and lows part
    // from an empty record.
    m_facets.sent.clear();
    CHighLowDlg* first = OpenHighLow();
    CHighLowDlg* second = OpenHighLow();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both windows must have subscribed before the first closes; otherwise the second's "+2" could
    // arrive after the close and blur the order being checked.
    ASSERT_TRUE(WaitFor([&] { return m_facets.Subscriptions().size() == 2; }));
    first->SendMessage(WM_CLOSE);
    // Waiting for destruction gives a wrong "-2" the time to appear. Checked right after the close
    // message, its absence would prove little.
    ASSERT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(first); }));
    EXPECT_EQ(m_facets.Subscriptions(), (std::vector<std::string>{"+2", "+2"})) << "another window still shows the feed";
    second->SendMessage(WM_CLOSE);
    ASSERT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(second); }));
    EXPECT_EQ(m_facets.Subscriptions(), (std::vector<std::string>{"+2", "+2", "-2"}));
}

TEST_F(ScanFeedsKeys, MaximizeKeyStretchesToTheWorkAreaAndBack)
{
    CBaseDlg* windows[] = {OpenCrossed(), OpenHighLow()};
    for (CBaseDlg* w : windows) {
        ASSERT_NE(w, nullptr);
        RECT before{};
        w->GetWindowRect(&before);
        // PressCommand gives 1 when the window handled the command and 0 when it left it to
        // others, as the last check in the loop expects.
        EXPECT_EQ(PressCommand(w, CMD_MAXIMIZE_RESTORE_WINDOW), 1) << w->GetWindowId();
        EXPECT_TRUE(w->GetFullHeight());
        EXPECT_EQ(PressCommand(w, CMD_MAXIMIZE_RESTORE_WINDOW), 1);
        EXPECT_FALSE(w->GetFullHeight());
        RECT after{};
        w->GetWindowRect(&after);
        // The height is the dimension compared, before and after the two presses.
        EXPECT_EQ(after.bottom - after.top, before.bottom - before.top) << "back at the stored rectangle";
        EXPECT_EQ(PressCommand(w, CMD_MAIN_DIALOG), 0) << "other commands are not the window's";
    }
}

}  // namespace
}  // namespace scanfeedtest
