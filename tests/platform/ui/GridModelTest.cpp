// The grid's cell store without a window: lookups, structure changes, hidden rows and columns, the
// tree outline, sorting (also with comparators that are no consistent ordering), selection and the
// parent messages of column and row moves.

#include "platform/ui/grid/CGridCellPool.h"
#include "platform/ui/grid/CGridModel.h"
#include "platform/ui/grid/CTreeColumn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// A grid that records the messages it would send its parent and answers them from a table.
class RecordingGrid : public CGridModel {
public:
    struct Sent {
        UINT message;
        WPARAM wParam;
    };
    std::vector<Sent> sent;
    LRESULT reply = 0;

protected:
    LRESULT NotifyParent(UINT message, WPARAM wParam, LPARAM) override
    {
        sent.push_back({message, wParam});
        return reply;
    }
};

// Header row 0 with column ids 10, 11, 12 and key texts "A", "B", "C"; data rows carry a numeric key
// and a key text in column 0 and their name as text in every column.
void Fill(CGridModel& g, const std::vector<std::string>& rows)
{
    g.SetColumnCount(3);
    g.SetFixedRowCount(1);
    g.SetRowCount(1 + static_cast<int>(rows.size()));
    const char* keys[] = {"A", "B", "C"};
    for (int c = 0; c < 3; ++c) {
        g.GetCell(0, c)->SetColumnId(10 + c);
        g.GetCell(0, c)->SetKeyText(keys[c]);
        g.SetItemText(0, c, keys[c]);
    }
    for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < 3; ++c)
            g.SetItemText(r, c, rows[static_cast<std::size_t>(r - 1)]);
        g.GetCell(r, 0)->SetKey(100 + r);
        g.GetCell(r, 0)->SetKeyText("k" + rows[static_cast<std::size_t>(r - 1)]);
    }
}

// The tops of the rows (one more entry: the total height) as a walk over every row gives them; rows
// inside a collapsed branch take no space.
std::vector<int> WalkedTops(const CGridModel& g)
{
    std::vector<int> tops;
    int y = 0, hideDeeperThan = INT_MAX;
    const bool tree = g.GetTreeColumn() >= 0;
    for (int r = 0; r < g.GetRowCount(); ++r) {
        tops.push_back(y);
        bool shown = true;
        if (tree && r >= g.GetFixedRowCount()) {
            const int level = g.GetRowLevel(r);
            if (level > hideDeeperThan)
                shown = false;
            else
                hideDeeperThan = g.IsRowExpanded(r) ? INT_MAX : level;
        }
        if (shown)
            y += g.GetRowHeight(r);
    }
    tops.push_back(y);
    return tops;
}

std::vector<std::string> Column(const CGridModel& g, int col)
{
    std::vector<std::string> out;
    for (int r = g.GetFixedRowCount(); r < g.GetRowCount(); ++r)
        out.push_back(g.GetItemText(r, col));
    return out;
}

}  // namespace

TEST(GridModel, LookupsFindRowsAndColumnsByTheirStamps)
{
    CGridModel g;
    Fill(g, {"x", "y", "x"});
    struct Case {
        const char* what;
        int got;
        int want;
    };
    const Case cases[] = {
        {"row by numeric key", g.FindRowByKey(102, 0), 2},
        {"row by key from a start row", g.FindRowByKeyText("kx", 0, 2), 3},
        {"row by key text", g.FindRowByKeyText("ky", 0), 2},
        {"key text is case-sensitive", g.FindRowByKeyText("KY", 0), -1},
        {"row by text, header included", g.FindRowByText("B", 1), 0},
        {"row in a column out of range", g.FindRowByText("x", 3), -1},
        {"column by id", g.FindColumnById(12), 2},
        {"column by unknown id", g.FindColumnById(99), -1},
        {"column by key text", g.FindColumnByKeyText("B"), 1},
        {"column by text", g.FindColumnByText("C"), 2},
        {"header row out of range", g.FindColumnById(10, 7), -1},
        {"width out of range", g.GetColumnWidth(3), -1},
        {"height out of range", g.GetRowHeight(-1), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(g.GetItemText(9, 9), "");
    EXPECT_EQ(g.GetCell(1, -1), nullptr);
    EXPECT_FALSE(g.SetItemText(4, 0, "no such row"));

    // The column id travels with its column, so lookups by id follow a move.
    ASSERT_TRUE(g.MoveColumn(0, 3));
    EXPECT_EQ(g.FindColumnById(10), 2);
    EXPECT_EQ(g.FindColumnByKeyText("B"), 0);
    EXPECT_EQ(g.FindRowByKey(103, 2), 3);
}

TEST(GridModel, InsertAndDeleteKeepCellsSelectionAndFocusConsistent)
{
    CGridModel g;
    Fill(g, {"a", "b", "c"});
    CGridCellBase* b = g.GetCell(2, 1);
    g.SetSelectedRange(3, 0, 3, 2);
    g.SetFocusCell(3, 1);
    ASSERT_EQ(g.GetSelectedCount(), 3);

    // Insertion moves the selection and the focus with their row.
    EXPECT_EQ(g.InsertRow("new", 1), 1);
    EXPECT_EQ(g.GetSelectedCount(), 3);
    for (int column = 0; column < 3; ++column) {
        EXPECT_TRUE(g.IsCellSelected(4, column)) << column;
        EXPECT_FALSE(g.IsCellSelected(3, column)) << column;
    }
    EXPECT_EQ(g.GetFocusCell(), CCellID(4, 1));
    g.ResetSelectedRange();
    EXPECT_EQ(g.GetSelectedCount(), 0);
    EXPECT_EQ(g.GetItemText(1, 0), "new");
    EXPECT_EQ(g.GetCell(3, 1), b) << "a cell keeps its address when rows are inserted above it";
    EXPECT_EQ(g.InsertRow("", 9), -1);
    EXPECT_EQ(g.InsertRow("end"), 5);

    // Deleting a selected row takes its cells out of the count; deleting the focus row drops the focus.
    g.SetSelectedRange(4, 0, 4, 2);
    ASSERT_TRUE(g.DeleteRow(4));
    EXPECT_EQ(g.GetSelectedCount(), 0);
    EXPECT_FALSE(g.GetFocusCell().IsValid());
    EXPECT_FALSE(g.DeleteRow(5));
    EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"new", "a", "b", "end"}));

    // Selection set through a cell pointer is counted too.
    g.GetCell(2, 2)->SetState(GVIS_SELECTED);
    EXPECT_EQ(g.GetSelectedCount(), 1);
    EXPECT_EQ(g.GetSelectedCellRange(), CCellRange(2, 2, 2, 2));
    g.SetColumnCount(2);
    EXPECT_EQ(g.GetSelectedCount(), 0);

    g.DeleteNonFixedRows();
    EXPECT_EQ(g.GetRowCount(), 1);
    EXPECT_EQ(g.GetItemText(0, 1), "B");
}

