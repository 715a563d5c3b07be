// The personal stock sorter made from stand-in facets (no session): the rows it opens with and saves, adding,
// labels, inserting at the selection, deleting labels and symbols together, typed symbols, the keys, a
// column move mirrored on the totals grid, cells filled from every message kind and the totals, cells
// off screen refilled after a scroll, flashes, and three feeders against the interface thread's adds,
// deletes and sorts.

#include "StockSorterStandIns.h"

#include <atomic>
#include <map>
#include <thread>

#include "controls/model/ColumnSettings.h"
#include "hotkeys/CKeyMap.h"
#include "hotkeys/CommandType.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/grid/GridDefs.h"
#include "tests/windows/orderentry/OrderBoxControls.h"
#include "windows/common/model/SettingsSections.h"

namespace stocksortertest {
namespace {

// Follows the list through a whole round: profile to rows, one row added, then back to the profile
// when the window closes. A second window then shows the case in which the profile list is not
// used.
TEST_F(StockSorterWindowTest, NewWindowShowsTheProfileListAndSavesItBack)
{
    CStockSorterDlg* w = Open({"IBM", "*TECH*", "MSFT"});
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->UsesProfileList());
    // The last, empty text is the entry row, which is part of RowTexts but has no record and is
    // not saved.
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"IBM", "*TECH*", "MSFT", ""}));
    EXPECT_EQ(w->RecordCount(), 2u) << "labels get no record";
    EXPECT_FALSE(w->GetOptions().headerHidden);
    EXPECT_FALSE(w->GetOptions().dragDrop);
    EXPECT_EQ(w->Grid().GetGridLines(), GVL_BOTH);
    const std::string text = w->GetSettings()->columnSettings;
    // Section 2 must be "-1", sections 3, 4, 5, 8, 10 and 13 "1", and the others in the range "0".
    // Sections 3 and 10 change to "0" in the text saved on closing, checked further down.
    for (int k = 2; k <= 15; ++k)
        EXPECT_EQ(GetSettingsSection(text, k), k == 2 ? "-1" : (k == 3 || k == 4 || k == 5 || k == 8 || k == 10 || k == 13) ? "1" : "0")
            << "section " << k;
    const std::string colours = GetSettingsSection(text, 1);
    // 21 commas separate 22 entries.
    EXPECT_EQ(std::count(colours.begin(), colours.end(), ','), 21);
    // The new layout stores the widths its grid and totals show (taken with the titles in their font).
    const std::vector<ColumnSetting> layout = ParseColumnSettings(GetSettingsSection(text, 0));
    // Stops the test on a mismatch, because the loop below indexes the parsed layout by grid
    // column.
    ASSERT_EQ(static_cast<int>(layout.size()), w->Grid().GetColumnCount());
    for (int c = 0; c < w->Grid().GetColumnCount(); ++c) {
        EXPECT_EQ(layout[static_cast<size_t>(c)].name, w->Grid().GetItemText(0, c));
        EXPECT_EQ(layout[static_cast<size_t>(c)].width, w->Grid().GetColumnWidth(c)) << layout[static_cast<size_t>(c)].name;
        EXPECT_EQ(w->TotalsGrid().GetColumnWidth(c), w->Grid().GetColumnWidth(c)) << layout[static_cast<size_t>(c)].name;
    }

    // Row 0 as the third argument means no insert position: the symbol goes below the last listed
    // row and above the entry row.
    w->AddRow("AAPL", nullptr, 0, false, true);
    const WINDOW_SETTINGS saved = CloseAndSave(w);
    const STRING_LIST& stored = m_facets.profile.layout.trading.stockSorterList;
    // The label is stored in its place between the symbols, and the entry row leaves no empty
    // string at the end.
    EXPECT_EQ(std::vector<std::string>(stored.begin(), stored.end()),
              (std::vector<std::string>{"IBM", "*TECH*", "MSFT", "AAPL"}));
    EXPECT_EQ(GetSettingsSection(saved.columnSettings, 3), "0") << "header shown";
    EXPECT_EQ(GetSettingsSection(saved.columnSettings, 10), "0") << "drag and drop off";
    EXPECT_EQ(GetSettingsSection(saved.columnSettings, 16), "0,0,0,0");

    // A later window (sub-type 1) keeps its own list.
    CStockSorterDlg* own = Open({"ZZZ"}, [](WINDOW_SETTINGS& r) {
        // The window's own symbolList has to win here: the profile list given to Open holds ZZZ,
        // which must not show up.
        r.windowType = 1;
        r.symbolList = {"DELL"};
    });
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->RowTexts(), (std::vector<std::string>{"DELL", ""}));
}

