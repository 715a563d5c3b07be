// The trader view's page base and its Cancels page on the grid: cell writes, recolouring, sorting
// (flat and per tree group), the deferred sort and repaint, the settings block and the page menu.

#include <gtest/gtest.h>

#include "platform/ui/CMenu.h"
#include "platform/ui/UiThread.h"
#include "settings/WindowSettings.h"
#include "windows/blotters/CTraderViewCancels.h"
#include "windows/blotters/TraderViewTemplates.h"

namespace {

// A page with a grid of four columns and no window.
class TestPage : public CTraderViewBase {
public:
    // The comma expression runs EnsureUiApplication before the base class is constructed and then
    // passes nullptr as its first argument; a call in the body would come after the base and its
    // grid already exist.
    explicit TestPage(int type = kTraderPageOrders) : CTraderViewBase((EnsureUiApplication(), nullptr), type)
    {
        // The page keeps its own column count, so it is set to the same four columns as the grid.
        m_nColumnCount = 4;
        m_Grid.SetColumnCount(4);
        m_Grid.SetFixedRowCount(1);
        m_Grid.SetRowCount(1);
        const char* names[] = {"Symbol", "Side", "Size", "Price"};
        for (int c = 0; c < 4; ++c) {
            m_Grid.SetItemText(0, c, names[c]);
            // The column id is the column's starting position and the key text its name, so a
            // header cell still tells which column it was after a layout has moved it.
            m_Grid.GetCell(0, c)->SetColumnId(c);
            m_Grid.GetCell(0, c)->SetKeyText(names[c]);
            m_Grid.SetColumnWidth(c, 50);
        }
    }
    // Appends at the bottom and returns the new row's index, which is 1 for the first row because
    // row 0 is the header. The symbol also serves as the key of all three cells and the id is
    // stamped on them; the Price column is left unwritten.
    int AddRow(const std::string& symbol, const std::string& side, const std::string& size, int id)
    {
        const int row = m_Grid.GetRowCount();
        m_Grid.SetRowCount(row + 1);
        UpdateCell(0, 0, 0, symbol, id, symbol, 0, 0, row, false);
        UpdateCell(1, 0, 0, symbol, id, side, 0, 0, row, false);
        UpdateCell(2, 0, 0, symbol, id, size, 0, 0, row, false);
        return row;
    }
    // The texts of one column from top to bottom without the header, for comparing row order after
    // a sort.
    std::vector<std::string> Column(int c)
    {
        std::vector<std::string> out;
        for (int r = 1; r < m_Grid.GetRowCount(); ++r)
            out.push_back(m_Grid.GetItemText(r, c));
        return out;
    }
    // Reads back the id that AddRow stamped on the row's first cell.
    int GetRowSmartId(int row) override { return static_cast<int>(m_Grid.GetCell(row, 0)->GetKey()); }
};

// The return value of UpdateCell reports a changed text, not a changed colour, while the timer's
// redraw flag tells whether a repaint was asked for. Both are checked on one cell as it goes from
// fresh to rewritten.
TEST(TraderViewPage, UpdateCellWritesOnlyChangesAndStampsFreshCells)
{
    TestPage page;
    page.Grid().SetRowCount(2);
    CGridCellBase* cell = page.Grid().GetCell(1, 2);

    EXPECT_TRUE(page.UpdateCell(2, 0, 0, "", 7, "100", RGB(1, 2, 3), RGB(4, 5, 6), 1, false));
    EXPECT_EQ(cell->GetKey(), 7);
    EXPECT_EQ(cell->GetColumnId(), 2);
    EXPECT_TRUE(cell->GetFormat() & GRID_DT_RIGHT);  // no key: right-aligned
    EXPECT_TRUE(page.Timer().RedrawNeeded());
    page.TimerTick(0);  // consumes the repaint

    // The cases build on each other: the third expects the text colour RGB(9, 9, 9) that the
    // second one left, because a colour of 0 keeps what the cell has.
    const struct {
        const char* text;
        COLORREF textColor, backColor;
        bool result;
        COLORREF wantText, wantBack;
        bool repaint;
    } cases[] = {
        {"100", RGB(1, 2, 3), RGB(4, 5, 6), false, RGB(1, 2, 3), RGB(4, 5, 6), false},  // nothing changed
        {"100", RGB(9, 9, 9), 0, false, RGB(9, 9, 9), RGB(4, 5, 6), false},           // colour only; 0 leaves back
        {"200", 0, 0, true, RGB(9, 9, 9), RGB(4, 5, 6), true},                        // text only
    };
    for (const auto& c : cases) {
        EXPECT_EQ(page.UpdateCell(2, 0, 0, "", 7, c.text, c.textColor, c.backColor, 1, false), c.result) << c.text;
        EXPECT_EQ(cell->GetTextClr(), c.wantText) << c.text;
        EXPECT_EQ(cell->GetBackClr(), c.wantBack) << c.text;
        EXPECT_EQ(page.Timer().RedrawNeeded(), c.repaint) << c.text;
        // Clears the redraw flag after each case, so that the next one sees only the request of
        // its own write.
        page.TimerTick(0);
    }
    // Row -1: found by the id, else by the key; a hidden column asks no repaint.
    page.Grid().SetColumnWidth(3, 0);
    // Id 7 was stamped on row 1 by the writes above, so the search ends there and the text is
    // written although no row was given. The column has width 0, hence no repaint.
    EXPECT_TRUE(page.UpdateCell(3, 0, 2, "", 7, "1.00", 0, 0, -1, false));
    EXPECT_FALSE(page.Timer().RedrawNeeded());
    // No cell carries id 8 and the key is empty, so no row is found and nothing is written.
    EXPECT_FALSE(page.UpdateCell(3, 0, 2, "", 8, "1.00", 0, 0, -1, false));
    // The row exists, but column 9 lies outside the four columns: the write is refused with false.
    EXPECT_FALSE(page.UpdateCell(9, 0, 0, "", 7, "x", 0, 0, 1, false));
}

TEST(TraderViewPage, WritesThroughAHeldRowEqualCellByCellWrites)
{
    // The same writes into two pages, one taking its cells from a held row: every cell must end alike,
    // also for writes to another row while one is held.
    TestPage plain, held;
    for (TestPage* page : {&plain, &held})
        page->Grid().SetRowCount(3);
    // Each entry is one write together with the row held while it is made. They cover a first
    // write, a recolour without text, a write that bypasses the held row, and a rewrite of the
    // same cell.
    const struct {
        int holdRow, row, column;
        const char* key;
        int id;
        const char* text;  // null: recolour only
        COLORREF textColor, backColor;
        bool right;
    } writes[] = {
        {1, 1, 0, "IBM", 7, "IBM", RGB(1, 1, 1), RGB(2, 2, 2), false},
        {1, 1, 2, "IBM", 7, "100", 0, 0, true},
        {1, 1, 3, "IBM", 7, nullptr, RGB(3, 3, 3), 0, false},
        {1, 2, 1, "MSFT", 0, "B", RGB(4, 4, 4), 0, false},  // not the held row
        {2, 2, 2, "MSFT", 0, "5", 0, RGB(5, 5, 5), true},
        {2, 2, 2, "MSFT", 0, "6", 0, 0, true},
    };
    for (const auto& w : writes) {
        // One lambda serves both pages, so the only difference between them is the held row.
        auto write = [&](TestPage& page) {
            if (w.text)
                page.UpdateCell(w.column, 0, 0, w.key, w.id, w.text, w.textColor, w.backColor, w.row, w.right);
            else
                page.RecolorCell(w.column, w.key, w.id, w.textColor, w.backColor, w.row, w.right);
        };
        write(plain);
        // The hold is made after the plain page's write and lives until the end of this pass, so
        // the next entry can hold another row.
        CTraderViewBase::HeldRow hold(held, w.holdRow);
        write(held);
    }
    // Cells that no entry wrote, such as row 1 column 1, are compared too, which would show a
    // write that landed in the wrong place.
    for (int r = 1; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            const CGridCellBase* a = plain.Grid().GetCell(r, c);
            const CGridCellBase* b = held.Grid().GetCell(r, c);
            EXPECT_EQ(a->GetText(), b->GetText()) << r << "," << c;
            EXPECT_EQ(a->GetKey(), b->GetKey()) << r << "," << c;
            EXPECT_EQ(a->GetKeyText(), b->GetKeyText()) << r << "," << c;
            EXPECT_EQ(a->GetColumnId(), b->GetColumnId()) << r << "," << c;
            EXPECT_EQ(a->GetFormat(), b->GetFormat()) << r << "," << c;
            EXPECT_EQ(a->GetTextClr(), b->GetTextClr()) << r << "," << c;
            EXPECT_EQ(a->GetBackClr(), b->GetBackClr()) << r << "," << c;
        }
    // Two pages that were wrong in the same way would pass the comparison above, so two cells are
    // also checked against fixed values: "6" replaced "5", and the entry with the null text set
    // the colour of row 1 column 3.
    EXPECT_EQ(held.Grid().GetItemText(2, 2), "6");
    EXPECT_EQ(held.Grid().GetCell(1, 3)->GetTextClr(), RGB(3, 3, 3));
}

TEST(TraderViewPage, KeylessWritesRestampOnlyWhatIsStale)
{
    // A page without ids (id 0) stamps its cells on every write; a rewrite with the same values must
    // still put right a stamp that went stale, and change nothing else.
    TestPage page;
    page.Grid().SetRowCount(2);
    CGridCellBase* cell = page.Grid().GetCell(1, 2);
    // The baseline every later write repeats exactly, so any difference found in the loop comes
    // from the spoiled property alone.
    ASSERT_TRUE(page.UpdateCell(2, 0, 0, "MSFT", 0, "100", RGB(1, 2, 3), RGB(4, 5, 6), 1, true));
    // Each case spoils one property of the cell. The rewrite restores it, so the next case again
    // starts from a cell with only one stale property.
    const struct {
        const char* name;
        void (*spoil)(CGridCellBase*);
    } cases[] = {
        {"nothing stale", [](CGridCellBase*) {}},
        {"key text", [](CGridCellBase* c) { c->SetKeyText("IBM"); }},
        {"column id", [](CGridCellBase* c) { c->SetColumnId(5); }},
        {"image", [](CGridCellBase* c) { c->SetImage(3); }},
        {"alignment", [](CGridCellBase* c) { c->SetFormat(c->GetFormat() & ~GRID_DT_RIGHT); }},
    };
    for (const auto& c : cases) {
        c.spoil(cell);
        // The result is false even when a stamp was repaired, since the text stayed "100".
        EXPECT_FALSE(page.UpdateCell(2, 0, 0, "MSFT", 0, "100", RGB(1, 2, 3), RGB(4, 5, 6), 1, true)) << c.name;
        EXPECT_EQ(cell->GetKeyText(), "MSFT") << c.name;
        EXPECT_EQ(cell->GetColumnId(), 2) << c.name;
        EXPECT_EQ(cell->GetImage(), 0) << c.name;
        EXPECT_TRUE(cell->GetFormat() & GRID_DT_RIGHT) << c.name;
        EXPECT_EQ(cell->GetKey(), 0) << c.name;
        EXPECT_EQ(cell->GetText(), "100") << c.name;
        EXPECT_EQ(cell->GetTextClr(), RGB(1, 2, 3)) << c.name;
        EXPECT_EQ(cell->GetBackClr(), RGB(4, 5, 6)) << c.name;
    }
}

TEST(TraderViewPage, RecolorColumnFollowsOldColoursAndTheSideFilter)
{
    TestPage page;
    // The colour pair that a cell must show to be recoloured; the three rows get it by hand, apart
    // from the background of row 3 below.
    const COLORREF oldText = RGB(255, 255, 253), oldBack = RGB(255, 0, 0);
    page.AddRow("A", "SELL", "1", 1);
    page.AddRow("B", "BUY", "1", 2);
    page.AddRow("C", "SHORT", "1", 3);
    for (int r = 1; r <= 3; ++r) {
        page.Grid().GetCell(r, 0)->SetTextClr(oldText);
        page.Grid().GetCell(r, 0)->SetBackClr(oldBack);
    }
    // Row 3 now matches the old text colour but not the old background, which shows that the two
    // are compared separately.
    page.Grid().GetCell(3, 0)->SetBackClr(RGB(1, 1, 1));
    // With the filter off, the side is ignored and the rows of all three sides are candidates.
    page.RecolorColumn(0, oldText, oldBack, RGB(7, 7, 7), RGB(8, 8, 8), false, -1, ' ');
    EXPECT_EQ(page.Grid().GetCell(1, 0)->GetBackClr(), RGB(8, 8, 8));
    EXPECT_EQ(page.Grid().GetCell(3, 0)->GetTextClr(), RGB(7, 7, 7));
    EXPECT_EQ(page.Grid().GetCell(3, 0)->GetBackClr(), RGB(1, 1, 1));  // its own background stays

    // The old colours are now those the first call wrote. With the filter on, a row must also have
    // a side in column 1 that begins with 'S', so SELL changes and BUY keeps RGB(8, 8, 8).
    page.RecolorColumn(0, RGB(7, 7, 7), RGB(8, 8, 8), RGB(2, 2, 2), RGB(3, 3, 3), true, 1, 'S');
    EXPECT_EQ(page.Grid().GetCell(1, 0)->GetBackClr(), RGB(3, 3, 3));  // SELL
    EXPECT_EQ(page.Grid().GetCell(2, 0)->GetBackClr(), RGB(8, 8, 8));  // BUY skipped
}

// Sizes are compared as numbers: as text, "1,234.50" would come before "999.00". Rows with an
// empty size stay at the end in both directions.
TEST(TraderViewPage, SortsFlatKeepingSelectionAndPerTreeGroup)
{
    TestPage page;
    page.AddRow("IBM", "BUY", "999.00", 1);
    page.AddRow("MSFT", "SELL", "1,234.50", 2);
    page.AddRow("AAPL", "BUY", "", 3);
    page.AddRow("GE", "BUY", "0", 4);
    // Selects MSFT while it is in row 2. Sorting by size moves it to row 3, and the selection has
    // to move with it instead of staying on the row number.
    page.Grid().SetSelectedRange(CCellRange(2, 0, 2, 3));
    page.m_nSortColumn = 2;
    page.SortRows(false);
    EXPECT_EQ(page.Column(0), (std::vector<std::string>{"GE", "IBM", "MSFT", "AAPL"}));
    EXPECT_TRUE(page.Grid().IsRowSelected(3));  // MSFT selected again
    // Descending reverses GE, IBM, MSFT, but AAPL with its empty size remains last.
    page.m_bSortAscending = 0;
    page.SortRows(true);
    EXPECT_EQ(page.Column(0), (std::vector<std::string>{"MSFT", "IBM", "GE", "AAPL"}));

    // Tree mode: only the children between anchors move, each group by itself.
    TestPage tree(kTraderPagePositions);
    // Both flags are set before the rows are added; the rows from AddRow act as anchors and those
    // from the child lambda as their children.
    tree.m_bTreeMode = true;
    tree.m_bTreeLevels = true;
    auto child = [&](const char* key, const char* size) {
        const int row = tree.Grid().GetRowCount();
        tree.Grid().SetRowCount(row + 1);
        // Level 2 marks the row as a child of the nearest anchor above it; the position in the
        // grid is its only link to that anchor.
        tree.Grid().SetRowLevel(row, 2);
        tree.UpdateCell(0, 0, 0, key, 0, key, 0, 0, row, false);
        tree.UpdateCell(2, 0, 0, key, 0, size, 0, 0, row, false);
    };
    tree.AddRow("MSFT", "Long", "500", 10);
    child("MSFT_1", "30");
    child("MSFT_2", "10");
    child("MSFT_3", "20");
    tree.AddRow("IBM", "Long", "100", 11);
    child("IBM_1", "5");
    tree.m_nSortColumn = 2;
    // The children of MSFT with 30, 10, 20 become 10, 20, 30, that is MSFT_2, MSFT_3, MSFT_1. The
    // anchors keep their order although 500 stands before 100, and IBM_1 stays under IBM although
    // its 5 is the smallest size.
    tree.SortRows(true);
    EXPECT_EQ(tree.Column(0), (std::vector<std::string>{"MSFT", "MSFT_2", "MSFT_3", "MSFT_1", "IBM", "IBM_1"}));

    TestPage empty;
    empty.m_nSortColumn = 0;
    empty.SortRows(false);  // only the header: nothing
    EXPECT_EQ(empty.Grid().GetRowCount(), 1);
}

TEST(TraderViewPage, DeleteAndClearKeepHeaderAndTotals)
{
    TestPage page;
    page.AddRow("A", "BUY", "1", 1);
    // Row 0 is the header, so the call is ignored and the count stays at header plus one row.
    page.DeleteRow(0);
    EXPECT_EQ(page.Grid().GetRowCount(), 2);
    CMsgExecution e;
    e.SetSymbol(std::string_view("A"));
    e.side = 1;
    e.quantity = 100;
    e.price = 10;
    // Buying 100 at 10 and selling 100 at 11 realises 100 x (11 - 10) = 100, the total expected
    // after the clear.
    page.AddExecutionToPnL(e);
    e.side = 2;
    e.price = 11;
    page.AddExecutionToPnL(e);
    // Clearing removes the rows and the book's entries, but the realised total survives: the
    // book's size is 0 while its total is still 100.
    page.ClearRows();
    EXPECT_EQ(page.Grid().GetRowCount(), 1);
    EXPECT_EQ(page.Grid().GetItemText(0, 0), "Symbol");
    EXPECT_EQ(page.PnLBook().Size(), 0u);
    EXPECT_FLOAT_EQ(page.PnLBook().TotalRealized(), 100.0f);
}

TEST(TraderViewPage, SettingsBlockDefaultsLayoutAndColours)
{
    TestPage page;
    // Nothing is stored yet, so the given layout becomes section 0 of a new block and the other
    // sections take their defaults.
    page.LoadPageSettings("Symbol,50,Side,50,Size,50,Price,50,");
    const std::string& text = page.Settings().columnSettings;
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with the layout between two semicolons.
    EXPECT_EQ(text.rfind(";Symbol,50,Side,50,Size,50,Price,50,;", 0), 0u) << text;
    // Section 2 is the sort column; -1 means none, which is why header sorting is off below.
    EXPECT_EQ(page.GetSettingSection(2), "-1");
    EXPECT_EQ(page.GetSettingSection(3), "0");  // header shown
    EXPECT_EQ(page.GetSettingSection(9), "0");  // drag setting
    EXPECT_FALSE(page.Grid().GetHeaderSort());

    // A second page in the same text reads back its own block.
    TestPage second(kTraderPageExecutions);
    // The second page has another type and is handed the text that the first page wrote. It must
    // end up with its own one-column layout and not take the first page's four columns for its
    // own.
    second.Settings().columnSettings = text;
    second.LoadPageSettings("Symbol,50,");
    EXPECT_EQ(second.GetSettingSection(0), "Symbol,50,") << second.Settings().columnSettings;
    EXPECT_EQ(page.Settings().columnSettings.find('~'), std::string::npos);

    // Stored sort column 3: header sorting on, by column 3, a sort pending.
    TestPage sorted;
    // The block is put together in section order: the layout, the colour list in the page's own
    // format, then 3 as the sort column, followed by the remaining flags.
    sorted.Settings().columnSettings = ";Symbol,50;" + page.FormatColors() + ";3;0;1;1;1;1;0;0;1;";
    sorted.LoadPageSettings("x");
    EXPECT_TRUE(sorted.Grid().GetHeaderSort());
    EXPECT_EQ(sorted.Grid().GetSortColumn(), 3);
    EXPECT_TRUE(sorted.Timer().SortPending());

    // Layout: an unknown name takes the column at its position; a short layout hides the rest.
    TestPage layout;
    layout.LoadPageSettings("Symbol,50,");
    // Size is found by name and moves to the front with width 70. "Nope" matches no column, so
    // whichever column stands second gets its width of 40, and the two columns without an entry
    // get width 0.
    layout.SetColumnLayout("Size,70,Nope,40");
    EXPECT_EQ(layout.Grid().GetItemText(0, 0), "Size");
    EXPECT_EQ(layout.Grid().GetColumnWidth(0), 70);
    EXPECT_EQ(layout.Grid().GetColumnWidth(1), 40);
    EXPECT_EQ(layout.Grid().GetColumnWidth(2), 0);
    EXPECT_EQ(layout.Grid().GetColumnWidth(3), 0);
    // The layout is stored as it was given, unknown name included.
    EXPECT_EQ(layout.GetSettingSection(0), "Size,70,Nope,40");
}

// Replaces the recolouring of sell and buy rows by a record of the calls, so a test can see which
// colour pairs ApplyColors treats as changed.
class RecordingPage : public TestPage {
public:
    void RecolorSellRows(COLORREF a, COLORREF b, COLORREF c, COLORREF d, bool) override
    {
        // Only the first and last arguments are recorded: the old text colour and the new
        // background.
        calls.push_back("sell " + std::to_string(a) + " " + std::to_string(d));
        (void)b;
        (void)c;
    }
    void RecolorBuyRows(COLORREF, COLORREF, COLORREF, COLORREF, bool) override { calls.push_back("buy"); }
    std::vector<std::string> calls;
};

TEST(TraderViewPage, ApplyColorsRecoloursOnlyTheChangedPair)
{
    RecordingPage page;
    std::string list = page.FormatColors();
    TraderColorList colors = ParseColorList(list);
    std::array<COLORREF, kTraderColorCount> values{};
    // The list comes from the page itself and is complete, so every entry holds a value and may be
    // dereferenced.
    for (int i = 0; i < kTraderColorCount; ++i)
        values[i] = *colors[i];
    values[7] = RGB(0, 0, 128);  // sell background
    page.ApplyColors(FormatColorList(values));
    // One call for the sell pair and none for buy. Only the background changed, yet the hook
    // receives the whole pair, so the old text colour RGB(255, 255, 253) appears in the record as
    // well.
    EXPECT_EQ(page.calls, (std::vector<std::string>{"sell " + std::to_string(RGB(255, 255, 253)) + " " +
                                                     std::to_string(RGB(0, 0, 128))}));
    EXPECT_EQ(page.m_crSellBack, RGB(0, 0, 128));
    EXPECT_EQ(page.GetSettingSection(1), FormatColorList(values));

    // A short list keeps the rest and is written back in full.
    page.calls.clear();
    // Only the first two values are replaced. Neither belongs to the sell or buy pair, so no rows
    // are recoloured.
    page.ApplyColors("1,2");
    EXPECT_TRUE(page.calls.empty());
    EXPECT_EQ(page.m_crDefaultText, 1u);
    // The sell background from the earlier call is still at index 7, although the list just
    // applied had two entries.
    EXPECT_EQ(ParseColorList(page.GetSettingSection(1))[7], RGB(0, 0, 128));
}

TEST(TraderViewPage, TimerSortsAfterTheDelayAndRepaintsOnce)
{
    TestPage page;
    page.AddRow("B", "BUY", "2", 1);
    page.AddRow("A", "BUY", "1", 2);
    page.m_nSortColumn = 0;
    // Uses up the repaint that adding the rows asked for, so the count taken next is a steady
    // starting point.
    page.TimerTick(0);
    const int repaints = page.RepaintCount();
    // The change is marked at time 100 with a sort requested. The tick at 101 repaints but leaves
    // the order B, A; the tick at 102 sorts and repaints again; the tick at 103 finds nothing left
    // to do.
    page.MarkChanged(100, true);
    page.TimerTick(101);
    EXPECT_EQ(page.Column(0), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(page.RepaintCount(), repaints + 1);
    page.TimerTick(102);
    EXPECT_EQ(page.Column(0), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(page.RepaintCount(), repaints + 2);
    page.TimerTick(103);
    EXPECT_EQ(page.RepaintCount(), repaints + 2);
}

TEST(TraderViewPage, FontHeightSetsRowHeights)
{
    TestPage page;
    page.AddRow("A", "BUY", "1", 1);
    // A negative font height is the Windows way to give the character height. The result goes to
    // the existing row and to the default height that the grid keeps.
    page.ApplyRowHeight(-12);
    EXPECT_EQ(page.Grid().GetRowHeight(1), 22);
    EXPECT_EQ(page.Grid().GetDefCellHeight(), 22);
}

TEST(TraderViewPage, MenuItemsPerPageTypeAndTheirEnabling)
{
    RegisterTraderViewTemplates();
    // The lookup by command also searches submenus. For an id that the menu lacks it returns the
    // error value, so comparing with that value tells whether an item is present.
    auto state = [](CMenu& menu, UINT id) { return menu.GetMenuState(id, MF_BYCOMMAND); };
    {
        TestPage orders(kTraderPageOrders);
        CMenu menu;
        ASSERT_TRUE(orders.BuildPageMenu(menu));
        EXPECT_NE(state(menu, 32908), kMenuStateError);
        EXPECT_NE(state(menu, 33287), kMenuStateError);
        EXPECT_NE(state(menu, 32985), kMenuStateError);  // in "Settings"
        EXPECT_TRUE(state(menu, 33008) & MF_CHECKED);
    }
    {
        TestPage cancels(kTraderPageCancels);
        CMenu menu;
        ASSERT_TRUE(cancels.BuildPageMenu(menu));
        // The Orders menu above has this same item; the Cancels page must leave it out.
        EXPECT_EQ(state(menu, 32908), kMenuStateError);
    }
    {
        TestPage positions(kTraderPagePositions);
        positions.AddRow("MSFT", "Long", "100", 5);
        CMenu menu;
        ASSERT_TRUE(positions.BuildPageMenu(menu));
        EXPECT_TRUE(state(menu, 32921) & MF_GRAYED);  // nothing selected
        EXPECT_TRUE(state(menu, 33242) & MF_GRAYED);  // no custom cover size
        EXPECT_TRUE(state(menu, 33008) & MF_GRAYED);
        // Items are enabled or greyed while the menu is built, so the selection is made first and
        // then a second menu is built to see its effect.
        positions.Grid().SetSelectedRange(CCellRange(1, 0, 1, 3));
        CMenu selected;
        ASSERT_TRUE(positions.BuildPageMenu(selected));
        EXPECT_FALSE(state(selected, 32921) & MF_GRAYED);
    }
}

// Builds a cancel that carries exactly one id: the given smart id, or order id 55 when the smart
// id is 0.
CMsgCancel Cancel(const char* symbol, int32_t smartId, int32_t side, float price)
{
    CMsgCancel c;
    c.SetSymbol(std::string_view(symbol));
    c.serverId = smartId;
    c.orderId = smartId ? 0 : 55;
    c.side = side;
    c.quantity = 100;
    c.price = price;
    c.market = 0;
    c.reserved5 = 0;
    return c;
}

TEST(TraderViewCancelsPage, OneNewTopRowPerCancel)
{
    EnsureUiApplication();
    CTraderViewCancels page(nullptr);
    page.InitColumns();
    // A fixed clock makes the page's time the same in each run.
    page.m_clock = [] { return int64_t{1000}; };
    // Each accepted cancel goes in above the earlier ones, so the first one ends in row 3 and the
    // last in row 1. Of the five calls three are accepted, which with the header makes four rows.
    page.OnCancel(Cancel("MSFT", 7, 1, 12.5f), 1);
    // The same id as before still gets a row of its own, and the price of 0 is shown as "MKT".
    page.OnCancel(Cancel("MSFT", 7, 3, 0), 1);
    page.OnCancel(Cancel("", 8, 1, 1), 1);      // no symbol: no row
    CMsgCancel none = Cancel("IBM", 0, 1, 1);
    // The helper set 55 because the smart id is 0; clearing it leaves the message without either
    // id.
    none.orderId = 0;
    page.OnCancel(none, 1);                     // neither id: no row
    page.OnCancel(Cancel("IBM", 0, 4, 1), 1);   // server id only: the symbol shows as OrderID
    CGridCtrl& grid = page.Grid();
    ASSERT_EQ(grid.GetRowCount(), 4);
    // The cells are addressed through the page's column lookup, so the checks do not depend on
    // where a column stands in the grid.
    const int id = page.ColumnOf(CTraderViewCancels::kOrderId);
    const int side = page.ColumnOf(CTraderViewCancels::kSide);
    const int price = page.ColumnOf(CTraderViewCancels::kPrice);
    EXPECT_EQ(grid.GetItemText(1, id), "IBM");
    EXPECT_EQ(grid.GetItemText(1, side), "COVER");
    // A cover is shown in the buy colours, while a short has a background of its own.
    EXPECT_EQ(grid.GetCell(1, side)->GetBackClr(), page.m_crBuyBack);
    EXPECT_EQ(grid.GetItemText(2, price), "MKT");
    EXPECT_EQ(grid.GetItemText(2, side), "SHORT");
    EXPECT_EQ(grid.GetCell(2, side)->GetBackClr(), page.m_crShortBack);
    EXPECT_EQ(grid.GetItemText(3, price), "12.50");
    EXPECT_EQ(grid.GetItemText(3, id), "7");
    EXPECT_EQ(page.GetRowSmartId(3), 7);
    EXPECT_EQ(page.GetRowSymbol(3), "MSFT");

    page.m_bShow4Decimals = 1;
    // Existing rows are rewritten in place: 12.50 becomes 12.5000, while "MKT" is not a number and
    // stays.
    page.ReformatPriceColumns({price});
    EXPECT_EQ(grid.GetItemText(3, price), "12.5000");
    EXPECT_EQ(grid.GetItemText(2, price), "MKT");

    page.MoveSelection(true);
    page.MoveSelection(true);
    page.MoveSelection(true);
    page.MoveSelection(true);  // stays on the last row
    EXPECT_TRUE(grid.IsRowSelected(3));
    // Two steps up lead from row 3 to row 1; the remaining ones must not move the selection onto
    // the header.
    for (int i = 0; i < 4; ++i)
        page.MoveSelection(false);
    EXPECT_TRUE(grid.IsRowSelected(1));
}

}  // namespace

namespace {

// The first argument is the answer for a position row and the second the answer for an order row
// such as MSFT_1. Passing different values for the two shows which kind of row decided.
TEST(TraderViewPage, CheckSelectionByTheFirstSelectedSymbolRow)
{
    TestPage page(kTraderPagePositions);
    page.AddRow("IBM", "Closed", "0", 1);
    page.AddRow("MSFT", "Long", "100", 2);
    page.AddRow("MSFT_1", "BUY", "100", 3);
    CGridCtrl& grid = page.Grid();
    // The old selection is dropped first, so only the rows given here are looked at.
    auto select = [&](int low, int high) {
        grid.ResetSelectedRange();
        grid.SetSelectedRange(CCellRange(low, 0, high, 3));
    };
    // Both arguments would answer yes, so the false can only come from the empty selection.
    EXPECT_FALSE(page.CheckSelection(true, 1));  // nothing selected
    select(3, 3);
    EXPECT_TRUE(page.CheckSelection(false, 1));  // an order row gives the order value
    EXPECT_FALSE(page.CheckSelection(true, 0));
    select(1, 2);
    EXPECT_TRUE(page.CheckSelection(true, 0));  // closed counts while closed positions show
    // With closed positions hidden, IBM no longer counts: selected alone it gives false, and in
    // the range of rows 1 to 2 the decision passes to MSFT.
    page.m_bShowClosedPositions = 0;
    select(1, 1);
    EXPECT_FALSE(page.CheckSelection(true, 0));
    select(1, 2);
    EXPECT_TRUE(page.CheckSelection(true, 0));  // then the next row decides
    // MSFT is a position row, so the first argument is returned and the order value of 1 has no
    // effect.
    EXPECT_FALSE(page.CheckSelection(false, 1));
    grid.ResetSelectedRange();
    grid.SetSelectedRange(CCellRange(2, 2, 2, 2));
    EXPECT_FALSE(page.CheckSelection(true, 1));  // a single column that is not the symbol's
}

}  // namespace

#include "windows/blotters/CTraderViewColors.h"

namespace {

TEST(TraderViewColorsDialog, OkWritesTheSixteenValuesToThePage)
{
    RegisterTraderViewTemplates();
    TestPage page(kTraderPageOrders);
    const std::string before = page.FormatColors();
    // Allocated with new because OnOK deletes the dialog; the pointer must not be used after that
    // call, and the later checks read only the page.
    auto* dialog = new CTraderViewColors(before, &page);
    ASSERT_TRUE(dialog->Create(CTraderViewColors::kTemplateId, nullptr));
    EXPECT_EQ(dialog->FormatColors(), before);  // unchanged colours write the same numbers
    EXPECT_FALSE(dialog->Button(7, 0).IsWindowEnabled());  // Pos Short Order: Positions page only
    EXPECT_TRUE(dialog->Button(2, 1).IsWindowEnabled());

    // Takes the place of the colour chooser, so the button press below gets its colour without
    // waiting for a user.
    dialog->m_pickColor = [](COLORREF) { return RGB(1, 2, 3); };
    dialog->SendMessage(WM_COMMAND, CTraderViewColors::kButtonIds[2][0], 0);  // Buy text
    // The text button was pressed, but the new colour is checked on the background button of the
    // same row, which shows its text in it.
    EXPECT_EQ(dialog->Button(2, 1).m_crText, RGB(1, 2, 3));
    dialog->OnOK();  // applies and deletes itself
    EXPECT_EQ(page.m_crBuyText, RGB(1, 2, 3));
    EXPECT_EQ(page.m_crSellBack, RGB(255, 0, 0));
    // The list holds text and background in turn for each row, so the text of row 2 is at index 2
    // x 2 = 4.
    EXPECT_EQ(ParseColorList(page.GetSettingSection(1))[4], RGB(1, 2, 3));
}

}  // namespace