TEST(GridModel, HiddenRowsAndColumnsTakeNoSpace)
{
    CGridModel g;
    Fill(g, {"a", "b", "c"});
    g.SetClientSize(1000, 400);
    for (int c = 0; c < 3; ++c)
        g.SetColumnWidth(c, 50);
    g.SetRowHeights(0, 3, 20);
    g.SetColumnWidth(1, 0);
    g.SetRowHeight(2, 0);

    EXPECT_TRUE(g.GetCellRect(2, 0).IsRectEmpty());
    EXPECT_TRUE(g.GetCellRect(1, 1).IsRectEmpty());
    EXPECT_EQ(g.GetCellRect(3, 2), (RECT{50, 40, 100, 60}));
    struct Hit {
        POINT pt;
        CCellID want;
    };
    const Hit hits[] = {
        {{10, 5}, {0, 0}},    {{55, 25}, {1, 2}},  {{55, 45}, {3, 2}},
        {{99, 59}, {3, 2}},   {{100, 30}, {}},     {{10, 60}, {}},
        {{-1, 10}, {}},
    };
    for (const Hit& h : hits)
        EXPECT_EQ(g.GetCellFromPt(h.pt), h.want) << h.pt.x << "," << h.pt.y;

    // Fitting widens the shown columns to the client width and leaves the hidden one hidden.
    g.ExpandColumnsToFit();
    EXPECT_EQ(g.GetColumnWidth(1), 0);
    EXPECT_EQ(g.GetColumnWidth(0) + g.GetColumnWidth(2), 1000);
    EXPECT_EQ(g.GetColumnWidth(0), 500);
    // A narrower client shares its width in the same proportion, but no column goes below its title
    // ("a" and "c": 15 pixels as the model estimates them).
    struct Fit {
        int client;
        int w0, w2;  // widths before
        int want0, want2;
    };
    const Fit fits[] = {
        {300, 100, 200, 100, 200},  // already fitting: unchanged
        {150, 100, 200, 50, 100},   // narrower: shrunk in proportion
        {100, 10, 190, 15, 85},     // the small column keeps its title
        {15, 50, 50, 15, 15},       // too narrow for both: both at their titles, overflowing
    };
    for (const Fit& f : fits) {
        g.SetColumnWidth(0, f.w0);
        g.SetColumnWidth(2, f.w2);
        g.SetClientSize(f.client, 400);
        g.ExpandColumnsToFit();
        EXPECT_EQ(g.GetColumnWidth(0), f.want0) << "client " << f.client;
        EXPECT_EQ(g.GetColumnWidth(2), f.want2) << "client " << f.client;
        EXPECT_EQ(g.GetColumnWidth(1), 0);
    }
    // Fits to passing sizes do not add up: widths set at 631 pixels, fitted to a narrower client and back,
    // are the widths set, to the pixel (each pass through the narrower size lost a pixel a column).
    g.SetColumnWidth(0, 62);
    g.SetColumnWidth(2, 569);
    for (int client : {600, 631, 477, 631}) {
        g.SetClientSize(client, 400);
        g.ExpandColumnsToFit();
    }
    EXPECT_EQ(g.GetColumnWidth(0), 62);
    EXPECT_EQ(g.GetColumnWidth(2), 569);
}