// Rows are addressed by number, with the header as row 0. After the insert below they are 1 DELL,
// 2 IBM, 3 MSFT, 4 and 5 the two labels, and 6 the entry row.
TEST_F(StockSorterWindowTest, AddingLabelsInsertingAndDeleting)
{
    CStockSorterDlg* w = Open({"IBM", "MSFT"});
    ASSERT_NE(w, nullptr);
    // Labels twice give two rows; a symbol twice does not go through the typed path.
    w->AddRow("*A*", nullptr, 0, false, true);
    w->AddRow("*A*", nullptr, 0, false, true);
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"IBM", "MSFT", "*A*", "*A*", ""}));
    // Inserting at a selected row moves the rows below down, records renumbered.
    w->AddRow("DELL", nullptr, 1, false, true);
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"DELL", "IBM", "MSFT", "*A*", "*A*", ""}));
    // The cast gives the temporary quote an address to pass. The quote lives until the end of this
    // statement, so the pointer is good for the duration of the call.
    w->OnMessage(&static_cast<const CMessage&>(Quote("MSFT", 20, 20.01)));
    EXPECT_EQ(w->GetCellText("MSFT", kBid), "20.00") << "the record follows its row";

    // A symbol at row 3 and the label below it, deleted together (the label by its remembered row).
    w->Grid().SetSelectedRange(CCellRange(3, 0, 4, kColumnCount - 1));
    w->OnDeleteSymbol();
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"DELL", "IBM", "*A*", ""}));
    // Rows 2 and 3 are now IBM and the remaining label, so this again removes a symbol and a label
    // in one go and leaves DELL with the one record.
    w->Grid().SetSelectedRange(CCellRange(2, 0, 3, kColumnCount - 1));
    w->OnDeleteSymbol();
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"DELL", ""}));
    EXPECT_EQ(w->ContainsSymbol("MSFT"), 0);
    EXPECT_EQ(w->RecordCount(), 1u);
}

// Covers two ways into the same handling: the end-of-edit notification sent by hand, and the
// grid's own editor, which also has to keep the focus moving to the new entry row.
TEST_F(StockSorterWindowTest, TypedSymbolsAddRowsAndDuplicatesEmptyTheCell)
{
    CStockSorterDlg* w = Open({"IBM"});
    ASSERT_NE(w, nullptr);
    CGridCtrl& grid = w->Grid();
    const int column = w->GetColumnPosition(kSymbol);
    auto type = [&](const std::string& text) {
        // The row is taken before the notification, since an accepted symbol puts a new entry row
        // below it. The returned number is therefore the row typed into, not the entry row
        // afterwards.
        const int row = grid.GetRowCount() - 1;
        grid.SetItemText(row, column, text);
        grid.SendGridNotify(GVN_ENDLABELEDIT, row, column);
        return row;
    };
    // Typed in lower case and listed in upper case; the duplicate check below likewise finds "ibm"
    // equal to IBM.
    type("msft");
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"IBM", "MSFT", ""}));
    EXPECT_EQ(w->ContainsSymbol("MSFT"), 1);
    const int row = type("ibm");
    EXPECT_EQ(grid.GetItemText(row, column), "") << "an already listed symbol empties the cell";
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"IBM", "MSFT", ""}));

    // Typed into the grid's own editor: after each symbol, typing goes on in the new entry row.
    grid.SendGridNotify(NM_CLICK, grid.GetRowCount() - 1, column);
    ASSERT_TRUE(grid.IsEditing());
    for (const char* symbol : {"dell", "csco"}) {
        grid.SetEditText(symbol);
        grid.EndEditing(true);
        // The next symbol in the loop is typed into the editor that opened by itself, so going on
        // without one would make no sense.
        ASSERT_TRUE(grid.IsEditing()) << "the entry row lost the editing after " << symbol;
        EXPECT_EQ(grid.GetFocusCell().row, grid.GetRowCount() - 1);
        EXPECT_EQ(grid.GetFocusCell().col, column);
    }
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"IBM", "MSFT", "DELL", "CSCO", ""}));
    EXPECT_EQ(w->ContainsSymbol("CSCO"), 1);
}

// The rows are 1 AAA, 2 the label, 3 BBB and 4 the entry row. Ending an edit with a size moves the
// editor from row 1 to row 3, and from there it closes, because row 4 has no symbol.
TEST_F(StockSorterWindowTest, OrderTierSizesAreTypedDownTheList)
{
    CStockSorterDlg* w = Open({"AAA", "*NOTE*", "BBB"});
    ASSERT_NE(w, nullptr);
    CGridCtrl& grid = w->Grid();
    const int tier = w->GetColumnPosition(kOrderTierSize);
    const int aaa = w->FindSymbolRow("AAA");
    const int bbb = w->FindSymbolRow("BBB");
    grid.SendGridNotify(NM_CLICK, aaa, tier);
    ASSERT_TRUE(grid.IsEditing());
    grid.SetEditText("250");
    grid.EndEditing(true);
    ASSERT_TRUE(grid.IsEditing()) << "on to the next symbol row, past the label";
    EXPECT_EQ(grid.GetFocusCell().row, bbb);
    EXPECT_EQ(grid.GetFocusCell().col, tier);
    grid.SetEditText("300");
    grid.EndEditing(true);
    EXPECT_FALSE(grid.IsEditing()) << "the entry row below the last symbol ends it";
    EXPECT_EQ(grid.GetItemText(aaa, tier), "250");
    EXPECT_EQ(grid.GetItemText(bbb, tier), "300");
    EXPECT_EQ(grid.GetItemText(aaa + 1, tier), "") << "the label's cell is left alone";
}

// The using-declaration makes Type public here, so a test that does not derive from
// OrderBoxControls can call it.
struct Typist : orderentrytest::OrderBoxControls {
    using OrderBoxControls::Type;
};

// Typed key by key into the grid's editor (the window's filter first): a size the cell would
// show with a key kept out ("1e39" shows "139") is refused whole, on screen, and the cell keeps its size.
TEST_F(StockSorterWindowTest, OrderTierSizeWithAKeptOutKeyIsRefusedWhole)
{
    // Declared before the window is opened, so it is in place for every message box of the test;
    // Asked() keeps what they said.
    CScriptedAnswerer answers;
    CStockSorterDlg* w = Open({"AAA", "BBB"});
    ASSERT_NE(w, nullptr);
    CGridCtrl& grid = w->Grid();
    const int tier = w->GetColumnPosition(kOrderTierSize);
    const int aaa = w->FindSymbolRow("AAA");
    // The limits are tested from both sides: 10000 is kept and 10001 is refused. A refusal brings
    // back the text the cell had before, so "10001" over "300" leaves "300" and over an empty cell
    // would leave it empty. "0250" is accepted and loses its leading zero.
    struct Case { const char* typed; const char* before; const char* kept; bool refused; } cases[] = {
        {"250", "", "250", false},        {"0250", "", "250", false}, {"10000", "", "10000", false},
        {"1234.56", "", "", true},        {"99999999999", "", "", true}, {"1e39", "", "", true},
        {"1e39", "250", "250", true},     {"10001", "300", "300", true},
        {"inf", "", "", false},   // every key kept out: the cell never changed, there is nothing to refuse
    };
    for (const Case& c : cases) {
        // Sets the starting text afresh, so that no case depends on what the one before it left in
        // the cell.
        grid.SetItemText(aaa, tier, c.before);
        grid.SendGridNotify(NM_CLICK, aaa, tier);
        ASSERT_TRUE(grid.IsEditing()) << c.typed;
        Typist::Type(&grid, c.typed);
        // Asked() grows over the cases, so the count is taken after the typing and just before the
        // edit ends. A rise then belongs to this case's refusal and to nothing earlier.
        const size_t asked = answers.Asked().size();
        grid.EndEditing(true);
        EXPECT_EQ(grid.GetItemText(aaa, tier), c.kept) << c.typed;
        EXPECT_EQ(answers.Asked().size() > asked, c.refused) << c.typed;
        if (c.refused) {
            EXPECT_FALSE(grid.IsEditing()) << "typing stops on the refused cell: " << c.typed;
            EXPECT_NE(answers.Asked().back().text.find("Order Tier Size must be a whole number from 0 to 10,000"),
                      std::string::npos) << answers.Asked().back().text;
        }
        // An accepted size carries the editor on to BBB. It is closed without storing anything, so
        // that the next click starts on AAA with no edit open.
        if (grid.IsEditing())
            grid.EndEditing(false);
    }
}

TEST_F(StockSorterWindowTest, KeysOfTheLevel2MapCountOnlyForTheTradingCommands)
{
    CStockSorterDlg* w = Open({"IBM"});
    ASSERT_NE(w, nullptr);
    CKeyMap& keys = m_facets.profile.layout.keyMap;
    // Binds a single command to the key and presses it. The map is emptied first, because a
    // command left over from the previous call would sit on the same key and could answer in its
    // place. The key number is given both as the virtual key and in the scan code bits of the
    // second argument.
    auto press = [&](int command) {
        keys.RemoveAll();
        keys.AddKey(command, 0x41);
        return w->OnKey(0x41, 0x41u << 16, 0);
    };
    EXPECT_EQ(press(CMD_CANCEL_SYMBOL_ORDERS), 1) << "Cancel Symbol Orders bound in the Level 2 map";
    EXPECT_EQ(press(CMD_LOT_600), 0) << "another Level 2 command is not taken";
    // The sorter's own delete command counts as taken although the test has selected no row.
    EXPECT_EQ(press(CMD_DELETE_STOCK_SORTER_SYMBOL), 0 + 1) << "Delete Stock Sorter Symbol";
    bool logged = false;
    for (const std::string& line : m_facets.LogLines())
        logged = logged || line.find("***** Personal Stock Sorter -> <Cancel Symbol Orders> Key Pressed") !=
                               std::string::npos;
    // The line comes from the first of the three presses; the log is searched as a whole, so later
    // lines do not matter.
    EXPECT_TRUE(logged);
}