TEST(GridModel, ScrollingClampsAndEnsureVisibleBringsARowIntoView)
{
    CGridModel g;
    g.SetColumnCount(2);
    g.SetFixedRowCount(1);
    g.SetRowCount(101);  // 100 data rows of 20 pixels below a 20-pixel header
    g.SetClientSize(128, 220);
    EXPECT_EQ(g.GetScrollLimit(SB_VERT), 2020 - 220);
    EXPECT_FALSE(g.SetScrollPos(SB_VERT, -5));
    EXPECT_TRUE(g.SetScrollPos(SB_VERT, 1 << 30));
    EXPECT_EQ(g.GetScrollPos(SB_VERT), 1800);
    EXPECT_TRUE(g.IsRowVisible(100));
    EXPECT_FALSE(g.IsRowVisible(1));
    EXPECT_TRUE(g.IsRowVisible(0)) << "the header never scrolls";

    EXPECT_TRUE(g.EnsureVisible(5, 0));
    EXPECT_EQ(g.GetCellRect(5, 0).top, 20) << "the row sits right under the header";
    EXPECT_EQ(g.GetTopLeftNonFixedCell(), CCellID(5, 0));
    EXPECT_EQ(g.GetCellFromPt({3, 25}), CCellID(5, 0));
    EXPECT_FALSE(g.EnsureVisible(6, 0));

    // Without its bar a grid may be put further than the user could scroll it (a totals grid
    // following a narrower main grid), but never past its last row.
    g.ShowScrollBar(SB_VERT, false);
    EXPECT_TRUE(g.SetScrollPos(SB_VERT, 1900));
    EXPECT_EQ(g.GetScrollPos(SB_VERT), 1900);
    g.SetScrollPos(SB_VERT, 1 << 30);
    EXPECT_EQ(g.GetScrollPos(SB_VERT), 2020 - 20 - 1);
    EXPECT_EQ(g.GetScrollLimit(SB_VERT), 1800);
}

TEST(GridModel, EnsureVisibleBringsAColumnIntoViewPastTheFixedColumn)
{
    CGridModel g;
    g.SetRowCount(2);
    g.SetColumnCount(11);
    g.SetFixedColumnCount(1);
    for (int c = 0; c < 11; ++c)
        g.SetColumnWidth(c, 50);  // 550 pixels, the first 50 fixed
    g.SetClientSize(200, 100);
    struct Case {
        int column;
        bool moves;
        int scroll;  // the horizontal position afterwards
        int left;    // where the column then starts in the client area
    };
    const Case cases[] = {
        {6, true, 150, 150},   // off to the right: its right edge meets the client's
        {6, false, 150, 150},  // already shown
        {2, true, 50, 50},     // scrolled under the fixed column: it comes back right after it
        {0, false, 50, 0},     // a fixed column never scrolls
        {10, true, 350, 150},  // the last one, at the scroll limit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(g.EnsureVisible(0, c.column), c.moves) << c.column;
        EXPECT_EQ(g.GetScrollPos(SB_HORZ), c.scroll) << c.column;
        EXPECT_EQ(g.GetCellRect(0, c.column).left, c.left) << c.column;
        EXPECT_EQ(g.GetScrollPos(SB_VERT), 0) << "the rows fit: no vertical move";
    }
}

TEST(GridModel, TreeBranchesDeleteWithTheirDeeperRowsAndCollapse)
{
    CGridModel g;
    g.SetColumnCount(2);
    CTreeColumn tree;
    // Rows 1..6 at levels 0 1 2 1 0 1.
    ASSERT_TRUE(tree.TreeSetup(&g, 0, 7, 1, {0, 1, 2, 1, 0, 1}));
    for (int r = 1; r < 7; ++r)
        g.SetItemText(r, 0, std::to_string(r));

    g.TreeDisplayOutline(1);  // levels 0 and 1 shown, level 2 folded away
    std::vector<bool> shown;
    for (int r = 1; r < 7; ++r)
        shown.push_back(g.IsRowShown(r));
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, true, true, true}));
    g.SetRowExpanded(1, false);  // folding the top row hides its whole branch
    EXPECT_FALSE(g.IsRowShown(4));
    EXPECT_TRUE(g.IsRowShown(5));

    struct Case {
        int row;
        bool withDeeper;
        int removed;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {2, true, 2, {"1", "4", "5", "6"}},       // a level-1 row and its level-2 child
        {1, true, 4, {"5", "6"}},                 // the whole first branch
        {1, false, 1, {"2", "3", "4", "5", "6"}}, // the row alone, its children stay
        {6, true, 1, {"1", "2", "3", "4", "5"}},  // the last row has no deeper rows
        {0, true, 0, {"1", "2", "3", "4", "5", "6"}},  // the header is no branch
    };
    for (const Case& c : cases) {
        CGridModel t;
        t.SetColumnCount(1);
        CTreeColumn tc;
        tc.TreeSetup(&t, 0, 7, 1, {0, 1, 2, 1, 0, 1});
        for (int r = 1; r < 7; ++r)
            t.SetItemText(r, 0, std::to_string(r));
        EXPECT_EQ(tc.DeleteTreeBranch(c.row, c.withDeeper), c.removed) << "row " << c.row;
        EXPECT_EQ(Column(t, 0), c.left) << "row " << c.row;
    }
    EXPECT_EQ(tree.InsertTreeRow(2, 3), 3);
    EXPECT_EQ(tree.GetTreeLevel(3), 2);
}

TEST(GridModel, SortOrdersDataRowsStablyAndReversesForDescending)
{
    CGridModel g;
    Fill(g, {"b", "", "a", "c", ""});
    // Numbers by value; empty cells after every filled cell in either direction, as the sorters'
    // comparators do by asking the grid for its direction.
    g.SetCompareFunction([&g](const CGridCellBase* a, const CGridCellBase* b, LPARAM) {
        if (!a || !b)
            return 0;
        if (a->IsEmpty())
            return g.GetSortAscending() ? 1 : -1;
        if (b->IsEmpty())
            return g.GetSortAscending() ? -1 : 1;
        return a->GetText().compare(b->GetText()) < 0 ? -1 : (a->GetText() == b->GetText() ? 0 : 1);
    });
    g.SetSelectedRange(1, 0, 1, 2);
    g.SetFocusCell(1, 0);
    ASSERT_TRUE(g.SortItems(1, true));
    EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"a", "b", "c", "", ""}));
    EXPECT_EQ(g.GetItemText(0, 1), "B") << "the header stays on top";
    EXPECT_EQ(g.GetSelectedCount(), 0) << "a sort drops the selection";
    EXPECT_FALSE(g.GetFocusCell().IsValid());
    EXPECT_EQ(g.GetSortColumn(), 1);

    ASSERT_TRUE(g.SortByHeaderClick(1));  // the same column again: descending
    EXPECT_FALSE(g.GetSortAscending());
    EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"c", "b", "a", "", ""}));
    // Rows keep their stamps when they move.
    EXPECT_EQ(g.GetCell(g.FindRowByKeyText("kc", 0), 2)->GetText(), "c");

    // A range sort leaves the rows outside it alone.
    ASSERT_TRUE(g.SortItems(g.GetCompareFunction(), 0, true, 0, 1, 3));
    EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"a", "b", "c", "", ""}));
    EXPECT_FALSE(g.SortItems(5, true)) << "no such column";
}

TEST(GridModel, SortStaysInBoundsWhateverTheComparatorAnswers)
{
    // Comparators that are no ordering: two empty cells each "after" the other, answers that change
    // from call to call, and extreme values. The sort must end with the same rows, header untouched.
    std::mt19937 rng(7);
    const std::vector<GridCompareFunc> comparators = {
        [](const CGridCellBase*, const CGridCellBase*, LPARAM) { return 1; },
        [](const CGridCellBase*, const CGridCellBase*, LPARAM) { return -1; },
        [&rng](const CGridCellBase*, const CGridCellBase*, LPARAM) {
            return static_cast<int>(rng() % 3) - 1;
        },
        [&rng](const CGridCellBase*, const CGridCellBase*, LPARAM) {
            return (rng() & 1) ? INT_MIN : INT_MAX;
        },
    };
    for (std::size_t i = 0; i < comparators.size(); ++i) {
        for (int n : {2, 3, 17, 64, 257}) {
            CGridModel g;
            g.SetColumnCount(1);
            g.SetFixedRowCount(1);
            g.SetRowCount(n + 1);
            g.SetItemText(0, 0, "header");
            std::vector<std::string> before;
            for (int r = 1; r <= n; ++r) {
                g.SetItemText(r, 0, (r % 4 == 0) ? "" : std::to_string(r));
                before.push_back(g.GetItemText(r, 0));
            }
            for (bool ascending : {true, false}) {
                ASSERT_TRUE(g.SortItems(comparators[i], 0, ascending, 0, 1, n));
                std::vector<std::string> after = Column(g, 0);
                std::sort(after.begin(), after.end());
                std::vector<std::string> expected = before;
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(after, expected) << "comparator " << i << ", " << n << " rows";
                EXPECT_EQ(g.GetItemText(0, 0), "header");
            }
        }
    }
}

TEST(GridModel, ClickSelectionFollowsTheGridsModes)
{
    struct Case {
        const char* what;
        bool listMode;
        bool singleRow;
        // clicks: row, col, ctrl, shift
        std::vector<std::tuple<int, int, bool, bool>> clicks;
        CCellRange range;
        int count;
    };
    const std::vector<Case> cases = {
        {"cell mode selects the cell", false, false, {{2, 1, false, false}}, {2, 1, 2, 1}, 1},
        {"list mode selects the row", true, false, {{2, 1, false, false}}, {2, 0, 2, 2}, 3},
        {"shift extends from the last click", true, false, {{1, 0, false, false}, {3, 2, false, true}}, {1, 0, 3, 2}, 9},
        {"ctrl adds a row", true, false, {{1, 0, false, false}, {3, 0, true, false}}, {1, 0, 3, 2}, 6},
        {"ctrl on a selected row drops it", true, false, {{1, 0, false, false}, {1, 0, true, false}}, {}, 0},
        {"single row ignores ctrl and shift", true, true, {{1, 0, false, false}, {3, 0, true, false}, {2, 0, false, true}}, {2, 0, 2, 2}, 3},
    };
    for (const Case& c : cases) {
        CGridModel g;
        Fill(g, {"a", "b", "c"});
        g.SetListMode(c.listMode);
        g.SetSingleRowSelection(c.singleRow);
        for (const auto& [row, col, ctrl, shift] : c.clicks)
            g.SelectByClick(row, col, ctrl, shift);
        EXPECT_EQ(g.GetSelectedCellRange(), c.range) << c.what;
        EXPECT_EQ(g.GetSelectedCount(), c.count) << c.what;
        const auto& last = c.clicks.back();
        EXPECT_EQ(g.GetFocusCell(), CCellID(std::get<0>(last), std::get<1>(last))) << c.what;
    }
}

TEST(GridModel, SelectionCopiesAsTabSeparatedLines)
{
    CGridModel g;
    Fill(g, {"a", "b", "c"});
    g.SetItemText(3, 1, "c1");
    EXPECT_EQ(g.GetSelectionText(), "");
    g.SetSelectedRange(1, 0, 1, 2);
    g.SetItemState(3, 1, GVIS_SELECTED);
    EXPECT_EQ(g.GetSelectionText(), "a\ta\ta\r\n\tc1\t\r\n") << "row 2 holds no selected cell and is left out";
    EXPECT_TRUE(g.IsRowSelected(1));
    EXPECT_FALSE(g.IsRowSelected(3));
    g.ResetSelectedRange();
    const CCellRange none = g.GetSelectedCellRange();
    EXPECT_LT(none.GetMaxRow(), none.GetMinRow());
    EXPECT_LT(none.GetMinRow(), 0);
}