// With the default keys, through the window's pre-translation from its grid: a capital typed there (the
// start of a symbol; Shift+B is an order key of every window) is no key of the sorter and logs nothing,
// while "\" cancels the selected symbols' orders as in the Level 2 window.
TEST_F(StockSorterWindowTest, CapitalsTypedIntoTheGridLogNoOrderKeyAndBackslashCancelsTheRowsOrders)
{
    CStockSorterDlg* w = Open({"IBM"});
    ASSERT_NE(w, nullptr);
    m_facets.profile.layout.keyMap.SetDefaultKeys(true);
    auto press = [&](UINT vk, UINT scan, bool shift) {
        // The key state outlives a single press, so it is cleared before and after: a Shift left
        // down would change the next press, or a later test.
        ResetKeyState();
        SetKeyStateDown(VK_SHIFT, shift);
        MSG msg{};
        msg.hwnd = w->Grid().GetSafeHwnd();
        msg.message = WM_KEYDOWN;
        msg.wParam = vk;
        // A WM_KEYDOWN carries the repeat count in the low word and the scan code from bit 16 up.
        // For the backslash that is 0x2B shifted by 16, plus 1, or 0x002B0001.
        msg.lParam = static_cast<LPARAM>((scan << 16) | 1u);
        const BOOL taken = w->PreTranslateMessage(&msg);
        ResetKeyState();
        return taken;
    };
    auto logged = [&](const std::string& text) {
        for (const std::string& line : m_facets.LogLines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    };
    // FALSE from the pre-translation lets the key go on to the grid, where it can start the text
    // of a symbol.
    EXPECT_FALSE(press('B', 0x30, true));
    EXPECT_FALSE(press('S', 0x1F, true));
    EXPECT_FALSE(logged("Command: <SUMO Limit")) << "a capital typed into the grid was logged as an order key";
    EXPECT_TRUE(press(VK_OEM_5, 0x2B, false));
    EXPECT_TRUE(logged("***** Personal Stock Sorter -> <Cancel Symbol Orders> Key Pressed"));
}

// Both grids must keep the same column order, or a total would stand under the wrong heading. The
// main grid leads: a move there is copied, a move in the totals grid is not accepted.
TEST_F(StockSorterWindowTest, ColumnMovesAreMirroredOnTheTotalsGrid)
{
    CStockSorterDlg* w = Open({"IBM"});
    ASSERT_NE(w, nullptr);
    w->Grid().MoveColumn(3, 0);  // LastVol to the front, through the window
    EXPECT_EQ(w->Grid().GetItemText(0, 0), "LastVol");
    // Compared by column id, since row 0 of the totals grid holds the totals and not the titles.
    EXPECT_EQ(w->TotalsGrid().GetCell(0, 0)->GetColumnId(), kLastVol);
    EXPECT_EQ(w->GetColumnPosition(kSymbol), 1);
    // The Bid cell is found by its column id at its present position, so the quote must still
    // reach it after the move.
    w->OnMessage(&static_cast<const CMessage&>(Quote("IBM", 10, 10.01)));
    EXPECT_EQ(w->GetCellText("IBM", kBid), "10.00");
    // A move in the totals grid changes nothing.
    w->TotalsGrid().MoveColumn(5, 0);
    EXPECT_EQ(w->TotalsGrid().GetCell(0, 0)->GetColumnId(), kLastVol);
}

// Feeds one kind of record after another to the same window, so later expectations build on
// earlier records: the volume adds up over the prints, and the totals follow from both positions.
TEST_F(StockSorterWindowTest, MessagesFillTheCellsAndTheTotals)
{
    CStockSorterDlg* w = Open({"IBM", "MSFT"});
    ASSERT_NE(w, nullptr);
    w->OnShowTotals();
    m_facets.profile.layout.market.lastPrintPrimaryOnly = 0;
    // Showing the totals lays the window out again, which undoes the wide grid; cells off screen
    // would not be written and the texts below would be missing.
    Widen(w);
    auto feed = [&](const CMessage& m) { w->OnMessage(&m); };
    feed(Info("IBM", 10.5f, 10.0f, 11.0f, 9.5f));
    feed(Quote("IBM", 9.99f, 10.01f));
    feed(Print("IBM", 10.0f, 250));
    // Sizes show in hundreds: 1500 and 300 shares give 15 and 3. LastVol below does the same and
    // drops the remainder, so 250 shares show as 2, while Volume keeps the full 250.
    EXPECT_EQ(w->GetCellText("IBM", kBidAskSize), "15 x 3");
    EXPECT_EQ(w->GetCellText("IBM", kLastVol), "2");
    EXPECT_EQ(w->GetCellText("IBM", kLast), "10.00");
    EXPECT_EQ(w->GetCellBack("IBM", kLast), w->GetColors().Back(kRegular)) << "between bid and ask";
    // Net is the last price against the close from the Info record, 10.00 less 10.00, and not
    // against the open of 10.50.
    EXPECT_EQ(w->GetCellText("IBM", kNet), "0");
    EXPECT_EQ(w->GetCellText("IBM", kVolume), "250");
    EXPECT_EQ(w->GetCellText("IBM", kOpen), "10.50");
    feed(Print("IBM", 10.01f, 100));
    EXPECT_EQ(w->GetCellBack("IBM", kLast), w->GetColors().Back(kUpTick)) << "at the ask";
    EXPECT_EQ(w->GetCellImage("IBM", kTick), 0) << "up arrow";
    feed(Print("IBM", 9.99f, 100));
    EXPECT_EQ(w->GetCellBack("IBM", kLast), w->GetColors().Back(kDownTick));
    EXPECT_EQ(w->GetCellImage("IBM", kTick), 1);
    feed(Print("IBM", 9.50f, 100, 2, "ADF"));
    EXPECT_EQ(w->GetCellText("IBM", kLast), "9.99") << "ADF counts in the volume only";
    // 250 + 100 + 100 + 100 = 550: the ADF print is in the sum although its price of 9.50 did not
    // become Last.
    EXPECT_EQ(w->GetCellText("IBM", kVolume), "550");

    feed(Position("IBM", -200, -50, 0, -2000));
    feed(Position("MSFT", 100, 1250.5, 0, 3000));
    // The profit is divided by the absolute number of shares: -50 / 200 = -0.25. Dividing by the
    // signed -200 would show a loss on a short position as a gain.
    EXPECT_EQ(w->GetCellText("IBM", kPnlPerShare), "-0.25");
    EXPECT_EQ(w->GetCellBack("IBM", kPnlPerShare), w->GetColors().Back(kNegative));
    // Amount and shares are both negative for a short position, and -2000 / -200 gives a positive
    // 10.00.
    EXPECT_EQ(w->GetCellText("IBM", kAvgPrice), "10.00");
    const int totalsColumn = w->GetColumnPosition(kOpenPnl);
    // -50 + 1250.50 = 1200.50 over both rows. The quantities are added with their signs, so -200
    // and 100 give -100.
    EXPECT_EQ(w->TotalsGrid().GetItemText(0, totalsColumn), "$1,200.50");
    EXPECT_EQ(w->TotalsGrid().GetItemText(0, w->GetColumnPosition(kOpenQuantity)), "-100");
    feed(Position("MSFT", 100, -250.5, 0, 3000));
    // A new position record replaces the symbol's earlier one in the total: -50 - 250.50 =
    // -300.50. The minus sign stands after the dollar sign.
    EXPECT_EQ(w->TotalsGrid().GetItemText(0, totalsColumn), "$-300.50");

    CMsgImbalanceRec imbalance;
    imbalance.SetSymbol("IBM");
    imbalance.imbalance = -5000;
    imbalance.volume = 20000;
    feed(imbalance);
    EXPECT_EQ(w->GetCellText("IBM", kImbalance), "-5,000");
    // -5000 of 20000 is -25 percent; the sign of the imbalance is kept.
    EXPECT_EQ(w->GetCellText("IBM", kPercentImbalance), "-25.00");

    // Frames shorter than their records change nothing.
    CMsgLevel1 shortQuote = Quote("IBM", 50, 51);
    // The record still holds a full quote and just claims to be shorter. Had it been taken, Bid
    // would show 50.00 and not the earlier 9.99.
    shortQuote.size = 40;
    feed(shortQuote);
    EXPECT_EQ(w->GetCellText("IBM", kBid), "9.99");
}

// The interface thread held up (a modal dialog open) while executions pour in: a symbol waits once
// however often it executes, past the bound the oldest symbols go (counted in one log line), and the
// rest become rows once the interface thread runs again.
TEST_F(StockSorterWindowTest, AHeldUpInterfaceThreadKeepsWaitingAutoAddsBounded)
{
    CStockSorterDlg* w = Open({"IBM"}, [](WINDOW_SETTINGS& s) { s.autoAddExecSymbols = 1; });
    ASSERT_NE(w, nullptr);
    // Taken from the window class, so the numbers below follow if the bound is changed.
    constexpr size_t kLimit = CStockSorterDlg::kAutoAddLimit;
    auto execution = [](const std::string& symbol) {
        CMsgExecution fill;
        fill.type = M_EXECUTION;
        fill.SetSymbol(symbol);
        fill.quantity = 100;
        return fill;
    };
    // This thread runs no interface loop while the network thread delivers: nothing is taken.
    std::thread repeats([&] {
        for (int i = 0; i < 20000; ++i) {
            const CMsgExecution fill = execution(i % 2 ? "DELL" : "IBM");
            w->OnMessage(&fill);
        }
    });
    // Joins without running the interface loop. The feeder can finish only because OnMessage
    // queues the symbol and returns; if it waited for the interface thread, both threads would
    // hang here.
    repeats.join();
    EXPECT_EQ(w->PendingAutoAdds(), 1u) << "DELL waits once; IBM has its row already";
    // Waiting runs the interface loop again, which empties the queue and makes the row.
    ASSERT_TRUE(WaitFor([&] { return w->PendingAutoAdds() == 0 && w->ContainsSymbol("DELL") == 1; }));

    std::thread flood([&] {
        // Sends 100 different symbols more than may wait, X0 being the oldest. X0 to X99 are
        // pushed out, so X100 is the first that still gets a row, and the last is X followed by
        // kLimit + 99.
        for (size_t i = 0; i < kLimit + 100; ++i) {
            const CMsgExecution fill = execution("X" + std::to_string(i));
            w->OnMessage(&fill);
        }
    });
    flood.join();
    EXPECT_EQ(w->PendingAutoAdds(), kLimit);
    EXPECT_EQ(w->DroppedAutoAdds(), 100u);
    const std::string newest = "X" + std::to_string(kLimit + 99);
    // Given a longer time than the other waits, because kLimit rows have to be added.
    ASSERT_TRUE(WaitFor([&] { return w->PendingAutoAdds() == 0 && w->ContainsSymbol(newest) == 1; }, 120000));
    EXPECT_EQ(w->ContainsSymbol("X99"), 0) << "the oldest went";
    EXPECT_EQ(w->ContainsSymbol("X100"), 1);
    size_t logged = 0;
    for (const std::string& line : m_facets.LogLines())
        logged += line.find("executed symbols not added, the window was busy") != std::string::npos ? 1 : 0;
    EXPECT_EQ(logged, 1u);
}

TEST_F(StockSorterWindowTest, RepeatedPrintsFlashAndHighsBlink)
{
    // Static so that the clock function below can read it without a capture; the test moves the
    // time by changing it.
    static int64_t now = 1000;
    CStockSorterDlg* w = Open({"IBM"});
    ASSERT_NE(w, nullptr);
    w->SetClock([] { return now; });
    w->OnFlashLastPrint();
    auto feed = [&](const CMessage& m) { w->OnMessage(&m); };
    feed(Quote("IBM", 9.99f, 10.01f));
    CMsgTrade up = Print("IBM", 10.01f, 100);
    up.reserved5 = 1;
    feed(up);
    EXPECT_EQ(w->GetCellBack("IBM", kLast), w->GetColors().Back(kUpTick));
    // A second print like the first would leave the cell looking the same, so it is set to the
    // regular colours for a moment. The next drain of the flash queue puts the up colours back.
    feed(up);
    EXPECT_EQ(w->GetCellBack("IBM", kLast), w->GetColors().Back(kRegular)) << "the repeat flashes";
    w->DrainFlashQueues();
    EXPECT_EQ(w->GetCellBack("IBM", kLast), w->GetColors().Back(kUpTick));

    // A high of 12.00 starts the blinking, and each drain then switches the cell between the
    // new-high and the regular colours.
    feed(Info("IBM", 0, 0, 12.0f, 0));
    w->DrainFlashQueues();
    EXPECT_EQ(w->GetCellBack("IBM", kHigh), w->GetColors().Back(kNewHigh));
    w->DrainFlashQueues();
    EXPECT_EQ(w->GetCellBack("IBM", kHigh), w->GetColors().Back(kRegular));
    // The clock goes from 1000 to 1005, so the blinking time runs out without any real waiting.
    now += 5;
    w->DrainFlashQueues();
    w->DrainFlashQueues();
    EXPECT_EQ(w->GetCellBack("IBM", kHigh), w->GetColors().Back(kRegular)) << "blinking ends after 5 s";

    // A flash queued for a row that goes is dropped.
    feed(up);
    // The repeated print has just queued a flash for row 1. Deleting that row before the drain
    // leaves the queue with an entry that has no row any more, and the drain must cope with it.
    w->Grid().SetSelectedRange(CCellRange(1, 0, 1, kColumnCount - 1));
    w->OnDeleteSymbol();
    w->DrainFlashQueues();
    EXPECT_EQ(w->RecordCount(), 0u);
}

TEST_F(StockSorterWindowTest, ScrollingRefillsCellsWrittenOffScreen)
{
    std::vector<std::string> list;
    // Gives S100 to S159. The last one lies far below the 150 pixels the grid is cut down to, so
    // its quote is kept in the record while the cell stays empty.
    for (int i = 0; i < 60; ++i)
        list.push_back("S" + std::to_string(100 + i));
    CStockSorterDlg* w = Open(list, nullptr, false);
    ASSERT_NE(w, nullptr);
    CGridCtrl& grid = w->Grid();
    grid.SetClientSize(300, 150);
    w->OnMessage(&static_cast<const CMessage&>(Quote("S159", 5, 6)));
    EXPECT_EQ(w->GetCellText("S159", kBid), "") << "off screen: not written";
    grid.SetScrollPos(SB_VERT, grid.GetScrollLimit(SB_VERT));
    // The test sends the scroll message itself after moving the position; on it the window fills
    // the cells now in view from their records.
    w->SendMessage(GM_VSCROLLED, static_cast<WPARAM>(grid.GetScrollPos(SB_VERT)), 0);
    EXPECT_EQ(w->GetCellText("S159", kBid), "5.00");
}

TEST_F(StockSorterWindowTest, RealTimeSortKeepsTheSelection)
{
    CStockSorterDlg* w = Open({"AAA", "BBB", "CCC"});
    ASSERT_NE(w, nullptr);
    w->OnRealTimeSort();
    // The sort column and direction are set directly on the grid, and ResortNow sorts at once, so
    // the test need not wait for a timed sort.
    w->Grid().SetSortColumn(w->GetColumnPosition(kBid));
    w->Grid().SetSortAscending(true);
    w->OnMessage(&static_cast<const CMessage&>(Quote("AAA", 30, 31)));
    w->OnMessage(&static_cast<const CMessage&>(Quote("BBB", 1200, 1201)));
    w->OnMessage(&static_cast<const CMessage&>(Quote("CCC", 999, 1000)));
    w->Grid().SetSelectedRange(CCellRange(1, 0, 1, kColumnCount - 1));
    w->ResortNow();
    // Bids of 30, 999 and 1200 must be ordered as numbers. As text, "1,200.00" would come before
    // "30.00" and "999.00".
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"AAA", "CCC", "BBB", ""})) << "1,200 after 999";
    EXPECT_TRUE(w->Grid().IsCellSelected(w->FindSymbolRow("AAA"), 0));
    // With a bid of 2000 AAA moves from row 1 to row 3. A selection kept by row number would now
    // be on CCC. The entry row stays at the bottom throughout.
    w->OnMessage(&static_cast<const CMessage&>(Quote("AAA", 2000, 2001)));
    w->ResortNow();
    EXPECT_EQ(w->RowTexts(), (std::vector<std::string>{"CCC", "BBB", "AAA", ""}));
    EXPECT_TRUE(w->Grid().IsCellSelected(w->FindSymbolRow("AAA"), 0)) << "the selection follows the symbol";
    EXPECT_EQ(w->GetCellText("AAA", kBid), "2,000.00");
}