TEST(GridModel, MovesTellTheParentAndAVetoKeepsTheOrder)
{
    RecordingGrid g;
    Fill(g, {"a", "b", "c"});
    g.SetItemText(0, 0, "A");
    // Veto: the parent answers the "about to move" message with a negative reply.
    g.reply = -1;
    EXPECT_FALSE(g.MoveColumn(0, 2));
    ASSERT_EQ(g.sent.size(), 1u);
    EXPECT_EQ(g.sent[0].message, 1281u);
    EXPECT_EQ(g.sent[0].wParam, (2u << 16) | 0u);
    EXPECT_EQ(g.FindColumnById(10), 0);
    EXPECT_EQ(g.GetItemText(0, 0), "A");

    g.sent.clear();
    g.reply = 0;
    ASSERT_TRUE(g.MoveColumn(0, 2));  // inserted before column 2: it ends at position 1
    ASSERT_EQ(g.sent.size(), 2u);
    EXPECT_EQ(g.sent[1].message, 1282u);
    EXPECT_EQ(g.sent[1].wParam, (2u << 16) | 0u);
    EXPECT_EQ(g.FindColumnById(10), 1);

    // Row moves: 1283 before, 1284 after; moving a row down inserts it before the target row, so
    // it lands on the row above the target index (what the stock sorter's entry row relies on).
    g.sent.clear();
    ASSERT_TRUE(g.MoveRow(1, 3));
    EXPECT_EQ(Column(g, 2), (std::vector<std::string>{"b", "a", "c"}));
    ASSERT_EQ(g.sent.size(), 2u);
    EXPECT_EQ(g.sent[0].message, 1283u);
    EXPECT_EQ(g.sent[1].message, 1284u);
    g.reply = -5;
    EXPECT_FALSE(g.MoveRow(3, 1));
    EXPECT_EQ(Column(g, 2), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_FALSE(g.MoveRow(0, 2)) << "the header does not move";
}

TEST(GridModel, CellWritesFromAnotherThreadDoNotRaceStructureChanges)
{
    CGridModel g;
    g.SetColumnCount(4);
    g.SetFixedRowCount(1);
    g.SetRowCount(200);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        int n = 0;
        while (!stop.load()) {
            const int row = 1 + n % 150;
            g.SetItemText(row, n % 4, std::to_string(n));
            g.SetItemBkColour(row, 1, RGB(n & 0xFF, 0, 0));
            ++n;
        }
    });
    for (int i = 0; i < 300; ++i) {
        g.InsertRow("", 1);
        g.DeleteRow(g.GetRowCount() - 1);
        g.SortItems(i % 4, (i & 1) != 0);
    }
    stop = true;
    writer.join();
    EXPECT_EQ(g.GetRowCount(), 200);
}

TEST(GridCellPool, CellsOutliveBlocksAndComeBackForReuse)
{
    CGridCellPool pool;
    std::vector<CGridCellPool::Ptr> cells;
    std::set<const CGridCellBase*> addresses;
    // Enough for several blocks: every cell distinct, fresh and independent of its neighbours.
    for (int i = 0; i < 3000; ++i) {
        cells.push_back(pool.New(nullptr));
        EXPECT_TRUE(cells.back()->GetText().empty());
        EXPECT_EQ(cells.back()->GetKey(), 0);
        cells.back()->SetText("cell " + std::to_string(i) + " with a text too long to fit inside");
        cells.back()->SetKey(i);
        addresses.insert(cells.back().get());
    }
    EXPECT_EQ(addresses.size(), 3000u);
    EXPECT_EQ(pool.CellsHeld(), 3000u);
    for (int i = 0; i < 3000; i += 997)
        EXPECT_EQ(cells[static_cast<std::size_t>(i)]->GetText(),
                  "cell " + std::to_string(i) + " with a text too long to fit inside");
    // A cell given back is cleared and its place is the next one made.
    const CGridCellBase* freed = cells[10].get();
    cells[10].reset();
    EXPECT_EQ(pool.CellsHeld(), 2999u);
    cells[10] = pool.New(nullptr);
    EXPECT_EQ(cells[10].get(), freed);
    EXPECT_TRUE(cells[10]->GetText().empty());
    EXPECT_EQ(cells[10]->GetKey(), 0);
    cells.clear();
    EXPECT_EQ(pool.CellsHeld(), 0u);
}

TEST(GridModel, RowsAddedAndRemovedAtTheTopKeepTheirCellsApart)
{
    // The blotters' pattern: the newest row on top, old rows deleted, cells reused underneath.
    CGridModel grid;
    grid.SetColumnCount(4);
    grid.SetFixedRowCount(1);
    grid.SetRowCount(1);
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(grid.InsertRow({}, 1), 1);
        for (int c = 0; c < 4; ++c)
            grid.SetItemText(1, c, std::to_string(i) + "/" + std::to_string(c));
        if (i % 3 == 2) {
            ASSERT_TRUE(grid.DeleteRow(grid.GetRowCount() - 1));
        }
        if (i == 250)
            grid.SetColumnCount(5);  // a column added on the way gets fresh cells in every row
    }
    ASSERT_EQ(grid.GetRowCount(), 1 + 500 - 500 / 3);
    std::set<const CGridCellBase*> seen;
    for (int r = 1; r < grid.GetRowCount(); ++r) {
        const int i = 500 - r;
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(grid.GetItemText(r, c), std::to_string(i) + "/" + std::to_string(c)) << "row " << r;
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            EXPECT_TRUE(seen.insert(grid.GetCell(r, c)).second) << "one cell in two places at row " << r;
    }
}