// Three threads write quotes and prints while this thread inserts, deletes, sorts and flashes, so
// row numbers change under the feeders all the time. Whether a cell was lost is checked after the
// feeders have ended, with quotes whose result is known.
TEST_F(StockSorterWindowTest, FeedersAgainstAddsDeletesAndSortsLoseNoCell)
{
    std::vector<std::string> list;
    for (int i = 0; i < 40; ++i)
        list.push_back("T" + std::to_string(100 + i));
    CStockSorterDlg* w = Open(list);
    ASSERT_NE(w, nullptr);
    w->OnFlashLastPrint();
    w->OnRealTimeSort();
    w->Grid().SetSortColumn(w->GetColumnPosition(kBid));
    std::atomic<bool> stop{false};
    std::vector<std::thread> feeders;
    for (int f = 0; f < 3; ++f)
        feeders.emplace_back([&, f] {
            unsigned n = 0;
            while (!stop.load()) {
                // Steps of 7 through 40 symbols visit every one of them before repeating, as 7 and
                // 40 have no common factor. The feeder's number shifts the start, so the three
                // begin on different symbols.
                const std::string& s = list[(n * 7 + static_cast<unsigned>(f)) % list.size()];
                const CMsgLevel1 q = Quote(s, static_cast<float>(n % 97 + 1), static_cast<float>(n % 97 + 2));
                w->OnMessage(&q);
                const CMsgTrade t = Print(s, static_cast<float>(n % 5 + 1), 100);
                w->OnMessage(&t);
                ++n;
            }
        });
    for (int round = 0; round < 60; ++round) {
        // Every third round inserts at row 1 and pushes all rows down; the others add at the end.
        w->AddRow("X" + std::to_string(round), nullptr, round % 3 == 0 ? 1 : 0, false, true);
        w->Grid().SetSelectedRange(CCellRange(2, 0, 2, kColumnCount - 1));
        // Deletes in 30 of the 60 rounds whatever row the sort has put second, which may be one of
        // the fed symbols or an added X row.
        if (round % 2 == 0)
            w->OnDeleteSymbol();
        w->ResortNow();
        w->DrainFlashQueues();
    }
    // The feeders loop until this is set. They must be joined before any check that can leave the
    // test early, since destroying a running std::thread ends the program.
    stop = true;
    for (std::thread& t : feeders)
        t.join();
    // A last distinct quote per surviving symbol lands in its own row.
    std::map<std::string, float> last;
    float price = 1;
    for (const std::string& s : list)
        if (w->ContainsSymbol(s)) {
            // Every surviving symbol gets a price of its own, 1, 2, 3 and so on, so a quote
            // written to another symbol's row shows up as a wrong text.
            last[s] = price;
            const CMsgLevel1 q = Quote(s, price, price + 1);
            w->OnMessage(&q);
            price += 1;
        }
    // At most 30 of the 40 listed symbols can have been deleted, so at least 10 remain to be
    // checked; with none, the loop below would pass without testing anything.
    ASSERT_FALSE(last.empty());
    const int symbolColumn = w->GetColumnPosition(kSymbol);
    const int bidColumn = w->GetColumnPosition(kBid);
    for (const auto& [symbol, bid] : last) {
        const int row = w->FindSymbolRow(symbol);
        ASSERT_GT(row, 0) << symbol;
        EXPECT_EQ(w->Grid().GetItemText(row, symbolColumn), symbol);
        EXPECT_EQ(w->Grid().GetItemText(row, bidColumn), stocksorter::PriceText(bid, 2)) << symbol;
        EXPECT_EQ(w->Grid().GetCell(row, bidColumn)->GetKeyText(), symbol) << "stamped with its own row's symbol";
    }
}