TEST(GridModel, GeometryAfterRowChangesEqualsAWalkOverEveryRow)
{
    // Each step changes the rows of the grid the steps before left (laid out in between, as the
    // window paints), and the cells' places must then be where a walk over every row puts them.
    CGridModel g;
    Fill(g, std::vector<std::string>(30, "r"));
    for (int r = 1; r <= 30; ++r)
        g.SetItemText(r, 0, std::to_string(1000 + r * 37 % 101));
    for (int c = 0; c < 3; ++c)
        g.SetColumnWidth(c, 50);
    constexpr int kClientH = 200;
    g.SetClientSize(150, kClientH);
    struct Step {
        const char* name;
        std::function<void(CGridModel&)> change;
    };
    const Step steps[] = {
        {"laid out", [](CGridModel&) {}},
        {"rows inserted at the top", [](CGridModel& m) { for (int i = 0; i < 50; ++i) m.InsertRow("n", 1); }},
        {"rows deleted at the top, in the middle and at the end",
         [](CGridModel& m) { m.DeleteRow(1); m.DeleteRow(40); m.DeleteRow(m.GetRowCount() - 1); }},
        {"sorted and a row moved", [](CGridModel& m) { m.SortItems(0, false); m.MoveRow(2, 30); }},
        {"cut to 20 rows, then 200", [](CGridModel& m) { m.SetRowCount(21); m.SetRowCount(201); }},
        {"one row taller", [](CGridModel& m) { m.SetRowHeight(7, 35); }},
        {"rows inserted above the tall one", [](CGridModel& m) { for (int i = 0; i < 5; ++i) m.InsertRow("t", 1); }},
        {"the tall row deleted", [](CGridModel& m) { m.DeleteRow(12); }},
        {"rows added after the default height changed",
         [](CGridModel& m) { m.SetDefCellHeight(26); m.InsertRow("d", 1); m.SetRowCount(m.GetRowCount() + 3); }},
        {"rows of the first height only again", [](CGridModel& m) {
             for (int r = m.GetRowCount() - 1; r > 0; --r)
                 if (m.GetRowHeight(r) == 26)
                     m.DeleteRow(r);
             m.SetDefCellHeight(20);
             m.InsertRow("e", 1);
         }},
        {"a second header row", [](CGridModel& m) { m.SetFixedRowCount(2); m.SetRowHeight(1, 30); }},
        {"a header row deleted", [](CGridModel& m) { m.DeleteRow(0); }},
        {"a row inserted above the header", [](CGridModel& m) { m.InsertRow("h", 0); }},
        {"cut into the header rows", [](CGridModel& m) { m.SetRowCount(1); m.SetRowCount(60); }},
        {"all data rows deleted, rows added again", [](CGridModel& m) { m.DeleteNonFixedRows(); m.SetRowCount(41); }},
        {"a tree with a collapsed branch, a row inserted", [](CGridModel& m) {
             m.SetTreeColumn(0);
             m.SetRowLevel(5, 1);
             m.SetRowLevel(6, 1);
             m.SetRowLevel(7, 2);
             m.SetRowExpanded(4, false);
             m.InsertRow("i", 2);
         }},
        {"the tree gone, rows sorted", [](CGridModel& m) { m.SetTreeColumn(-1); m.SortItems(0, true); }},
    };
    for (const Step& step : steps) {
        step.change(g);
        const std::vector<int> tops = WalkedTops(g);
        const int rows = g.GetRowCount();
        const int fixed = std::min(g.GetFixedRowCount(), rows);
        const int limit = std::max(0, tops.back() - kClientH);
        ASSERT_EQ(g.GetScrollLimit(SB_VERT), limit) << step.name;
        for (const int scroll : {1 << 30, limit / 2, 0}) {
            g.SetScrollPos(SB_VERT, scroll);
            const int sy = g.GetScrollPos(SB_VERT);
            ASSERT_EQ(sy, std::min(scroll, limit)) << step.name;
            for (int r = 0; r < rows; ++r) {
                const int h = tops[static_cast<std::size_t>(r) + 1] - tops[static_cast<std::size_t>(r)];
                const int y = tops[static_cast<std::size_t>(r)] - (r < fixed ? 0 : sy);
                const RECT want = h > 0 ? RECT{50, y, 100, y + h} : RECT{};
                EXPECT_EQ(g.GetCellRect(r, 1), want) << step.name << ", row " << r;
            }
            for (int y = 0; y < kClientH; y += 3) {
                const bool inHeader = y < tops[static_cast<std::size_t>(fixed)];
                const int vy = inHeader ? y : y + sy;
                int want = -1;
                for (int r = inHeader ? 0 : fixed; r < (inHeader ? fixed : rows); ++r)
                    if (tops[static_cast<std::size_t>(r)] <= vy && vy < tops[static_cast<std::size_t>(r) + 1])
                        want = r;
                EXPECT_EQ(g.GetCellFromPt({60, y}), want < 0 ? CCellID() : CCellID(want, 1))
                    << step.name << ", y " << y << ", scrolled " << sy;
            }
        }
    }
}

TEST(GridModel, CellWriteStoresWhatDiffersStampsKeylessCellsAndRefilesLookups)
{
    // One cell written in turn; each step starts from the state the previous one left. The row lookups
    // are made first, so every write that changes a text or key must re-file the row.
    CGridModel g;
    Fill(g, {"x", "y"});
    CGridCellBase* cell = g.GetCell(2, 0);
    cell->SetKey(0);  // a fresh row: no key yet
    ASSERT_EQ(g.FindRowByText("y", 0), 2);
    ASSERT_EQ(g.FindRowByKeyText("ky", 0), 2);
    ASSERT_EQ(g.FindRowByKey(0, 0, 1), 2);
    const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 200), green = RGB(0, 200, 0);
    const CGridCellBase::Stamp ibm{7, "IBM", false, 4, 0, GRID_DT_RIGHT};
    const CGridCellBase::Stamp msft{9, "MSFT", false, 5, 2, GRID_DT_CENTER};
    const CGridCellBase::Stamp keyless{0, "AAA", false, 6, 1, 0};
    const CGridCellBase::Stamp keylessKnown{0, "BBB", true, 6, 1, 0};
    const struct {
        const char* name;
        std::optional<std::string_view> text;
        UINT format;
        COLORREF textColor, backColor;
        const CGridCellBase::Stamp* stamp;
        bool changed;
        std::string wantText, wantKeyText;
        LONG wantKey;
        int wantColumnId, wantImage;
        UINT wantAlign;
        COLORREF wantTextColor, wantBackColor;
    } steps[] = {
        {"keyless cell takes the stamps", "100", 0, red, blue, &ibm, true, "100", "IBM", 7, 4, 0, GRID_DT_RIGHT, red,
         blue},
        {"the same write changes nothing", "100", 0, red, blue, &ibm, false, "100", "IBM", 7, 4, 0, GRID_DT_RIGHT, red,
         blue},
        {"a keyed cell keeps its stamps", "100", 0, 0, 0, &msft, false, "100", "IBM", 7, 4, 0, GRID_DT_RIGHT, red, blue},
        {"no text: colours only, 0 leaves", std::nullopt, 0, green, 0, &ibm, false, "100", "IBM", 7, 4, 0,
         GRID_DT_RIGHT, green, blue},
        {"format bits are or-ed in", "200", GRID_DT_CENTER, 0, 0, nullptr, true, "200", "IBM", 7, 4, 0,
         GRID_DT_RIGHT | GRID_DT_CENTER, green, blue},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(cell->Write(s.text, s.format, s.textColor, s.backColor, s.stamp), s.changed) << s.name;
        EXPECT_EQ(cell->GetText(), s.wantText) << s.name;
        EXPECT_EQ(cell->GetKeyText(), s.wantKeyText) << s.name;
        EXPECT_EQ(cell->GetKey(), s.wantKey) << s.name;
        EXPECT_EQ(cell->GetColumnId(), s.wantColumnId) << s.name;
        EXPECT_EQ(cell->GetImage(), s.wantImage) << s.name;
        EXPECT_EQ(cell->GetFormat() & GRID_DT_HALIGN_MASK, s.wantAlign) << s.name;
        EXPECT_EQ(cell->GetTextClr(), s.wantTextColor) << s.name;
        EXPECT_EQ(cell->GetBackClr(), s.wantBackColor) << s.name;
    }
    EXPECT_EQ(g.FindRowByText("200", 0), 2);
    EXPECT_EQ(g.FindRowByText("y", 0), -1);
    EXPECT_EQ(g.FindRowByKeyText("IBM", 0), 2);
    EXPECT_EQ(g.FindRowByKeyText("ky", 0), -1);
    EXPECT_EQ(g.FindRowByKey(7, 0), 2);

    // A cell that stays keyless is stamped on every write, its key text only when the writer does
    // not vouch for it.
    CGridCellBase* other = g.GetCell(1, 0);
    other->SetKey(0);
    other->Write("x", 0, 0, 0, &keyless);
    EXPECT_EQ(other->GetKeyText(), "AAA");
    EXPECT_EQ(other->GetKey(), 0);
    other->Write("x", 0, 0, 0, &keylessKnown);
    EXPECT_EQ(other->GetKeyText(), "AAA");
    EXPECT_EQ(g.FindRowByKeyText("AAA", 0), 1);
}