TEST_F(StockSorterWindowTest, HighlightedRowsTakeTheLastColoursAndGiveThemBack)
{
    CStockSorterDlg* w = Open({"IBM"});
    ASSERT_NE(w, nullptr);
    m_facets.profile.layout.market.lastPrintPrimaryOnly = 0;
    auto feed = [&](const CMessage& m) { w->OnMessage(&m); };
    // The close of 10.00 makes the later print at 10.01 a gain, which gives Net the positive
    // colours. The same print is at the ask, which gives Last the up colours.
    feed(Info("IBM", 10.5f, 10.0f, 11.0f, 9.5f));
    feed(Quote("IBM", 9.99f, 10.01f));
    feed(Print("IBM", 10.01f, 100));
    const COLORREF up = w->GetColors().Back(kUpTick);
    EXPECT_EQ(w->GetCellBack("IBM", kNet), w->GetColors().Back(kPositive));
    // Switches the highlighting on, and the second call switches it off. Cells already on screen
    // must be recoloured at once, as no new record arrives in between.
    w->OnHighlightRow();
    EXPECT_EQ(w->GetCellBack("IBM", kNet), up);
    EXPECT_EQ(w->GetCellBack("IBM", kSymbol), up);
    EXPECT_NE(w->GetCellBack("IBM", kTick), up) << "the Tick cell keeps its own colours";
    w->OnHighlightRow();
    EXPECT_EQ(w->GetCellBack("IBM", kNet), w->GetColors().Back(kPositive)) << "a gain keeps the gain colours";
    EXPECT_EQ(w->GetCellBack("IBM", kLast), up);
    // Volume has no colours of its own to return to, so it goes back to the regular ones.
    EXPECT_EQ(w->GetCellBack("IBM", kVolume), w->GetColors().Back(kRegular));
}