TEST(GridModel, FreshCellWriteLeavesWhatTheComparingWriteLeaves)
{
    // A row writer that knows its row is new skips the compares; whatever state the cell is really in,
    // the cell and the row lookups must end as the comparing write leaves them.
    const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 200);
    const CGridCellBase::Stamp keyed{7, "IBM", false, 4, 2, GRID_DT_RIGHT};
    const CGridCellBase::Stamp keyless{0, "AAA", false, 5, 1, 0};
    const CGridCellBase::Stamp known{9, "MSFT", true, 6, 0, 0};
    const CGridCellBase::Stamp noKeyText{3, "", false, 2, 0, GRID_DT_RIGHT};
    const std::function<void(CGridCellBase&)> starts[] = {
        [](CGridCellBase& c) { c.Reset(); },
        [](CGridCellBase& c) { c.Reset(); c.SetKey(5); },
        [](CGridCellBase& c) { c.Reset(); c.SetText("old"); },
        [](CGridCellBase& c) { c.Reset(); c.SetKeyText("ZZZ"); },
    };
    const struct {
        std::string_view text;
        UINT format;
        COLORREF textColor, backColor;
        const CGridCellBase::Stamp* stamp;
    } writes[] = {
        {"100", 0, red, blue, &keyed},   {"", GRID_DT_CENTER, 0, blue, &keyed}, {"old", 0, red, 0, &keyless},
        {"12.50", GRID_DT_RIGHT, 0, 0, &known}, {"x", 0, red, red, &noKeyText},
    };
    for (std::size_t s = 0; s < std::size(starts); ++s) {
        for (std::size_t w = 0; w < std::size(writes); ++w) {
            const auto& in = writes[w];
            CGridModel want, got;
            Fill(want, {"a", "b"});
            Fill(got, {"a", "b"});
            CGridCellBase* wantCell = want.GetCell(2, 1);
            CGridCellBase* gotCell = got.GetCell(2, 1);
            starts[s](*wantCell);
            starts[s](*gotCell);
            // The lookups exist before the write, so a changed text or key must re-file the row.
            for (CGridModel* g : {&want, &got}) {
                g->FindRowByText("x", 1);
                g->FindRowByKeyText("x", 1);
                g->FindRowByKey(1, 1);
            }
            const std::string name = "start " + std::to_string(s) + ", write " + std::to_string(w);
            const bool wantChanged = wantCell->Write(in.text, in.format, in.textColor, in.backColor, in.stamp);
            bool gotChanged = false;
            {
                std::lock_guard<CCriticalSection> hold(got.GetLock());
                gotChanged = gotCell->WriteFresh(in.text, in.format, in.textColor, in.backColor, *in.stamp);
            }
            EXPECT_EQ(gotChanged, wantChanged) << name;
            EXPECT_EQ(gotCell->GetText(), wantCell->GetText()) << name;
            EXPECT_EQ(gotCell->GetKeyText(), wantCell->GetKeyText()) << name;
            EXPECT_EQ(gotCell->GetKey(), wantCell->GetKey()) << name;
            EXPECT_EQ(gotCell->GetColumnId(), wantCell->GetColumnId()) << name;
            EXPECT_EQ(gotCell->GetImage(), wantCell->GetImage()) << name;
            EXPECT_EQ(gotCell->GetFormat(), wantCell->GetFormat()) << name;
            EXPECT_EQ(gotCell->GetTextClr(), wantCell->GetTextClr()) << name;
            EXPECT_EQ(gotCell->GetBackClr(), wantCell->GetBackClr()) << name;
            const std::string text = wantCell->GetText(), keyText = wantCell->GetKeyText();
            EXPECT_EQ(got.FindRowByText(text, 1), want.FindRowByText(text, 1)) << name;
            EXPECT_EQ(got.FindRowByKeyText(keyText, 1), want.FindRowByKeyText(keyText, 1)) << name;
            EXPECT_EQ(got.FindRowByKey(wantCell->GetKey(), 1), want.FindRowByKey(wantCell->GetKey(), 1)) << name;
            EXPECT_EQ(got.FindRowByText("old", 1), want.FindRowByText("old", 1)) << name;
        }
    }
}

namespace {
// A grid whose letters are all six pixels wide, so widths follow from the texts alone.
class SixPixelLetters : public CGridModel {
protected:
    SIZE MeasureText(const CGridCellBase& cell, bool, bool) const override
    {
        return SIZE{static_cast<LONG>(cell.GetText().size() * 6), 14};
    }
};
}  // namespace

// Fitting a grid into a narrow window never cuts a column below its title: the others share what is
// left in proportion, and when the titles alone need more than the window the grid scrolls sideways.
TEST(GridModel, FittingNeverMakesAColumnNarrowerThanItsTitle)
{
    SixPixelLetters g;
    g.SetColumnCount(3);
    g.SetFixedRowCount(1);
    g.SetRowCount(3);
    g.SetItemText(0, 0, "A");
    g.SetItemText(0, 1, "Quantity Shares");  // 90 pixels
    g.SetItemText(0, 2, "B");
    g.SetColumnWidestText(2, "999");  // 18 pixels: a value its cells are expected to show
    struct Case {
        int client;
        bool scrolls;
    } cases[] = {{150, false}, {60, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("client " + std::to_string(c.client));
        for (int col = 0; col < 3; ++col)
            g.SetColumnWidth(col, 100);
        g.SetClientSize(c.client, 400);
        g.ExpandColumnsToFit();
        EXPECT_GT(g.GetColumnWidth(1), 90) << "the long title is cut";
        EXPECT_GT(g.GetColumnWidth(0), 6);
        EXPECT_GT(g.GetColumnWidth(2), 18) << "the widest expected value is cut";
        const int total = g.GetColumnWidth(0) + g.GetColumnWidth(1) + g.GetColumnWidth(2);
        if (c.scrolls)
            EXPECT_GT(total, c.client);
        else
            EXPECT_EQ(total, c.client);
    }
}

// A new layout widens a column to its title and its widest expected value; it never narrows one.
TEST(GridModel, WideningToContentMakesRoomForTitleAndWidestValueOnly)
{
    SixPixelLetters g;
    g.SetColumnCount(3);
    g.SetFixedRowCount(1);
    g.SetRowCount(2);
    g.SetItemText(0, 0, "Opening Equity");  // 84 pixels
    g.SetItemText(0, 1, "Bid");
    g.SetColumnWidestText(1, "999.99");      // 36 pixels
    g.SetItemText(0, 2, "Ask");
    for (int c = 0; c < 3; ++c) {
        g.SetColumnWidth(c, c == 2 ? 120 : 30);
        g.WidenColumnToContent(c);
    }
    EXPECT_GT(g.GetColumnWidth(0), 84);
    EXPECT_GT(g.GetColumnWidth(1), 36);
    EXPECT_LT(g.GetColumnWidth(1), 84) << "room for the value, not more";
    EXPECT_EQ(g.GetColumnWidth(2), 120) << "a wide column stays as wide";
    g.MoveColumn(1, 0);
    g.SetColumnWidth(0, 10);
    g.WidenColumnToContent(0);
    EXPECT_GT(g.GetColumnWidth(0), 36) << "the widest value goes with its column when columns move";
}