TEST_F(StockSorterWindowTest, TotalsGridHeightFollowsTheStoredFont)
{
    CStockSorterDlg* w = Open({"IBM"}, [](WINDOW_SETTINGS& r) {
        // A negative lfHeight gives the character height, here 13, from which the row heights
        // below are worked out.
        r.font.lfHeight = -13;
        r.showSmallTicket = 1;
        // The edit runs after Open has set its own rectangle, so this one counts; the grid is
        // still widened afterwards, because the wide argument keeps its default.
        r.windowRect = RECT{0, 0, 400, 300};
    });
    ASSERT_NE(w, nullptr);
    RECT totals{};
    w->TotalsGrid().GetWindowRect(&totals);
    EXPECT_EQ(totals.bottom - totals.top, 26);
    // 13 x 1.85 = 24.05, cut to 24. The narrow rows below come to 13 x 1.5 = 19.5, cut to 19 and
    // not rounded up.
    EXPECT_EQ(w->Grid().GetRowHeight(1), 24) << "13 x 1.85";
    EXPECT_EQ(w->TotalsGrid().GetItemText(0, w->GetColumnPosition(kSymbol)), "Totals: ");
    w->OnNarrowRows();
    EXPECT_EQ(w->Grid().GetRowHeight(1), 19) << "13 x 1.5";
    EXPECT_EQ(w->TotalsGrid().GetRowHeight(0), 24) << "the totals row keeps the normal height";
}


}  // namespace
}  // namespace stocksortertest
